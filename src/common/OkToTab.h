#pragma once

#include <QChar>
#include <QFlags>
#include <QObject>

#include <functional>

class QKeyEvent;
class QWidget;

enum TMoveOption { moEnter = 0x1, moUpDn = 0x2 };
Q_DECLARE_FLAGS(TMoveOptions, TMoveOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TMoveOptions)

// The form's own key-down handling: sender (the form), key (a Qt::Key code;
// setting it to 0 consumes the key) and the modifiers.
using TKeyDownHandler = std::function<void(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift)>;

// Lets Enter and the Down arrow move the focus to the next input of its form
// and the Up arrow to the previous one, in tab order. It sees every key of the
// form before the focused control does (an application event filter limited
// to the form stands in for key preview); the key still reaches that control.
// One per form; inactive and without options at creation.
class TDosMove : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(TMoveOptions Options READ Options WRITE SetOptions)

public:
    // AOwner must be a widget; a second instance on it throws. OwnerKeyDown is
    // the form's own key-down handler, called for every key after the move.
    explicit TDosMove(QObject *AOwner, TKeyDownHandler OwnerKeyDown = {});
    ~TDosMove() override;

    bool Active() const { return FActive; }
    void SetActive(bool value) { FActive = value; }
    TMoveOptions Options() const { return FOptions; }
    void SetOptions(TMoveOptions value) { FOptions = value; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static QObject *CheckedOwner(QObject *AOwner);
    bool FormKeyDown(QWidget *receiver, QKeyEvent *event);
    void MoveFocus(QWidget *from, bool next);

    QWidget *FForm = nullptr;
    bool FActive = false;
    TMoveOptions FOptions;
    TKeyDownHandler FOwnerKeyDown;
};

// Turns the Turkish small i letters into their capitals for a text box that
// upper-cases: "ı" becomes "I" and "i" becomes "İ"; everything else passes.
void TurkceIDonustur(QChar &Key);

#pragma once

// What the work window shows when several desks share one database: the bar
// that says another desk changed prices, and the questions of a save that
// found another desk's changes or a row held by another desk's save.

#include <QFrame>

#include <vector>

class QLabel;
class QPushButton;
class TfrmZelvaran;
struct TFiyatCakismasi;
struct TTabBilgi;

namespace db {
class EventListener;
}

// The bar above the lists: "Fiyatlar başka bir bilgisayarda değiştirildi."
// with "Yenile". It listens only when the program works on a server; with
// the embedded file it never shows.
class TFiyatDegistiBar : public QFrame
{
    Q_OBJECT

public:
    explicit TFiyatDegistiBar(TfrmZelvaran *Form);
    ~TFiyatDegistiBar() override;

    // Starts listening for the form's tables when the connection is a server's.
    void Dinle();
    bool Dinliyor() const;

    // "Yenile": reloads the current tab, asking first when it holds unsaved prices.
    void btnFiyatYenileClick();

    QLabel *lblFiyatDegisti = nullptr;
    QPushButton *btnFiyatYenile = nullptr;
    QPushButton *btnFiyatDegistiKapat = nullptr;

private:
    void Posted(const QString &Name, int Count);
    void Baslat();

    TfrmZelvaran *FForm;
    db::EventListener *FListener = nullptr;
};

// Lays the bar into the work window, above the lists, and starts it.
TFiyatDegistiBar *FiyatDegistiBariEkle(TfrmZelvaran *Form);

enum class TCakismaSecimi {
    Yenile,     // reload the tab; this desk's edits go
    UzerineYaz, // write this desk's values over the cells both changed
    Vazgec,     // nothing; the edits stay on screen
};

// The question after a refused save: which sizes and thicknesses another
// desk changed (loaded, now, this tab's value), and what to do.
TCakismaSecimi FiyatCakismasiSor(QWidget *Parent, const TTabBilgi &Info,
                                 const std::vector<TFiyatCakismasi> &Cells);
// The text of that question.
QString FiyatCakismasiMetni(const TTabBilgi &Info, const std::vector<TFiyatCakismasi> &Cells);

// Another desk's save holds rows of this table: wait and save again.
void FiyatKilitliUyarisi(QWidget *Parent);

#pragma once

// The small dialog before a quotation is kept: which number it gets, until
// when it is valid and a free note. The caller stores it.

#include <QDate>
#include <QDialog>
#include <QString>

class QDateEdit;
class QDialogButtonBox;
class QLabel;
class QPlainTextEdit;

class TfrmTeklifKaydet : public QDialog
{
    Q_OBJECT

public:
    // Number: what the save will be stored as, in words ("2026-0007,
    // revizyon 2" or that a new number is given). Summary: the customer and
    // the lines as the user knows them.
    TfrmTeklifKaydet(const QString &Caption, const QString &Number, const QString &Customer,
                     const QString &Summary, const QDate &ValidUntil, const QString &Note,
                     QWidget *Parent);

    QDate ValidUntil() const;
    QString Note() const;

    QLabel *lblNumara = nullptr;
    QLabel *lblMusteri = nullptr;
    QLabel *lblOzet = nullptr;
    QDateEdit *edtGecerlilik = nullptr;
    QLabel *lblGecerlilikGun = nullptr;
    QPlainTextEdit *txtNot = nullptr;
    QLabel *lblNotSayac = nullptr;
    QDialogButtonBox *btnlar = nullptr;

private:
    void updateDays();
    void updateNoteCount();
};

#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;

// The firm's details the formal quotation prints at its head (name, address,
// tax office and number, phones, e-mail, a logo) and the terms under its
// lines. Kept in the settings; nothing is written until "Kaydet".
class TfrmFirmaBilgileri : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmFirmaBilgileri(QWidget *Owner);

    void btnLogoSecClick();
    void btnLogoKaldirClick();
    void btnSartlarVarsayilanClick();
    void btnKaydetClick();

    // The logo as it will be printed: its path, or empty for none.
    QString LogoFile() const { return FLogoFile; }
    // Takes a picked file as the logo when it reads as an image; otherwise
    // says why in Turkish and keeps the one before. True when taken.
    bool SetLogoFile(const QString &Path);

    QLineEdit *txtFirmaAdi = nullptr;
    QPlainTextEdit *txtAdres = nullptr;
    QLineEdit *txtVergiDairesi = nullptr;
    QLineEdit *txtVergiNo = nullptr;
    QLineEdit *txtTelefon = nullptr;
    QLineEdit *txtEPosta = nullptr;
    QLineEdit *txtLogo = nullptr;
    QPushButton *btnLogoSec = nullptr;
    QPushButton *btnLogoKaldir = nullptr;
    QLabel *lblLogoOnizleme = nullptr;
    QPlainTextEdit *txtSartlar = nullptr;
    QPushButton *btnSartlarVarsayilan = nullptr;
    QPushButton *btnKaydet = nullptr;
    QPushButton *btnIptal = nullptr;

private:
    void showLogo();

    QString FLogoFile;
};

// Opens the dialog modally; true when the details were saved.
bool FirmaBilgileriDuzenle(QWidget *Parent);

// "Firma Bilgileri…" in a menu, opening the dialog over Owner.
QAction *AddFirmaBilgileriCommand(QWidget *Owner, QMenu *Menu);

// How the dialog asks for the logo file (a file dialog); tests swap it.
using TLogoSecici = std::function<QString(QWidget *Parent, const QString &Folder)>;
void SetLogoSecici(TLogoSecici Secici);

// Reads a logo file for printing: the picture's bytes, or empty (with the
// reason in *Reason) when it is missing, unreadable or not an image.
QByteArray ReadLogoFile(const QString &Path, QString *Reason = nullptr);

// The logo as the offer embeds it: a PNG no larger than the box needs
// (a photo of several megabytes would otherwise go into every PDF); empty
// when the file does not read.
QByteArray PrintableLogo(const QString &Path);

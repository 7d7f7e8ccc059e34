#pragma once

#include <QDialog>

#include <exception>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace ui {
class LookupCombo;
}

// The login: connects the data module, gives an empty user table its first
// account, checks the chosen user's password and fills CurrentUser. Shown
// modally by the main window; "OK" lets the program go on.
class TfrmGiris : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmGiris(QWidget *Owner);
    ~TfrmGiris() override;

    void FormCreate();
    // Connects, seeds and preselects; raises with the "Hata Mesajı :" prefix
    // when seeding fails.
    void FormShow();
    // The closing steps for a pending result; false keeps the window open.
    bool FormClose(int &Result);
    void FormDestroy();
    void btnCikisClick();

    QLabel *lblFirma = nullptr;
    QLabel *lblProgram = nullptr;
    ui::LookupCombo *lcbKullanici = nullptr;
    QLineEdit *txtParola = nullptr;
    QPushButton *btnGiris = nullptr;
    QPushButton *btnCikis = nullptr;
    QStatusBar *sbGiris = nullptr;

signals:
    // The chosen user's password was accepted and CurrentUser is filled; the
    // owner fills its status bar from it.
    void LoggedIn();

public slots:
    void done(int r) override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    // Explains why the database could not be opened; true for "Tekrar Dene".
    bool connectionFailed(const std::exception &e);
    // An older embedded file is upgraded after one question, before the
    // users are read; connects again afterwards (which may throw).
    void offerUpgrade();
    void seedFirstUser();
    void preselectUser();
    void upgradeStoredPassword(int userId);
    bool isActiveUser(int userId);

    bool m_shown = false;
    bool m_upgradeOffered = false;
    bool m_leaving = false;
};

// The login window while it exists.
extern TfrmGiris *frmGiris;

#pragma once

#include <QDialog>

class QLabel;

// The vendor's contact details. Opened anew by every "Hakkımızda" command,
// owned by the main window, freed when closed.
class TfrmHakkimizda : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmHakkimizda(QWidget *Owner);

    void FormCreate();
    void FormClose(QCloseEvent *e);

    QWidget *pnlHakkimizda = nullptr;
    QLabel *lblBaslik = nullptr;
    QLabel *lblIletisim = nullptr;
    QLabel *imgTelefon1 = nullptr;
    QLabel *lblTelefon1 = nullptr;
    QLabel *imgTelefon2 = nullptr;
    QLabel *lblTelefon2 = nullptr;
    QLabel *imgEposta = nullptr;
    QLabel *lblEposta = nullptr;
    QLabel *imgWeb = nullptr;
    QLabel *lblWeb = nullptr;
    QLabel *lblVeriTabani = nullptr;
    QLabel *lblSurum = nullptr;

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    bool m_placed = false;
};

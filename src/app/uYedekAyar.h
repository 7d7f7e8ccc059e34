#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;
class QSpinBox;

// The automatic backup's settings: how often it runs at program end and how
// many of its files are kept.
class TfrmYedekAyar : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmYedekAyar(QWidget *Owner);

    void btnKaydetClick();

    QComboBox *cbOtomatikYedek = nullptr; // Kapalı, Günlük, Haftalık
    QSpinBox *txtYedekSayisi = nullptr;
    QPushButton *btnKaydet = nullptr;
    QPushButton *btnIptal = nullptr;
};

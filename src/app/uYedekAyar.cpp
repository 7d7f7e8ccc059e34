/*
 * Lets the user edit two stored settings, the automatic backup's interval and the number of files
 * kept. The constructor reads both from Settings into the inputs, and nothing is written back
 * until btnKaydetClick stores them and accepts; İptal only rejects. The list rows and kModes are
 * tied by position alone, so a change to one needs the same change in the other.
 */
#include "app/uYedekAyar.h"

#include "data/Settings.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Stored values in the order of the list.
const char *const kModes[] = {"off", "daily", "weekly"};

} // namespace

TfrmYedekAyar::TfrmYedekAyar(QWidget *Owner)
    : QDialog(Owner)
{
    setObjectName(QStringLiteral("frmYedekAyar"));
    setWindowTitle(QStringLiteral("Yedekleme Ayarları"));

    cbOtomatikYedek = new QComboBox(this);
    cbOtomatikYedek->setObjectName(QStringLiteral("cbOtomatikYedek"));
    cbOtomatikYedek->addItems(
        {QStringLiteral("Kapalı"), QStringLiteral("Günlük"), QStringLiteral("Haftalık")});
    const QString mode = Settings::AutomaticBackup();
    // A stored "weekly" matches at i = 2 and selects "Haftalık". A word that matches nothing
    // leaves the list on its first row, "Kapalı", which QComboBox selects when the first items
    // arrive.
    for (int i = 0; i < 3; ++i) {
        if (mode == QLatin1String(kModes[i]))
            cbOtomatikYedek->setCurrentIndex(i);
    }

    txtYedekSayisi = new QSpinBox(this);
    txtYedekSayisi->setObjectName(QStringLiteral("txtYedekSayisi"));
    // The range comes before the value because a new QSpinBox stops at 99: a stored 120 would be
    // cut.
    txtYedekSayisi->setRange(1, 365);
    txtYedekSayisi->setValue(Settings::BackupKeepCount());

    auto *form = new QFormLayout;
    auto *lblOtomatik = new QLabel(QStringLiteral("&Otomatik Yedek"), this);
    lblOtomatik->setBuddy(cbOtomatikYedek);
    cbOtomatikYedek->setAccessibleName(QStringLiteral("Otomatik Yedek"));
    auto *lblSayi = new QLabel(QStringLiteral("&Saklanacak Yedek Sayısı"), this);
    lblSayi->setBuddy(txtYedekSayisi);
    txtYedekSayisi->setAccessibleName(QStringLiteral("Saklanacak Yedek Sayısı"));
    form->addRow(lblOtomatik, cbOtomatikYedek);
    form->addRow(lblSayi, txtYedekSayisi);

    btnKaydet = new QPushButton(QStringLiteral("Kaydet"), this);
    btnKaydet->setObjectName(QStringLiteral("btnKaydet"));
    btnKaydet->setDefault(true);
    btnIptal = new QPushButton(QStringLiteral("İptal"), this);
    btnIptal->setObjectName(QStringLiteral("btnIptal"));
    connect(btnKaydet, &QPushButton::clicked, this, &TfrmYedekAyar::btnKaydetClick);
    connect(btnIptal, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnKaydet);
    buttons->addWidget(btnIptal);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

void TfrmYedekAyar::btnKaydetClick()
{
    // currentIndex() is -1 when no row is selected; the bound turns that into 0, "off".
    const int index = qBound(0, cbOtomatikYedek->currentIndex(), 2);
    Settings::SetAutomaticBackup(QLatin1String(kModes[index]));
    Settings::SetBackupKeepCount(txtYedekSayisi->value());
    accept();
}

/*
 * Tells the user how a record operation ended and asks or warns before one. The notices go through
 * OtomatikMesajGoster and close by themselves, so the caller carries on at once. The question and
 * the warnings go through MesajKutusu to ui::messageBox, and their bool result tells the caller
 * whether to go on.
 */
#include "common/uUtilMesaj.h"

#include "common/uUtilOtomatikMesaj.h"
#include "ui/MessageBox.h"

#include <QApplication>

#include <array>

namespace {
constexpr int kSuccessMs = 500;
constexpr int kFailureMs = 2000;

// The three warnings, then their three captions: kind k uses k and k + 3.
const std::array<const char *, 6> kYetkiMetinleri = {
    "Kayıt EKLEME yetkisine sahip değilsiniz.",
    "Kayıt DÜZENLEME yetkisine sahip değilsiniz.",
    "Kayıt SİLME yetkisine sahip değilsiniz.",
    "Kayıt Ekleme",
    "Kayıt Düzenleme",
    "Kayıt Silme",
};
} // namespace

void MesajSilindi()
{
    OtomatikMesajGoster(QStringLiteral("✔  Kayıt Silindi"), kSuccessMs);
}

void MesajSilinmedi()
{
    OtomatikMesajGoster(QStringLiteral("✘  Kayıt Silinmedi"), kFailureMs);
}

void MesajEklendi()
{
    OtomatikMesajGoster(QStringLiteral("✔  Eklendi / Kaydedildi"), kSuccessMs);
}

void MesajGuncellendi()
{
    OtomatikMesajGoster(QStringLiteral("✔  Güncellendi / Kaydedildi"), kSuccessMs);
}

void MesajKaydedilmedi()
{
    OtomatikMesajGoster(QStringLiteral("✘  Kaydedilmedi"), kFailureMs);
}

QMessageBox::StandardButton MesajKutusu(const QString &Text, const QString &Caption,
                                        QMessageBox::Icon Icon,
                                        QMessageBox::StandardButtons Buttons,
                                        QMessageBox::StandardButton DefaultButton)
{
    return ui::messageBox(QApplication::activeWindow(), Text, Caption, Icon, Buttons,
                          DefaultButton);
}

bool SilmeOnayi()
{
    // Only Yes gives true; any other result counts as a refusal.
    return MesajKutusu(QStringLiteral("Kayıt SİSTEMDEN TAMAMEN SİLİNECEKTİR. Silinsin mi?"),
                       QStringLiteral("Sistemden Silme"), QMessageBox::Question,
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

bool YetkiYok(int Kind)
{
    // An unknown kind shows no box but still answers false. The check must come before the casts
    // below, where -1 would turn into a huge index.
    if (Kind < 0 || Kind > 2)
        return false;
    // Kind 1, for example, shows entry 1 under entry 4, "Kayıt Düzenleme".
    MesajKutusu(QString::fromUtf8(kYetkiMetinleri[std::size_t(Kind)]),
                QString::fromUtf8(kYetkiMetinleri[std::size_t(Kind) + 3]), QMessageBox::Warning,
                QMessageBox::Ok, QMessageBox::Ok);
    return false;
}

// The Database/Location setting: any text (UTF-8) as the user may type it.
// Properties: a location taken as a server has a host, a path or alias and
// a port of 0 (the server's default) or 1..65535; the connection text it
// gives the client library reads back to the same parts; a refused or
// embedded location carries no parts at all.
#include "FuzzTarget.h"

#include "data/DatabaseServer.h"

VELMORA_FUZZ_TARGET(databaselocation)
{
    using velmora::fuzz::check;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const TVeriTabaniKonumu k = VeriTabaniKonumuCoz(text);
    // The status bar shows every location, a refused one too.
    const QString status = VeriTabaniDurumMetni(k);
    check("databaselocation.status", status.startsWith(QStringLiteral("Veri Tabanı : ")), text);
    check("databaselocation.embedded-is-empty", k.Sunucu == !text.trimmed().isEmpty(), text);
    if (!k.Sunucu || !k.Gecerli) {
        check("databaselocation.no-parts",
              k.Host.isEmpty() && k.Port == 0 && k.Dosya.isEmpty() && k.BaglantiMetni.isEmpty(),
              text);
        velmora::fuzz::outcome() =
            k.Sunucu ? QStringLiteral("refused") : QStringLiteral("embedded");
        return 0;
    }
    check("databaselocation.port-range", k.Port >= 0 && k.Port <= 65535, text);
    check("databaselocation.host",
          k.Host.size() >= 2 && !k.Host.contains(u':') && !k.Host.contains(u'/') &&
              k.Host.trimmed() == k.Host,
          text);
    check("databaselocation.path", !k.Dosya.isEmpty() && k.Dosya.trimmed() == k.Dosya, text);
    const QString formatted =
        k.Host + (k.Port ? QStringLiteral("/%1").arg(k.Port) : QString()) + u':' + k.Dosya;
    check("databaselocation.connection-text", k.BaglantiMetni == formatted,
          QStringLiteral("%1 -> %2").arg(text, k.BaglantiMetni));
    const TVeriTabaniKonumu again = VeriTabaniKonumuCoz(k.BaglantiMetni);
    check("databaselocation.reads-back",
          again.Sunucu && again.Gecerli && again.Host == k.Host && again.Port == k.Port &&
              again.Dosya == k.Dosya && again.BaglantiMetni == k.BaglantiMetni,
          QStringLiteral("%1 -> %2 -> %3/%4:%5")
              .arg(text, k.BaglantiMetni, again.Host)
              .arg(again.Port)
              .arg(again.Dosya));
    check("databaselocation.status-stable", VeriTabaniDurumMetni(again) == status, text);
    velmora::fuzz::outcome() = QStringLiteral("ok: %1").arg(k.BaglantiMetni);
    return 0;
}

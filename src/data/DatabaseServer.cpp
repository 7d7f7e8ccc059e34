/*
 * Splits the database location text into host, port and file, and makes the status bar text from
 * the result. A non-empty text that is no valid server location comes back with Sunucu true and
 * Gecerli false, so both flags count before the other fields are used.
 */
#include "data/DatabaseServer.h"

#include "data/Settings.h"

#include <QRegularExpression>

TVeriTabaniKonumu VeriTabaniKonumuCoz(const QString &Metin)
{
    TVeriTabaniKonumu k;
    const QString text = Metin.trimmed();
    if (text.isEmpty())
        return k;
    // host[/port]:rest; a host is a name or an IPv4 address, never a drive
    // letter or a folder, so a plain path is not taken for a server.
    static const QRegularExpression rx(
        QStringLiteral("^([A-Za-z0-9](?:[A-Za-z0-9.-]*[A-Za-z0-9])?)(?:/([0-9]{1,5}))?:(.+)$"));
    const QRegularExpressionMatch m = rx.match(text);
    k.Sunucu = true;
    // The pattern also matches a one-letter host, so the length test is what keeps C:\data\x.fdb
    // from being read as a server named C.
    if (!m.hasMatch() || m.captured(1).size() < 2) {
        k.Gecerli = false;
        return k;
    }
    const QString rest = m.captured(3).trimmed();
    const int port = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
    // The pattern limits the port to five digits, not to its range: 70000 matches and is refused
    // here.
    if (rest.isEmpty() || (!m.captured(2).isEmpty() && (port < 1 || port > 65535))) {
        k.Gecerli = false;
        return k;
    }
    k.Host = m.captured(1);
    k.Port = port;
    k.Dosya = rest;
    k.BaglantiMetni =
        k.Host + (port ? QStringLiteral("/%1").arg(port) : QString()) + u':' + k.Dosya;
    return k;
}

QString VeriTabaniDurumMetni(const TVeriTabaniKonumu &Konum)
{
    if (!Konum.Sunucu || !Konum.Gecerli)
        return QStringLiteral("Veri Tabanı : VELMORA.FDB");
    QString name = Konum.Dosya;
    const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    if (slash >= 0)
        name = name.mid(slash + 1);
    return QStringLiteral("Veri Tabanı : %1:%2").arg(Konum.Host, name);
}

QString VeriTabaniDurumMetni()
{
    return VeriTabaniDurumMetni(VeriTabaniKonumuCoz(Settings::DatabaseLocation()));
}

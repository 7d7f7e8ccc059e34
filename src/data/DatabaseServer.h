#pragma once

#include <QString>

// Where the program's database lives, read from the Database/Location
// setting: empty is the embedded file datalar/VELMORA.FDB beside the program;
// "host:/path/VELMORA.FDB", "host/port:/path/VELMORA.FDB" or "host:alias" is a
// Firebird server reached through the Remote provider.
struct TVeriTabaniKonumu
{
    bool Sunucu = false;   // a server location
    bool Gecerli = true;   // false: the text is neither empty nor a server location
    QString Host;          // without the port
    int Port = 0;          // 0: the server's default port
    QString Dosya;         // the path or alias on the server
    QString BaglantiMetni; // what the client library is given
};

TVeriTabaniKonumu VeriTabaniKonumuCoz(const QString &Metin);

// The status bar's database panel: "Veri Tabanı : VELMORA.FDB" for the
// embedded file, "Veri Tabanı : host:VELMORA.FDB" for a server (the file
// name or alias only, never the folders).
QString VeriTabaniDurumMetni(const TVeriTabaniKonumu &Konum);
QString VeriTabaniDurumMetni();

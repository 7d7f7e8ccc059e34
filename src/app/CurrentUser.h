#pragma once

#include <QString>

// The logged-in user, filled by the login and kept until the program ends.
// A permission flag of 0 denies, any other value allows.
struct TCurrentUser
{
    QString UserName; // KULLANICIADI, trimmed
    int UserID = 0;   // the full key: IDs go beyond 16 bits
    qint16 UserType = 0;
    qint16 EKLE = 0;
    qint16 DUZENLE = 0;
    qint16 SIL = 0;
    qint16 OKU = 0;
    qint16 AKTIFPASIFID = 0; // 0 passive: such a user cannot log in
};

extern TCurrentUser CurrentUser;

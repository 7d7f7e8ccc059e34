#pragma once

#include "app/CurrentUser.h"
#include "app/PasswordHash.h"
#include "common/uUtilOtomatikMesaj.h"
#include "data/uDM.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "support/AppTestFolder.h"
#include "support/NoticeRecorder.h"

#include <QApplication>
#include <QEvent>
#include <QMap>
#include <QStringList>
#include <QVariant>

namespace velmora::test {

// One account of the users' fixture; active -1 stores NULL.
struct SeedUser
{
    QString name;
    int type = 2;
    int active = 1;
    int rights = 1; // EKLE, DUZENLE, SIL and OKU alike
    QString password;
};

// The accounts every test starts from, in ID order: an active administrator,
// an active user, a passive guest and an old row with NULL for the active
// flag and a type outside 1 to 3.
inline QList<SeedUser> standardUsers()
{
    return {
        {QStringLiteral("Admin"), 1, 1, 1, QString()},
        {QStringLiteral("Ayşe"), 2, 1, 1, QStringLiteral("gizli")},
        {QStringLiteral("Mehmet"), 3, 0, 0, QStringLiteral("parola")},
        {QStringLiteral("Eski"), 7, -1, 0, QString()},
    };
}

// Runs a statement through the data module's own attachment, committed as
// it runs. Check off: trigger bodies go to the engine as written.
inline void execSql(const QString &text, bool paramCheck = true)
{
    db::Query q;
    q.setConnection(DM->ConFbVelmora);
    q.setTransaction(DM->TransFbUpdate);
    q.setParamCheck(paramCheck);
    q.setSql(text);
    q.execute();
}

inline QVariant scalar(const QString &text, const QVariantMap &params = {})
{
    db::Query q;
    q.setConnection(DM->ConFbVelmora);
    q.setTransaction(DM->TransFbDefault);
    q.setSql(text);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.paramByName(it.key()).setValue(it.value());
    q.open();
    return q.isEmpty() ? QVariant() : q.field(0).value();
}

inline int userCount(const QString &where = QStringLiteral("1 = 1"))
{
    return scalar(QStringLiteral("SELECT COUNT(*) FROM SIS_USERS WHERE ") + where).toInt();
}

// Hashing is slow on purpose: one hash per password for the whole run.
inline QString cachedHash(const QString &password)
{
    static QMap<QString, QString> hashes;
    auto it = hashes.find(password);
    if (it == hashes.end())
        it = hashes.insert(password, TPasswordHash::Hash(password));
    return *it;
}

// Empties SIS_USERS and stores users; returns their IDs by name.
inline QMap<QString, int> seedUsers(const QList<SeedUser> &users)
{
    execSql(QStringLiteral("DELETE FROM SIS_USERS"));
    QMap<QString, int> ids;
    db::Query q;
    q.setConnection(DM->ConFbVelmora);
    q.setTransaction(DM->TransFbUpdate);
    for (const SeedUser &u : users) {
        q.setSql(QStringLiteral(
            "INSERT INTO SIS_USERS (KULLANICIADI, SIFRE, SIFRETEKRAR, EKLE, DUZENLE, SIL, OKU, "
            "KULLANICITIPI, AKTIFPASIFID) VALUES (:N, :P, :P, :R, :R, :R, :R, :T, :A) "
            "RETURNING ID"));
        q.paramByName(u"N").setValue(u.name);
        q.paramByName(u"P").setValue(cachedHash(u.password));
        q.paramByName(u"R").setValue(u.rights);
        q.paramByName(u"T").setValue(u.type);
        q.paramByName(u"A").setValue(u.active < 0 ? QVariant() : QVariant(u.active));
        q.execute();
        ids.insert(u.name, q.paramByName(u"RET_ID").asInteger());
    }
    return ids;
}

// The logged-in user as the login fills it.
inline void logIn(const QString &name, int id, int type = 1, int rights = 1)
{
    CurrentUser = TCurrentUser();
    CurrentUser.UserName = name;
    CurrentUser.UserID = id;
    CurrentUser.UserType = qint16(type);
    CurrentUser.EKLE = CurrentUser.DUZENLE = CurrentUser.SIL = CurrentUser.OKU = qint16(rights);
}

// The list query as the login leaves it: every account, APID unset.
inline void reopenUsersAsAfterLogin()
{
    DM->QryUsers->close();
    DM->QryUsers->paramByName(u"APID").clear();
    DM->QryUsers->open();
}

} // namespace velmora::test

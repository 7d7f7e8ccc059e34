/*
 * Gives a server account the rights a desk needs, from a fixed table of rights per database table.
 * SetUpDeskAccount checks its input, connects as the administrator, creates or alters the account,
 * revokes what it held and reads which tables the database has. DeskAccountGrants turns that list
 * into GRANT statements, which are then run one by one. Names and the password go into the SQL as
 * text, so checkName and literal have to be applied before a statement is put together.
 */
#include "data/DeskAccount.h"

#include "data/DatabaseServer.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QRegularExpression>

namespace {

// One row per table: the rights text is pasted as it stands between GRANT and ON, so it must be a
// valid SQL list of privileges.
struct TGrant
{
    const char *table;
    const char *rights;
};

// What the program does with each table; SELECT for every table it reads.
const TGrant grants[] = {
    {"SIS_USERS", "SELECT"},
    {"SIS_ORANLAR", "SELECT, INSERT, UPDATE"},
    {"ZLV_KPROFIL", "SELECT, UPDATE"},
    {"ZLV_BKPROFIL", "SELECT, UPDATE"},
    {"ZLV_KBORU", "SELECT, UPDATE"},
    {"ZLV_BKBORU", "SELECT, UPDATE"},
    {"ZLV_ISKELEBORU", "SELECT, UPDATE"},
    {"ZLV_DIGERMALZ", "SELECT, INSERT, UPDATE, DELETE"},
    {"ZLV_FIYATGECMISI", "SELECT, INSERT"},
    {"ZLV_TEKLIFYIL", "SELECT, INSERT"},
    {"ZLV_TEKLIF", "SELECT, INSERT, DELETE"},
    {"ZLV_TEKLIFSATIR", "SELECT, INSERT, DELETE"},
    {"ZLV_AGIRLIK", "SELECT, INSERT, DELETE"},
    {"ZLV_MUSTERI", "SELECT, INSERT, UPDATE, DELETE"},
};

// The name is written unquoted into the statements, so only a plain identifier may pass. One
// letter plus up to 30 further characters gives the limit of 31.
void checkName(const QString &name)
{
    static const QRegularExpression rx(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,30}$"));
    if (!rx.match(name).hasMatch())
        throw db::Error(
            QStringLiteral("Geçersiz hesap adı \"%1\": harf, rakam ve _ (en çok 31)").arg(name));
}

// Doubles each single quote so the text cannot end the literal early: ab'c becomes 'ab''c'.
QString literal(const QString &text)
{
    QString quoted = text;
    quoted.replace(u'\'', QLatin1String("''"));
    return u'\'' + quoted + u'\'';
}

} // namespace

// The match against Tables is exact, so names must come without padding and in upper case. Grants
// follow the order of the table above, with the generator's last.
QStringList DeskAccountGrants(const QString &Account, const QStringList &Tables)
{
    checkName(Account);
    const QString user = Account.toUpper();
    QStringList statements;
    for (const TGrant &g : grants) {
        const QString table = QString::fromLatin1(g.table);
        if (!Tables.contains(table))
            continue;
        statements << QStringLiteral("GRANT %1 ON %2 TO USER %3")
                          .arg(QLatin1String(g.rights), table, user);
    }
    // Quotation numbers come from the generator.
    if (Tables.contains(QStringLiteral("ZLV_TEKLIF")))
        statements
            << QStringLiteral("GRANT USAGE ON SEQUENCE ZLV_TEKLIFNO_GEN TO USER %1").arg(user);
    return statements;
}

void SetUpDeskAccount(const DeskAccountOptions &Options)
{
    checkName(Options.deskUser);
    if (Options.deskPassword.isEmpty())
        throw db::Error(QStringLiteral("Masa hesabının parolası boş olamaz"));
    const TVeriTabaniKonumu konum = VeriTabaniKonumuCoz(Options.database);
    if (!konum.Sunucu || !konum.Gecerli)
        throw db::Error(QStringLiteral("\"%1\" bir sunucu konumu değil; beklenen biçim: "
                                       "sunucu:/yol/VELMORA.FDB ya da sunucu/3050:takma-ad")
                            .arg(Options.database));
    db::Connection connection;
    connection.setUserName(Options.adminUser);
    connection.setPassword(Options.adminPassword);
    connection.setDatabase(konum.BaglantiMetni);
    connection.setOption(QStringLiteral("ClientLibrary"), Options.clientLibrary);
    connection.setOption(QStringLiteral("Charset"), QStringLiteral("UTF8"));
    connection.setOption(QStringLiteral("Protocol"), QStringLiteral("Remote"));
    connection.connect();
    try {
        db::Transaction transaction;
        transaction.setConnection(&connection);
        // Each statement is committed before the next one starts. A failure halfway leaves the
        // earlier ones in place, and another run goes through the whole sequence again.
        const auto run = [&](const QString &sql) {
            transaction.start();
            db::Query q;
            q.setConnection(&connection);
            q.setTransaction(&transaction);
            // These statements have no parameters, while the quoted password may well contain a
            // colon.
            q.setParamCheck(false);
            q.setSql(sql);
            q.execute();
            transaction.commit();
        };
        const QString user = Options.deskUser.toUpper();
        // User management takes no parameters: the password is a quoted literal.
        run(QStringLiteral("CREATE OR ALTER USER %1 PASSWORD %2 USING PLUGIN Srp")
                .arg(user, literal(Options.deskPassword)));
        // Revoking before granting means that a right taken out of the table above also disappears
        // from an existing account at the next run.
        run(QStringLiteral("REVOKE ALL ON ALL FROM USER %1").arg(user));

        transaction.start();
        db::Query tables;
        tables.setConnection(&connection);
        tables.setTransaction(&transaction);
        // The system table pads its names with blanks, so TRIM is needed for the exact match in
        // DeskAccountGrants. The flag condition leaves out the engine's own tables.
        tables.setSql(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                     "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
        tables.open();
        QStringList names;
        for (int r = 0; r < tables.recordCount(); ++r)
            names << tables.value(r, 0).toString();
        tables.close();
        transaction.commit();
        for (const QString &grant : DeskAccountGrants(user, names))
            run(grant);
    } catch (...) {
        connection.disconnect();
        throw;
    }
    connection.disconnect();
}

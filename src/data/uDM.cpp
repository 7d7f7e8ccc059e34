/*
 * Sets up the program's shared database access: one connection, a read-only and a writing
 * transaction, and the named queries the rest of the program runs. The constructor only wires
 * these together and stores the SQL. Where and as whom to connect is decided in
 * ConFbVelmoraBeforeConnect(), which the connection calls before connecting, so changed settings
 * take effect at the next connect. The objects are children of the data module, and its destructor
 * closes the queries before it disconnects.
 */
#include "data/uDM.h"

#include "data/AppFolder.h"
#include "data/DataLocation.h"
#include "data/DatabaseServer.h"
#include "data/PriceLists.h"
#include "data/Settings.h"
#include "db/Client.h"
#include "db/Connection.h"
#include "db/DataSource.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <exception>

// Set at the end of the constructor and cleared by the destructor, so it is null before the module
// is built and after it is gone.
TDM *DM = nullptr;

namespace {

// Puts the alias before each column: p with ID and EBAT1 gives "p.ID, p.EBAT1".
QString selectList(const QString &alias, const QStringList &columns)
{
    QStringList qualified;
    for (const QString &c : columns)
        qualified << alias + u'.' + c;
    return qualified.join(QStringLiteral(", "));
}

// All three texts go into one arg() call, which fills the places in a single pass and does not
// search the inserted text for further markers. Sorting by ID gives a list the same row order each
// time it is opened.
QString listStatement(const QString &table, const QString &alias, const QStringList &columns)
{
    return QStringLiteral("SELECT %1 FROM %2 %3 ORDER BY %3.ID")
        .arg(selectList(alias, columns), table, alias);
}

} // namespace

// The order matters: makeQuery() uses the connection and TransFbUpdate, so both must exist before
// the first query is made.
TDM::TDM(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DM"));
    fbProvider = &db::Client::instance();

    ConFbVelmora = new db::Connection(this);
    ConFbVelmora->setObjectName(QStringLiteral("ConFbVelmora"));
    ConFbVelmora->setProviderName(QStringLiteral("InterBase"));
    ConFbVelmora->setUserName(QStringLiteral("SYSDBA"));
    ConFbVelmora->setLoginPrompt(false);
    ConFbVelmora->setAutoCommit(false); // overridden on every connect

    TransFbDefault = new db::Transaction(this);
    TransFbDefault->setObjectName(QStringLiteral("TransFbDefault"));
    TransFbDefault->setConnection(ConFbVelmora);
    // Lists are read through this transaction, so a statement that changes data has to run in
    // TransFbUpdate instead.
    TransFbDefault->setReadOnly(true);

    TransFbUpdate = new db::Transaction(this);
    TransFbUpdate->setObjectName(QStringLiteral("TransFbUpdate"));
    TransFbUpdate->setConnection(ConFbVelmora);
    TransFbUpdate->setReadOnly(false);

    ConFbVelmora->setDefaultTransaction(TransFbDefault);
    ConFbVelmora->setBeforeConnect([this] { ConFbVelmoraBeforeConnect(); });

    // Unlike the list queries, this one also executes in the writing transaction.
    QryDataislem = makeQuery("QryDataislem", TransFbUpdate);
    QryDataislem->setUpdateTransaction(TransFbUpdate);
    QryDataOku = makeQuery("QryDataOku", TransFbDefault);

    QryUsers = makeQuery("QryUsers", TransFbDefault);
    // A null APID lists all users; otherwise only those with that state, where a missing
    // AKTIFPASIFID counts as 0. So 0 finds rows holding 0 or NULL. KullTipi is NULL for a type
    // other than 1, 2 or 3.
    QryUsers->setSqlLines({
        QStringLiteral("Select "),
        QStringLiteral("  u.ID,"),
        QStringLiteral("  u.KULLANICIADI,"),
        QStringLiteral("  u.SIFRE,"),
        QStringLiteral("  u.SIFRETEKRAR,"),
        QStringLiteral("  u.EKLE,"),
        QStringLiteral("  u.DUZENLE,"),
        QStringLiteral("  u.SIL,"),
        QStringLiteral("  u.OKU,"),
        QStringLiteral("  u.KULLANICITIPI,"),
        QStringLiteral("  CASE u.KULLANICITIPI "),
        QStringLiteral("    WHEN '1' THEN 'Yonetici' "),
        QStringLiteral("    WHEN '2' THEN 'Kullanici' "),
        QStringLiteral("    WHEN '3' THEN 'Misafir' END as KullTipi,"),
        QStringLiteral("  u.AKTIFPASIFID "),
        QStringLiteral("From SIS_USERS u"),
        QStringLiteral("Where"),
        QStringLiteral("( :APID IS NULL OR COALESCE(u.AKTIFPASIFID, 0) = :APID )"),
        QStringLiteral("Order By u.ID"),
    });

    // Both profile tables are read with this one column list, as both pipe tables are with the
    // next, so the rows of a pair have the same fields. A column added to a list must exist in
    // both of its tables.
    const QStringList profileColumns =
        QStringList{"ID", "EBAT1", "EBAT2", "EBAT3"} + ProfilePriceColumns();
    const QStringList pipeColumns = QStringList{"ID", "EBAT"} + PipePriceColumns();
    Zlv_Profil = makeQuery("Zlv_Profil", TransFbDefault);
    Zlv_Profil->setSql(
        listStatement(QStringLiteral("ZLV_KPROFIL"), QStringLiteral("p"), profileColumns));
    Zlv_BProfil = makeQuery("Zlv_BProfil", TransFbDefault);
    Zlv_BProfil->setSql(
        listStatement(QStringLiteral("ZLV_BKPROFIL"), QStringLiteral("bp"), profileColumns));
    Zlv_Borular = makeQuery("Zlv_Borular", TransFbDefault);
    Zlv_Borular->setSql(
        listStatement(QStringLiteral("ZLV_KBORU"), QStringLiteral("b"), pipeColumns));
    Zlv_BBorular = makeQuery("Zlv_BBorular", TransFbDefault);
    Zlv_BBorular->setSql(
        listStatement(QStringLiteral("ZLV_BKBORU"), QStringLiteral("bb"), pipeColumns));
    Zlv_IskBorular = makeQuery("Zlv_IskBorular", TransFbDefault);
    Zlv_IskBorular->setSql(listStatement(QStringLiteral("ZLV_ISKELEBORU"), QStringLiteral("ib"),
                                         QStringList{"ID", "EBAT"} + ScaffoldPriceColumns()));
    Zlv_DigerMalz = makeQuery("Zlv_DigerMalz", TransFbDefault);
    Zlv_DigerMalz->setSql(listStatement(QStringLiteral("ZLV_DIGERMALZ"), QStringLiteral("dm"),
                                        {"ID", "MALZEMEADI", "FIYATI"}));
    // Looks up one material by ID; MID has to be set before it is opened.
    Zlv_DigerMalzBul = makeQuery("Zlv_DigerMalzBul", TransFbDefault);
    Zlv_DigerMalzBul->setSql(
        QStringLiteral("SELECT dm.ID, dm.MALZEMEADI, dm.FIYATI FROM ZLV_DIGERMALZ dm "
                       "WHERE dm.ID=:MID ORDER BY dm.ID"));
    QryOranlar = makeQuery("QryOranlar", nullptr); // the connection's default transaction
    QryOranlar->setSql(listStatement(QStringLiteral("SIS_ORANLAR"), QStringLiteral("o"),
                                     {"ID", "KDVORAN", "ISKONTOORAN"}));

    DsUsers = new db::DataSource(this, QryUsers);
    DsUsers->setObjectName(QStringLiteral("DsUsers"));

    // Done last, so code that finds DM set also finds its queries and transactions built.
    DM = this;
}

TDM::~TDM()
{
    // Leaves the pointer alone if another data module has since taken it over.
    if (DM == this)
        DM = nullptr;
    // Queries first, then the connection rolls back what is open and detaches.
    // Nothing may leave a destructor: a connection the engine already ended
    // is only reported.
    try {
        // Finds the queries made by makeQuery(), which are direct children of this object. A query
        // owned by another object is not closed here.
        const auto queries = findChildren<db::Query *>(Qt::FindDirectChildrenOnly);
        for (db::Query *q : queries)
            q->close();
        ConFbVelmora->disconnect();
    } catch (const std::exception &e) {
        qWarning("Velmora: closing the database: %s", e.what());
    }
}

// Makes a query owned by the data module, which is how the destructor finds it. With a null
// transaction none is assigned for reading; TransFbUpdate is set for updates in either case.
db::Query *TDM::makeQuery(const char *name, db::Transaction *transaction)
{
    auto *q = new db::Query(this);
    q->setObjectName(QLatin1String(name));
    q->setConnection(ConFbVelmora);
    if (transaction)
        q->setTransaction(transaction);
    q->setUpdateTransaction(TransFbUpdate);
    return q;
}

// Sets the values for the local file first and lets the server branch replace them at the end.
// Because the local values are set on each connect, going back from a server to the file leaves no
// server user, password or protocol behind.
void TDM::ConFbVelmoraBeforeConnect()
{
    // Ends a session that is still open before its settings are replaced.
    ConFbVelmora->disconnect();
    ConFbVelmora->setDefaultTransaction(TransFbDefault);
    ConFbVelmora->setProviderName(QStringLiteral("InterBase"));
    ConFbVelmora->setUserName(QStringLiteral("SYSDBA"));
    ConFbVelmora->setPassword(Settings::DatabasePassword());
    // A shop server instead of the file beside the program.
    const TVeriTabaniKonumu konum = VeriTabaniKonumuCoz(Settings::DatabaseLocation());
    // Beside the program, or the user's own copy when the program folder is read-only.
    if (!konum.Sunucu)
        ConFbVelmora->setDatabase(DatabaseFile());
    ConFbVelmora->setOption(QStringLiteral("ClientLibrary"),
                            AppFolder() + QStringLiteral("FbDb503/libfbclient.so.2"));
    ConFbVelmora->setOption(QStringLiteral("Charset"), QStringLiteral("UTF8"));
    ConFbVelmora->setOption(QStringLiteral("Protocol"), QStringLiteral("Local"));
    ConFbVelmora->setOption(QStringLiteral("UseUnicode"), QStringLiteral("True"));
    ConFbVelmora->setLoginPrompt(false);
    ConFbVelmora->setAutoCommit(true);
    if (konum.Sunucu) {
        // Checked before the server's account and address are applied; the message quotes the
        // location as it is set, so the user can see what to correct.
        if (!konum.Gecerli) {
            throw db::Error(QStringLiteral("Veri tabanı konumu geçersiz: \"%1\". Örnek: "
                                           "sunucu:/yol/VELMORA.FDB veya sunucu/3050:VELMORA")
                                .arg(Settings::DatabaseLocation()));
        }
        // These replace the local account set above. Unless set otherwise, they come to the same
        // SYSDBA user and database password.
        ConFbVelmora->setUserName(Settings::DatabaseUser());
        ConFbVelmora->setPassword(Settings::DatabaseServerPassword());
        ConFbVelmora->setDatabase(konum.BaglantiMetni);
        ConFbVelmora->setOption(QStringLiteral("Protocol"), QStringLiteral("Remote"));
    }
}

#pragma once

// A large "Profil" price tab for the tests that break a save on purpose
// (killed process, full disk): every price of row n is n + 0.25 before the
// save, which clears them all to 0; a row is then either saved or untouched.

#include "db/Connection.h"
#include "db/Query.h"
#include "db/Service.h"
#include "db/Transaction.h"
#include "support/AppTestFolder.h"

#include <QStringList>

namespace velmora::test {

inline const QStringList &profilePriceColumns()
{
    static const QStringList columns = {"HR_100", "HR_120", "HR_140", "HR_150", "HR_190", "HR_200",
                                        "HR_240", "HR_250", "HR_290", "HR_300", "HR_400", "HR_500",
                                        "HR_600", "HR_700", "HR_800", "HR_900", "HR_1000"};
    return columns;
}

// Replaces the delivered profiles by rows 1..rows. With fullPages the data
// pages keep no room for older record versions, so a save must grow the file.
inline void fillPriceTab(AppTestFolder &folder, int rows, bool fullPages = false)
{
    folder.exec(QStringLiteral("DELETE FROM ZLV_KPROFIL"));
    if (fullPages) {
        db::Service service;
        service.setClientLibrary(folder.base().clientLibraryPath());
        service.setReserveSpace(folder.databasePath(), false);
    }
    QStringList values;
    for (qsizetype i = 0; i < profilePriceColumns().size(); ++i)
        values << QStringLiteral(":I + 0.25");
    folder.exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN "
                               "WHILE (I < %1) DO BEGIN I = I + 1; "
                               "INSERT INTO ZLV_KPROFIL (ID, EBAT1, EBAT2, %2) "
                               "VALUES (:I, :I, '20', %3); END END")
                    .arg(rows)
                    .arg(profilePriceColumns().join(QStringLiteral(", ")),
                         values.join(QStringLiteral(", "))));
}

struct TPriceTabState
{
    int saved = 0;     // rows whose prices are all cleared
    int untouched = 0; // rows whose prices are all as before
};

inline TPriceTabState priceTabState(FbTestFolder &folder, const QString &database)
{
    db::Connection connection;
    folder.configure(connection);
    connection.setDatabase(database);
    db::Transaction reader;
    reader.setReadOnly(true);
    connection.setDefaultTransaction(&reader);
    connection.connect();
    auto count = [&connection](const QString &test) {
        QStringList parts;
        for (const QString &c : profilePriceColumns())
            parts << test.arg(c);
        db::Query q;
        q.setConnection(&connection);
        q.setSql(QStringLiteral("SELECT COUNT(*) FROM ZLV_KPROFIL WHERE ") +
                 parts.join(QStringLiteral(" AND ")));
        q.open();
        return q.field(0).asInteger();
    };
    TPriceTabState s;
    s.saved = count(QStringLiteral("%1 = 0"));
    s.untouched = count(QStringLiteral("%1 = ID + 0.25"));
    connection.disconnect();
    return s;
}

// The engine's full validation of a database no one has open: its report,
// and the lines of it that count errors (warnings left out).
inline QStringList validationErrors(FbTestFolder &folder, const QString &database,
                                    QStringList *report)
{
    db::Service service;
    service.setClientLibrary(folder.clientLibraryPath());
    *report = service.validate(database);
    return db::Service::validationErrors(*report);
}

} // namespace velmora::test

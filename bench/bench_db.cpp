// The db layer beside the raw Firebird interface, same engine, same process:
// fetching N rows x 20 doubles into a data set, and N/10 prepared single-row
// UPDATEs by ID in one transaction (10k at the default size). Paired rounds, the order alternating.
//   bench_db [rows=100k] [rounds=7] [path/to/libfbclient.so.2]
#include "BenchSupport.h"

#include "db/Client.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/FbCommon.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// Measures what the db layer costs over the bare engine interface by doing the same fetch and the
// same updates both ways on one attachment. main sets fetchRows and updates from the arguments
// first, because fill and all the timing functions read them. It then creates a temporary
// database, fills table B, prepares each statement once per side and hands pairs of timed calls to
// bench::Paired. The raw functions and the layer functions must do matching work inside their
// timed parts, since only the ratio between them is judged.
int fetchRows = 100000;
constexpr int fetchColumns = 20;
int updates = 10000;

// Raw and layer update rows of their own (even and odd IDs), so neither
// meets the other's old record versions.
int updatedId(int i, int side)
{
    // Multiplying by 7 spreads the updates over the table instead of walking it in ID order. With
    // 100000 rows, i = 1 gives 14 for side 0 and 15 for side 1, and i = 7143 wraps round (50001 %
    // 50000 = 1) to 2 and 3. The result stays below fetchRows, so each ID exists in the table.
    return int((qint64(i) * 7) % (fetchRows / 2)) * 2 + side;
}

using bench::median;
using bench::seconds;

// ID is left out on purpose: rawFetch copies each output column as a double, and an integer column
// among them would be misread.
QString columnList()
{
    QStringList columns;
    for (int c = 1; c <= fetchColumns; ++c)
        columns.append(QStringLiteral("D%1").arg(c));
    return columns.join(QStringLiteral(", "));
}

// IDs run from 0 to fetchRows - 1, the range updatedId() draws from. Column Dn holds ID * n.25, so
// D3 of row 2 is 2 * 3.25 = 6.5, and no value is negative.
void fill(db::Connection &connection)
{
    db::Transaction writer;
    writer.setConnection(&connection);
    db::Query q;
    q.setConnection(&connection);
    q.setTransaction(&writer);
    QStringList defs;
    QStringList values;
    for (int c = 1; c <= fetchColumns; ++c) {
        defs.append(QStringLiteral("D%1 DOUBLE PRECISION").arg(c));
        values.append(QStringLiteral(":I * %1.25").arg(c));
    }
    q.setSql(QStringLiteral("CREATE TABLE B (ID INTEGER NOT NULL PRIMARY KEY, %1)")
                 .arg(defs.join(QStringLiteral(", "))));
    q.execute();
    // The loop runs inside the engine, so filling takes one statement however many rows there are.
    q.setSql(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN "
                            "WHILE (I < %1) DO BEGIN INSERT INTO B VALUES (:I, %2); I = I + 1; "
                            "END END")
                 .arg(fetchRows)
                 .arg(values.join(QStringLiteral(", "))));
    q.execute();
}

// --- raw interface -------------------------------------------------------------

Firebird::ITransaction *startRaw(Firebird::IAttachment *att, bool readOnly)
{
    // Read committed with record versions reads the last committed version instead of stopping at
    // a pending change; nowait makes a write conflict an error at once rather than a wait. The
    // caller has to end the returned transaction.
    const unsigned char tpb[] = {
        isc_tpb_version3, static_cast<unsigned char>(readOnly ? isc_tpb_read : isc_tpb_write),
        isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};
    db::fb::Status st;
    return att->startTransaction(&st, sizeof tpb, tpb);
}

double rawFetch(Firebird::IAttachment *att, Firebird::IStatement *stmt, std::size_t *cells)
{
    // Everything in the lambda counts: starting and committing the transaction, reading the
    // metadata, copying the cells, and freeing the vector on the way out.
    return seconds([&] {
        db::fb::Status st;
        Firebird::ITransaction *tra = startRaw(att, true);
        Firebird::IMessageMetadata *meta = stmt->getOutputMetadata(&st);
        const unsigned count = meta->getCount(&st);
        // Offsets are looked up once per column before the loop, so the per-row work is only the
        // fetch and the copies.
        std::vector<unsigned> offsets(count), nulls(count);
        for (unsigned i = 0; i < count; ++i) {
            offsets[i] = meta->getOffset(&st, i);
            nulls[i] = meta->getNullOffset(&st, i);
        }
        std::vector<unsigned char> buffer(meta->getMessageLength(&st));
        std::vector<double> values;
        values.reserve(std::size_t(fetchRows) * count);
        Firebird::IResultSet *rs = stmt->openCursor(&st, tra, nullptr, nullptr, meta, 0);
        while (rs->fetchNext(&st, buffer.data()) == Firebird::IStatus::RESULT_OK) {
            for (unsigned i = 0; i < count; ++i) {
                short null;
                // Values are copied out with memcpy because the message is a plain byte buffer. A
                // nonzero indicator means NULL; such a cell is stored as 0, so the cell count
                // still comes to rows times columns.
                std::memcpy(&null, buffer.data() + nulls[i], sizeof null);
                double d = 0;
                if (!null)
                    std::memcpy(&d, buffer.data() + offsets[i], sizeof d);
                values.push_back(d);
            }
        }
        rs->close(&st);
        meta->release();
        tra->commit(&st);
        *cells = values.size();
    });
}

// The commit is the same engine call on both sides and only adds disk noise,
// so it is left out of the timing.
double rawUpdate(Firebird::IAttachment *att, Firebird::IStatement *stmt, int round)
{
    // Declared outside the lambda so that the commit below can reach it once the clock has
    // stopped.
    Firebird::ITransaction *tra = nullptr;
    const double t = seconds([&] {
        db::fb::Status st;
        tra = startRaw(att, false);
        Firebird::IMessageMetadata *meta = stmt->getInputMetadata(&st);
        std::vector<unsigned char> buffer(meta->getMessageLength(&st));
        // Parameters are numbered in the order of the question marks in the UPDATE: 0 is D1, 1 is
        // ID. Swapping them in the SQL text means swapping them here.
        const unsigned dOff = meta->getOffset(&st, 0), dNull = meta->getNullOffset(&st, 0);
        const unsigned idOff = meta->getOffset(&st, 1), idNull = meta->getNullOffset(&st, 1);
        const short notNull = 0;
        // The one buffer serves every execute, so the not-null marks are set once and only the two
        // values change in the loop.
        std::memcpy(buffer.data() + dNull, &notNull, sizeof notNull);
        std::memcpy(buffer.data() + idNull, &notNull, sizeof notNull);
        for (int i = 0; i < updates; ++i) {
            // The value depends on the round, so a row gets a new value each time: round 2, i = 3
            // writes 2 + 1.5 = 3.5.
            const double d = round + i * 0.5;
            const int id = updatedId(i, 0);
            std::memcpy(buffer.data() + dOff, &d, sizeof d);
            std::memcpy(buffer.data() + idOff, &id, sizeof id);
            stmt->execute(&st, tra, meta, buffer.data(), nullptr, nullptr);
        }
        meta->release();
    });
    db::fb::Status st;
    tra->commit(&st);
    return t;
}

// --- the layer -----------------------------------------------------------------

// fresh: the query lets go of the last result's storage first, so the rows
// land in memory never touched before.
double layerFetch(db::Query &query, std::size_t *cells, bool fresh = false)
{
    // The statement has to be prepared again after this, and that falls inside the timing.
    if (fresh)
        query.unprepare();
    query.close(); // dropping the last result is not part of the fetch
    return seconds([&] {
        // The row count right after open() has to cover the whole result, or the cell comparison
        // at the end of main fails.
        query.open();
        *cells = std::size_t(query.recordCount()) * std::size_t(query.fieldCount());
    });
}

double layerUpdate(db::Query &query, db::Transaction &writer, int round)
{
    // The transaction starts inside the timing because rawUpdate starts its own there too.
    const double t = seconds([&] {
        writer.start();
        for (int i = 0; i < updates; ++i) {
            query.paramByName("D1").setValue(round + i * 0.5);
            query.paramByName("ID").setValue(updatedId(i, 1));
            query.execute();
        }
    });
    writer.commit();
    return t;
}

} // namespace

int main(int argc, char *argv[])
{
    const QString where = bench::useMemoryTempFolder();
    QCoreApplication app(argc, argv);
    fetchRows = bench::sizeArg(argc, argv, 1, 100'000);
    // A tenth of the rows, but at least 100: 10k rows give 1000 updates, 500 rows still give 100.
    updates = std::max(100, fetchRows / 10);
    const int rounds = std::max(7, bench::sizeArg(argc, argv, 2, 7));
    bench::Verdicts verdicts;
    verdicts.setAtTargetSize(fetchRows == 100'000, "100k rows and 10k UPDATEs");
    const QString library = argc > 3 ? QString::fromLocal8Bit(argv[3])
                                     : QCoreApplication::applicationDirPath() +
                                           QStringLiteral("/../AppFolder/FbDb503/libfbclient.so.2");
    // Declared before the try block, so the connection inside it is gone before the folder is
    // deleted.
    QTemporaryDir dir;
    try {
        db::Connection connection;
        connection.setUserName(QStringLiteral("SYSDBA"));
        connection.setDatabase(dir.filePath(QStringLiteral("BENCH.FDB")));
        connection.setOption(QStringLiteral("ClientLibrary"), library);
        connection.setOption(QStringLiteral("Charset"), QStringLiteral("UTF8"));
        connection.setOption(QStringLiteral("Protocol"), QStringLiteral("Local"));
        // fetchQuery and sweepQuery set no transaction of their own and rely on this read-only
        // default.
        db::Transaction reader;
        reader.setReadOnly(true);
        connection.setDefaultTransaction(&reader);
        db::Transaction writer;
        writer.setConnection(&connection);
        connection.createDatabase();
        fill(connection);

        Firebird::IAttachment *att = connection.attachment();
        db::fb::Status st;
        const QByteArray select = QStringLiteral("SELECT %1 FROM B").arg(columnList()).toUtf8();
        const QByteArray update = QByteArrayLiteral("UPDATE B SET D1 = ? WHERE ID = ?");
        // This transaction serves only the two prepares. The statements belong to the attachment
        // and stay usable after its commit.
        Firebird::ITransaction *tra = startRaw(att, true);
        Firebird::IStatement *rawSelect = att->prepare(
            &st, tra, 0, select.constData(), 3, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        Firebird::IStatement *rawUpdateStmt = att->prepare(
            &st, tra, 0, update.constData(), 3, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        tra->commit(&st);

        db::Query fetchQuery;
        fetchQuery.setConnection(&connection);
        fetchQuery.setSql(QString::fromUtf8(select));
        fetchQuery.prepare();
        db::Query updateQuery;
        updateQuery.setConnection(&connection);
        updateQuery.setTransaction(&writer);
        updateQuery.setSql(QStringLiteral("UPDATE B SET D1 = :D1 WHERE ID = :ID"));
        updateQuery.prepare();

        bench::Paired fetch("fetch " + std::to_string(fetchRows) +
                            " rows x 20 DOUBLE (Query::open)");
        bench::Paired fresh("the same into fresh memory (first open of a query)");
        bench::Paired updating(std::to_string(updates) +
                               " single-row UPDATEs by ID, one prepared Query, one transaction");
        std::size_t rawCells = 0, ourCells = 0;
        // Reading every record lets the engine collect the old versions the
        // last updates left, so each timed run starts from the same state.
        db::Query sweepQuery;
        // D1 has no index and never goes negative, so the condition matches every row and the
        // engine has to visit each record.
        sweepQuery.setConnection(&connection);
        sweepQuery.setSql(QStringLiteral("SELECT COUNT(*) FROM B WHERE D1 >= 0"));
        // The engine's garbage collector thread gets a moment as well.
        auto sweep = [&] {
            // The query is left open by the previous sweep, hence the close first.
            sweepQuery.close();
            sweepQuery.open();
            QThread::msleep(100);
            sweepQuery.close();
            sweepQuery.open();
        };
        rawFetch(att, rawSelect, &rawCells); // warm the page cache
        layerFetch(fetchQuery, &ourCells);
        for (int r = 0; r < rounds; ++r) {
            fetch.round(
                r,
                [&] {
                    // The sweep runs before layerFetch starts its clock, so neither its scans nor
                    // its pause are counted. The same holds for the other five callbacks.
                    sweep();
                    return layerFetch(fetchQuery, &ourCells);
                },
                [&] {
                    sweep();
                    return rawFetch(att, rawSelect, &rawCells);
                });
            fresh.round(
                r,
                [&] {
                    sweep();
                    return layerFetch(fetchQuery, &ourCells, true);
                },
                [&] {
                    sweep();
                    return rawFetch(att, rawSelect, &rawCells);
                });
            updating.round(
                r,
                [&] {
                    sweep();
                    return layerUpdate(updateQuery, writer, r);
                },
                [&] {
                    sweep();
                    return rawUpdate(att, rawUpdateStmt, r);
                });
        }
        fetchQuery.close();
        // Guards against comparing unequal work: if one side read fewer cells, the ratios mean
        // nothing and no verdict is printed.
        if (rawCells != ourCells) {
            std::fprintf(stderr, "bench_db: raw fetched %zu cells, the layer %zu\n", rawCells,
                         ourCells);
            return 1;
        }
        // The raw statements live on the connection's attachment, so they go before disconnect().
        rawSelect->free(&st);
        rawUpdateStmt->free(&st);

        std::printf("%s\n", qPrintable(where));
        fetch.print("raw interface");
        fresh.print("raw interface");
        updating.print("raw loop (commit not timed on either side)");
        // Seconds times 1e6 over the rows: 0.05 s for 100000 rows is 0.5 us a row.
        bench::growth("fetch, per row", fetch.ours() * 1e6 / fetchRows, "us", true);
        bench::growth("fetch / raw", fetch.ratio(), "x");
        bench::growth("fresh fetch / raw", fresh.ratio(), "x");
        // Not flat past the engine's page cache (about 100k rows of this
        // table), on both sides alike: the ratio is the figure to watch.
        bench::growth("UPDATE, per row", updating.ours() * 1e6 / updates, "us");
        bench::growth("UPDATEs / raw", updating.ratio(), "x");
        // Only the plain fetch and the updates have a limit; the fresh fetch is reported but not
        // judged.
        verdicts.ratio(fetch, 1.15, "fetch within 1.15x the raw fetch");
        verdicts.ratio(updating, 1.10, "prepared UPDATEs within 1.10x the raw loop");
        connection.disconnect();
    } catch (const db::Error &e) {
        std::fprintf(stderr, "bench_db: %s\n", e.what());
        return 1;
    }
    // Comes after the try block, when the queries, transactions and connection have been
    // destroyed.
    db::Client::shutdown();
    verdicts.print();
    return 0;
}

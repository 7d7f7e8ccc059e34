// The price history's cost: a save of 10,000 changed cells with their
// history against the same save without it, on a list whose history already
// holds 100,000 changes; paired rounds, order alternating. Also the bulk
// change of 100,000 × 17 cells in memory.
//   bench_history [changed cells=10k] [rounds=7]
#include "BenchSupport.h"

#include "data/DatabaseBuilder.h"
#include "data/SchemaAdditions.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/ScriptRunner.h"
#include "db/Transaction.h"
#include "support/FbTestFolder.h"
#include "work/PriceChange.h"
#include "work/PriceHistory.h"
#include "work/PriceSave.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

// The order matters further down: after ID and EBAT1 to EBAT3 the prices start at field 4, so
// HR_100 is field 4 and HR_200 is field 9, and both numbers are written out as literals in main.
const QStringList Prices = {"HR_100", "HR_120", "HR_140", "HR_150", "HR_190", "HR_200",
                            "HR_240", "HR_250", "HR_290", "HR_300", "HR_400", "HR_500",
                            "HR_600", "HR_700", "HR_800", "HR_900", "HR_1000"};

} // namespace

// The saves run before the history reads, so the reads see the filled history plus what the saves
// added. The bulk change uses no database, and the verdicts come last because they need the
// figures of all three parts.
int main(int argc, char **argv)
{
    const QString where = bench::useMemoryTempFolder();
    QCoreApplication app(argc, argv);
    const int cells = bench::sizeArg(argc, argv, 1, 10'000);
    // Fewer than three rounds are raised to three, so each median has at least three samples.
    const int rounds = std::max(3, bench::sizeArg(argc, argv, 2, 7));
    const int rows = cells; // one changed cell per row: a history row per written row
    std::printf("%s\n", qPrintable(where));

    velmora::test::FbTestFolder folder;
    if (!folder.create()) {
        std::fprintf(stderr, "%s\n", qPrintable(folder.errorString()));
        return 1;
    }
    auto connection = folder.connect();
    db::runScript(*connection, SchemaScript());
    for (const SchemaAddition &a : SchemaAdditions())
        db::runScript(*connection, a.script);
    {
        db::Transaction fill;
        fill.setConnection(connection.get());
        fill.start();
        db::Query q;
        q.setConnection(connection.get());
        q.setTransaction(&fill);
        // The block's own variable is written as :I, which parameter parsing would otherwise take
        // for a query parameter to be bound.
        q.setParamCheck(false);
        q.setSql(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN "
                                "WHILE (I < %1) DO BEGIN I = I + 1; "
                                "INSERT INTO ZLV_KPROFIL (ID, EBAT1, HR_100, HR_200) "
                                "VALUES (:I, 'P' || :I, :I + 0.25, :I + 0.5); END END")
                     .arg(rows));
        q.execute();
        // 100,000 recorded changes: 100 earlier saves of 1,000 cells each.
        db::Query insert;
        insert.setConnection(connection.get());
        insert.setTransaction(&fill);
        insert.setSql(PriceHistoryInsertText());
        // IDs wrap around the list: with 10,000 rows, save 10 starts at 10000 % 10000 + 1 = 1
        // again, so each row gets ten recorded changes. One execute carries a save's 1,000 lines
        // as a single text, and ADET has to match that number of lines.
        for (int save = 0; save < 100; ++save) {
            QString text;
            for (int c = 0; c < 1000; ++c)
                text += PriceHistoryLine((save * 1000 + c) % rows + 1, QStringLiteral("HR_200"),
                                         c + 0.5, c + 1.5, QStringLiteral("P1"));
            insert.paramByName(u"LISTE").setValue(QStringLiteral("ZLV_KPROFIL"));
            insert.paramByName(u"KULLANICI").setValue(QStringLiteral("Admin"));
            // Each save is dated one second before the previous one, so save 0 is the newest.
            insert.paramByName(u"ZAMAN").setValue(QDateTime::currentDateTime().addSecs(-save));
            insert.paramByName(u"ADET").setValue(1000);
            insert.paramByName(u"DEGISIKLIKLER").setValue(text);
            insert.execute();
        }
        insert.close();
        fill.commit();
    }

    QStringList fields = QStringList{"ID", "EBAT1", "EBAT2", "EBAT3"} + Prices;
    // values[row][field]: what is stored; the save writes HR_200 + 1.
    std::vector<std::vector<QVariant>> stored(static_cast<std::size_t>(rows));
    // This mirrors the rows inserted above, because the save is given these values as the old
    // ones: r = 0 is ID 1 with HR_100 = 1.25 and HR_200 = 1.5. Fields left unset stay invalid
    // variants, matching the NULL columns.
    for (int r = 0; r < rows; ++r) {
        std::vector<QVariant> v(std::size_t(fields.size()));
        v[0] = r + 1;
        v[1] = QStringLiteral("P%1").arg(r + 1);
        v[4] = r + 1.25;
        v[9] = r + 1.5;
        stored[std::size_t(r)] = std::move(v);
    }

    db::Transaction write;
    write.setConnection(connection.get());
    db::Query update, read, insert;
    // All three statements share one transaction, so the prices and their history are committed
    // together.
    for (db::Query *q : {&update, &read, &insert}) {
        q->setConnection(connection.get());
        q->setTransaction(&write);
    }
    // Runs one complete save and returns its seconds. The save object is built before the clock
    // starts; start, Run and commit are timed. The first callback gives the new value, the second
    // the stored one, and they differ only in field 9, which makes exactly one changed cell per
    // row.
    const auto save = [&](bool withHistory) {
        TFiyatKaydi kayit(QStringLiteral("ZLV_KPROFIL"), fields, 0);
        if (withHistory)
            kayit.SetHistory({&insert, QStringLiteral("Admin"), QDateTime::currentDateTime(),
                              [&](int row) { return stored[std::size_t(row)][1].toString(); }});
        return bench::seconds([&] {
            write.start();
            const auto conflicts = kayit.Run(
                update, read, rows,
                [&](int row, int field) {
                    const QVariant &v = stored[std::size_t(row)][std::size_t(field)];
                    return field == 9 ? QVariant(v.toDouble() + 1) : v;
                },
                [&](int row, int field) { return stored[std::size_t(row)][std::size_t(field)]; });
            write.commit();
            if (!conflicts.empty())
                std::fprintf(stderr, "unexpected conflicts: %zu\n", conflicts.size());
            // The copy must follow the table, or the next save would hand over outdated old
            // values. HR_200 of ID 1 goes 1.5, 2.5, 3.5 over successive saves. This loop is timed
            // too, equally with and without history.
            for (auto &v : stored)
                v[9] = v[9].toDouble() + 1;
        });
    };
    save(true); // warm both statements
    save(false);

    bench::Paired paired("save of " + std::to_string(cells) + " changed cells with history");
    for (int r = 0; r < rounds; ++r)
        paired.round(
            r, [&] { return save(true); }, [&] { return save(false); });
    paired.print("without history");

    // The history of one cell, of its row and of the list, over 100,000+ changes.
    std::vector<double> cellTimes, listTimes;
    int cellRows = 0, listRows = 0;
    // Each save with history has added a change per row by now: with the default sizes ID 1 has 10
    // filled changes, one from the warm-up and seven from the rounds, 18 in all.
    for (int r = 0; r < rounds; ++r) {
        TFiyatGecmisiSuzgec filter;
        filter.List = QStringLiteral("ZLV_KPROFIL");
        filter.RowId = 1;
        filter.Column = QStringLiteral("HR_200");
        cellTimes.push_back(bench::seconds([&] {
            cellRows = int(ReadPriceHistory(*connection, nullptr, filter, 5000, nullptr).size());
        }));
        // Without row and column the same filter covers the whole list, so the limit of 5000
        // decides how much is read.
        filter.RowId.reset();
        filter.Column.clear();
        listTimes.push_back(bench::seconds([&] {
            listRows = int(ReadPriceHistory(*connection, nullptr, filter, 5000, nullptr).size());
        }));
    }
    const double cellMs = bench::median(cellTimes) * 1000;
    const double listMs = bench::median(listTimes) * 1000;
    std::printf(
        "history of one cell: %.1f ms (%d changes); of the list, newest 5000: %.1f ms (%d)\n",
        cellMs, cellRows, listMs, listRows);

    // The bulk change over a large tab, in memory.
    const int bulkRows = 100'000;
    std::vector<QVariant> tab(std::size_t(bulkRows) * std::size_t(Prices.size()));
    // Every seventh cell is empty, starting with the first; the others run from 0.35 to 4999.35,
    // for example 1.35 at index 1.
    for (std::size_t i = 0; i < tab.size(); ++i)
        tab[i] = i % 7 == 0 ? QVariant() : QVariant(double(i % 5000) + 0.35);
    std::vector<double> bulkTimes;
    std::size_t changed = 0;
    for (int r = 0; r < rounds; ++r) {
        // Reset per round, so the printed count is that of one pass and not the sum. The tab
        // itself is never written, which gives each round the same input.
        changed = 0;
        bulkTimes.push_back(bench::seconds([&] {
            TPriceChangeSummary summary;
            for (const QVariant &v : tab) {
                const TPriceChangeResult res =
                    ApplyPriceChange(v, {TPriceChangeKind::RaisePercent, 7.5, 50});
                if (res.outcome == TPriceChangeOutcome::Changed) {
                    summary.add(v.toDouble(), res.value);
                    ++changed;
                }
            }
        }));
    }
    const double bulkMs = bench::median(bulkTimes) * 1000;
    std::printf("bulk change +7,5%% to 0,50 of %d x %lld cells: %.1f ms median (%zu changed)\n",
                bulkRows, qlonglong(Prices.size()), bulkMs, changed);

    bench::Verdicts verdicts;
    verdicts.ratio(paired, 1.5, "save with history within 1.5x the save without it");
    char figure[64];
    std::snprintf(figure, sizeof figure, "%.1f ms, limit 200 ms", bulkMs);
    // The limit stands both in the condition and in the figure's text, so a change has to touch
    // both. The same holds for the 250 ms below.
    verdicts.check(bulkMs <= 200, "bulk change of 100,000 x 17 cells", figure);
    std::snprintf(figure, sizeof figure, "%.1f ms, limit 250 ms", cellMs);
    verdicts.check(cellMs <= 250, "a cell's history over 100,000 recorded changes", figure);
    // The statements belong to the connection, so they are closed before it is released.
    update.close();
    read.close();
    insert.close();
    connection.reset();
    verdicts.print();
    return 0;
}

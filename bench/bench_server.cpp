// The work window over a Firebird server beside the embedded engine, same
// program, same 10,000-row list, rounds paired (both sides in every round,
// order alternating), median of the per-round ratios:
//  - entering the "Profil" tab (reopen, copy, first paint);
//  - "Fiyat Kaydet" of a 10,000 x 17 paste, every price of every row changed
//    (the save's statements, its history record and event, and the commit).
// Targets on the loopback server: the save at most 3x the embedded one. With
// BENCH_SERVER_DELAY_MS set (the delay a link adds each way, as bench/run-delayed
// lays one), the server's figures are judged alone: the save under 2 s and
// the tab entry under 1 s.
// Needs the private server:
//   bash scripts/fbserver.sh run /tmp/velmora-bench -- build/bench/bench_server [rounds]
//   bench/run-delayed build [rounds]    (1 ms each way through vde_switch and wirefilter)
#include "BenchSupport.h"
#include "data/AppFolder.h"
#include "data/uDM.h"
#include "db/Connection.h"
#include "db/MemTable.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "support/AppTestFolder.h"
#include "ui/GridView.h"
#include "ui/MessageBox.h"
#include "ui/WrapTabWidget.h"
#include "work/PriceSave.h"
#include "work/uTopluFiyat.h"
#include "work/uZelvaran.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr int rows = 10'000;
constexpr double saveTarget = 3.0;      // server / embedded, loopback
constexpr double delayedSaveLimit = 2;  // seconds, through the delayed link
constexpr double delayedEntryLimit = 1; // seconds, through the delayed link
const int thicknesses[] = {100, 120, 140, 150, 190, 200, 240, 250, 290,
                           300, 400, 500, 600, 700, 800, 900, 1000};

using bench::seconds;

void run(const QString &sql)
{
    db::Query q;
    q.setConnection(DM->ConFbVelmora);
    q.setTransaction(DM->TransFbUpdate);
    q.setParamCheck(false);
    q.setSql(sql);
    q.execute();
}

// The list replaced by 10,000 sizes, every fifth price missing.
void fill()
{
    QStringList columns{QStringLiteral("EBAT1"), QStringLiteral("EBAT2"), QStringLiteral("EBAT3")};
    QStringList values{QStringLiteral(":I || 'x' || MOD(:I, 90)"),
                       QStringLiteral("MOD(:I, 40) || 'x40'"),
                       QStringLiteral("CASE WHEN MOD(:I, 3) = 0 THEN NULL ELSE '2x' || :I END")};
    int p = 0;
    for (int t : thicknesses) {
        columns << QStringLiteral("HR_%1").arg(t);
        values << QStringLiteral("CASE WHEN MOD(:I + %1, 5) = 0 THEN NULL ELSE (MOD(:I * 31 + %1, "
                                 "100000)) / 100.0 END")
                      .arg(p++);
    }
    DM->TransFbUpdate->start();
    run(QStringLiteral("DELETE FROM ZLV_KPROFIL"));
    run(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                       "INSERT INTO ZLV_KPROFIL (%2) VALUES (%3); I = I + 1; END END")
            .arg(rows)
            .arg(columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))));
    DM->TransFbUpdate->commit();
}

// Reading every record lets the engine collect the old versions the last
// save left, so each timed run starts from the same state.
void sweep()
{
    db::Query q;
    q.setConnection(DM->ConFbVelmora);
    q.setSql(
        QStringLiteral("SELECT COUNT(*) FROM ZLV_KPROFIL WHERE HR_100 >= 0 OR HR_100 IS NULL"));
    q.open();
    QThread::msleep(300);
    q.close();
    q.open();
}

struct TSide
{
    const char *name;
    QString location;
    std::vector<double> entry, save;
};

// Every price of every row replaced, as a paste of the whole list would:
// a value of this round, so each round changes every cell again.
QList<TFiyatAtama> pasteOver(const db::MemTable &vt, int round)
{
    QList<TFiyatAtama> writes;
    writes.reserve(vt.recordCount() * 17);
    for (int r = 0; r < vt.recordCount(); ++r) {
        for (int f = 0; f < vt.fieldCount(); ++f) {
            if (!vt.fieldDef(f).name.startsWith(u"HR_"))
                continue;
            TFiyatAtama a;
            a.Row = r;
            a.Field = f;
            a.Value = 10 + (r * 17 + f) % 1000 + round * 0.25;
            writes.append(a);
        }
    }
    return writes;
}

void measure(TSide &side, TDM &dm, int round)
{
    qputenv("VELMORA_DATABASE_LOCATION", side.location.toUtf8());
    dm.ConFbVelmora->connect();
    {
        auto form = std::make_unique<TfrmZelvaran>();
        form->show();
        QApplication::processEvents();
        // Entered from another tab, as the user clicks "Profil".
        form->cxPageControl1->setCurrentWidget(form->tsBProfil);
        QApplication::processEvents();
        side.entry.push_back(seconds([&] {
            form->cxPageControl1->setCurrentWidget(form->tsProfil);
            form->grProfilDBTableView1->viewport()->repaint();
        }));
        QApplication::processEvents();
        const TTabBilgi info = form->FTabList[0];
        if (info.VT->recordCount() != rows)
            throw std::runtime_error("the list is not loaded");

        form->ApplyPriceWrites(info, pasteOver(*info.VT, round));
        QApplication::processEvents();
        sweep();
        side.save.push_back(seconds([&] {
            dm.TransFbUpdate->start();
            form->SaveTabPrices(info);
            dm.TransFbUpdate->commit();
        }));

        // Every cell reached the database.
        db::Query check;
        check.setConnection(dm.ConFbVelmora);
        check.setSql(QStringLiteral("SELECT COUNT(*) FROM ZLV_KPROFIL WHERE HR_1000 = 10 + "
                                    "MOD((ID - (SELECT MIN(ID) FROM ZLV_KPROFIL)) * 17 + %1, "
                                    "1000) + %2")
                         .arg(info.VT->fieldIndex(u"HR_1000"))
                         .arg(round * 0.25));
        check.open();
        if (check.value(0, 0).toInt() != rows)
            throw std::runtime_error("the save did not write every row");
    }
    dm.ConFbVelmora->disconnect();
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString where = bench::useMemoryTempFolder();
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 7;
    const int delay = qEnvironmentVariableIntValue("BENCH_SERVER_DELAY_MS");
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    ui::setMessageBoxResponder([](const ui::MessageBoxRequest &) { return QMessageBox::Yes; });

    const QString server = velmora::test::FbTestFolder::testServer();
    if (server.isEmpty()) {
        std::printf("bench_server needs the private server: bash scripts/fbserver.sh run "
                    "/tmp/velmora-bench -- build/bench/bench_server\n");
        std::printf("verdict: not measured (no server)\n");
        return 2;
    }

    // Two files of the same content: the embedded engine and the server
    // cannot open one file at the same time.
    qunsetenv("VELMORA_TEST_SERVER");
    velmora::test::AppTestFolder embedded;
    velmora::test::AppTestFolder served;
    if (!embedded.create(velmora::test::AppTestFolder::Content::SchemaOnly) ||
        !served.create(velmora::test::AppTestFolder::Content::SchemaOnly)) {
        std::fprintf(stderr, "bench_server: %s%s\n", qPrintable(embedded.errorString()),
                     qPrintable(served.errorString()));
        return 1;
    }
    qputenv("VELMORA_TEST_SERVER", server.toUtf8());
    SetAppFolder(embedded.folder());

    TSide sides[2] = {{"embedded", QString(), {}, {}},
                      {"server", server + u':' + served.databasePath(), {}, {}}};
    int round = 0;
    try {
        TDM dm;
        for (TSide &side : sides) {
            qputenv("VELMORA_DATABASE_LOCATION", side.location.toUtf8());
            dm.ConFbVelmora->connect();
            fill();
            dm.ConFbVelmora->disconnect();
        }
        // One warm-up round, not counted.
        for (TSide &side : sides) {
            measure(side, dm, round);
            side.entry.clear();
            side.save.clear();
        }
        for (int r = 0; r < rounds; ++r) {
            ++round;
            if (r % 2 == 0) {
                measure(sides[0], dm, round);
                measure(sides[1], dm, round);
            } else {
                measure(sides[1], dm, round);
                measure(sides[0], dm, round);
            }
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_server: %s\n", e.what());
        return 1;
    }

    bench::Paired entry("tab entry, server");
    bench::Paired save("Fiyat Kaydet, server");
    for (int r = 0; r < rounds; ++r) {
        entry.add(sides[1].entry[std::size_t(r)], sides[0].entry[std::size_t(r)]);
        save.add(sides[1].save[std::size_t(r)], sides[0].save[std::size_t(r)]);
    }
    std::printf("%s\n", qPrintable(where));
    std::printf("%d rows x 17 prices, every price changed; server %s%s\n", rows, qPrintable(server),
                delay > 0 ? qPrintable(QStringLiteral(", %1 ms each way").arg(delay)) : "");
    entry.print("embedded");
    save.print("embedded");
    bench::Verdicts verdicts;
    if (delay > 0) {
        verdicts.check(save.ours() < delayedSaveLimit,
                       "Fiyat Kaydet of 10,000 rows through the delayed link under 2 s",
                       bench::format("median %.3f s", save.ours()));
        verdicts.check(entry.ours() < delayedEntryLimit,
                       "entering a 10,000-row tab through the delayed link under 1 s",
                       bench::format("median %.3f s", entry.ours()));
    } else {
        verdicts.ratio(save, saveTarget, "Fiyat Kaydet on the loopback server / embedded");
        std::printf("(tab entry server/embedded %.2fx, not a target)\n", entry.ratio());
    }
    verdicts.print();
    return 0;
}

// The work window over the loopback Firebird server beside the embedded
// engine, same program, same 10,000-row list, rounds paired (both sides in
// every round, order alternating), median of the per-round ratios:
//  - entering the "Profil" tab (reopen, copy, first paint);
//  - "Fiyat Kaydet" of 10,000 rows (SaveTabPrices, commit not timed);
//  - the save's statements with the check that each row still holds what was
//    loaded against the same loop without it (target: at most 1.2x on the
//    server; the program checks only there, the embedded file being open to
//    one program alone, and the embedded figure is printed for comparison).
// Needs the private server:
//   bash scripts/fbserver.sh run /tmp/velmora-bench -- build/bench/bench_server [rounds]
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
constexpr double checkTarget = 1.2;
const int thicknesses[] = {100, 120, 140, 150, 190, 200, 240, 250, 290,
                           300, 400, 500, 600, 700, 800, 900, 1000};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double seconds(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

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
    std::vector<double> entry, save, plain, checked;
};

void measure(TSide &side, TDM &dm)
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

        sweep();
        dm.TransFbUpdate->start();
        side.save.push_back(seconds([&] { form->SaveTabPrices(info); }));
        dm.TransFbUpdate->commit();

        // The statements alone, with and without the check, order alternating.
        db::MemTable *vt = info.VT;
        QStringList names;
        for (int f = 0; f < vt->fieldCount(); ++f)
            names << vt->fieldDef(f).name;
        const int id = vt->fieldIndex(u"ID");
        const TFiyatKaydi::TValue value = [vt](int r, int f) { return vt->postedValue(r, f); };
        auto loop = [&](bool check) {
            const TFiyatKaydi save(info.TableName, names, id, check);
            db::Query update;
            update.setConnection(dm.ConFbVelmora);
            update.setTransaction(dm.TransFbUpdate);
            db::Query read;
            read.setConnection(dm.ConFbVelmora);
            sweep();
            dm.TransFbUpdate->start();
            const double t = seconds([&] {
                if (!save.Run(update, read, vt->recordCount(), value, value).empty())
                    throw std::runtime_error("unexpected conflict");
            });
            dm.TransFbUpdate->commit();
            return t;
        };
        if (side.plain.size() % 2 == 0) {
            side.plain.push_back(loop(false));
            side.checked.push_back(loop(true));
        } else {
            side.checked.push_back(loop(true));
            side.plain.push_back(loop(false));
        }
    }
    dm.ConFbVelmora->disconnect();
}

std::vector<double> ratios(const std::vector<double> &a, const std::vector<double> &b)
{
    std::vector<double> r;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        r.push_back(a[i] / b[i]);
    return r;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 7;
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

    TSide sides[2] = {{"embedded", QString(), {}, {}, {}, {}},
                      {"server", server + u':' + served.databasePath(), {}, {}, {}, {}}};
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
            measure(side, dm);
            side.entry.clear();
            side.save.clear();
            side.plain.clear();
            side.checked.clear();
        }
        for (int r = 0; r < rounds; ++r) {
            if (r % 2 == 0) {
                measure(sides[0], dm);
                measure(sides[1], dm);
            } else {
                measure(sides[1], dm);
                measure(sides[0], dm);
            }
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_server: %s\n", e.what());
        return 1;
    }

    const TSide &e = sides[0];
    const TSide &s = sides[1];
    std::printf("%d rows x 17 prices, %d paired rounds, medians\n", rows, rounds);
    std::printf("tab entry:     embedded %.3f s, server %.3f s, server/embedded %.2fx\n",
                median(e.entry), median(s.entry), median(ratios(s.entry, e.entry)));
    std::printf("Fiyat Kaydet:  embedded %.3f s, server %.3f s, server/embedded %.2fx\n",
                median(e.save), median(s.save), median(ratios(s.save, e.save)));
    const double checkE = median(ratios(e.checked, e.plain));
    const double checkS = median(ratios(s.checked, s.plain));
    std::printf("checked save:  server   %.3f s vs %.3f s unchecked, %.2fx\n", median(s.checked),
                median(s.plain), checkS);
    std::printf("(not used embedded: %.3f s vs %.3f s unchecked, %.2fx)\n", median(e.checked),
                median(e.plain), checkE);
    if (qEnvironmentVariableIsSet("BENCH_SERVER_ROUNDS")) {
        for (std::size_t i = 0; i < s.plain.size(); ++i)
            std::printf("  round %zu: embedded %.3f/%.3f server %.3f/%.3f\n", i, e.checked[i],
                        e.plain[i], s.checked[i], s.plain[i]);
    }
    const bool ok = checkS <= checkTarget;
    std::printf("verdict: %s (the check costs %.2fx on the server, target at most %.1fx; tab "
                "entry %.2fx and save %.2fx of the embedded engine)\n",
                ok ? "pass" : "FAIL", checkS, checkTarget, median(ratios(s.entry, e.entry)),
                median(ratios(s.save, e.save)));
    return ok ? 0 : 1;
}

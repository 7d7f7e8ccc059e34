// The work window's price tabs beside the raw Firebird interface, same
// engine, same process, paired rounds with the order alternating:
//  - entering the "Profil" tab of N rows x 17 prices as the user waits for
//    it (reopen, copy into the in-memory table, first paint of the grid),
//    the first entry (fresh storage) and re-entries, against fetching the
//    same statement alone through the raw interface; resident memory after
//    the first entry and after ten more;
//  - "Fiyat Kaydet" on the "Boyalı Profil" tab of N/10 rows as the user waits
//    for it (save, commit, reload and repaint) against a raw loop of the
//    window's own prepared UPDATE over the same rows, its commit and a raw
//    fetch of the list.
//   bench_pricetab [rows=100k] [rounds=7]
#include "BenchPrices.h"
#include "BenchSupport.h"

#include "app/CurrentUser.h"
#include "data/uDM.h"
#include "db/Client.h"
#include "db/Connection.h"
#include "db/FbCommon.h"
#include "db/MemTable.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "support/AppTestFolder.h"
#include "ui/GridView.h"
#include "ui/MessageBox.h"
#include "ui/WrapTabWidget.h"
#include "work/PriceSave.h"
#include "work/uCopyDataSetToVTUtils.h"
#include "work/uZelvaran.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLocale>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

int tabRows = 100'000;
int saveRows = 10'000;
constexpr double entryTarget = 1.15;
constexpr double memoryTarget = 1.2;
constexpr double saveTarget = 1.25;

using bench::median;
using bench::prices;
using bench::run;
using bench::seconds;
using bench::thicknesses;

Firebird::ITransaction *startRaw(Firebird::IAttachment *att, bool readOnly)
{
    const unsigned char tpb[] = {
        isc_tpb_version3, static_cast<unsigned char>(readOnly ? isc_tpb_read : isc_tpb_write),
        isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};
    db::fb::Status st;
    return att->startTransaction(&st, sizeof tpb, tpb);
}

// The reference: every row of the statement into plain memory, doubles as
// doubles and texts as bytes.
double rawFetch(Firebird::IAttachment *att, Firebird::IStatement *stmt, std::size_t *cells)
{
    return seconds([&] {
        db::fb::Status st;
        Firebird::ITransaction *tra = startRaw(att, true);
        Firebird::IMessageMetadata *meta = stmt->getOutputMetadata(&st);
        const unsigned count = meta->getCount(&st);
        std::vector<unsigned> offsets(count), nulls(count), types(count);
        for (unsigned i = 0; i < count; ++i) {
            offsets[i] = meta->getOffset(&st, i);
            nulls[i] = meta->getNullOffset(&st, i);
            types[i] = meta->getType(&st, i) & ~1u;
        }
        std::vector<unsigned char> buffer(meta->getMessageLength(&st));
        std::vector<double> numbers;
        std::vector<std::string> texts;
        numbers.reserve(std::size_t(tabRows) * count);
        texts.reserve(std::size_t(tabRows) * 3);
        Firebird::IResultSet *rs = stmt->openCursor(&st, tra, nullptr, nullptr, meta, 0);
        while (rs->fetchNext(&st, buffer.data()) == Firebird::IStatus::RESULT_OK) {
            for (unsigned i = 0; i < count; ++i) {
                short null;
                std::memcpy(&null, buffer.data() + nulls[i], sizeof null);
                if (types[i] == SQL_VARYING) {
                    unsigned short length = 0;
                    if (!null)
                        std::memcpy(&length, buffer.data() + offsets[i], sizeof length);
                    texts.emplace_back(
                        reinterpret_cast<const char *>(buffer.data() + offsets[i] + 2), length);
                } else if (types[i] == SQL_LONG) {
                    int n = 0;
                    if (!null)
                        std::memcpy(&n, buffer.data() + offsets[i], sizeof n);
                    numbers.push_back(n);
                } else {
                    double d = 0;
                    if (!null)
                        std::memcpy(&d, buffer.data() + offsets[i], sizeof d);
                    numbers.push_back(d);
                }
            }
        }
        rs->close(&st);
        meta->release();
        tra->commit(&st);
        *cells = numbers.size() + texts.size();
    });
}

// The reference save: the window's own statement (each row's prices by ID;
// with check, only where the row still holds what the tab loaded), prepared
// once and run per row with values taken from the in-memory table, the
// affected-row count asked per row only with the check, and the commit.
// fields[i] is the table field of the statement's parameter i.
double rawSave(Firebird::IAttachment *att, Firebird::IStatement *stmt, db::MemTable *vt,
               const std::vector<int> &fields, bool check)
{
    const double t = seconds([&] {
        db::fb::Status st;
        Firebird::ITransaction *tra = startRaw(att, false);
        Firebird::IMessageMetadata *meta = stmt->getInputMetadata(&st);
        std::vector<unsigned char> buffer(meta->getMessageLength(&st));
        const unsigned count = meta->getCount(&st);
        std::vector<unsigned> offsets(count), nulls(count), types(count);
        for (unsigned i = 0; i < count; ++i) {
            offsets[i] = meta->getOffset(&st, i);
            nulls[i] = meta->getNullOffset(&st, i);
            types[i] = meta->getType(&st, i) & ~1u;
        }
        int missed = 0;
        for (int r = 0; r < vt->recordCount(); ++r) {
            for (unsigned i = 0; i < count; ++i) {
                const QVariant v = vt->value(r, fields[i]);
                const short null = v.isNull() ? -1 : 0;
                std::memcpy(buffer.data() + nulls[i], &null, sizeof null);
                if (types[i] == SQL_LONG) {
                    const int n = v.toInt();
                    std::memcpy(buffer.data() + offsets[i], &n, sizeof n);
                } else {
                    const double d = v.toDouble();
                    std::memcpy(buffer.data() + offsets[i], &d, sizeof d);
                }
            }
            stmt->execute(&st, tra, meta, buffer.data(), nullptr, nullptr);
            if (check && stmt->getAffectedRecords(&st) != 1)
                ++missed;
        }
        meta->release();
        tra->commit(&st);
        if (missed)
            std::fprintf(stderr, "bench_pricetab: the raw save missed %d rows\n", missed);
    });
    return t;
}

} // namespace

int main(int argc, char *argv[])
{
    const QString where = bench::useMemoryTempFolder();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tabRows = bench::sizeArg(argc, argv, 1, 100'000);
    saveRows = std::max(100, tabRows / 10);
    const int rounds = std::max(7, bench::sizeArg(argc, argv, 2, 7));
    const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    QLocale::setDefault(tr);
    // Leaving an edited tab asks about its unsaved prices, the save reports
    // its success: the boxes are answered at once.
    QString lastBox;
    ui::setMessageBoxResponder([&lastBox](const ui::MessageBoxRequest &request) {
        lastBox = request.text;
        return QMessageBox::Yes;
    });
    // A user who may edit prices, as after the login.
    CurrentUser.EKLE = CurrentUser.DUZENLE = CurrentUser.SIL = CurrentUser.OKU = 1;

    velmora::test::AppTestFolder folder;
    if (!folder.create(velmora::test::AppTestFolder::Content::SchemaOnly)) {
        std::fprintf(stderr, "bench_pricetab: %s\n", qPrintable(folder.errorString()));
        return 1;
    }
    bench::Verdicts verdicts;
    verdicts.setAtTargetSize(tabRows == 100'000, "a tab of 100k rows and a save of 10k");
    try {
        folder.connectDataModule();
        bench::fillPrices(QStringLiteral("ZLV_KPROFIL"), tabRows);
        bench::fillPrices(QStringLiteral("ZLV_BKPROFIL"), saveRows);
        // The raw loop writes a twin table of the same shape and rows, so
        // neither side meets the other's old record versions.
        QStringList twin{QStringLiteral("ID INTEGER NOT NULL PRIMARY KEY"),
                         QStringLiteral("EBAT1 VARCHAR(10) NOT NULL"),
                         QStringLiteral("EBAT2 VARCHAR(10)"), QStringLiteral("EBAT3 VARCHAR(10)")};
        for (int t : thicknesses)
            twin << QStringLiteral("HR_%1 DOUBLE PRECISION").arg(t);
        run(QStringLiteral("CREATE TABLE BENCH_RAW_SAVE (%1)")
                .arg(twin.join(QStringLiteral(", "))));
        run(QStringLiteral("INSERT INTO BENCH_RAW_SAVE SELECT * FROM ZLV_BKPROFIL"));

        Firebird::IAttachment *att = DM->ConFbVelmora->attachment();
        db::fb::Status st;
        const QByteArray select = DM->Zlv_Profil->sql().toUtf8();
        // The raw reload reads the table the raw loop wrote, with the old
        // record versions its commit left, as the window's reload does.
        const QByteArray reselect =
            DM->Zlv_BProfil->sql()
                .replace(QStringLiteral("ZLV_BKPROFIL"), QStringLiteral("BENCH_RAW_SAVE"))
                .toUtf8();
        Firebird::ITransaction *tra = startRaw(att, true);
        Firebird::IStatement *rawSelect = att->prepare(
            &st, tra, 0, select.constData(), 3, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        Firebird::IStatement *rawReselect = att->prepare(
            &st, tra, 0, reselect.constData(), 3, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        tra->commit(&st);

        // Reading every record lets the engine collect the old versions the
        // last saves left, so each timed run starts from the same state.
        db::Query sweepQuery;
        sweepQuery.setConnection(DM->ConFbVelmora);
        sweepQuery.setSql(QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM ZLV_BKPROFIL WHERE HR_100 >= 0 OR HR_100 IS NULL), "
            "(SELECT COUNT(*) FROM BENCH_RAW_SAVE WHERE HR_100 >= 0 OR HR_100 IS NULL) "
            "FROM RDB$DATABASE"));
        auto sweep = [&] {
            sweepQuery.close();
            sweepQuery.open();
            QThread::msleep(100);
            sweepQuery.close();
            sweepQuery.open();
        };
        std::size_t rawCells = 0, rawSaveCells = 0;
        rawFetch(att, rawSelect, &rawCells); // warm the page cache

        // The window opens on "Profil": that is the first entry, and what
        // the memory is measured against.
        const double before = bench::residentMb();
        auto *form = new TfrmZelvaran;
        form->resize(1280, 800);
        form->show();
        QApplication::processEvents();
        const double firstMb = bench::residentMb();
        TTabBilgi profil = form->FTabList[0];
        TTabBilgi painted = form->FTabList[1];
        auto enter = [&](QWidget *tab) {
            form->cxPageControl1->setCurrentWidget(tab);
            QApplication::processEvents();
        };
        for (int i = 0; i < 10; ++i) {
            enter(painted.TabSheet);
            enter(profil.TabSheet);
        }
        const double tenthMb = bench::residentMb();
        // The window's save statement (the tab is loaded now) over the twin table, with '?' for the
        // names, and the table field of each.
        QStringList names;
        for (int f = 0; f < painted.VT->fieldCount(); ++f)
            names << painted.VT->fieldDef(f).name;
        // Checked as the window checks: on a server only.
        const bool check = DM->ConFbVelmora->option(QStringLiteral("Protocol")) == u"Remote";
        QString update =
            PriceUpdateText(QStringLiteral("ZLV_BKPROFIL"), names, check)
                .replace(QStringLiteral("ZLV_BKPROFIL"), QStringLiteral("BENCH_RAW_SAVE"));
        std::vector<int> updateFields;
        static const QRegularExpression param(QStringLiteral(":([A-Z_0-9]+)"));
        for (const QRegularExpressionMatch &m : param.globalMatch(update)) {
            QString name = m.captured(1);
            if (name.startsWith(QLatin1String("OLD_")))
                name = name.mid(4);
            updateFields.push_back(painted.VT->fieldIndex(name));
        }
        update.replace(param, QStringLiteral("?"));
        Firebird::ITransaction *prep = startRaw(att, true);
        Firebird::IStatement *rawUpdate =
            att->prepare(&st, prep, 0, update.toUtf8().constData(), 3,
                         Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        prep->commit(&st);

        bench::Paired first("first entry of \"Profil\", " + std::to_string(tabRows) +
                            " rows (fresh storage)");
        bench::Paired entry("re-entry of \"Profil\", " + std::to_string(tabRows) +
                            " rows (reopen, copy, first paint)");
        bench::Paired save("\"Fiyat Kaydet\" of " + std::to_string(saveRows) +
                           " rows (save, commit, reload, repaint)");
        auto timedEntry = [&](bool fresh) {
            enter(painted.TabSheet);
            if (fresh) {
                // As in a window just opened: no rows and no storage kept.
                profil.VT->clearRows();
                DM->Zlv_Profil->unprepare();
            }
            sweep();
            // The user clicks "Profil" while on "Boyalı Profil".
            return seconds([&] {
                form->cxPageControl1->setCurrentWidget(profil.TabSheet);
                profil.View->viewport()->repaint();
            });
        };
        auto rawEntry = [&] {
            sweep();
            return rawFetch(att, rawSelect, &rawCells);
        };
        for (int r = 0; r < rounds; ++r) {
            first.round(
                r, [&] { return timedEntry(true); }, rawEntry);
            entry.round(
                r, [&] { return timedEntry(false); }, rawEntry);
            enter(painted.TabSheet);
            // The engine collects the old record versions of a save while
            // the reload reads them, on either side: three pairs a round.
            for (int k = 0; k < 3; ++k)
                save.round(
                    r + k,
                    [&] {
                        form->barFiyatDuzenleClick();
                        sweep();
                        lastBox.clear();
                        const double t = seconds([&] {
                            form->barFiyatKaydetClick();
                            painted.View->viewport()->repaint();
                        });
                        // Timing a refused save would flatter it.
                        if (lastBox != QStringLiteral("Fiyatlar başarıyla kaydedildi."))
                            throw std::runtime_error("the save did not succeed: " +
                                                     lastBox.toStdString());
                        return t;
                    },
                    [&] {
                        sweep();
                        return seconds([&] {
                            rawSave(att, rawUpdate, painted.VT, updateFields, check);
                            rawFetch(att, rawReselect, &rawSaveCells);
                        });
                    });
        }
        if (qEnvironmentVariableIsSet("BENCH_PRICETAB_PARTS")) {
            // Where a tab entry's time goes, step by step as the entry runs.
            std::vector<double> clear, close, open, copy, update, mode, paint;
            enter(profil.TabSheet);
            for (int r = 0; r < rounds; ++r) {
                sweep();
                profil.View->beginUpdate();
                DM->Zlv_Profil->disableControls();
                profil.VT->disableControls();
                clear.push_back(seconds([&] { profil.VT->clearRows(); }));
                close.push_back(seconds([&] { DM->Zlv_Profil->close(); }));
                open.push_back(seconds([&] { DM->Zlv_Profil->open(); }));
                copy.push_back(seconds([&] { CopyDataSetToVT(*DM->Zlv_Profil, *profil.VT); }));
                update.push_back(seconds([&] {
                    profil.VT->enableControls();
                    DM->Zlv_Profil->enableControls();
                    profil.View->endUpdate();
                }));
                mode.push_back(seconds([&] { form->SetPriceEditMode(profil.View, false); }));
                paint.push_back(seconds([&] { profil.View->viewport()->repaint(); }));
            }
            std::vector<double> saving, commit, modeOff, reload, repaint, rawLoop, rawReload;
            enter(painted.TabSheet);
            for (int r = 0; r < rounds; ++r) {
                form->barFiyatDuzenleClick();
                sweep();
                DM->TransFbUpdate->start();
                saving.push_back(seconds([&] { form->SaveTabPrices(painted); }));
                commit.push_back(seconds([&] { DM->TransFbUpdate->commit(); }));
                modeOff.push_back(seconds([&] { form->SetPriceEditMode(painted.View, false); }));
                reload.push_back(seconds([&] { form->cxPageControl1Change(); }));
                repaint.push_back(seconds([&] { painted.View->viewport()->repaint(); }));
                sweep();
                rawLoop.push_back(
                    seconds([&] { rawSave(att, rawUpdate, painted.VT, updateFields, check); }));
                rawReload.push_back(seconds([&] { rawFetch(att, rawReselect, &rawSaveCells); }));
            }
            std::printf("parts of a save: SaveTabPrices %.1f ms, commit %.1f ms, view mode %.1f "
                        "ms, reload %.1f ms, "
                        "repaint %.1f ms; raw loop with commit %.1f ms, raw fetch %.1f ms\n",
                        median(saving) * 1e3, median(commit) * 1e3, median(modeOff) * 1e3,
                        median(reload) * 1e3, median(repaint) * 1e3, median(rawLoop) * 1e3,
                        median(rawReload) * 1e3);
            enter(profil.TabSheet);
            std::printf("parts of a tab entry: clear %.1f ms, Query::close %.1f ms, Query::open "
                        "%.1f ms, CopyDataSetToVT %.1f ms, the view's update %.1f ms, view mode "
                        "%.1f ms, repaint %.1f ms\n",
                        median(clear) * 1e3, median(close) * 1e3, median(open) * 1e3,
                        median(copy) * 1e3, median(update) * 1e3, median(mode) * 1e3,
                        median(paint) * 1e3);
        }
        if (std::size_t(profil.VT->recordCount()) * std::size_t(profil.VT->fieldCount()) !=
            rawCells) {
            std::fprintf(stderr, "bench_pricetab: raw fetched %zu cells, the tab holds %d x %d\n",
                         rawCells, profil.VT->recordCount(), profil.VT->fieldCount());
            return 1;
        }
        rawSelect->free(&st);
        rawReselect->free(&st);
        rawUpdate->free(&st);

        std::printf("%s\n", qPrintable(where));
        first.print("raw fetch");
        entry.print("raw fetch");
        save.print("raw UPDATE loop + commit + raw fetch");
        const double memory = tenthMb / firstMb;
        std::printf("resident memory: %.0f MB before the window, %.0f MB after the first entry, "
                    "%.0f MB after ten more (%.3fx)\n",
                    before, firstMb, tenthMb, memory);
        bench::growth("first entry, per row", first.ours() * 1e6 / tabRows, "us", true);
        bench::growth("first entry / raw", first.ratio(), "x");
        bench::growth("re-entry, per row", entry.ours() * 1e6 / tabRows, "us", true);
        bench::growth("re-entry / raw", entry.ratio(), "x");
        bench::growth("memory after ten entries / first", memory, "x");
        bench::growth("save (N/10 rows), per row", save.ours() * 1e6 / saveRows, "us", true);
        bench::growth("save / raw", save.ratio(), "x");
        verdicts.ratio(first, entryTarget, "first tab entry within 1.15x the raw fetch");
        verdicts.ratio(entry, entryTarget, "tab re-entry within 1.15x the raw fetch");
        verdicts.check(memory <= memoryTarget, "memory after ten entries within 1.2x the first",
                       bench::format("%.3fx", memory));
        verdicts.ratio(save, saveTarget,
                       "Fiyat Kaydet as the user waits within 1.25x the raw loop, commit, reload");
        delete form;
        folder.destroyDataModule();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_pricetab: %s\n", e.what());
        return 1;
    }
    db::Client::shutdown();
    verdicts.print();
    return 0;
}

// The work window's price tabs beside the raw Firebird interface, same
// engine, same process, median of several rounds:
//  - entering a tab of 100,000 rows x 17 prices (reopen, copy into the
//    in-memory table, first paint of the grid) against fetching the same
//    statement alone through the raw interface;
//  - "Fiyat Kaydet" of 10,000 rows (SaveTabPrices) against a raw prepared
//    UPDATE loop over the same rows, both inside one transaction whose commit
//    is left out of the timing;
//  - pasting a 10,000-line x 17-cell block (PasteFromClipboard and the repaint).
//   bench_pricetab [rounds]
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
#include "work/uCopyDataSetToVTUtils.h"
#include "work/uZelvaran.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLocale>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int tabRows = 100'000;
constexpr int saveRows = 10'000;
constexpr int pasteLines = 10'000;
constexpr int prices = 17;
constexpr double entryTarget = 1.3;
constexpr double saveTarget = 1.2;
constexpr double pasteTargetMs = 100.0;

const int thicknesses[prices] = {100, 120, 140, 150, 190, 200, 240, 250, 290,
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

// Sizes as the lists write them, every fifth price missing.
void fill(const char *table, int rows)
{
    QStringList columns{QStringLiteral("EBAT1"), QStringLiteral("EBAT2"), QStringLiteral("EBAT3")};
    QStringList values{QStringLiteral(":I || 'x' || MOD(:I, 90)"),
                       QStringLiteral("MOD(:I, 40) || 'x40'"),
                       QStringLiteral("CASE WHEN MOD(:I, 3) = 0 THEN NULL ELSE '2x' || :I END")};
    for (int p = 0; p < prices; ++p) {
        columns << QStringLiteral("HR_%1").arg(thicknesses[p]);
        values << QStringLiteral("CASE WHEN MOD(:I + %1, 5) = 0 THEN NULL ELSE (MOD(:I * 31 + %1, "
                                 "100000)) / 100.0 END")
                      .arg(p);
    }
    run(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                       "INSERT INTO %2 (%3) VALUES (%4); I = I + 1; END END")
            .arg(rows)
            .arg(QLatin1String(table), columns.join(QStringLiteral(", ")),
                 values.join(QStringLiteral(", "))));
}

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

// The reference save: one prepared UPDATE of the 17 prices by ID per row,
// values taken from the in-memory table as the window's save does.
double rawSave(Firebird::IAttachment *att, Firebird::IStatement *stmt, db::MemTable *vt)
{
    Firebird::ITransaction *tra = nullptr;
    const double t = seconds([&] {
        db::fb::Status st;
        tra = startRaw(att, false);
        Firebird::IMessageMetadata *meta = stmt->getInputMetadata(&st);
        std::vector<unsigned char> buffer(meta->getMessageLength(&st));
        std::vector<unsigned> offsets(prices + 1), nulls(prices + 1);
        for (unsigned i = 0; i <= unsigned(prices); ++i) {
            offsets[i] = meta->getOffset(&st, i);
            nulls[i] = meta->getNullOffset(&st, i);
        }
        std::vector<int> fields;
        for (int p = 0; p < prices; ++p)
            fields.push_back(vt->fieldIndex(QStringLiteral("HR_%1").arg(thicknesses[p])));
        const int idField = vt->fieldIndex(u"ID");
        for (int r = 0; r < vt->recordCount(); ++r) {
            for (int p = 0; p < prices; ++p) {
                const QVariant v = vt->value(r, fields[std::size_t(p)]);
                const short null = v.isNull() ? -1 : 0;
                const double d = v.toDouble();
                std::memcpy(buffer.data() + nulls[std::size_t(p)], &null, sizeof null);
                std::memcpy(buffer.data() + offsets[std::size_t(p)], &d, sizeof d);
            }
            const short notNull = 0;
            const int id = vt->value(r, idField).toInt();
            std::memcpy(buffer.data() + nulls[prices], &notNull, sizeof notNull);
            std::memcpy(buffer.data() + offsets[prices], &id, sizeof id);
            stmt->execute(&st, tra, meta, buffer.data(), nullptr, nullptr);
        }
        meta->release();
    });
    db::fb::Status st;
    tra->commit(&st);
    return t;
}

QString pasteBlock(const QLocale &locale)
{
    QString text;
    text.reserve(pasteLines * prices * 9);
    for (int r = 0; r < pasteLines; ++r) {
        for (int c = 0; c < prices; ++c) {
            if (c)
                text += u'\t';
            text += locale.toString(double((r * 37 + c * 11) % 100000) / 100.0, 'f', 2);
        }
        text += QLatin1String("\r\n");
    }
    return text;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 7;
    const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    QLocale::setDefault(tr);
    // Leaving the pasted tab asks about its unsaved prices: let them go.
    ui::setMessageBoxResponder([](const ui::MessageBoxRequest &) { return QMessageBox::Yes; });

    velmora::test::AppTestFolder folder;
    if (!folder.create(velmora::test::AppTestFolder::Content::SchemaOnly)) {
        std::fprintf(stderr, "bench_pricetab: %s\n", qPrintable(folder.errorString()));
        return 1;
    }
    try {
        folder.connectDataModule();
        fill("ZLV_KPROFIL", tabRows);
        fill("ZLV_BKPROFIL", saveRows);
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

        // At the size the window opens with.
        auto *form = new TfrmZelvaran;
        form->show();
        QApplication::processEvents();
        TTabBilgi profil = form->FTabList[0];
        TTabBilgi painted = form->FTabList[1];

        Firebird::IAttachment *att = DM->ConFbVelmora->attachment();
        db::fb::Status st;
        const QByteArray select = DM->Zlv_Profil->sql().toUtf8();
        QStringList sets;
        for (int t : thicknesses)
            sets << QStringLiteral("HR_%1 = ?").arg(t);
        const QByteArray update = QStringLiteral("UPDATE BENCH_RAW_SAVE SET %1 WHERE ID = ?")
                                      .arg(sets.join(QStringLiteral(", ")))
                                      .toUtf8();
        Firebird::ITransaction *tra = startRaw(att, true);
        Firebird::IStatement *rawSelect = att->prepare(
            &st, tra, 0, select.constData(), 3, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        Firebird::IStatement *rawUpdate = att->prepare(
            &st, tra, 0, update.constData(), 3, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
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
            QThread::msleep(300);
            sweepQuery.close();
            sweepQuery.open();
        };

        // The tab whose list is timed is entered from another one.
        form->cxPageControl1->setCurrentWidget(form->tsBProfil);
        std::size_t rawCells = 0;
        rawFetch(att, rawSelect, &rawCells); // warm the page cache
        form->cxPageControl1Change();

        std::vector<double> rawF, entry, rawS, save, paste;
        const QString block = pasteBlock(tr);
        for (int r = 0; r < rounds; ++r) {
            const std::vector<std::function<void()>> runs = {
                [&] { rawF.push_back(rawFetch(att, rawSelect, &rawCells)); },
                [&] {
                    // The user clicks "Profil" while on "Boyalı Profil".
                    entry.push_back(seconds([&] {
                        form->cxPageControl1->setCurrentWidget(form->tsProfil);
                        profil.View->viewport()->repaint();
                    }));
                    // What the event loop does once the tab is on screen.
                    QApplication::processEvents();
                    form->cxPageControl1->setCurrentWidget(form->tsBProfil);
                    QApplication::processEvents();
                },
                [&] { rawS.push_back(rawSave(att, rawUpdate, painted.VT)); },
                [&] {
                    DM->TransFbUpdate->start();
                    save.push_back(seconds([&] { form->SaveTabPrices(painted); }));
                    DM->TransFbUpdate->commit();
                },
            };
            for (std::size_t k = 0; k < runs.size(); ++k) {
                sweep();
                runs[r % 2 == 0 ? k : runs.size() - 1 - k]();
            }

            QGuiApplication::clipboard()->setText(block);
            painted.View->setFocusedRow(0);
            painted.View->setFocusedColumn(painted.View->columnIndexOfField(u"HR_100"));
            paste.push_back(seconds([&] {
                form->PasteFromClipboard(painted.View, painted.VT);
                painted.View->viewport()->repaint();
            }));
        }
        if (qEnvironmentVariableIsSet("BENCH_PRICETAB_VERBOSE")) {
            for (int r = 0; r < rounds; ++r)
                std::printf("round %d: raw fetch %.3f, entry %.3f; raw save %.3f, save %.3f; "
                            "paste %.1f ms\n",
                            r, rawF[std::size_t(r)], entry[std::size_t(r)], rawS[std::size_t(r)],
                            save[std::size_t(r)], paste[std::size_t(r)] * 1000.0);
        }
        if (qEnvironmentVariableIsSet("BENCH_PRICETAB_PARTS")) {
            // Where a tab entry's time goes, step by step as the entry runs.
            std::vector<double> close, open, copy, bare, update, mode, paint;
            form->cxPageControl1->setCurrentWidget(form->tsProfil);
            for (int r = 0; r < rounds; ++r) {
                sweep();
                profil.View->beginUpdate();
                DM->Zlv_Profil->disableControls();
                close.push_back(seconds([&] { DM->Zlv_Profil->close(); }));
                open.push_back(seconds([&] { DM->Zlv_Profil->open(); }));
                if (r % 2) {
                    profil.View->dataSource()->setDataSet(nullptr);
                    bare.push_back(seconds([&] { CopyDataSetToVT(*DM->Zlv_Profil, *profil.VT); }));
                    profil.View->dataSource()->setDataSet(profil.VT);
                } else {
                    copy.push_back(seconds([&] { CopyDataSetToVT(*DM->Zlv_Profil, *profil.VT); }));
                }
                update.push_back(seconds([&] {
                    DM->Zlv_Profil->enableControls();
                    profil.View->endUpdate();
                }));
                mode.push_back(seconds([&] { form->SetPriceEditMode(profil.View, false); }));
                paint.push_back(seconds([&] { profil.View->viewport()->repaint(); }));
            }
            form->cxPageControl1->setCurrentWidget(form->tsBProfil);
            std::printf("parts of a tab entry: Query::close %.3f s, Query::open %.3f s, "
                        "CopyDataSetToVT %.3f s (no view %.3f s), the view's update %.3f s, view "
                        "mode %.3f s, "
                        "repaint %.3f s\n",
                        median(close), median(open), median(copy), median(bare), median(update),
                        median(mode), median(paint));
        }
        if (std::size_t(profil.VT->recordCount()) * std::size_t(profil.VT->fieldCount()) !=
            rawCells) {
            std::fprintf(stderr, "bench_pricetab: raw fetched %zu cells, the tab holds %d x %d\n",
                         rawCells, profil.VT->recordCount(), profil.VT->fieldCount());
            return 1;
        }
        rawSelect->free(&st);
        rawUpdate->free(&st);

        // Raw and window runs of a round ran side by side under the same
        // conditions; the median of those paired ratios is the steadier figure
        // where the engine's page writes make single runs vary.
        auto pairedRatio = [](const std::vector<double> &ours, const std::vector<double> &raw) {
            std::vector<double> ratios;
            for (std::size_t i = 0; i < ours.size(); ++i)
                ratios.push_back(ours[i] / raw[i]);
            return median(ratios);
        };
        auto best = [](const std::vector<double> &v) {
            return *std::min_element(v.begin(), v.end());
        };
        const double rf = median(rawF), en = median(entry), enPaired = pairedRatio(entry, rawF);
        const double rs = median(rawS), sv = median(save), svPaired = pairedRatio(save, rawS);
        const double enBest = best(entry) / best(rawF), svBest = best(save) / best(rawS);
        const double ps = median(paste) * 1000.0;
        std::printf("median of %d rounds\n", rounds);
        std::printf("tab entry, %d rows x %d prices (reopen, copy, first paint): %.3f s; raw "
                    "fetch %.3f s; ratio %.3f, paired %.3f, best runs %.3f (target <= %.1f: %s)\n",
                    tabRows, prices, en, rf, en / rf, enPaired, enBest, entryTarget,
                    enPaired <= entryTarget ? "met" : "MISSED");
        std::printf("Fiyat Kaydet, %d rows (SaveTabPrices, commit not timed): %.3f s; raw "
                    "prepared UPDATE loop %.3f s; ratio %.3f, paired %.3f, best runs %.3f (target "
                    "<= %.1f: %s)\n",
                    saveRows, sv, rs, sv / rs, svPaired, svBest, saveTarget,
                    svPaired <= saveTarget ? "met" : "MISSED");
        std::printf("paste, %d lines x %d cells (PasteFromClipboard, repaint): %.1f ms (target < "
                    "%.0f ms: %s)\n",
                    pasteLines, prices, ps, pasteTargetMs, ps < pasteTargetMs ? "met" : "MISSED");
        delete form;
        folder.destroyDataModule();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_pricetab: %s\n", e.what());
        return 1;
    }
    db::Client::shutdown();
    return 0;
}

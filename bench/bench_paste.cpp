// Pasting a spreadsheet block of N lines x 17 prices into the work window's
// "Profil" tab of N rows, as the user waits for it: reading the block, the
// table writes, the change marks and the repaint of the grid.
//   bench_paste [lines=10k] [rounds=7]
// Beside it, paired: reading the same block alone (split and plan) against
// Qt's own splitting and QLocale::toDouble, to show where the time goes.
#include "BenchPrices.h"
#include "BenchSupport.h"

#include "app/CurrentUser.h"
#include "data/uDM.h"
#include "db/Client.h"
#include "db/MemTable.h"
#include "db/Query.h"
#include "support/AppTestFolder.h"
#include "ui/GridView.h"
#include "ui/MessageBox.h"
#include "ui/WrapTabWidget.h"
#include "work/PasteParser.h"
#include "work/uZelvaran.h"
#include "work/uZelvaranDegisenHucreler.h"

#include <QApplication>
#include <QClipboard>
#include <QLocale>

#include <cmath>

namespace {

using bench::prices;
using bench::thicknesses;
constexpr double perLineLimitUs = 3.0;

QList<TPasteColumn> priceColumns()
{
    QList<TPasteColumn> columns;
    for (int t : thicknesses)
        columns.append({QStringLiteral("HR_%1").arg(t), QStringLiteral("%1 HR").arg(t)});
    return columns;
}

} // namespace

int main(int argc, char *argv[])
{
    const QString where = bench::useMemoryTempFolder();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int lines = bench::sizeArg(argc, argv, 1, 10'000);
    const int rounds = std::max(7, bench::sizeArg(argc, argv, 2, 7));
    const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    QLocale::setDefault(tr);
    ui::setMessageBoxResponder([](const ui::MessageBoxRequest &) { return QMessageBox::Yes; });
    // A user who may edit prices, as after the login.
    CurrentUser.EKLE = CurrentUser.DUZENLE = CurrentUser.SIL = CurrentUser.OKU = 1;

    velmora::test::AppTestFolder folder;
    if (!folder.create(velmora::test::AppTestFolder::Content::SchemaOnly)) {
        std::fprintf(stderr, "bench_paste: %s\n", qPrintable(folder.errorString()));
        return 1;
    }
    bench::Verdicts verdicts;
    verdicts.setAtTargetSize(lines == 10'000 || lines == 100'000, "10k and 100k lines");
    try {
        folder.connectDataModule();
        bench::fillPrices(QStringLiteral("ZLV_KPROFIL"), lines);
        auto *form = new TfrmZelvaran;
        form->resize(1280, 800);
        form->show();
        QApplication::processEvents();
        const TTabBilgi tab = form->FTabList[0];
        form->cxPageControl1->setCurrentWidget(tab.TabSheet);
        form->cxPageControl1Change();
        QApplication::processEvents();
        if (tab.VT->recordCount() != lines) {
            std::fprintf(stderr, "bench_paste: the tab holds %d rows, not %d\n",
                         tab.VT->recordCount(), lines);
            return 1;
        }
        const QString text = bench::priceBlock(lines, tr);
        const QList<TPasteColumn> columns = priceColumns();

        std::vector<double> paste;
        bench::Paired parse("reading the block (split + plan)");
        for (int r = 0; r < rounds; ++r) {
            // Every round pastes over the list as loaded.
            form->cxPageControl1Change();
            form->SetPriceEditMode(tab.View, true);
            QApplication::processEvents();
            QGuiApplication::clipboard()->setText(text);
            tab.View->setFocusedRow(0);
            tab.View->setFocusedColumn(tab.View->columnIndexOfField(u"HR_100"));
            paste.push_back(bench::seconds([&] {
                form->PasteFromClipboard(tab.View, tab.VT);
                tab.View->viewport()->repaint();
            }));
            // Timing a paste that wrote nothing would flatter it: the last
            // line's first price must be in the last row.
            const double last = double((qint64(lines - 1) * 37) % 100000) / 100.0;
            const QVariant got = tab.VT->value(lines - 1, tab.VT->fieldIndex(u"HR_100"));
            if (!got.isValid() || std::abs(got.toDouble() - last) > 1e-9) {
                std::fprintf(stderr, "bench_paste: the paste did not land (%s, not %.2f)\n",
                             qPrintable(got.toString()), last);
                return 1;
            }

            double sink = 0;
            parse.round(
                r,
                [&] {
                    return bench::seconds([&] {
                        const QList<QStringView> split = SplitPasteLines(text);
                        const TPastePlan plan = PlanPaste(split, 0, 0, lines, columns, tr);
                        sink += double(plan.writes.size());
                    });
                },
                [&] {
                    return bench::seconds([&] {
                        const QStringList qtLines = text.split(QLatin1String("\r\n"));
                        for (const QString &line : qtLines) {
                            for (const QString &cell : line.split(u'\t')) {
                                bool ok = false;
                                sink += tr.toDouble(cell.trimmed(), &ok);
                            }
                        }
                    });
                });
            if (sink < 0)
                std::printf("(checksum)\n");
        }
        const double ms = bench::median(paste) * 1000.0;
        const double perLine = ms * 1000.0 / lines;
        std::printf("%s\n", qPrintable(where));
        std::printf("paste %d lines x %d cells into a tab of %d rows (PasteFromClipboard + "
                    "repaint): median %.1f ms (%.2f us a line; spread %.1f-%.1f ms over %d "
                    "rounds)\n",
                    lines, prices, lines, ms, perLine,
                    *std::min_element(paste.begin(), paste.end()) * 1000.0,
                    *std::max_element(paste.begin(), paste.end()) * 1000.0, rounds);
        parse.print("Qt split + QLocale::toDouble");
        bench::growth("paste, per line", perLine, "us", true);
        bench::growth("paste", ms, "ms");
        // 10k lines under 30 ms and 100k under 300 ms: 3 us a line from 10k
        // on, and 30 ms for any smaller block.
        const double limitMs = std::max(30.0, lines * perLineLimitUs / 1000.0);
        char figure[96];
        std::snprintf(figure, sizeof figure, "%.1f ms, %.2f us a line", ms, perLine);
        verdicts.check(ms <= limitMs,
                       "paste " + std::to_string(lines) + " lines within " +
                           bench::format("%.0f", limitMs) + " ms",
                       figure);
        delete form;
        folder.destroyDataModule();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_paste: %s\n", e.what());
        return 1;
    }
    db::Client::shutdown();
    verdicts.print();
    return 0;
}

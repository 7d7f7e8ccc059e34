// Splitting, reading and planning a spreadsheet block of 10,000 lines × 17
// cells, beside Qt's own splitting and locale reading of the same text.

#include "work/PasteParser.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Lines = 10'000;
constexpr int Cells = 17;
constexpr int Rounds = 9;
constexpr double TargetMs = 100.0;

QString MakeBlock(const QLocale &locale)
{
    QString text;
    text.reserve(Lines * Cells * 9);
    for (int r = 0; r < Lines; ++r) {
        for (int c = 0; c < Cells; ++c) {
            if (c)
                text += u'\t';
            text += locale.toString(double((r * 31 + c * 17) % 100000) / 100.0, 'f', 2);
        }
        text += QLatin1String("\r\n");
    }
    return text;
}

QList<TPasteColumn> ProfileColumns()
{
    QList<TPasteColumn> columns{{"EBAT1", "Ebat 1"}, {"EBAT2", "Ebat 2"}, {"EBAT3", "Ebat 3"}};
    for (int t :
         {100, 120, 140, 150, 190, 200, 240, 250, 290, 300, 400, 500, 600, 700, 800, 900, 1000})
        columns.append({QStringLiteral("HR_%1").arg(t), QStringLiteral("%1 HR").arg(t)});
    return columns;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main()
{
    const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    const QString block = MakeBlock(tr);
    const QList<TPasteColumn> columns = ProfileColumns();

    std::vector<double> splitMs, planMs, totalMs, qtMs;
    qsizetype writes = 0;
    double sink = 0;
    for (int r = 0; r < Rounds; ++r) {
        QElapsedTimer t;
        t.start();
        const QList<QStringView> lines = SplitPasteLines(block);
        const qint64 split = t.nsecsElapsed();
        const TPastePlan plan = PlanPaste(lines, 0, 3, Lines, columns, tr);
        const qint64 total = t.nsecsElapsed();
        splitMs.push_back(split / 1e6);
        planMs.push_back((total - split) / 1e6);
        totalMs.push_back(total / 1e6);
        writes = plan.writes.size();
        if (plan.stop)
            std::printf("unexpected stop at line %d\n", plan.stop->line);

        // Reference: Qt's splitting and QLocale::toDouble on every cell.
        t.restart();
        const QStringList qtLines = block.split(QLatin1String("\r\n"));
        for (const QString &line : qtLines) {
            const QStringList cells = line.split(u'\t');
            for (const QString &cell : cells) {
                bool ok = false;
                sink += tr.toDouble(cell.trimmed(), &ok);
            }
        }
        qtMs.push_back(t.nsecsElapsed() / 1e6);
    }

    const double total = Median(totalMs);
    const double qt = Median(qtMs);
    std::printf("paste block: %d lines x %d cells (%lld chars), median of %d rounds\n", Lines,
                Cells, static_cast<long long>(block.size()), Rounds);
    std::printf("split lines:            %7.2f ms\n", Median(splitMs));
    std::printf("read cells and plan:    %7.2f ms (%lld writes)\n", Median(planMs),
                static_cast<long long>(writes));
    std::printf("total:                  %7.2f ms (target < %.0f ms: %s)\n", total, TargetMs,
                total < TargetMs ? "met" : "MISSED");
    std::printf("Qt split + toDouble:    %7.2f ms\n", qt);
    std::printf("ratio ours / Qt:        %7.2f\n", total / qt);
    std::printf("(checksum %.2f)\n", sink);
    return 0;
}

// The spreadsheet paste: splitting clipboard text into lines and cells,
// reading numbers under the regional settings and planning the writes into a
// price grid. Input: a locale byte, the focused row and column, then the
// clipboard text (UTF-8).
#include "FuzzTarget.h"

#include "work/PasteParser.h"

#include <QLocale>

#include <cmath>

namespace paste_fuzz {

using velmora::fuzz::check;

// Indexes 0, 1 and 3 (the EBAT fields and the column without a field) must never receive a write.
// Index 5 is the text column, which the number checks pass over.
const QList<TPasteColumn> &columns()
{
    static const QList<TPasteColumn> list = {
        {QStringLiteral("EBAT1"), QStringLiteral("Ebat 1"), false},
        {QStringLiteral("EBAT2"), QStringLiteral("Ebat 2"), false},
        {QStringLiteral("HR_100"), QStringLiteral("1,00 HR"), false},
        {QString(), QStringLiteral("Boş"), false},
        {QStringLiteral("HR_200"), QStringLiteral("2,00 HR"), false},
        {QStringLiteral("MALZEMEADI"), QStringLiteral("Malzeme Adı"), true},
        {QStringLiteral("FIYATI"), QStringLiteral("Fiyatı"), false},
    };
    return list;
}

// The remainder makes every byte a valid index: 5 gives entry 1, English.
const QLocale &localeFor(std::uint8_t b)
{
    static const QLocale locales[] = {QLocale(QLocale::Turkish, QLocale::Turkey),
                                      QLocale(QLocale::English, QLocale::UnitedStates),
                                      QLocale(QLocale::German, QLocale::Germany),
                                      QLocale(QLocale::Arabic, QLocale::Egypt)};
    return locales[b % 4];
}

} // namespace paste_fuzz

// Reads every cell as a number first, then plans the paste and checks each planned write, the stop
// if there is one, and the last row. Reading separately tests the number parser even on cells the
// plan leaves out.
VELMORA_FUZZ_TARGET(paste)
{
    using namespace paste_fuzz;
    // The three leading bytes must exist, or the size - 3 below would wrap round. Exactly three
    // bytes mean an empty clipboard.
    if (size < 3)
        return 0;
    const QLocale &locale = localeFor(data[0]);
    const int rowCount = 12;
    const int startRow = int(data[1] % 14) - 1; // -1 and 12, 13: outside the table
    // Runs from -1 to 7, while the columns end at 6, so both ends start outside the grid: byte 0
    // gives -1 and byte 8 gives 7.
    const int startColumn = int(data[2] % 9) - 1;
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data + 3), qsizetype(size - 3));

    // The lines are views that own no characters, so the text must stay alive and unchanged until
    // the plan is made.
    const QList<QStringView> lines = SplitPasteLines(text);
    for (QStringView line : lines) {
        for (QStringView cell : SplitPasteCells(line)) {
            const std::optional<double> n = ReadLocaleNumber(TrimBlanks(cell), locale);
            check("paste.numbers-finite", !n || std::isfinite(*n), cell.toString());
        }
    }

    const TPastePlan plan = PlanPaste(lines, startRow, startColumn, rowCount, columns(), locale);
    int previousRow = -1;
    for (const TPasteWrite &w : plan.writes) {
        // Rows may repeat but not go back: 2, 2, 3 passes and 3, 2 fails. Nothing may land above
        // or left of the start cell, with a start of -1 counted as 0.
        check("paste.plan-shape",
              w.row >= qMax(0, startRow) && w.row < rowCount && w.row >= previousRow &&
                  w.column >= qMax(0, startColumn) && w.column < columns().size(),
              QStringLiteral("write to row %1 column %2").arg(w.row).arg(w.column));
        previousRow = w.row;
        // A failed check returns in replay or when pending, so this guard keeps the lookup below
        // within the list.
        if (w.column < 0 || w.column >= columns().size())
            continue;
        const TPasteColumn &c = columns().at(w.column);
        check("paste.plan-shape", !c.field.isEmpty() && !c.field.startsWith(u"EBAT"),
              QStringLiteral("write to column %1").arg(c.caption));
        if (!c.text) {
            check("paste.numbers-finite", std::isfinite(w.value), QString::number(w.value));
            // The number editors hold at most 15 integer digits.
            check("paste.within-editor-digits", std::fabs(w.value) < 1e15,
                  QString::number(w.value, 'g', 17));
        }
        // A row that stops the paste must be left whole, without even the cells before the
        // offending one.
        if (plan.stop)
            check("paste.plan-shape", w.row != plan.stop->row,
                  QStringLiteral("the stopped row %1 has a write").arg(w.row));
    }
    if (plan.stop) {
        // The line counts from 1, the column from 0.
        check("paste.plan-shape",
              plan.stop->line >= 1 && plan.stop->column >= 0 &&
                  plan.stop->column < columns().size(),
              QStringLiteral("stop at line %1 column %2")
                  .arg(plan.stop->line)
                  .arg(plan.stop->column));
        check("paste.stop-message", !PasteStopMessage(*plan.stop).isEmpty());
        velmora::fuzz::outcome() =
            QStringLiteral("stopped: line %1, %2").arg(plan.stop->line).arg(plan.stop->caption);
    } else {
        velmora::fuzz::outcome() = QStringLiteral("ok: %1 writes").arg(plan.writes.size());
    }
    // -1 is the one value allowed below the first row; the highest is 11.
    check("paste.plan-shape", plan.lastRow >= -1 && plan.lastRow < rowCount,
          QString::number(plan.lastRow));
    return 0;
}

/*
 * Turns what a grid shows into a printable price list: a plain sheet of captions and rows, a
 * report template fitted to it, and two in-memory tables the report reads. Slot numbers tie these
 * together: column c of the sheet is slot c + 1, held in field "Sutun" or "Baslik" plus that
 * number, and a template object belongs to a slot when its text quotes such a field. Fitting
 * rewrites the template in place, dropping slots beyond the sheet's columns and sharing their room
 * among the rest. When a sheet is still too wide at the smallest font sizes, the fitting returns
 * false, and the sheet can be split into parts that repeat the leading text columns.
 */
#include "work/PriceListPrint.h"

#include "db/MemTable.h"
#include "db/Scopes.h"
#include "report/Layout.h"
#include "report/Template.h"
#include "ui/GridView.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>

namespace {

// Slots count from 1. The spelling must stay one that PriceListSlotOf recognises, otherwise the
// fitting no longer sees the objects that quote this field.
QString rowsField(int slot)
{
    return QStringLiteral("Sutun%1").arg(slot);
}

QString headingField(int slot)
{
    return QStringLiteral("Baslik%1").arg(slot);
}

// The rectangle is in the template's own units, the ones mm() yields, and relative to the band.
// Text is centred vertically; the horizontal alignment keeps its default until the caller sets it.
report::TextObject cell(const QString &name, int left, int top, int width, int height,
                        const QString &text, int fontSize)
{
    report::TextObject o;
    o.name = name;
    o.rect = QRect(left, top, width, height);
    o.text = text;
    o.fontSize = fontSize;
    o.vAlign = report::VAlign::Center;
    return o;
}

} // namespace

// Takes the columns in the order the user sees them. captions, numeric, widths and the values of
// each row share one index, so a column must be added to all of them or to none.
TPriceListSheet PriceListSheetOf(const ui::GridView &View, const QString &Name)
{
    TPriceListSheet sheet;
    sheet.name = Name;
    QList<int> columns;
    for (int c : View.visualColumns()) {
        const ui::GridColumn &column = View.column(c);
        if (!column.isBound())
            continue;
        columns.append(c);
        sheet.captions.append(column.caption.trimmed());
        sheet.numeric.append(column.kind == ui::GridColumn::Kind::Number);
        sheet.widths.append(View.columnWidth(c));
    }
    const int shown = View.visibleRowCount();
    sheet.rows.reserve(shown);
    for (int v = 0; v < shown; ++v) {
        const int row = View.dataRowAt(v);
        // A shown line with no data row behind it has no values to list.
        if (row < 0)
            continue;
        QVariantList values;
        values.reserve(columns.size());
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const int c = columns.at(i);
            // What the grid shows decides: a price it shows empty (NULL, or
            // 0 by the zero rule) is no price on the list either.
            const QString text = View.displayText(row, c);
            if (text.isEmpty()) {
                values.append(QVariant());
            } else if (sheet.numeric.at(i)) {
                bool ok = false;
                const double d = View.value(row, c).toDouble(&ok);
                // A number that cannot be converted, or is infinite or NaN, keeps the text the
                // grid shows, so a numeric column can still hold a text here and there.
                values.append(ok && std::isfinite(d) ? QVariant(d) : QVariant(text));
            } else {
                values.append(text.trimmed());
            }
        }
        sheet.rows.append(values);
    }
    return sheet;
}

QString PriceListRowsName()
{
    return QStringLiteral("dbFiyatListesi");
}

QString PriceListHeadingName()
{
    return QStringLiteral("dbFiyatListesiBaslik");
}

// Reads the slot from the first quoted field in the text: [dbFiyatListesi."Sutun3"] gives 3. Text
// without such a field gives 0, which callers take as an object that belongs to no column; so does
// a number of five or more digits, since the closing quote must follow at most four.
int PriceListSlotOf(const QString &ObjectText)
{
    static const QRegularExpression slot(QStringLiteral("\"(?:Sutun|Baslik)(\\d{1,4})\""),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = slot.match(ObjectText);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The highest slot number in the data bands, not how many objects there are: a band with only
// slots 1 and 5 gives 5.
int PriceListSlotCount(const report::Template &Template)
{
    int slotCount = 0;
    for (const report::Band &band : Template.bands) {
        if (band.type != report::BandType::MasterData)
            continue;
        for (const report::TextObject &o : band.objects)
            slotCount = std::max(slotCount, PriceListSlotOf(o.text));
    }
    return slotCount;
}

// Removes the objects of slots above Columns and stretches the others over the width all slots
// had, in proportion to their old widths. Three slots of width 100 with Columns = 2 have a span of
// 300 and a used width of 200, so slot 1 goes to 0–150 and slot 2 to 150–300. Objects without a
// slot stay as they are.
void FitPriceListTemplate(report::Template &Template, int Columns)
{
    // Each slot's extent over all bands, and the span of them all.
    std::map<int, std::pair<int, int>> extent;
    for (const report::Band &band : Template.bands) {
        for (const report::TextObject &o : band.objects) {
            const int slot = PriceListSlotOf(o.text);
            if (slot <= 0)
                continue;
            // The right edge is left plus width because QRect::right() is one less than that.
            auto [it, added] =
                extent.try_emplace(slot, o.rect.left(), o.rect.left() + o.rect.width());
            if (!added) {
                it->second.first = std::min(it->second.first, o.rect.left());
                it->second.second = std::max(it->second.second, o.rect.left() + o.rect.width());
            }
        }
    }
    if (extent.empty())
        return;
    int spanLeft = extent.begin()->second.first;
    int spanRight = extent.begin()->second.second;
    qint64 usedWidth = 0;
    // The span includes slots about to be dropped, while the used width counts only those that
    // stay; the difference is the room they gain.
    for (const auto &[slot, e] : extent) {
        spanLeft = std::min(spanLeft, e.first);
        spanRight = std::max(spanRight, e.second);
        if (slot <= Columns)
            usedWidth += std::max(1, e.second - e.first);
    }
    // The used slotCount in order, each from where the one before it ends.
    std::map<int, std::pair<int, int>> placed;
    // Both edges come from the running sum rather than from rounded widths, so neighbours meet
    // without gaps and rounding errors do not add up. Three equal slots over 100 units get edges
    // 0, 33, 66 and 100. The product is taken in 64 bits to keep it from overflowing.
    qint64 before = 0;
    const qint64 span = spanRight - spanLeft;
    for (const auto &[slot, e] : extent) {
        if (slot > Columns)
            break;
        const qint64 own = std::max(1, e.second - e.first);
        const int left = spanLeft + int(before * span / std::max<qint64>(1, usedWidth));
        before += own;
        const int right = spanLeft + int(before * span / std::max<qint64>(1, usedWidth));
        placed[slot] = {left, right - left};
    }
    for (report::Band &band : Template.bands) {
        std::vector<report::TextObject> kept;
        kept.reserve(band.objects.size());
        for (report::TextObject &o : band.objects) {
            const int slot = PriceListSlotOf(o.text);
            if (slot > Columns)
                continue;
            // A heading and the cell beneath it share a slot and so get the same left edge and
            // width, whatever they had before. The lookup always finds an entry, since the extents
            // were gathered from these same objects.
            if (slot > 0) {
                const auto &[left, width] = placed[slot];
                o.rect = QRect(left, o.rect.top(), width, o.rect.height());
            }
            kept.push_back(std::move(o));
        }
        band.objects = std::move(kept);
    }
}

// Sizes the columns by their real contents. It first drops unused slots, then lowers the fonts
// step by step until the widest texts fit side by side, and finally sets the column widths.
// Returns false when they need more than the span even at the smallest sizes; the template is laid
// out in that case too, with narrowed columns. A template without slots, or a sheet without
// columns, counts as fitting.
bool FitPriceListTemplate(report::Template &Template, const TPriceListSheet &Sheet,
                          const QLocale &Locale)
{
    const int columns = int(Sheet.captions.size());
    FitPriceListTemplate(Template, columns);
    // The span the slots take, now that the unused ones are gone.
    int spanLeft = std::numeric_limits<int>::max();
    int spanRight = std::numeric_limits<int>::min();
    // These pointers lead into the bands' own vectors, so no object may be added or removed until
    // the last loop has run. They are gathered after the first fitting, which replaces those
    // vectors.
    std::vector<report::TextObject *> objects;
    for (report::Band &band : Template.bands) {
        for (report::TextObject &o : band.objects) {
            if (PriceListSlotOf(o.text) <= 0)
                continue;
            spanLeft = std::min(spanLeft, o.rect.left());
            spanRight = std::max(spanRight, o.rect.left() + o.rect.width());
            objects.push_back(&o);
        }
    }
    if (objects.empty() || columns <= 0)
        return true;
    const int span = spanRight - spanLeft;
    // Widest a text column's rows may claim, two fifths of the span: 400 of 1000. Longer names
    // wrap instead of pushing the prices into a smaller font.
    const int textCap = span * 2 / 5;
    auto isHeading = [](const report::TextObject &o) {
        return o.text.contains(QStringLiteral("Baslik"), Qt::CaseInsensitive);
    };
    for (report::TextObject *o : objects) {
        const int c = PriceListSlotOf(o->text) - 1;
        // Prices and captions stay on one line; a name may wrap.
        if (isHeading(*o) || (c < columns && Sheet.numeric.value(c)))
            o->wordWrap = false;
    }
    // Each object's own font size and the smallest it may go down to.
    std::map<report::TextObject *, std::pair<int, int>> sizes;
    // The sizes are recorded before any is changed, because every later step is counted from the
    // original one. An object of size 11 that may go down to 7 allows four steps.
    int steps = 0;
    for (report::TextObject *o : objects) {
        sizes[o] = {o->fontSize, report::smallestFitSize(*o)};
        steps = std::max(steps, o->fontSize - report::smallestFitSize(*o));
    }
    std::vector<int> need(std::size_t(columns), 0);
    // Step 0 measures at the original sizes. An object that has reached its least size stays there
    // while others go on shrinking. If nothing fits, the loop ends with all objects at their
    // smallest and need holding the widths of that last step.
    for (int step = 0; step <= steps; ++step) {
        std::fill(need.begin(), need.end(), 0);
        for (report::TextObject *o : objects) {
            const auto [own, least] = sizes[o];
            o->fontSize = std::max(least, own - step);
            const int c = PriceListSlotOf(o->text) - 1;
            if (c < 0 || c >= columns)
                continue;
            int &n = need[std::size_t(c)];
            if (isHeading(*o)) {
                n = std::max(n, report::textWidth(*o, Sheet.captions.at(c)));
                continue;
            }
            for (const QVariantList &row : Sheet.rows) {
                // Measured after formatting with the object's format and the locale, since
                // "1.234,50" is wider than the bare number. A row shorter than the captions adds
                // nothing for its absent columns.
                if (c < row.size())
                    n = std::max(
                        n, report::textWidth(*o, report::valueText(row.at(c), o->format, Locale)));
            }
            if (!Sheet.numeric.value(c))
                n = std::min(n, textCap);
        }
        if (std::accumulate(need.begin(), need.end(), qint64(0)) <= span)
            break;
    }
    // What is left over goes to every column alike; short of room, each
    // gets its share of the span by its need.
    const qint64 total = std::max<qint64>(1, std::accumulate(need.begin(), need.end(), qint64(0)));
    const qint64 extra = std::max<qint64>(0, span - total);
    std::vector<std::pair<int, int>> placed(static_cast<std::size_t>(columns));
    qint64 before = 0;
    for (int c = 0; c < columns; ++c) {
        // With a span of 100 and needs of 20, 30 and 40, the spare 10 gives 3 to each column and
        // the remaining 1 to the first: 24, 33 and 43. With needs of 60, 60 and 80 the shares are
        // 30, 30 and 40.
        const qint64 own =
            total <= span ? need[std::size_t(c)] + extra / columns + (c < extra % columns ? 1 : 0)
                          : need[std::size_t(c)] * span / total;
        placed[std::size_t(c)] = {spanLeft + int(before), int(own)};
        before += own;
    }
    for (report::TextObject *o : objects) {
        const int c = PriceListSlotOf(o->text) - 1;
        if (c >= 0 && c < columns)
            o->rect = QRect(placed[std::size_t(c)].first, o->rect.top(),
                            placed[std::size_t(c)].second, o->rect.height());
    }
    return total <= span;
}

// Divides the price columns over several sheets, each with all the rows and the leading text
// columns, so every part can be read alone. With one part asked for, or no price column, the sheet
// comes back unchanged and keeps its name.
QList<TPriceListSheet> SplitPriceListSheet(const TPriceListSheet &Sheet, int Parts)
{
    const int columns = int(Sheet.captions.size());
    int sizes = 0;
    // Only the text columns before the first numeric one are repeated; a text column further right
    // is divided along with the prices.
    while (sizes < columns && !Sheet.numeric.value(sizes))
        ++sizes;
    const int prices = columns - sizes;
    if (Parts <= 1 || prices <= 0)
        return {Sheet};
    // No more parts than price columns, so that none comes out with sizes alone.
    Parts = std::min(Parts, prices);
    QList<TPriceListSheet> out;
    for (int p = 0; p < Parts; ++p) {
        QList<int> kept;
        for (int c = 0; c < sizes; ++c)
            kept << c;
        // Bounds by integer division cover each price column exactly once and differ by at most
        // one in size: 7 prices in 3 parts break at 0, 2, 4 and 7, giving 2, 2 and 3.
        for (int c = sizes + p * prices / Parts; c < sizes + (p + 1) * prices / Parts; ++c)
            kept << c;
        TPriceListSheet part;
        part.name = QStringLiteral("%1 (%2/%3)").arg(Sheet.name).arg(p + 1).arg(Parts);
        part.firm = Sheet.firm;
        part.contact = Sheet.contact;
        for (int c : kept) {
            part.captions << Sheet.captions.at(c);
            part.numeric << Sheet.numeric.value(c);
            part.widths << Sheet.widths.value(c);
        }
        for (const QVariantList &row : Sheet.rows) {
            QVariantList values;
            for (int c : kept)
                values << row.value(c);
            part.rows << values;
        }
        out << part;
    }
    return out;
}

// Rebuilds both tables from nothing, so they can be used again for another sheet. Slots is the
// number the template may name: with 12 slots and 8 columns, fields 9 to 12 exist but stay empty.
// The heading table gets a single record, the row table one per row of the sheet.
void FillPriceListTables(const TPriceListSheet &Sheet, int Slots, db::MemTable &Rows,
                         db::MemTable &Heading)
{
    const int columns = int(Sheet.captions.size());
    const int fields = std::max(Slots, columns);
    // The old fields must go before new ones are added, since the number of slots can differ from
    // the last filling, and the tables are closed while their fields change.
    for (db::MemTable *t : {&Rows, &Heading}) {
        if (t->isActive())
            t->close();
        t->clearRows();
        t->removeFields();
    }
    Heading.addField(QStringLiteral("Liste"), db::FieldKind::Text, 100);
    Heading.addField(QStringLiteral("Firma"), db::FieldKind::Text);
    Heading.addField(QStringLiteral("Iletisim"), db::FieldKind::Text);
    for (int s = 1; s <= fields; ++s) {
        // A slot holds a size text or a price, as its column does.
        Rows.addField(rowsField(s), db::FieldKind::Unknown);
        Heading.addField(headingField(s), db::FieldKind::Text, 100);
    }
    Heading.open();
    Heading.append();
    // Set by position, so these three must remain the first fields added, in this order.
    Heading.field(0).setValue(Sheet.name);
    Heading.field(1).setValue(Sheet.firm);
    Heading.field(2).setValue(Sheet.contact);
    for (int c = 0; c < columns; ++c)
        Heading.fieldByName(headingField(c + 1)).setValue(Sheet.captions.at(c));
    Heading.post();

    Rows.open();
    const db::ControlsDisabled off(&Rows);
    for (const QVariantList &values : Sheet.rows) {
        Rows.append();
        // The row table holds nothing but slot fields, so position c is slot c + 1; a field added
        // before them would shift every value.
        for (int c = 0; c < columns && c < values.size(); ++c)
            Rows.field(c).setValue(values.at(c));
        Rows.post();
    }
    if (Rows.recordCount() > 0)
        Rows.first();
}

// The built-in layout, with the full set of default slots whatever the list holds. Its slot
// objects are evenly wide and only become the list's real columns through FitPriceListTemplate.
report::Template PriceListDefaultTemplate()
{
    using namespace report;
    Template t;
    t.page.paper = Paper::A4;
    t.page.orientation = Orientation::Landscape;
    const int width = t.bandWidth(); // 277 mm
    const int slotWidth = width / PriceListDefaultSlots;
    const QString heading = PriceListHeadingName();
    const QString rows = PriceListRowsName();

    Band title;
    title.type = BandType::ReportTitle;
    title.name = QStringLiteral("ReportTitle1");
    title.height = mm(11);
    TextObject firm = cell(QStringLiteral("Memo1"), 0, 0, width, mm(6),
                           QStringLiteral("[%1.\"Firma\"]").arg(heading), 15);
    firm.bold = true;
    firm.hAlign = HAlign::Center;
    firm.shrinkToFit = true;
    title.objects.push_back(firm);
    // Starts where the firm's line ends, at 6 mm, and ends at 10.5 mm, within the title's 11 mm.
    TextObject contact = cell(QStringLiteral("Iletisim"), 0, mm(6), width, mm(4.5),
                              QStringLiteral("[%1.\"Iletisim\"]").arg(heading), 11);
    contact.hAlign = HAlign::Center;
    contact.shrinkToFit = true;
    title.objects.push_back(contact);

    Band pageHeader;
    pageHeader.type = BandType::PageHeader;
    pageHeader.name = QStringLiteral("PageHeader1");
    pageHeader.height = mm(10);
    TextObject name = cell(QStringLiteral("ListeAdi"), 0, 0, mm(200), mm(8),
                           QStringLiteral("[%1.\"Liste\"] Fiyat Listesi").arg(heading), 17);
    name.bold = true;
    pageHeader.objects.push_back(name);
    // Takes the 77 mm the list's name leaves of the 277 mm width.
    TextObject date = cell(QStringLiteral("Tarih"), mm(200), 0, width - mm(200), mm(8),
                           QStringLiteral("Tarih: [Date]"), 13);
    date.hAlign = HAlign::Right;
    pageHeader.objects.push_back(date);

    Band columnHeader;
    columnHeader.type = BandType::ColumnHeader;
    columnHeader.name = QStringLiteral("ColumnHeader1");
    columnHeader.height = mm(7);
    columnHeader.everyPage = true;

    Band master;
    master.type = BandType::MasterData;
    master.name = QStringLiteral("MasterData1");
    master.height = mm(5.5);
    master.dataSet = rows;
    // Set on the band as well as on its cells, for rows whose names wrap onto further lines.
    master.stretch = true;

    for (int s = 1; s <= PriceListDefaultSlots; ++s) {
        const int left = (s - 1) * slotWidth;
        // Heading and cell are built with the same left edge and width. The quoted field name in
        // the text, not the object's name, is what marks the slot for the fitting.
        TextObject h = cell(QStringLiteral("Baslik%1").arg(s), left, 0, slotWidth, mm(7),
                            QStringLiteral("[%1.\"%2\"]").arg(heading, headingField(s)), 11);
        h.bold = true;
        h.hAlign = HAlign::Center;
        h.frame = FrameSide::All;
        columnHeader.objects.push_back(h);
        TextObject v = cell(QStringLiteral("Sutun%1").arg(s), left, 0, slotWidth, mm(5.5),
                            QStringLiteral("[%1.\"%2\"]").arg(rows, rowsField(s)), 11);
        v.hAlign = HAlign::Center;
        v.frame = FrameSide::All;
        // Given to every slot, because which ones hold prices is known only once a sheet is filled
        // in.
        v.format = QStringLiteral("#,##0.00");
        v.stretch = true;
        master.objects.push_back(v);
    }

    Band pageFooter;
    pageFooter.type = BandType::PageFooter;
    pageFooter.name = QStringLiteral("PageFooter1");
    pageFooter.height = mm(6);
    TextObject page = cell(QStringLiteral("SayfaNo"), width - mm(60), mm(1), mm(60), mm(5),
                           QStringLiteral("Sayfa [Page#] / [TotalPages#]"), 11);
    page.hAlign = HAlign::Right;
    pageFooter.objects.push_back(page);

    t.bands = {title, pageHeader, columnHeader, master, pageFooter};
    return t;
}

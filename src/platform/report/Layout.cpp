/*
 * Lays a report out: a template and its data become pages of text lines and pictures at fixed
 * positions in µm. The engine first resolves the names in the cells, then walks the master bands
 * row by row, measuring each band with its current values before placing it below the last one and
 * starting a new page when the room runs out. Measuring reads shared state (the current rows, the
 * page count, the running totals), so a band has to be measured again after a page break. Cells
 * that print the page count are written a second time once the last page is finished. Reports made
 * of several sections go through the engine twice, first to count the pages and then to number
 * them.
 */
#include "report/Layout.h"

#include "fmt/DisplayFormat.h"
#include "report/AmountWords.h"
#include "report/Error.h"
#include "report/Expression.h"
#include "report/Image.h"
#include "report/Limits.h"
#include "report/Texts.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <optional>

namespace report {

namespace {

// Text is measured at 1200 dpi, where a 13-px font is 162.5 device pixels:
// large enough that hinting does not move glyphs, and the same pixel size
// the painter uses on every device (see Render.cpp).
constexpr double umPerDot = 25400.0 / 1200.0;

// A static 1 x 1 image that lends its resolution to the text classes; 47244 dots per metre times
// 0.0254 is 1200 dpi. Font metrics taken against another device would not agree with umPerDot.
const QPaintDevice *measureDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setDotsPerMeterX(47244); // 1200 dpi
        image.setDotsPerMeterY(47244);
        return image;
    }();
    return &device;
}

// Clamped: a huge font in a hair-thin cell must not overflow an int.
int toUm(qreal dots)
{
    // One dot is about 21.17 µm, so 1200 dots give 25400 µm, one inch. The clamp comes before
    // qRound because the rounded result must fit an int.
    return qRound(std::clamp(dots * umPerDot, -1e9, 1e9));
}

// What wrap() returns. Positions are relative to the text block, without cell padding or
// alignment; place() adds those, so one result can serve several cells.
struct Wrapped
{
    struct Line
    {
        QString text;
        int start = 0;           // index of its first character in the text wrapped
        int x = 0;               // µm from the block's left edge
        int baseline = 0;        // µm from the block's top
        int width = 0;           // µm
        QList<QGlyphRun> glyphs; // in dots, from the block's top left corner
        QPointF glyphOrigin;     // dots: the start of the baseline in the glyphs' frame
    };
    std::vector<Line> lines;
    int height = 0;         // µm, without padding
    bool truncated = false; // lines below maxHeight were left out
};

// Lines past maxHeight (µm) could never be shown, so they are not made: a
// long text in a narrow cell costs no more than what fits on a page.
Wrapped wrap(const QFont &font, const QString &text, int width, bool wordWrap,
             int maxHeight = limits::maxLength, bool breakWords = true)
{
    Wrapped out;
    // Empty text gives no lines and height 0, which callers recognise by lines.empty().
    if (text.isEmpty())
        return out;
    QString s = text;
    // QTextLayout breaks lines at LineSeparator, not at a newline. The pair goes first so that
    // "\r\n" makes one break instead of two. From here on it is a single character, and
    // Line::start counts it that way.
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(u'\r', u'\n');
    s.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(s, font, measureDevice());
    QTextOption option;
    // ManualWrap still breaks at the line separators set above, so a text without word wrap keeps
    // its own line breaks.
    option.setWrapMode(!wordWrap    ? QTextOption::ManualWrap
                       : breakWords ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                    : QTextOption::WordWrap);
    layout.setTextOption(option);
    // A cell narrower than its padding gives a zero or negative width, so at least one dot is
    // used. Without word wrap the line gets a width that text does not reach in practice.
    const qreal lineWidth = wordWrap ? std::max(1.0, width / umPerDot) : 1e9;
    const qreal maxY = std::max(0, maxHeight) / umPerDot;
    layout.beginLayout();
    qreal y = 0;
    for (;;) {
        // The test looks at the top of the next line: a line that starts within maxHeight is made
        // whole even if it ends below it. With a limit of 0 the first line is therefore still
        // made.
        if (y > maxY) {
            out.truncated = true;
            break;
        }
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(0, y));
        Wrapped::Line l;
        l.text = s.mid(line.textStart(), line.textLength());
        l.start = line.textStart();
        // The line's text range takes in its separator and trailing blanks; they are cut so that
        // the glyph runs fetched below cover only what is printed.
        while (!l.text.isEmpty() &&
               (l.text.back() == QChar::LineSeparator || l.text.back().isSpace()))
            l.text.chop(1);
        l.width = toUm(line.naturalTextWidth());
        l.baseline = toUm(y + line.ascent());
        // A blank line has no glyphs but stays in the list and keeps its height, so the lines
        // after it stay in place.
        if (!l.text.isEmpty()) {
            l.glyphs = line.glyphRuns(line.textStart(), int(l.text.size()));
            l.glyphOrigin = QPointF(line.x(), y + line.ascent());
        }
        out.lines.push_back(std::move(l));
        // y stays in unrounded dots and is converted only when stored, so rounding errors do not
        // add up over a long text.
        y += line.height();
    }
    layout.endLayout();
    out.height = toUm(y);
    return out;
}

// Puts wrapped text into a cell. The baselines come out in the coordinates of rect, relative to
// the band in measure() and to the page in resolveDeferred().
PlacedText place(const TextObject &o, const TextStyle &style, const QString &text, const Wrapped &w,
                 const QRect &rect)
{
    PlacedText p;
    p.objectName = o.name;
    p.rect = rect;
    p.text = text;
    p.style = style;
    p.frame = o.frame;
    p.frameWidth = o.frameWidth;
    const int innerWidth = rect.width() - 2 * textPaddingX;
    const int innerHeight = rect.height() - 2 * textPaddingY;
    int dy = 0;
    // Text that is too high starts at the top whatever its vertical alignment, so its first lines
    // are the ones that show. Otherwise, with 5000 µm of inner height and 3000 of text, centring
    // moves it down by 1000 and bottom alignment by 2000.
    if (w.height > innerHeight || w.truncated)
        p.clipped = !w.lines.empty();
    else if (o.vAlign == VAlign::Center)
        dy = (innerHeight - w.height) / 2;
    else if (o.vAlign == VAlign::Bottom)
        dy = innerHeight - w.height;
    for (const Wrapped::Line &l : w.lines) {
        int dx = 0;
        if (o.hAlign == HAlign::Center)
            dx = (innerWidth - l.width) / 2;
        else if (o.hAlign == HAlign::Right)
            dx = innerWidth - l.width;
        // dx is negative for such a line unless it is left aligned: 12000 µm of text in 10000
        // starts 1000 to the left when centred and 2000 when right aligned.
        if (l.width > innerWidth)
            p.clipped = true;
        p.lines.push_back(
            {l.text,
             QPoint(rect.x() + textPaddingX + dx, rect.y() + textPaddingY + dy + l.baseline),
             l.glyphs, l.glyphOrigin});
    }
    return p;
}

} // namespace

QString dateText(const QDate &date, const QLocale &locale)
{
    // The regional order and separators, with two-digit days and months and
    // a four-digit year, so that "3.01.2027" never stands beside "10.01.2027".
    static const QRegularExpression parts(QStringLiteral("d+|M+|y+"));
    QString format = locale.dateFormat(QLocale::ShortFormat);
    QString out;
    qsizetype at = 0;
    // Each run of d, M or y is replaced and the text between runs is kept, so "M/d/yy" becomes
    // "MM/dd/yyyy". Day and month runs longer than two letters stand for names and stay as they
    // are.
    for (const QRegularExpressionMatch &m : parts.globalMatch(format)) {
        out += format.mid(at, m.capturedStart() - at);
        const QChar c = m.captured().front();
        out += c == u'y'                 ? QStringLiteral("yyyy")
               : m.captured().size() > 2 ? m.captured()
                                         : QString(2, c);
        at = m.capturedEnd();
    }
    out += format.mid(at);
    return locale.toString(date, out);
}

namespace {

struct Fitted
{
    TextStyle style;
    Wrapped wrapped;
    bool elided = false;
};

// Empty text has no lines and height 0 and so always fits. A truncated result is refused outright,
// since its height does not cover the lines left out.
bool fitsIn(const Wrapped &w, int innerWidth, int innerHeight)
{
    if (w.truncated || w.height > innerHeight)
        return false;
    return std::all_of(w.lines.cbegin(), w.lines.cend(),
                       [innerWidth](const Wrapped::Line &l) { return l.width <= innerWidth; });
}

// The largest size from the object's own down to the smallest allowed at
// which the text fits the cell; past that the lines that fit, the last one
// ending in an ellipsis.
Fitted fitText(const TextObject &o, TextStyle style, const QString &text)
{
    // Padding may use up the whole cell. The width then stays at 1 and the height at 0, so the
    // divisions and limits below still work.
    const int innerWidth = std::max(1, o.rect.width() - 2 * textPaddingX);
    const int innerHeight = std::max(0, o.rect.height() - 2 * textPaddingY);
    const int smallest = smallestFitSize(o);
    Fitted f;
    // smallestFitSize() is never above the object's own size, so the loop runs at least once and
    // f.style is set. The height limit passed to wrap() is just past the cell, which keeps the
    // tries that fail cheap.
    for (int px = o.fontSize; px >= smallest; --px) {
        style.pixelSize = px;
        f.style = style;
        // A word broken in two does not count as fitting.
        f.wrapped = wrap(style.font(), text, innerWidth, o.wordWrap, innerHeight + 1, false);
        if (fitsIn(f.wrapped, innerWidth, innerHeight))
            return f;
    }
    const QFont font = f.style.font();
    // No size fits, so f.style now holds the smallest one. The text is wrapped again with words
    // allowed to break and without the cell's height limit, to learn where each line starts.
    Wrapped all = wrap(font, text, innerWidth, o.wordWrap);
    if (all.lines.empty())
        return f;
    // The average line height decides how many lines to keep: five lines in 20000 µm are 4000
    // each, so a cell 9000 high keeps two. At least one line is kept even when none fits.
    const int lineHeight = std::max(1, all.height / int(all.lines.size()));
    const std::size_t kept =
        std::clamp<std::size_t>(std::size_t(innerHeight / lineHeight), 1, all.lines.size());
    QString shown;
    // Lines before the last kept one are joined with explicit breaks so that they wrap at the same
    // places again; everything after them is squeezed into one elided line.
    for (std::size_t i = 0; i + 1 < kept; ++i)
        shown += all.lines[i].text + u'\n';
    QString rest = text;
    // Each line break becomes one space, "\r\n" included, as wrap() also turns it into one
    // character. Otherwise the start index used below would point to the wrong place.
    rest.replace(QLatin1String("\r\n"), QLatin1String(" "));
    rest.replace(u'\r', u' ').replace(u'\n', u' ');
    rest = rest.mid(all.lines[kept - 1].start);
    const QFontMetricsF metrics(font, measureDevice());
    shown += metrics.elidedText(rest, Qt::ElideRight, innerWidth / umPerDot);
    f.wrapped = wrap(font, shown, innerWidth, o.wordWrap);
    f.elided = true;
    return f;
}

// Goes by the stored type and not by the content: a string of digits is no number here and is
// printed as it stands, without the display format.
bool isNumber(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

QString valueTextWith(const QVariant &value, const fmt::DisplayFormat *format,
                      const QLocale &locale)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (isNumber(value)) {
        double d = value.toDouble();
        if (d == 0)
            d = 0; // no "-0"
        if (format && !format->isEmpty())
            return format->format(d, locale);
        // The shortest form prints just enough digits to read back as the same double, so 0.1
        // gives one decimal instead of a long tail.
        if (value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Float)
            return locale.toString(d, 'f', QLocale::FloatingPointShortest);
        // Read again as an integer rather than printed from d, because a double cannot hold every
        // whole number above 2^53 exactly.
        return locale.toString(value.toLongLong());
    }
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return dateText(value.toDate(), locale);
    case QMetaType::QTime:
        return locale.toString(value.toTime(), QLocale::LongFormat);
    case QMetaType::QDateTime:
        return locale.toString(value.toDateTime(), QLocale::ShortFormat);
    default:
        return value.toString();
    }
}

// --- the engine --------------------------------------------------------------

struct Resolved
{
    // What a segment's names refer to. Null for segments that read no data, and for an aggregate
    // written without a data set.
    db::DataSet *dataSet = nullptr;
    int field = -1;
    // Index into Engine::m_aggregates, or -1 for anything but SUM and COUNT.
    int aggregate = -1;
};

// A template object with everything that does not change from row to row worked out once. It
// points into the template. For an image object parsed and refs stay empty, so it evaluates to an
// empty text.
struct CompiledObject
{
    const TextObject *object = nullptr;
    TextStyle style;
    QFont font; // one instance, so that its font engines are looked up once
    ParsedText parsed;
    std::vector<Resolved> refs; // one per segment
    std::optional<fmt::DisplayFormat> format;
    bool usesTotalPages = false;
    QImage image; // image objects, read once per layout
};

// What a wrapped text depends on: cells of one style and width share it.
struct WrapKey
{
    QString text;
    TextStyle style;
    int width = 0;
    bool wordWrap = true;
    bool operator==(const WrapKey &) const = default;
};

// May use only parts that operator== compares; otherwise equal keys could hash differently and the
// cache would miss them.
size_t qHash(const WrapKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.text, k.style.family, k.style.pixelSize, k.style.bold, k.style.italic,
                      k.style.underline, k.width, k.wordWrap);
}

// dataSet stays null for bands other than master data, and for a master band that names none,
// which is printed once.
struct CompiledBand
{
    const Band *band = nullptr;
    db::DataSet *dataSet = nullptr; // master data
    std::vector<CompiledObject> objects;
};

// One running total, shared by the cells that ask for the same kind, band, data set and field. It
// holds only rows already placed; the row in progress is added by aggregateValue() for display.
struct Aggregate
{
    Segment::Kind kind = Segment::Kind::Sum;
    int band = -1; // index into Engine::m_bands
    db::DataSet *dataSet = nullptr;
    int field = -1;
    double sum = 0;
    qint64 count = 0;
};

// A band measured for its current values but not yet on a page. It is moved into put(), or thrown
// away and measured again when the band goes to another page.
struct BandInstance
{
    int height = 0;
    std::vector<PlacedText> items; // band origin at (0, 0)
    struct Deferred
    {
        // Index into items; clip() has to renumber it when it drops items.
        int item;
        const CompiledObject *object;
        std::vector<QString> pieces; // TotalPages pieces left empty
    };
    std::vector<Deferred> deferred;
};

// Good for a single run(): the document is moved out at the end and the counters are not reset. It
// keeps references to the template, bindings and options, which must outlive it.
class Engine
{
public:
    Engine(const Template &t, const DataBindings &bindings, const LayoutOptions &options)
        : m_template(t)
        , m_bindings(bindings)
        , m_options(options)
    {
        // A page given in the options replaces the template's own; the printable area is taken
        // from whichever was chosen.
        m_doc.page = options.page ? *options.page : t.page;
        m_content = m_doc.page.contentRect();
    }

    Document run()
    {
        compile();
        startPage();
        // Column headers are placed once, ahead of the first row of whichever master band has one,
        // and not again for later master bands.
        bool columnHeaderPending = true;
        for (int b = 0; b < int(m_bands.size()); ++b) {
            CompiledBand &cb = m_bands[std::size_t(b)];
            if (cb.band->type != BandType::MasterData)
                continue;
            // A master band without a data set prints once; one whose data set is not active
            // prints no rows.
            const int rows = !cb.dataSet              ? 1
                             : cb.dataSet->isActive() ? cb.dataSet->recordCount()
                                                      : 0;
            for (int r = 0; r < rows; ++r) {
                // The entry stays after the loop, so footers and later bands that read this data
                // set see its last row.
                if (cb.dataSet)
                    m_row[cb.dataSet] = r;
                m_line = r + 1;
                m_pendingBand = b;
                // Measured before the column headers are placed, because they need the height of
                // the first row to stay on the same page with it.
                BandInstance row = measure(cb);
                if (columnHeaderPending) {
                    placeColumnHeaders(row.height);
                    columnHeaderPending = false;
                    m_rowsStarted = true;
                }
                placeBody(cb, std::move(row));
                // Comes after placing, so a page footer written while this row moves to the next
                // page does not include it. m_row must still point to this row.
                count(b);
                m_pendingBand = -1;
            }
        }
        // Without any rows the column headers are still printed, with no row height to keep room
        // for.
        if (columnHeaderPending)
            placeColumnHeaders(0);
        for (const CompiledBand &cb : m_bands) {
            if (cb.band->type == BandType::Footer)
                placeBody(cb, measure(cb));
        }
        finishPage();
        // Has to follow finishPage(): the last page's footers may print the page count too and add
        // their own entries.
        resolveDeferred();
        return std::move(m_doc);
    }

private:
    // --- compiling: every name is checked before anything is laid out
    void compile()
    {
        checkLimits(m_template);
        checkLimits(m_doc.page);
        // All bands are listed before any text is resolved, because a title may sum over a band
        // that stands further down. m_bands must not grow after this loop: deferred items later
        // hold pointers to the objects inside it.
        for (const Band &band : m_template.bands) {
            CompiledBand cb;
            cb.band = &band;
            if (band.type == BandType::MasterData && !band.dataSet.isEmpty()) {
                cb.dataSet = m_bindings.find(band.dataSet);
                if (!cb.dataSet)
                    throw Error(texts().unknownBandDataSet.arg(band.name, band.dataSet));
            }
            m_bands.push_back(std::move(cb));
        }
        for (CompiledBand &cb : m_bands) {
            for (const TextObject &o : cb.band->objects) {
                CompiledObject co;
                co.object = &o;
                co.style = TextStyle::of(o);
                co.font = co.style.font();
                if (o.isImage()) {
                    QString error;
                    // An object without any picture gives a null image and no error, so it is laid
                    // out empty; only a picture that cannot be used stops the report.
                    co.image = objectImage(o, m_template.folder, &error);
                    if (!error.isEmpty())
                        throw Error(error);
                    cb.objects.push_back(std::move(co));
                    continue;
                }
                co.parsed = parseText(o.text, o.name);
                if (!o.format.isEmpty())
                    co.format = fmt::DisplayFormat(o.format);
                // refs has to keep exactly one entry per segment, literals included, since
                // evaluate() walks both with the same index.
                for (const Segment &s : co.parsed.segments)
                    co.refs.push_back(resolve(s, o));
                co.usesTotalPages = co.parsed.uses(Segment::Kind::TotalPages);
                cb.objects.push_back(std::move(co));
            }
        }
    }

    // Turns a segment's names into pointers and indexes, or throws an error naming the object.
    // Segments other than fields and aggregates come back with the defaults.
    Resolved resolve(const Segment &s, const TextObject &o)
    {
        Resolved r;
        if (s.kind != Segment::Kind::Field && s.kind != Segment::Kind::Sum &&
            s.kind != Segment::Kind::Count)
            return r;
        if (!s.dataSet.isEmpty()) {
            r.dataSet = m_bindings.find(s.dataSet);
            if (!r.dataSet)
                throw Error(texts().unknownDataSet.arg(o.name, s.dataSet));
            r.field = r.dataSet->fieldIndex(s.field);
            if (r.field < 0)
                throw Error(texts().unknownField.arg(o.name, s.dataSet, s.field));
        }
        if (s.kind == Segment::Kind::Field)
            return r;
        const int band = findMasterBand(s.band);
        if (band < 0)
            throw Error(texts().unknownBand.arg(o.name, s.band));
        // An equal aggregate is reused, so a total printed in several cells is added up once per
        // row.
        for (int i = 0; i < int(m_aggregates.size()); ++i) {
            const Aggregate &a = m_aggregates[std::size_t(i)];
            if (a.kind == s.kind && a.band == band && a.dataSet == r.dataSet &&
                a.field == r.field) {
                r.aggregate = i;
                return r;
            }
        }
        Aggregate a;
        a.kind = s.kind;
        a.band = band;
        a.dataSet = r.dataSet;
        a.field = r.field;
        m_aggregates.push_back(a);
        r.aggregate = int(m_aggregates.size()) - 1;
        return r;
    }

    // A named band is the first master band of that name, in any case. Without a name the answer
    // is clear only with a single master band; with none or several the result is -1, which
    // resolve() reports as an error.
    int findMasterBand(const QString &name) const
    {
        int found = -1;
        int masters = 0;
        for (int i = 0; i < int(m_bands.size()); ++i) {
            const Band &b = *m_bands[std::size_t(i)].band;
            if (b.type != BandType::MasterData)
                continue;
            ++masters;
            if (name.isEmpty())
                found = i;
            else if (name.compare(b.name, Qt::CaseInsensitive) == 0)
                return i;
        }
        return name.isEmpty() && masters == 1 ? found : -1;
    }

    // --- evaluating
    QVariant fieldValue(db::DataSet *dataSet, int field) const
    {
        // With no current row, or one past the end, the value is an invalid QVariant, which is
        // printed as empty text.
        const int row = currentRow(dataSet);
        if (row < 0 || row >= dataSet->recordCount())
            return QVariant();
        return dataSet->value(row, field);
    }

    int currentRow(db::DataSet *dataSet) const
    {
        // A data set whose band has not started, or that drives no band, is read at its first row,
        // so a title can show its fields. -1 means it has no rows.
        const auto it = m_row.constFind(dataSet);
        if (it != m_row.constEnd())
            return *it;
        return dataSet->recordCount() > 0 ? 0 : -1;
    }

    static void addTo(Aggregate &a, const QVariant &value, double *sum, qint64 *count)
    {
        *count += 1;
        // COUNT takes every row, whether its value is null or not. SUM passes over nulls and
        // values that do not convert to a number.
        if (a.kind == Segment::Kind::Sum && value.isValid() && !value.isNull()) {
            bool ok = false;
            const double d = value.toDouble(&ok);
            if (ok)
                *sum += d;
        }
    }

    QVariant aggregateValue(int index) const
    {
        // Works on a copy, so measuring a row twice does not add it twice. With 30 counted so far
        // and a row of 5 in progress this gives 35, while the stored sum stays 30 until count()
        // runs.
        Aggregate a = m_aggregates[std::size_t(index)];
        // A row being laid out counts in its own band's running total.
        if (a.band == m_pendingBand)
            addTo(a, a.dataSet ? fieldValue(a.dataSet, a.field) : QVariant(), &a.sum, &a.count);
        if (a.kind == Segment::Kind::Count)
            return QVariant(qlonglong(a.count));
        return QVariant(a.sum);
    }

    // Called once for each row, after it is placed; a second call would add the row again.
    void count(int band)
    {
        for (Aggregate &a : m_aggregates) {
            if (a.band == band)
                addTo(a, a.dataSet ? fieldValue(a.dataSet, a.field) : QVariant(), &a.sum, &a.count);
        }
    }

    static QString valueText(const Segment &s, const QVariant &value,
                             const fmt::DisplayFormat *format, const QLocale &locale)
    {
        if (!s.inWords)
            return valueTextWith(value, format, locale);
        // ok stays false for a null value, so it prints nothing rather than zero in words. The
        // display format plays no part in this branch.
        bool ok = false;
        const double d = value.isNull() ? 0 : value.toDouble(&ok);
        return ok ? amountInWords(d) : QString();
    }

    std::vector<QString> evaluate(const CompiledObject &co) const
    {
        std::vector<QString> pieces;
        pieces.reserve(co.parsed.segments.size());
        const fmt::DisplayFormat *format = co.format ? &*co.format : nullptr;
        const QLocale &locale = m_options.locale;
        for (std::size_t i = 0; i < co.parsed.segments.size(); ++i) {
            const Segment &s = co.parsed.segments[i];
            const Resolved &r = co.refs[i];
            switch (s.kind) {
            case Segment::Kind::Literal:
                pieces.push_back(s.text);
                break;
            case Segment::Kind::Field:
                pieces.push_back(valueText(s, fieldValue(r.dataSet, r.field), format, locale));
                break;
            case Segment::Kind::Sum:
            case Segment::Kind::Count:
                pieces.push_back(valueText(s, aggregateValue(r.aggregate), format, locale));
                break;
            case Segment::Kind::Page:
                // The page being filled is already in m_doc: with firstPage 5, the third page
                // gives 5 - 1 + 3 = 7.
                pieces.push_back(locale.toString(m_options.firstPage - 1 + m_doc.pageCount()));
                break;
            case Segment::Kind::Line:
                // Starts again at 1 in each master band. It is 0 before the first row and keeps
                // the last row's number in the bands that follow.
                pieces.push_back(locale.toString(m_line));
                break;
            case Segment::Kind::TotalPages:
                // An empty piece holds the place, so that pieces and segments keep the same
                // indexes until compose() fills in the count.
                pieces.emplace_back();
                break;
            case Segment::Kind::Date:
                pieces.push_back(dateText(m_options.now.date(), locale));
                break;
            case Segment::Kind::Time:
                pieces.push_back(locale.toString(m_options.now.time(), QLocale::LongFormat));
                break;
            }
        }
        return pieces;
    }

    // Values as printed are cut at the length a template's text may have.
    QString compose(const CompiledObject &co, const std::vector<QString> &pieces,
                    int totalPages) const
    {
        QString text;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            // The count is taken from the argument and not from the piece, so the same pieces can
            // be composed with a provisional number now and the final one later.
            if (co.parsed.segments[i].kind == Segment::Kind::TotalPages)
                text += m_options.locale.toString(totalPages);
            else
                text += QStringView(pieces[i]).left(limits::maxTextLength - text.size());
            if (text.size() >= limits::maxTextLength)
                break;
        }
        return text;
    }

    const Wrapped &wrapCached(const CompiledObject &co, const QString &text) const
    {
        const TextObject &o = *co.object;
        WrapKey key{text, co.style, o.rect.width(), o.wordWrap};
        auto it = m_wrapped.constFind(key);
        if (it == m_wrapped.constEnd()) {
            // The whole cache is emptied at 4096 entries. The reference returned is therefore good
            // only until the next call; callers copy it or use it at once.
            if (m_wrapped.size() >= 4096)
                m_wrapped.clear();
            // The height limit is not part of the key because the content area stays the same
            // throughout one layout.
            it = m_wrapped.insert(std::move(key),
                                  wrap(co.font, text, o.rect.width() - 2 * textPaddingX, o.wordWrap,
                                       m_content.height()));
        }
        return *it;
    }

    // --- measuring: a band's cells with their text, stretched as asked
    BandInstance measure(const CompiledBand &cb) const
    {
        const Band &band = *cb.band;
        const std::size_t n = cb.objects.size();
        std::vector<std::vector<QString>> pieces(n);
        std::vector<QString> text(n);
        std::vector<Wrapped> wrapped(n);
        std::vector<TextStyle> styles(n);
        std::vector<char> elided(n, 0);
        // Height each cell's text asks for, padding included. It stays 0 for shrink-to-fit cells
        // and for cells without text, so these do not push the band higher.
        std::vector<int> need(n, 0);
        BandInstance inst;
        inst.height = band.height;
        for (std::size_t i = 0; i < n; ++i) {
            const CompiledObject &co = cb.objects[i];
            const TextObject &o = *co.object;
            pieces[i] = evaluate(co);
            // Until the count is known, assume the pages so far.
            text[i] = compose(co, pieces[i], m_options.firstPage - 1 + m_doc.pageCount());
            styles[i] = co.style;
            if (o.shrinkToFit && !o.isImage()) {
                // Fits its own cell: the band does not grow for it.
                Fitted f = fitText(o, co.style, text[i]);
                styles[i] = f.style;
                wrapped[i] = std::move(f.wrapped);
                elided[i] = f.elided;
            } else {
                wrapped[i] = wrapCached(co, text[i]);
                if (!wrapped[i].lines.empty())
                    need[i] = wrapped[i].height + 2 * textPaddingY;
            }
            if (band.stretch) {
                // The space below the cell is kept when it grows. In a band 10000 high, a cell at
                // 2000 with height 5000 leaves a gap of 3000; text needing 9000 makes the band
                // 2000 + 9000 + 3000 = 14000.
                const int gap = std::max(0, band.height - (o.rect.y() + o.rect.height()));
                inst.height =
                    std::max(inst.height, o.rect.y() + std::max(o.rect.height(), need[i]) + gap);
            }
        }
        const int delta = inst.height - band.height;
        for (std::size_t i = 0; i < n; ++i) {
            const CompiledObject &co = cb.objects[i];
            const TextObject &o = *co.object;
            QRect rect = o.rect;
            // Cells marked to stretch grow by as much as the band did: in a band grown from 10000
            // to 14000, one of 5000 becomes 9000. The others grow only as far as their own text
            // needs.
            if (band.stretch)
                rect.setHeight(o.stretch ? o.rect.height() + delta
                                         : std::max(o.rect.height(), need[i]));
            inst.items.push_back(place(o, styles[i], text[i], wrapped[i], rect));
            if (elided[i]) {
                inst.items.back().elided = true;
                inst.items.back().clipped = false;
            }
            if (o.isImage()) {
                inst.items.back().image = co.image;
                inst.items.back().keepAspect = o.keepAspect;
            }
            if (co.usesTotalPages)
                inst.deferred.push_back({int(inst.items.size()) - 1, &co, std::move(pieces[i])});
        }
        return inst;
    }

    // Cuts a measured band to height. Text is not wrapped or aligned again: baselines stay where
    // they were, and cells that reach past the edge are shortened and marked clipped.
    static void clip(BandInstance &inst, int height)
    {
        inst.height = std::max(0, height);
        std::vector<PlacedText> kept;
        std::vector<int> newIndex(inst.items.size(), -1);
        for (std::size_t i = 0; i < inst.items.size(); ++i) {
            PlacedText &p = inst.items[i];
            // Cells that start at or below the cut are dropped. One without height is kept, as it
            // has nothing to cut off.
            if (p.rect.y() >= inst.height && p.rect.height() > 0)
                continue;
            if (p.rect.y() + p.rect.height() > inst.height) {
                p.rect.setHeight(std::max(0, inst.height - p.rect.y()));
                p.clipped = true;
            }
            // With items 0, 1 and 2 and the middle one dropped, item 2 becomes 1. Deferred entries
            // follow these new numbers, and those of dropped items go too.
            newIndex[i] = int(kept.size());
            kept.push_back(std::move(p));
        }
        inst.items = std::move(kept);
        std::vector<BandInstance::Deferred> deferred;
        for (BandInstance::Deferred &d : inst.deferred) {
            if (newIndex[std::size_t(d.item)] >= 0) {
                d.item = newIndex[std::size_t(d.item)];
                deferred.push_back(std::move(d));
            }
        }
        inst.deferred = std::move(deferred);
    }

    // --- placing
    int available() const { return m_bodyBottom - m_y; }

    // Moves the band onto the last page at m_y. It does not check the room, so callers cut the
    // band first. Rectangles and baselines both move; the glyph data is relative to its own origin
    // and stays.
    void put(BandInstance &&inst)
    {
        Page &page = m_doc.pages.back();
        const QPoint offset(m_content.x(), m_y);
        // Taken before the items are appended, so that first + d.item is the item's index on the
        // page.
        const int first = int(page.items.size());
        for (PlacedText &p : inst.items) {
            p.rect.translate(offset);
            for (TextLine &l : p.lines)
                l.baseline += offset;
            page.items.push_back(std::move(p));
        }
        for (BandInstance::Deferred &d : inst.deferred)
            m_deferred.push_back(
                {m_doc.pageCount() - 1, first + d.item, d.object, std::move(d.pieces)});
        m_y += inst.height;
    }

    // A band that does not fit moves to a new page once; on a page where
    // nothing came before it there is no more room to be had, so it is cut.
    void placeBody(const CompiledBand &cb, BandInstance inst)
    {
        if (inst.height > available()) {
            if (!m_pageFresh) {
                // The headers are repeated only for rows, and only once the column headers have
                // been placed the first time. The band is then measured again because the page
                // number and the totals may have changed.
                newPage(m_rowsStarted && cb.band->type == BandType::MasterData);
                inst = measure(cb);
            }
            // True also when the band has just moved: the new page's headers may leave less room
            // than it needs. It is cut then, and not moved again, which keeps an oversized band
            // from adding pages without end.
            if (inst.height > available())
                clip(inst, available());
        }
        put(std::move(inst));
        m_pageFresh = false;
    }

    void placeColumnHeaders(int firstRowHeight)
    {
        std::vector<std::pair<const CompiledBand *, BandInstance>> headers;
        // Sums all column headers and the first row, so that they move to the next page together
        // or not at all.
        int height = firstRowHeight;
        for (const CompiledBand &cb : m_bands) {
            if (cb.band->type == BandType::ColumnHeader) {
                headers.emplace_back(&cb, measure(cb));
                height += headers.back().second.height;
            }
        }
        if (headers.empty())
            return;
        // Kept with the first row.
        if (height > available() && !m_pageFresh) {
            // Called without repeating headers, since the same headers are placed just below and
            // would otherwise appear twice.
            newPage();
            for (auto &[cb, inst] : headers)
                inst = measure(*cb);
        }
        for (auto &[cb, inst] : headers) {
            if (inst.height > available())
                clip(inst, available());
            put(std::move(inst));
        }
        m_pageFresh = false;
    }

    void startPage()
    {
        m_doc.pages.emplace_back();
        m_y = m_content.y();
        // Page footers count with their template height, even if their text would stretch them;
        // finishPage() cuts them to the same height.
        int reserve = 0;
        for (const CompiledBand &cb : m_bands) {
            if (cb.band->type == BandType::PageFooter)
                reserve += cb.band->height;
        }
        m_bodyBottom = m_content.y() + std::max(0, m_content.height() - reserve);
        // Page headers alone do not clear this flag. Otherwise a band too high for any page would
        // be moved on once more, leaving a page with nothing but headers.
        m_pageFresh = true;
        // Counts the pages of this layout and not the printed number, so a section numbered from
        // page 3 still gets its title.
        if (m_doc.pageCount() == 1) {
            for (const CompiledBand &cb : m_bands) {
                if (cb.band->type != BandType::ReportTitle)
                    continue;
                placeWhole(cb);
            }
        }
        for (const CompiledBand &cb : m_bands) {
            if (cb.band->type != BandType::PageHeader)
                continue;
            BandInstance inst = measure(cb);
            if (inst.height > available())
                clip(inst, available());
            put(std::move(inst));
        }
    }

    // Footers go to the bottom of the page however little is above them. They are measured here,
    // at the end, so their totals cover the rows placed so far.
    void finishPage()
    {
        m_y = m_bodyBottom;
        const int bottom = m_content.y() + m_content.height();
        for (const CompiledBand &cb : m_bands) {
            if (cb.band->type != BandType::PageFooter)
                continue;
            BandInstance inst = measure(cb);
            // Keeps each footer to the height startPage() set aside for it, and within the content
            // area when the footers together are higher than the page.
            clip(inst, std::min(cb.band->height, bottom - m_y));
            put(std::move(inst));
        }
    }

    // A row that moves on counts on neither the page it leaves nor in the
    // headers of the page it comes to.
    void newPage(bool repeatHeaders = false)
    {
        // While m_pendingBand is -1 no aggregate matches it, so the waiting row is left out of the
        // footers and headers. It is put back afterwards because the caller measures that row
        // again.
        const int pending = std::exchange(m_pendingBand, -1);
        finishPage();
        startPage();
        if (repeatHeaders)
            placeRepeatedHeaders();
        m_pendingBand = pending;
    }

    void placeRepeatedHeaders()
    {
        for (const CompiledBand &cb : m_bands) {
            if (cb.band->type != BandType::ColumnHeader || !cb.band->everyPage)
                continue;
            placeWhole(cb);
        }
    }

    // A band placed where it is, cut to the room left.
    void placeWhole(const CompiledBand &cb)
    {
        // For titles and repeated headers, which must stay on the page they belong to: unlike
        // placeBody() this never starts a page. Calling newPage() here could recurse, as
        // startPage() and newPage() lead here.
        BandInstance inst = measure(cb);
        if (inst.height > available())
            clip(inst, available());
        put(std::move(inst));
        m_pageFresh = false;
    }

    // Fills in the page count without moving anything: cells keep the rectangles they were given,
    // so a longer number can be clipped but cannot change the number of pages.
    void resolveDeferred()
    {
        const int total =
            m_options.totalPages.value_or(m_options.firstPage - 1 + m_doc.pageCount());
        for (const DeferredItem &d : m_deferred) {
            PlacedText &p = m_doc.pages[std::size_t(d.page)].items[std::size_t(d.item)];
            const TextObject &o = *d.object->object;
            const QString text = compose(*d.object, d.pieces, total);
            // place() builds the item afresh and knows nothing of a cut made by clip(), so the
            // earlier mark has to be carried over.
            const bool wasClipped = p.clipped;
            if (o.shrinkToFit) {
                // Fitted again from the object's full size, because the final count may have more
                // digits than the provisional one, or fewer.
                const Fitted f = fitText(o, d.object->style, text);
                p = place(o, f.style, text, f.wrapped, p.rect);
                p.elided = f.elided;
                if (f.elided)
                    p.clipped = false;
            } else {
                p = place(o, d.object->style, text, wrapCached(*d.object, text), p.rect);
            }
            p.clipped = p.clipped || wasClipped;
        }
    }

    struct DeferredItem
    {
        // Index into m_doc.pages, from 0. Indexes are used because both lists keep growing, which
        // may move their elements in memory.
        int page;
        int item;
        const CompiledObject *object;
        std::vector<QString> pieces;
    };

    const Template &m_template;
    const DataBindings &m_bindings;
    const LayoutOptions &m_options;
    Document m_doc;
    QRect m_content;
    std::vector<CompiledBand> m_bands;
    std::vector<Aggregate> m_aggregates;
    std::vector<DeferredItem> m_deferred;
    // Current row of each data set that drives a band. A missing entry means its band has not
    // started.
    QHash<const db::DataSet *, int> m_row;
    // Texts wrapped so far: literal cells and repeated values (sizes,
    // quantities) are shaped once. Bounded, so that a long report of
    // different values does not keep them all.
    mutable QHash<WrapKey, Wrapped> m_wrapped;
    int m_line = 0;
    // Index of the band whose row is measured but not yet counted, or -1.
    int m_pendingBand = -1;
    int m_y = 0;
    // Where the reserved footer area begins; body bands must end above it.
    int m_bodyBottom = 0;
    bool m_pageFresh = true;
    bool m_rowsStarted = false; // the column headers are placed, rows follow
};

} // namespace

TextStyle TextStyle::of(const TextObject &o)
{
    TextStyle s;
    s.family = o.fontFamily;
    s.pixelSize = o.fontSize;
    s.bold = o.bold;
    s.italic = o.italic;
    s.underline = o.underline;
    return s;
}

QFont TextStyle::font() const
{
    QFont f(family);
    // Set in points so that the device's resolution scales it: 13 px is 9.75 pt, which at 1200 dpi
    // makes 162.5 dots.
    f.setPointSizeF(pixelSize * 72.0 / 96.0);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    return f;
}

// In page order, and within a page in the order placed. The pointers reach into the document and
// are good only while its pages are neither changed nor destroyed.
std::vector<const PlacedText *> Document::items() const
{
    std::vector<const PlacedText *> out;
    for (const Page &p : pages) {
        for (const PlacedText &t : p.items)
            out.push_back(&t);
    }
    return out;
}

Document layoutReport(const Template &t, const DataBindings &bindings, const LayoutOptions &options)
{
    return Engine(t, bindings, options).run();
}

Document layoutSections(const std::vector<Section> &sections, const LayoutOptions &options)
{
    // Laid out once to count the pages, then again numbered through.
    std::vector<int> counts;
    int total = 0;
    for (const Section &s : sections) {
        // The first pass numbers each section on its own. A total passed in by the caller is
        // dropped, as the real one is not known yet.
        LayoutOptions first = options;
        first.firstPage = 1;
        first.totalPages.reset();
        counts.push_back(layoutReport(s.t, s.bindings, first).pageCount());
        total += counts.back();
    }
    Document out;
    int before = 0;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        LayoutOptions numbered = options;
        // Sections of 2 and 3 pages give a total of 5; the second one starts with before = 2 and
        // so prints page 3 of 5.
        numbered.firstPage = before + 1;
        numbered.totalPages = total;
        Document doc = layoutReport(sections[i].t, sections[i].bindings, numbered);
        // The result has a single page setup, the first section's; with no sections it keeps the
        // default.
        if (i == 0)
            out.page = doc.page;
        before += doc.pageCount();
        for (Page &p : doc.pages)
            out.pages.push_back(std::move(p));
    }
    return out;
}

// Lays out one text outside any report. rect may differ from the object's own and sets the
// wrapping width; shrinking to fit is not applied here.
PlacedText layoutText(const TextObject &o, const QString &text, const QRect &rect)
{
    const TextStyle style = TextStyle::of(o);
    return place(o, style, text,
                 wrap(style.font(), text, rect.width() - 2 * textPaddingX, o.wordWrap), rect);
}

// Six tenths of the font size rounded up, but not under 6: 20 gives 12, 13 gives 8 and 8 gives 6.
// A font already smaller than 6 keeps its size.
int smallestFitSize(const TextObject &o)
{
    return std::min(o.fontSize, std::max(6, (o.fontSize * 6 + 9) / 10));
}

// Adds the same padding as measure() does, so the result is the height at which a cell of this
// width shows its text whole. Empty text needs none.
int textHeight(const TextObject &o, const QString &text, int width)
{
    const Wrapped w = wrap(TextStyle::of(o).font(), text, width - 2 * textPaddingX, o.wordWrap);
    return w.lines.empty() ? 0 : w.height + 2 * textPaddingY;
}

// Width of the longest line with only the text's own breaks. The 0 passed as width has no effect
// when word wrap is off. Empty text still gives the padding.
int textWidth(const TextObject &o, const QString &text)
{
    const Wrapped w = wrap(TextStyle::of(o).font(), text, 0, false);
    int width = 0;
    for (const Wrapped::Line &l : w.lines)
        width = std::max(width, l.width);
    return width + 2 * textPaddingX;
}

// Prints a single value as a report cell would. An empty format falls back to the locale's plain
// notation.
QString valueText(const QVariant &value, const QString &format, const QLocale &locale)
{
    const fmt::DisplayFormat f(format);
    return valueTextWith(value, &f, locale);
}

} // namespace report

/*
 * Refuses templates and page settings whose sizes, counts or text lengths fall outside the limits,
 * before the layout calculates with them. The template check starts with the page, goes band by
 * band through the objects and compares the totals last; the first breach ends it with an Error.
 * No value is clipped or corrected. A separate helper builds a small quotation in memory and sends
 * a template through reading and layout with fixed locale and time.
 */
#include "report/Limits.h"

#include "db/MemTable.h"
#include "report/Error.h"
#include "report/TemplateFile.h"
#include "report/Texts.h"

namespace report {

namespace {

// Whole millimetres for the error messages, written the Turkish way whatever the system's locale:
// 297000 µm gives "297".
QString mmText(int um)
{
    return QLocale(QLocale::Turkish).toString(um / 1000.0, 'f', 0);
}

// Both ends belong to the range, so a value exactly at a limit passes.
bool inRange(int v, int lo, int hi)
{
    return v >= lo && v <= hi;
}

// Offsets may be negative, down to -maxLength, but width and height may not. Zero is accepted for
// both.
void checkObject(const TextObject &o)
{
    const Texts &tx = texts();
    const QRect &r = o.rect;
    if (!inRange(r.x(), -limits::maxLength, limits::maxLength) ||
        !inRange(r.y(), -limits::maxLength, limits::maxLength) ||
        !inRange(r.width(), 0, limits::maxLength) || !inRange(r.height(), 0, limits::maxLength))
        throw Error(tx.objectTooLarge.arg(o.name, mmText(limits::maxLength)));
    if (!inRange(o.frameWidth, 0, limits::maxFrameWidth))
        throw Error(tx.frameTooWide.arg(o.name, mmText(limits::maxFrameWidth)));
    if (!inRange(o.fontSize, limits::minFontSize, limits::maxFontSize))
        throw Error(tx.fontSizeOutOfRange.arg(o.name, QString::number(o.fontSize))
                        .arg(limits::minFontSize)
                        .arg(limits::maxFontSize));
    if (o.format.size() > limits::maxFormatLength)
        throw Error(tx.formatTooLong.arg(o.name).arg(o.format.size()).arg(limits::maxFormatLength));
    if (o.text.size() > limits::maxTextLength)
        throw Error(tx.textTooLong.arg(o.name).arg(o.text.size()).arg(limits::maxTextLength));
    if (o.fontFamily.size() > limits::maxFormatLength)
        throw Error(tx.fontNameTooLong.arg(o.name));
    // The limit is in bytes but the message shows it in units of 1048576: 8388608 / 1048576 = 8.
    if (o.imageData.size() > limits::maxImageBytes)
        throw Error(tx.imageFileTooLarge.arg(o.name).arg(limits::maxImageBytes / 1048576));
    if (o.imageFile.size() > limits::maxTextLength)
        throw Error(tx.imageFileNameTooLong.arg(o.name));
}

} // namespace

void checkLimits(const PageSettings &page)
{
    const Texts &tx = texts();
    const QSize paper = page.paperSize();
    if (!inRange(paper.width(), limits::minPaperSide, limits::maxPaperSide) ||
        !inRange(paper.height(), limits::minPaperSide, limits::maxPaperSide))
        throw Error(tx.paperOutOfRange.arg(mmText(paper.width()), mmText(paper.height()),
                                           mmText(limits::minPaperSide),
                                           mmText(limits::maxPaperSide)));
    // Each margin is checked on its own first, since a negative one would enlarge the content area
    // and slip past the test of what is left.
    const int margins[] = {page.marginLeft, page.marginTop, page.marginRight, page.marginBottom};
    bool marginsFit = true;
    for (int m : margins)
        marginsFit = marginsFit && inRange(m, 0, limits::maxPaperSide);
    // In 64 bits: four margins near the limit must not wrap around.
    const qint64 width = qint64(paper.width()) - page.marginLeft - page.marginRight;
    const qint64 height = qint64(paper.height()) - page.marginTop - page.marginBottom;
    // On paper 210 mm wide, margins of 100 and 105 mm are each in range but leave 5 mm, under the
    // 10 mm minimum, so the page is refused.
    if (!marginsFit || width < limits::minContentSide || height < limits::minContentSide)
        throw Error(tx.marginsTooLarge.arg(mmText(paper.width()), mmText(paper.height()),
                                           mmText(limits::minContentSide)));
}

void checkLimits(const Template &t)
{
    const Texts &tx = texts();
    checkLimits(t.page);
    if (t.bands.size() > std::size_t(limits::maxBands))
        throw Error(tx.tooManyBands.arg(limits::maxBands));
    qint64 objects = 0;
    qint64 text = 0;
    for (const Band &band : t.bands) {
        if (!inRange(band.height, 0, limits::maxLength))
            throw Error(tx.bandTooHigh.arg(band.name, mmText(limits::maxLength)));
        // Each text is held to its own limit before it is added to the sum. Five texts of 4500
        // characters pass one by one, yet their 22500 together exceed the 20000 allowed for the
        // template.
        for (const TextObject &o : band.objects) {
            checkObject(o);
            text += o.text.size();
        }
        objects += qint64(band.objects.size());
    }
    if (objects > limits::maxObjects)
        throw Error(tx.tooManyObjects.arg(limits::maxObjects));
    if (text > limits::maxTemplateText)
        throw Error(tx.templateTextTooLong.arg(text).arg(limits::maxTemplateText));
}

// The MemTable lives only as long as this call; the Document returned holds its own texts and
// positions. With lines at zero or below, the table stays empty.
Document layoutSampleQuotation(const QByteArray &templateXml, int lines)
{
    const Template t = readTemplate(templateXml);
    db::MemTable data;
    data.addField(QStringLiteral("Ebat"), db::FieldKind::Text, 50);
    data.addField(QStringLiteral("SatisFiyat"), db::FieldKind::Double);
    data.addField(QStringLiteral("Miktar"), db::FieldKind::Double);
    data.addField(QStringLiteral("NetTutar"), db::FieldKind::Double);
    data.open();
    // The values follow from the row number, so results can be foretold: row 2 is "40x40x2 Profil"
    // at 102, quantity 2, total 204.
    for (int i = 1; i <= lines; ++i) {
        data.append();
        data.fieldByName(u"Ebat").setValue(QStringLiteral("40x40x%1 Profil").arg(i));
        data.fieldByName(u"SatisFiyat").setValue(100.0 + i);
        data.fieldByName(u"Miktar").setValue(double(i));
        data.fieldByName(u"NetTutar").setValue((100.0 + i) * i);
        data.post();
    }
    DataBindings bindings;
    bindings.bind(QStringLiteral("dbTeklif"), &data);
    LayoutOptions options;
    // The defaults would take the system's locale and the current time; fixed values keep
    // formatted numbers and dates the same on every run.
    options.locale = QLocale(QLocale::Turkish, QLocale::Turkey);
    options.now = QDateTime(QDate(2026, 1, 2), QTime(10, 20, 30));
    return layoutReport(t, bindings, options);
}

} // namespace report

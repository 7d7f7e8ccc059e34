/*
 * Converts report templates to and from XML: a root element holding an optional page, then bands
 * with their text and image cells. Reader goes through the stream once, filling structs that start
 * with their defaults; a failure is kept as the stream reader's error, which readTemplate turns
 * into an Error with line and column. The write functions leave out many values equal to the
 * default, so both directions rest on the initialisers in Template.h, and changing one changes
 * what existing files mean. Loading and saving wrap these two conversions with file handling.
 */
#include "report/TemplateFile.h"

#include "report/Error.h"
#include "report/Texts.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>

namespace report {

namespace {

const QString kReport = QStringLiteral("report");
const QString kPage = QStringLiteral("page");
const QString kBand = QStringLiteral("band");
const QString kText = QStringLiteral("text");
const QString kImage = QStringLiteral("image");

// --- enum names ------------------------------------------------------------

template<typename E> struct EnumName
{
    // One entry of a name table. The same table serves nameOf when writing and valueOf when
    // reading, so a new enumerator needs a single entry.
    E value;
    const char *name;
};

const EnumName<HAlign> hAlignNames[] = {
    {HAlign::Left, "Left"}, {HAlign::Center, "Center"}, {HAlign::Right, "Right"}};
const EnumName<VAlign> vAlignNames[] = {
    {VAlign::Top, "Top"}, {VAlign::Center, "Center"}, {VAlign::Bottom, "Bottom"}};
const EnumName<Paper> paperNames[] = {{Paper::A3, "A3"},       {Paper::A4, "A4"},
                                      {Paper::A5, "A5"},       {Paper::A6, "A6"},
                                      {Paper::B5, "B5"},       {Paper::Letter, "Letter"},
                                      {Paper::Legal, "Legal"}, {Paper::Custom, "Custom"}};
const EnumName<Orientation> orientationNames[] = {{Orientation::Portrait, "Portrait"},
                                                  {Orientation::Landscape, "Landscape"}};
// None and All have no entry: frameName and readFrame deal with All themselves, and no side at all
// is the empty string. The order here is the order in which sides are written.
const EnumName<FrameSide> sideNames[] = {{FrameSide::Left, "Left"},
                                         {FrameSide::Top, "Top"},
                                         {FrameSide::Right, "Right"},
                                         {FrameSide::Bottom, "Bottom"}};

// A value without an entry gives a null string. Written to a file it would be an empty attribute,
// which readEnum rejects, so each table must cover its whole enum.
template<typename E, std::size_t N> QString nameOf(const EnumName<E> (&names)[N], E value)
{
    for (const auto &n : names) {
        if (n.value == value)
            return QLatin1String(n.name);
    }
    return QString();
}

// Case is ignored. Without a match *value stays as it was, so a caller's default survives.
template<typename E, std::size_t N>
bool valueOf(const EnumName<E> (&names)[N], QStringView text, E *value)
{
    for (const auto &n : names) {
        if (text.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) {
            *value = n.value;
            return true;
        }
    }
    return false;
}

// Gives the form readFrame takes apart again: Left and Right (1 + 4) become "Left Right", and all
// four sides become "All".
QString frameName(FrameSides sides)
{
    if (sides == FrameSides(FrameSide::All))
        return QStringLiteral("All");
    QStringList parts;
    for (const auto &n : sideNames) {
        if (sides.testFlag(n.value))
            parts << QLatin1String(n.name);
    }
    return parts.join(u' ');
}

// --- numbers ---------------------------------------------------------------

QString mmText(int um)
{
    // Three decimals hold whole micrometres exactly, so mm() gets the same integer back. 12500
    // becomes "12.500" and then "12.5"; 10000 becomes "10.", and the point goes too. Zeros before
    // the point are never reached, so 100000 stays "100".
    QString s = QString::number(um / 1000.0, 'f', 3);
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

QString boolText(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

// The characters XML 1.0 can carry, even as references: below 0x20 just tab, line feed and
// carriage return, and neither surrogates nor U+FFFE and U+FFFF.
bool isXmlChar(char32_t c)
{
    if (c < 0x20)
        return c == 0x09 || c == 0x0A || c == 0x0D;
    return (c < 0xD800 || c > 0xDFFF) && c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

bool isXmlText(const QString &s)
{
    // Code points are needed here because a valid surrogate pair is one character beyond U+FFFF,
    // while each half alone would fail isXmlChar.
    const auto ucs4 = s.toUcs4();
    for (const char32_t c : ucs4) {
        if (!isXmlChar(c))
            return false;
    }
    // toUcs4 turns a lone surrogate into U+FFFD; catch those here.
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 >= s.size() || !s.at(i + 1).isLowSurrogate())
                return false;
            // Steps over the low half just checked; otherwise the next round would take it for a
            // lone one.
            ++i;
        } else if (c.isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

// Throws with the name of the object, so the user can find the cell to correct. writeTemplate
// hands out its bytes only at the end, so a throw in the middle leaves nothing half written with
// the caller.
void checkText(const QString &value, const QString &objectName)
{
    if (!isXmlText(value))
        throw Error(texts().invalidCharacter.arg(objectName));
}

// --- reading ---------------------------------------------------------------

class Reader
{
public:
    explicit Reader(const QByteArray &xml)
        : m_xml(xml)
    {}

    // After a failure the template returned is only partly filled, so the caller must look at
    // xml().hasError() before using it.
    Template read()
    {
        Template t;
        if (!m_xml.readNextStartElement() || m_xml.name() != kReport) {
            // Broken or empty XML already has the parser's own error and keeps it; this message is
            // for well-formed XML with another root.
            if (!m_xml.hasError())
                m_xml.raiseError(texts().notATemplate);
            return t;
        }
        readReport(&t);
        // readReport stops at the root's end tag. Reading on to the end makes the parser notice a
        // second root or stray text and raise its error.
        if (!m_xml.hasError()) {
            // Nothing but comments and blanks may follow the root.
            while (!m_xml.atEnd() && !m_xml.hasError())
                m_xml.readNext();
        }
        return t;
    }

    const QXmlStreamReader &xml() const { return m_xml; }

private:
    // The first error wins, since later ones are mostly consequences of it. Returning false lets
    // callers report and leave in one statement.
    bool fail(const QString &message)
    {
        if (!m_xml.hasError())
            m_xml.raiseError(message);
        return false;
    }

    // An unknown attribute stops the load; if it were ignored, the next save would drop it. A new
    // attribute therefore has to be added to the element's list as well as to its read and write
    // functions.
    bool checkAttributes(const QStringList &allowed)
    {
        for (const QXmlStreamAttribute &a : m_xml.attributes()) {
            if (!allowed.contains(a.name().toString()))
                return fail(
                    texts().unknownAttribute.arg(m_xml.name().toString(), a.name().toString()));
        }
        return true;
    }

    // An absent attribute and an empty one both give an empty view; has() tells them apart.
    // Attributes belong to the current start element, so they must be read before the reader moves
    // on to text or children.
    QStringView attr(const QString &name) const { return m_xml.attributes().value(name); }
    bool has(const QString &name) const { return m_xml.attributes().hasAttribute(name); }

    // An absent attribute counts as success and leaves *out at its default, as in the other read
    // functions for single values. "12.5" gives 12500.
    bool readMm(const QString &name, int *out, bool allowNegative = false)
    {
        if (!has(name))
            return true;
        bool ok = false;
        const double v = attr(name).toDouble(&ok);
        if (!ok || !std::isfinite(v) || std::abs(v) > 100000.0 || (!allowNegative && v < 0))
            return fail(texts().badValue.arg(name, attr(name).toString()));
        *out = mm(v);
        return true;
    }

    bool readInt(const QString &name, int *out, int min, int max)
    {
        if (!has(name))
            return true;
        bool ok = false;
        const int v = attr(name).toInt(&ok);
        if (!ok || v < min || v > max)
            return fail(texts().badValue.arg(name, attr(name).toString()));
        *out = v;
        return true;
    }

    // Unlike the enum names these are compared with case: "True" is an error.
    bool readBool(const QString &name, bool *out)
    {
        if (!has(name))
            return true;
        const QStringView v = attr(name);
        if (v == u"true" || v == u"1")
            *out = true;
        else if (v == u"false" || v == u"0")
            *out = false;
        else
            return fail(texts().badValue.arg(name, v.toString()));
        return true;
    }

    template<typename E, std::size_t N>
    bool readEnum(const QString &name, const EnumName<E> (&names)[N], E *out)
    {
        if (!has(name))
            return true;
        if (!valueOf(names, attr(name), out))
            return fail(texts().badValue.arg(name, attr(name).toString()));
        return true;
    }

    // Sides are names separated by blanks, collected in a local so that *out changes only when the
    // whole list is valid. "Left Bottom" gives 1 | 8 = 9, an empty value gives no sides, and names
    // beside "All" add nothing.
    bool readFrame(const QString &name, FrameSides *out)
    {
        if (!has(name))
            return true;
        FrameSides sides;
        const QStringView value = attr(name);
        for (const QStringView part : value.split(u' ', Qt::SkipEmptyParts)) {
            FrameSide side;
            if (part.compare(u"All", Qt::CaseInsensitive) == 0)
                sides = FrameSide::All;
            else if (valueOf(sideNames, part, &side))
                sides |= side;
            else
                return fail(texts().badValue.arg(name, value.toString()));
        }
        *out = sides;
        return true;
    }

    // Returns nothing because every early exit has left an error in m_xml, which read() and
    // readTemplate check.
    void readReport(Template *t)
    {
        if (!checkAttributes({QStringLiteral("version")}))
            return;
        // A file without a version is read as the current one.
        int version = templateFileVersion;
        if (!readInt(QStringLiteral("version"), &version, 1, 1000000))
            return;
        // Checked before any element is read, so that a newer file is reported by its version and
        // not by the first element unknown here.
        if (version > templateFileVersion) {
            fail(texts().unsupportedVersion.arg(version));
            return;
        }
        bool pageSeen = false;
        while (m_xml.readNextStartElement()) {
            // The page may come once and only before the first band. A second or late one falls
            // through to the last branch and is reported as unexpected.
            if (m_xml.name() == kPage && !pageSeen && t->bands.empty()) {
                pageSeen = true;
                if (!readPage(&t->page))
                    return;
            } else if (m_xml.name() == kBand) {
                Band band;
                if (!readBand(&band))
                    return;
                // Bands stay in file order; nothing is sorted by type here.
                t->bands.push_back(std::move(band));
            } else {
                fail(texts().unexpectedElement.arg(m_xml.name().toString()));
                return;
            }
        }
    }

    bool readPage(PageSettings *page)
    {
        if (!checkAttributes({"paper", "width", "height", "orientation", "marginLeft", "marginTop",
                              "marginRight", "marginBottom"}))
            return false;
        // Starts from the current size, so a file giving just the width keeps the default height
        // of 297 mm.
        int w = page->customSize.width();
        int h = page->customSize.height();
        if (!readEnum(QStringLiteral("paper"), paperNames, &page->paper) ||
            !readMm(QStringLiteral("width"), &w) || !readMm(QStringLiteral("height"), &h) ||
            !readEnum(QStringLiteral("orientation"), orientationNames, &page->orientation) ||
            !readMm(QStringLiteral("marginLeft"), &page->marginLeft) ||
            !readMm(QStringLiteral("marginTop"), &page->marginTop) ||
            !readMm(QStringLiteral("marginRight"), &page->marginRight) ||
            !readMm(QStringLiteral("marginBottom"), &page->marginBottom))
            return false;
        page->customSize = QSize(w, h);
        // The page has no children. When none is found this call has also consumed the end tag,
        // which lets the loop in readReport go on with the next sibling.
        if (m_xml.readNextStartElement())
            return fail(texts().unexpectedElement.arg(m_xml.name().toString()));
        // readNextStartElement returns false for a syntax error as well as for the end tag, so the
        // two have to be told apart here.
        return !m_xml.hasError();
    }

    bool readBand(Band *band)
    {
        if (!checkAttributes({"type", "name", "height", "dataSet", "stretch", "everyPage"}))
            return false;
        // The type is the one attribute a band cannot do without. A missing name is read as empty,
        // and a missing height keeps the default of 10 mm.
        if (!has(QStringLiteral("type")))
            return fail(texts().badValue.arg(QStringLiteral("type"), QString()));
        const QStringView type = attr(QStringLiteral("type"));
        bool known = false;
        for (BandType bt : allBandTypes()) {
            if (type.compare(bandTypeKey(bt), Qt::CaseInsensitive) == 0) {
                band->type = bt;
                known = true;
            }
        }
        if (!known)
            return fail(texts().badValue.arg(QStringLiteral("type"), type.toString()));
        band->name = attr(QStringLiteral("name")).toString();
        band->dataSet = attr(QStringLiteral("dataSet")).toString();
        if (!readMm(QStringLiteral("height"), &band->height) ||
            !readBool(QStringLiteral("stretch"), &band->stretch) ||
            !readBool(QStringLiteral("everyPage"), &band->everyPage))
            return false;
        while (m_xml.readNextStartElement()) {
            // A fresh object for each element, so that no value of the previous cell stands in for
            // an absent attribute.
            TextObject object;
            if (m_xml.name() == kText) {
                if (!readText(&object))
                    return false;
            } else if (m_xml.name() == kImage) {
                if (!readImage(&object))
                    return false;
            } else {
                return fail(texts().unexpectedElement.arg(m_xml.name().toString()));
            }
            band->objects.push_back(std::move(object));
        }
        return !m_xml.hasError();
    }

    // Positions may be negative, sizes may not. Absent values are 0, which is why writeGeometry
    // can leave out a left or top of 0.
    bool readGeometry(TextObject *o)
    {
        int left = 0, top = 0, width = 0, height = 0;
        if (!readMm(QStringLiteral("left"), &left, true) ||
            !readMm(QStringLiteral("top"), &top, true) ||
            !readMm(QStringLiteral("width"), &width) || !readMm(QStringLiteral("height"), &height))
            return false;
        o->rect = QRect(left, top, width, height);
        return true;
    }

    // <image name=… file="logo.png" keepAspect="false">base64 of the picture</image>
    bool readImage(TextObject *o)
    {
        if (!checkAttributes({"name", "left", "top", "width", "height", "frame", "frameWidth",
                              "stretch", "file", "keepAspect"}))
            return false;
        o->kind = ObjectKind::Image;
        o->name = attr(QStringLiteral("name")).toString();
        o->imageFile = attr(QStringLiteral("file")).toString();
        if (!readGeometry(o) || !readFrame(QStringLiteral("frame"), &o->frame) ||
            !readMm(QStringLiteral("frameWidth"), &o->frameWidth) ||
            !readBool(QStringLiteral("stretch"), &o->stretch) ||
            !readBool(QStringLiteral("keepAspect"), &o->keepAspect))
            return false;
        // Consumes everything up to the image's end tag and fails on a child element. It has to
        // come after the attributes have been read.
        const QString data = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_xml.hasError())
            return false;
        // Line breaks and blanks inside the data are allowed, nothing else.
        QByteArray compact;
        compact.reserve(data.size());
        for (const QChar c : data) {
            // Refused before the narrowing below, which keeps only the low byte: U+0141 would
            // become 0x41, a valid "A".
            if (c.unicode() > 0x7f)
                return fail(texts().badImageData.arg(o->name));
            if (!c.isSpace())
                compact += char(c.unicode());
        }
        // Without the abort flag stray characters would be skipped and a damaged picture accepted.
        // No data at all decodes to empty bytes, which is the normal case for an image that names
        // a file.
        const auto decoded = QByteArray::fromBase64Encoding(
            compact, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return fail(texts().badImageData.arg(o->name));
        o->imageData = *decoded;
        return true;
    }

    bool readText(TextObject *o)
    {
        if (!checkAttributes({"name", "left", "top", "width", "height", "font", "fontSize", "bold",
                              "italic", "underline", "hAlign", "vAlign", "frame", "frameWidth",
                              "wordWrap", "format", "stretch", "shrink"}))
            return false;
        int left = 0, top = 0, width = 0, height = 0;
        o->name = attr(QStringLiteral("name")).toString();
        // Tested because an absent font must keep the default family, while the name and format
        // are empty by default and need no test.
        if (has(QStringLiteral("font")))
            o->fontFamily = attr(QStringLiteral("font")).toString();
        o->format = attr(QStringLiteral("format")).toString();
        // The chain stops at the first bad value, so the error names that attribute. Font sizes
        // from 1 to 1000 are accepted.
        if (!readMm(QStringLiteral("left"), &left, true) ||
            !readMm(QStringLiteral("top"), &top, true) ||
            !readMm(QStringLiteral("width"), &width) ||
            !readMm(QStringLiteral("height"), &height) ||
            !readInt(QStringLiteral("fontSize"), &o->fontSize, 1, 1000) ||
            !readBool(QStringLiteral("bold"), &o->bold) ||
            !readBool(QStringLiteral("italic"), &o->italic) ||
            !readBool(QStringLiteral("underline"), &o->underline) ||
            !readEnum(QStringLiteral("hAlign"), hAlignNames, &o->hAlign) ||
            !readEnum(QStringLiteral("vAlign"), vAlignNames, &o->vAlign) ||
            !readFrame(QStringLiteral("frame"), &o->frame) ||
            !readMm(QStringLiteral("frameWidth"), &o->frameWidth) ||
            !readBool(QStringLiteral("wordWrap"), &o->wordWrap) ||
            !readBool(QStringLiteral("stretch"), &o->stretch) ||
            !readBool(QStringLiteral("shrink"), &o->shrinkToFit))
            return false;
        o->rect = QRect(left, top, width, height);
        // The text is kept with its blanks and line breaks, and a child element inside it is an
        // error.
        o->text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        return !m_xml.hasError();
    }

    // Holds the position and the error state that all read functions share, so a Reader serves for
    // one pass over one document.
    QXmlStreamReader m_xml;
};

// --- writing ---------------------------------------------------------------

void writeGeometry(QXmlStreamWriter &w, const TextObject &o)
{
    // Attributes can be added only directly after the start element, so callers run this before
    // writing any text or data.
    w.writeAttribute(QStringLiteral("name"), o.name);
    if (o.rect.x() != 0)
        w.writeAttribute(QStringLiteral("left"), mmText(o.rect.x()));
    if (o.rect.y() != 0)
        w.writeAttribute(QStringLiteral("top"), mmText(o.rect.y()));
    w.writeAttribute(QStringLiteral("width"), mmText(o.rect.width()));
    w.writeAttribute(QStringLiteral("height"), mmText(o.rect.height()));
}

void writeText(QXmlStreamWriter &w, const TextObject &o)
{
    // A default object to compare with. Reader starts from the same defaults, so whatever is left
    // out reads back unchanged.
    const TextObject d;
    checkText(o.name, o.name);
    checkText(o.text, o.name);
    checkText(o.fontFamily, o.name);
    checkText(o.format, o.name);
    w.writeStartElement(kText);
    writeGeometry(w, o);
    if (o.fontFamily != d.fontFamily)
        w.writeAttribute(QStringLiteral("font"), o.fontFamily);
    if (o.fontSize != d.fontSize)
        w.writeAttribute(QStringLiteral("fontSize"), QString::number(o.fontSize));
    if (o.bold)
        w.writeAttribute(QStringLiteral("bold"), boolText(true));
    if (o.italic)
        w.writeAttribute(QStringLiteral("italic"), boolText(true));
    if (o.underline)
        w.writeAttribute(QStringLiteral("underline"), boolText(true));
    if (o.hAlign != d.hAlign)
        w.writeAttribute(QStringLiteral("hAlign"), nameOf(hAlignNames, o.hAlign));
    if (o.vAlign != d.vAlign)
        w.writeAttribute(QStringLiteral("vAlign"), nameOf(vAlignNames, o.vAlign));
    if (o.frame != d.frame)
        w.writeAttribute(QStringLiteral("frame"), frameName(o.frame));
    if (o.frameWidth != d.frameWidth)
        w.writeAttribute(QStringLiteral("frameWidth"), mmText(o.frameWidth));
    // Word wrap is on by default, so the attribute appears only as "false", the reverse of bold
    // and the other switches that start off.
    if (o.wordWrap != d.wordWrap)
        w.writeAttribute(QStringLiteral("wordWrap"), boolText(o.wordWrap));
    if (!o.format.isEmpty())
        w.writeAttribute(QStringLiteral("format"), o.format);
    if (o.stretch)
        w.writeAttribute(QStringLiteral("stretch"), boolText(true));
    if (o.shrinkToFit)
        w.writeAttribute(QStringLiteral("shrink"), boolText(true));
    if (!o.text.isEmpty())
        w.writeCharacters(o.text);
    w.writeEndElement();
}

void writeImage(QXmlStreamWriter &w, const TextObject &o)
{
    const TextObject d;
    checkText(o.name, o.name);
    checkText(o.imageFile, o.name);
    w.writeStartElement(kImage);
    writeGeometry(w, o);
    if (o.frame != d.frame)
        w.writeAttribute(QStringLiteral("frame"), frameName(o.frame));
    if (o.frameWidth != d.frameWidth)
        w.writeAttribute(QStringLiteral("frameWidth"), mmText(o.frameWidth));
    if (o.stretch)
        w.writeAttribute(QStringLiteral("stretch"), boolText(true));
    // The file name and the embedded bytes are independent; when both are set, both are written.
    if (!o.imageFile.isEmpty())
        w.writeAttribute(QStringLiteral("file"), o.imageFile);
    if (o.keepAspect != d.keepAspect)
        w.writeAttribute(QStringLiteral("keepAspect"), boolText(o.keepAspect));
    if (!o.imageData.isEmpty()) {
        // In lines of 76, as mail and editors like them.
        const QByteArray base64 = o.imageData.toBase64();
        QString text;
        // 150 bytes make 200 characters, written in lines of 76, 76 and 48. The line breaks are
        // harmless because readImage removes blanks before decoding.
        for (qsizetype i = 0; i < base64.size(); i += 76)
            text += QLatin1Char('\n') + QString::fromLatin1(base64.mid(i, 76));
        w.writeCharacters(text + QLatin1Char('\n'));
    }
    w.writeEndElement();
}

void writeBand(QXmlStreamWriter &w, const Band &b)
{
    checkText(b.name, b.name);
    checkText(b.dataSet, b.name);
    w.writeStartElement(kBand);
    // Type, name and height are written even when they equal the defaults; readBand fails without
    // the type.
    w.writeAttribute(QStringLiteral("type"), bandTypeKey(b.type));
    w.writeAttribute(QStringLiteral("name"), b.name);
    w.writeAttribute(QStringLiteral("height"), mmText(b.height));
    if (!b.dataSet.isEmpty())
        w.writeAttribute(QStringLiteral("dataSet"), b.dataSet);
    if (b.stretch)
        w.writeAttribute(QStringLiteral("stretch"), boolText(true));
    if (b.everyPage)
        w.writeAttribute(QStringLiteral("everyPage"), boolText(true));
    // Cells are written in their stored order, which comparing templates also depends on.
    for (const TextObject &o : b.objects) {
        if (o.isImage())
            writeImage(w, o);
        else
            writeText(w, o);
    }
    w.writeEndElement();
}

void writePage(QXmlStreamWriter &w, const PageSettings &p)
{
    const PageSettings d;
    w.writeStartElement(kPage);
    if (p.paper != d.paper)
        w.writeAttribute(QStringLiteral("paper"), nameOf(paperNames, p.paper));
    // The size goes into the file for custom paper only. With any other paper customSize is not
    // kept and reads back as 210 by 297 mm.
    if (p.paper == Paper::Custom) {
        w.writeAttribute(QStringLiteral("width"), mmText(p.customSize.width()));
        w.writeAttribute(QStringLiteral("height"), mmText(p.customSize.height()));
    }
    if (p.orientation != d.orientation)
        w.writeAttribute(QStringLiteral("orientation"), nameOf(orientationNames, p.orientation));
    if (p.marginLeft != d.marginLeft)
        w.writeAttribute(QStringLiteral("marginLeft"), mmText(p.marginLeft));
    if (p.marginTop != d.marginTop)
        w.writeAttribute(QStringLiteral("marginTop"), mmText(p.marginTop));
    if (p.marginRight != d.marginRight)
        w.writeAttribute(QStringLiteral("marginRight"), mmText(p.marginRight));
    if (p.marginBottom != d.marginBottom)
        w.writeAttribute(QStringLiteral("marginBottom"), mmText(p.marginBottom));
    w.writeEndElement();
}

} // namespace

// fileName is used for the message alone; nothing is opened here. The folder stays empty, so a
// caller with relative image files has to set it, as loadTemplateFile does.
Template readTemplate(const QByteArray &xml, const QString &fileName)
{
    Reader reader(xml);
    Template t = reader.read();
    if (reader.xml().hasError()) {
        // Columns counted from 1, as editors show them.
        const int line = int(reader.xml().lineNumber());
        const int column = int(reader.xml().columnNumber()) + 1;
        throw Error(texts().readError.arg(fileName, reader.xml().errorString(),
                                          QString::number(line), QString::number(column)),
                    line, column);
    }
    return t;
}

QByteArray writeTemplate(const Template &t)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter w(&buffer);
    // The line breaks and indents this adds lie between elements, where readNextStartElement skips
    // them.
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    w.writeStartDocument();
    w.writeStartElement(kReport);
    w.writeAttribute(QStringLiteral("version"), QString::number(templateFileVersion));
    writePage(w, t.page);
    for (const Band &b : t.bands)
        writeBand(w, b);
    w.writeEndElement();
    w.writeEndDocument();
    // checkText has already named the object for characters it rejects. An error from the writer
    // itself belongs to no known object, so the name is empty.
    if (w.hasError())
        throw Error(texts().invalidCharacter.arg(QString()));
    return out;
}

bool loadTemplateFile(const QString &path, Template *out)
{
    *out = Template();
    QFile file(path);
    // Returns with the template already reset, so after a missing file, as after a throw, the
    // caller holds an empty template.
    if (!file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly))
        throw Error(texts().openError.arg(QDir::toNativeSeparators(path), file.errorString()));
    *out = readTemplate(file.readAll(), QDir::toNativeSeparators(path));
    // Must follow the assignment above, which replaces the whole template and its folder. The path
    // is absolute, so a later change of the working directory does not move the images.
    out->folder = QFileInfo(path).absolutePath();
    return true;
}

void saveTemplateFile(const QString &path, const Template &t)
{
    // Built completely before the file is opened, so a text that cannot be written throws with the
    // old file untouched.
    const QByteArray data = writeTemplate(t);
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and commit() puts it in place, so a failure in any of
    // the three steps leaves the previous file as it was. The short circuit keeps an incomplete
    // write from being committed.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        // Taken first, because cancelWriting sets an error text of its own on an open file.
        const QString reason = file.errorString();
        file.cancelWriting();
        throw Error(texts().saveError.arg(QDir::toNativeSeparators(path), reason));
    }
}

// The ":/" prefix names a Qt resource built into the program, not a file on disk.
QString defaultTemplateResource()
{
    return QStringLiteral(":/report/default.fr3");
}

Template defaultTemplate()
{
    Template t;
    // The result is not looked at: a missing resource gives an empty template, a malformed one
    // throws. The folder becomes ":/report", so relative images are looked up among the resources.
    loadTemplateFile(defaultTemplateResource(), &t);
    return t;
}

} // namespace report

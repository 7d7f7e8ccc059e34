/*
 * Reads a supplier's table from .xlsx, .ods or delimited text into sheets of cells.
 * ReadSupplierFile loads the bytes, and ReadSupplierData picks the reader by how the data begins,
 * not by the file's extension. Workbooks are unpacked in memory through Workbook and parsed as XML
 * streams; all three readers store their cells through SheetBuilder, which enforces the limits on
 * position and amount. Trouble is thrown as ReadError from any depth and becomes the error text of
 * the result, so a caller gets either a file or a message.
 */
#include "work/SupplierFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <unzip.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// An unpacked part of a workbook may be larger than the file, but not
// without end: a small zip can unpack to gigabytes.
constexpr qint64 MaxPartBytes = 200LL * 1024 * 1024;
// Both limits are counts, so the last zero-based column is 16383 and the last row 1048575. They
// also stop ParseCellName before its numbers could overflow.
constexpr int MaxColumns = 16384;
constexpr int MaxRows = 1048576;

const QString NotSpreadsheet = QStringLiteral(
    "Dosya okunabilen bir hesap tablosu değil (.xlsx, .ods, .csv ya da .txt bekleniyor).");
const QString Encrypted = QStringLiteral(
    "Dosya parola ile korunuyor; tablo programında parolasız kaydedip yeniden deneyin.");
const QString TooManyCells =
    QStringLiteral("Dosyada okunamayacak kadar çok hücre var (en çok %1).");

// Carries the message shown to the user; ReadSupplierData catches it.
struct ReadError
{
    QString text;
};

// Collects cells into a sheet and keeps count of what they cost.
class SheetBuilder
{
public:
    explicit SheetBuilder(TSupplierSheet &sheet)
        : m_sheet(sheet)
    {}

    // Rows are only as long as their last stored cell and grow on demand. The cost includes the
    // padding: a first cell at B5 (row 4, column 1) adds 5 rows and 2 cells, 7 in all.
    void put(int row, int column, TSheetCell cell)
    {
        if (row < 0 || row >= MaxRows || column < 0 || column >= MaxColumns)
            throw ReadError{QStringLiteral("Dosyada tablonun sınırı dışında bir hücre var.")};
        // Comes after the range check and before any growth, so blank cells do not enlarge the
        // sheet. A formula without a value is kept.
        if (cell.isEmpty() && !cell.formula)
            return;
        if (m_sheet.rows.size() <= row) {
            m_cells += row + 1 - m_sheet.rows.size();
            // Checked before the resize, so growth over the limit is refused before memory is
            // taken for it.
            check();
            m_sheet.rows.resize(row + 1);
        }
        QList<TSheetCell> &cells = m_sheet.rows[row];
        if (cells.size() <= column) {
            m_cells += column + 1 - cells.size();
            check();
            cells.resize(column + 1);
        }
        cells[column] = std::move(cell);
    }

private:
    void check() const
    {
        if (m_cells > MaxSupplierCells)
            throw ReadError{TooManyCells.arg(MaxSupplierCells)};
    }
    // Not owned; the sheet must keep its address for as long as the builder is used.
    TSupplierSheet &m_sheet;
    // Rows and cells taken up so far in this one sheet; each builder starts again at 0.
    qint64 m_cells = 0;
};

// Row and column (zero-based) of a cell name such as "B5"; false when it is none.
bool ParseCellName(QStringView name, int &row, int &column)
{
    qsizetype i = 0;
    qint64 c = 0;
    while (i < name.size() && name[i].isLetter() && name[i].unicode() < 128) {
        // Letters count in base 26 with A as 1: AB is 1 × 26 + 2 = 28, which is returned as column
        // 27.
        c = c * 26 + (name[i].toUpper().unicode() - 'A' + 1);
        if (c > MaxColumns)
            return false;
        ++i;
    }
    // Letters and digits are both needed, so "B" or "5" alone is no cell name.
    if (i == 0 || i == name.size())
        return false;
    qint64 r = 0;
    for (; i < name.size(); ++i) {
        if (!name[i].isDigit() || name[i].unicode() >= 128)
            return false;
        r = r * 10 + (name[i].unicode() - '0');
        if (r > MaxRows)
            return false;
    }
    if (r < 1)
        return false;
    // The outputs are written only on success; a failed call leaves the caller's values alone.
    row = int(r - 1);
    column = int(c - 1);
    return true;
}

// ---------------------------------------------------------------- zip parts

// The zip is read by the system's minizip (the one libxlsxwriter loads as
// well) straight from memory.
struct MemoryStream
{
    // Belongs to the Workbook, which must outlive the stream.
    const QByteArray *data = nullptr;
    qint64 position = 0;
};

// The path is ignored, as opaque already points to the bytes. MemoryClose deletes the stream
// created here.
voidpf ZCALLBACK MemoryOpen(voidpf opaque, const void *, int mode)
{
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ)
        return nullptr;
    return new MemoryStream{static_cast<const QByteArray *>(opaque), 0};
}

uLong ZCALLBACK MemoryRead(voidpf, voidpf stream, void *buffer, uLong size)
{
    auto *s = static_cast<MemoryStream *>(stream);
    // Near the end fewer bytes are returned than asked for, and at the end none.
    const qint64 n = std::clamp<qint64>(s->data->size() - s->position, 0, qint64(size));
    std::memcpy(buffer, s->data->constData() + s->position, size_t(n));
    s->position += n;
    return uLong(n);
}

uLong ZCALLBACK MemoryWrite(voidpf, voidpf, const void *, uLong)
{
    return 0;
}

ZPOS64_T ZCALLBACK MemoryTell(voidpf, voidpf stream)
{
    return ZPOS64_T(static_cast<MemoryStream *>(stream)->position);
}

// Keeps the position between 0 and the size, which MemoryRead relies on for its pointer. A failed
// seek returns -1 and does not move.
long ZCALLBACK MemorySeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto *s = static_cast<MemoryStream *>(stream);
    qint64 base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = s->position;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = s->data->size();
    else if (origin != ZLIB_FILEFUNC_SEEK_SET)
        return -1;
    // Tested before the cast, since a huge unsigned offset would turn negative as qint64.
    if (offset > ZPOS64_T(s->data->size()))
        return -1;
    const qint64 target = base + qint64(offset);
    if (target < 0 || target > s->data->size())
        return -1;
    s->position = target;
    return 0;
}

int ZCALLBACK MemoryClose(voidpf, voidpf stream)
{
    delete static_cast<MemoryStream *>(stream);
    return 0;
}

// No error state is kept; a short read shows in the count that MemoryRead returns.
int ZCALLBACK MemoryError(voidpf, voidpf)
{
    return 0;
}

// One zip archive held in memory. open() must have succeeded before has() or part() is called.
class Workbook
{
public:
    explicit Workbook(const QByteArray &data)
        : m_data(data)
    {}
    ~Workbook()
    {
        if (m_zip)
            unzClose(m_zip);
    }
    // A copy would close the same handle a second time, and its streams would still point to the
    // first object's m_data.
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    bool open()
    {
        // The address of m_data goes along as the opaque pointer, so the bytes must stay in place
        // while the zip is open.
        zlib_filefunc64_def io{MemoryOpen, MemoryRead,  MemoryWrite, MemoryTell,
                               MemorySeek, MemoryClose, MemoryError, &m_data};
        m_zip = unzOpen2_64("", &io);
        return m_zip != nullptr;
    }

    // Besides answering, this makes the part the archive's current file, which part() builds on.
    // The 2 asks minizip to ignore case in names.
    bool has(const QString &name)
    {
        return unzLocateFile(m_zip, name.toUtf8().constData(), 2) == UNZ_OK;
    }

    // The part's bytes; nullopt when the zip lacks it.
    std::optional<QByteArray> part(const QString &name)
    {
        if (!has(name))
            return std::nullopt;
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            throw ReadError{NotSpreadsheet};
        // Bit 0 of the flags marks an entry encrypted by the zip format itself.
        if (info.flag & 1)
            throw ReadError{Encrypted};
        // The declared size allows an early refusal. The loop below counts again, because the
        // declaration need not match what is really unpacked.
        if (info.uncompressed_size > ZPOS64_T(MaxPartBytes))
            throw ReadError{TooManyCells.arg(MaxSupplierCells)};
        if (unzOpenCurrentFile(m_zip) != UNZ_OK)
            throw ReadError{NotSpreadsheet};
        QByteArray bytes;
        char chunk[65536];
        for (;;) {
            const int n = unzReadCurrentFile(m_zip, chunk, sizeof chunk);
            if (n < 0) {
                unzCloseCurrentFile(m_zip);
                throw ReadError{NotSpreadsheet};
            }
            if (n == 0)
                break;
            if (bytes.size() + n > MaxPartBytes) {
                unzCloseCurrentFile(m_zip);
                throw ReadError{TooManyCells.arg(MaxSupplierCells)};
            }
            bytes.append(chunk, n);
        }
        // A damaged part fails its checksum here.
        if (unzCloseCurrentFile(m_zip) != UNZ_OK)
            throw ReadError{NotSpreadsheet};
        return bytes;
    }

private:
    // Must live as long as m_zip; the destructor closes the archive before the members go.
    QByteArray m_data;
    unzFile m_zip = nullptr;
};

// A reader loop ends at a parse error just as it does at the end of the document. The part readers
// therefore call this after their loops; without it, a part broken off halfway would pass as
// complete.
void CheckXml(const QXmlStreamReader &xml)
{
    if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        throw ReadError{NotSpreadsheet};
    if (xml.hasError())
        throw ReadError{NotSpreadsheet};
}

// An attribute by its local name, whatever its prefix ("table:name", "r:id").
QStringView Attr(const QXmlStreamAttributes &attributes, QStringView localName)
{
    // The first match counts, and a missing attribute gives an empty view. The view does not own
    // its text, so callers convert or compare it before the reader moves on.
    for (const QXmlStreamAttribute &a : attributes) {
        if (a.name() == localName)
            return a.value();
    }
    return QStringView();
}

// ---------------------------------------------------------------------- xlsx

QStringList ReadSharedStrings(const QByteArray &xmlText)
{
    // Cells refer to these strings by index, so an empty item must add an entry too; leaving one
    // out would shift all later texts.
    QStringList strings;
    QXmlStreamReader xml(xmlText);
    QString current;
    bool inItem = false;
    // Depth inside rPh elements. They hold phonetic reading aids, whose t elements are not part of
    // the cell's text.
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"si") {
                inItem = true;
                current.clear();
            } else if (xml.name() == u"rPh") {
                ++phonetic;
            } else if (xml.name() == u"t" && inItem && phonetic == 0) {
                // An item may consist of several formatted runs, each with its own t; they are
                // joined here.
                current += xml.readElementText(QXmlStreamReader::IncludeChildElements);
            }
        } else if (xml.isEndElement()) {
            if (xml.name() == u"si") {
                strings.append(current);
                inItem = false;
                if (strings.size() > MaxSupplierCells)
                    throw ReadError{TooManyCells.arg(MaxSupplierCells)};
            } else if (xml.name() == u"rPh") {
                --phonetic;
            }
        }
    }
    CheckXml(xml);
    return strings;
}

void ReadXlsxSheet(const QByteArray &xmlText, const QStringList &shared, TSupplierSheet &sheet)
{
    SheetBuilder builder(sheet);
    QXmlStreamReader xml(xmlText);
    // Zero-based position of the last row and cell read; -1 means none yet.
    int row = -1;
    int column = -1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"row") {
            bool ok = false;
            const int r = Attr(xml.attributes(), u"r").toInt(&ok);
            // The row number is optional. With it rows may be skipped; without it the row follows
            // the previous one.
            row = ok && r >= 1 ? r - 1 : row + 1;
            column = -1;
        } else if (xml.name() == u"c") {
            const QXmlStreamAttributes attributes = xml.attributes();
            // Defaults for a cell without a reference, which stands to the right of the previous
            // one. ParseCellName overwrites both when there is a reference.
            int r = row < 0 ? 0 : row;
            int c = column + 1;
            const QString ref = Attr(attributes, u"r").toString();
            if (!ref.isEmpty() && !ParseCellName(ref, r, c))
                throw ReadError{NotSpreadsheet};
            if (row < 0)
                row = r;
            column = c;
            const QString type = Attr(attributes, u"t").toString();
            TSheetCell cell;
            QString value;
            QString inlineText;
            // Gathers the raw contents first, as their meaning depends on the type evaluated
            // below. Each child is read or skipped to its end, so that readNextStartElement stays
            // on the level of this cell.
            while (xml.readNextStartElement()) {
                if (xml.name() == u"f") {
                    // Only the presence of a formula is recorded; its text is skipped, and the
                    // stored result comes from the v element.
                    cell.formula = true;
                    xml.skipCurrentElement();
                } else if (xml.name() == u"v") {
                    value = xml.readElementText();
                } else if (xml.name() == u"is") {
                    while (xml.readNextStartElement()) {
                        if (xml.name() == u"t")
                            inlineText += xml.readElementText();
                        else if (xml.name() == u"r") {
                            // Formatted runs hold their text one level deeper; other children,
                            // such as phonetic ones, are skipped.
                            while (xml.readNextStartElement()) {
                                if (xml.name() == u"t")
                                    inlineText += xml.readElementText();
                                else
                                    xml.skipCurrentElement();
                            }
                        } else
                            xml.skipCurrentElement();
                    }
                } else {
                    xml.skipCurrentElement();
                }
            }
            // The value is an index here: with 3 the cell gets shared.at(3). If the workbook has
            // no shared strings part, the list is empty and every index is refused.
            if (type == u"s") {
                bool ok = false;
                const int index = value.toInt(&ok);
                if (!ok || index < 0 || index >= shared.size())
                    throw ReadError{NotSpreadsheet};
                cell.text = shared.at(index);
            } else if (type == u"inlineStr") {
                cell.text = inlineText;
            } else if (type == u"str" || type == u"e" || type == u"d") {
                // Text results of formulas, error values and dates stay as written and get no
                // number.
                cell.text = value;
            } else if (type == u"b") {
                cell.text = value == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            } else if (!value.isEmpty()) {
                bool ok = false;
                const double number = value.toDouble(&ok);
                if (!ok)
                    throw ReadError{NotSpreadsheet};
                // Both fields are set. The text holds the digits as stored in the file, not as the
                // sheet would format them.
                cell.number = number;
                cell.text = value;
            }
            builder.put(r, c, std::move(cell));
        } else if (xml.name() == u"mergeCell") {
            const QString ref = Attr(xml.attributes(), u"ref").toString();
            const QStringList ends = ref.split(u':');
            TMergedCells merged;
            // Both corners are needed: B2:D4 gives top 1, left 1, bottom 3, right 3.
            if (ends.size() != 2 || !ParseCellName(ends[0], merged.top, merged.left) ||
                !ParseCellName(ends[1], merged.bottom, merged.right))
                throw ReadError{NotSpreadsheet};
            if (sheet.merged.size() > MaxSupplierCells)
                throw ReadError{TooManyCells.arg(MaxSupplierCells)};
            sheet.merged.append(merged);
        }
    }
    CheckXml(xml);
}

TSupplierFile ReadXlsx(Workbook &zip)
{
    const std::optional<QByteArray> workbook = zip.part(QStringLiteral("xl/workbook.xml"));
    if (!workbook)
        throw ReadError{NotSpreadsheet};
    // Sheet names and relation ids in the workbook's order.
    QList<QPair<QString, QString>> sheets;
    {
        QXmlStreamReader xml(*workbook);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"sheet")
                sheets.append({Attr(xml.attributes(), u"name").toString(),
                               Attr(xml.attributes(), u"id").toString()});
        }
        CheckXml(xml);
    }
    QHash<QString, QString> targets;
    if (const std::optional<QByteArray> rels =
            zip.part(QStringLiteral("xl/_rels/workbook.xml.rels"))) {
        QXmlStreamReader xml(*rels);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"Relationship") {
                QString target = Attr(xml.attributes(), u"Target").toString();
                // A target with a leading slash counts from the root of the zip, any other from
                // xl/, so worksheets/sheet1.xml becomes xl/worksheets/sheet1.xml.
                target = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
                targets.insert(Attr(xml.attributes(), u"Id").toString(), target);
            }
        }
        CheckXml(xml);
    }
    QStringList shared;
    if (const std::optional<QByteArray> strings = zip.part(QStringLiteral("xl/sharedStrings.xml")))
        shared = ReadSharedStrings(*strings);

    TSupplierFile file;
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        // Without a relation for the sheet, the customary part name is tried by position, starting
        // at sheet1.xml.
        QString target = targets.value(sheets[i].second);
        if (target.isEmpty())
            target = QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1);
        const std::optional<QByteArray> part = zip.part(target);
        if (!part)
            continue; // a chart sheet or a part the workbook names but lacks
        TSupplierSheet sheet;
        sheet.name = sheets[i].first;
        ReadXlsxSheet(*part, shared, sheet);
        file.sheets.append(std::move(sheet));
    }
    if (file.sheets.isEmpty())
        throw ReadError{NotSpreadsheet};
    return file;
}

// ----------------------------------------------------------------------- ods

int RepeatOf(const QXmlStreamAttributes &attributes, QStringView name)
{
    // A missing, unreadable or smaller number counts as 1, so callers can multiply and loop
    // without a further test.
    bool ok = false;
    const int n = Attr(attributes, name).toInt(&ok);
    return ok && n >= 1 ? n : 1;
}

// The text of a cell's paragraphs, the reader at the cell's start element;
// leaves it at the cell's end element.
QString OdsCellText(QXmlStreamReader &xml)
{
    QString text;
    int paragraphs = 0;
    // Counts the open elements, beginning with the cell itself; its own end element brings the
    // count to 0 and stops the loop.
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            if (xml.name() == u"p") {
                // The line break goes between paragraphs, not after the last one.
                if (paragraphs++ > 0)
                    text += u'\n';
            } else if (xml.name() == u"s") {
                // An s element stands for a run of spaces. Its count comes from the file, so it is
                // capped before the string is built.
                const int n = std::min(RepeatOf(xml.attributes(), u"c"), 1000);
                text += QString(n, u' ');
            } else if (xml.name() == u"tab") {
                text += u'\t';
            } else if (xml.name() == u"line-break") {
                text += u'\n';
            } else if (xml.name() == u"annotation") {
                // A comment is not cell text. skipCurrentElement also consumes the end element, so
                // the depth added above must be taken back here.
                xml.skipCurrentElement();
                --depth;
            }
        } else if (xml.isEndElement()) {
            --depth;
        } else if (xml.isCharacters()) {
            text += xml.text();
        }
    }
    return text;
}

TSupplierFile ReadOds(Workbook &zip)
{
    if (const std::optional<QByteArray> manifest =
            zip.part(QStringLiteral("META-INF/manifest.xml"))) {
        // Looked at before the content, which could not be parsed as XML when encrypted; the
        // manifest itself stays readable.
        if (manifest->contains("encryption-data"))
            throw ReadError{Encrypted};
    }
    const std::optional<QByteArray> content = zip.part(QStringLiteral("content.xml"));
    if (!content)
        throw ReadError{NotSpreadsheet};
    TSupplierFile file;
    QXmlStreamReader xml(*content);
    std::unique_ptr<SheetBuilder> builder;
    TSupplierSheet *sheet = nullptr;
    int row = -1;
    int column = 0;
    int rowRepeat = 1;
    QList<QPair<int, TSheetCell>> rowCells; // the cells of the row being read
    // Filled cells of the whole file with their repeats, added up before copies are made. A cell
    // repeated over 4 columns costs 4, and 9 more copies of its row cost another 36.
    qint64 spent = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"table" && xml.namespaceUri().contains(u"table")) {
                // An append may move the sheets in memory, so the pointer and the builder are both
                // renewed right after it.
                file.sheets.append(TSupplierSheet());
                sheet = &file.sheets.last();
                sheet->name = Attr(xml.attributes(), u"name").toString();
                builder = std::make_unique<SheetBuilder>(*sheet);
                row = -1;
            } else if (sheet && xml.name() == u"table-row") {
                // Points to the first of the repeated rows until the end element moves it to the
                // last.
                ++row;
                column = 0;
                rowRepeat = RepeatOf(xml.attributes(), u"number-rows-repeated");
                rowCells.clear();
            } else if (sheet &&
                       (xml.name() == u"table-cell" || xml.name() == u"covered-table-cell")) {
                const QXmlStreamAttributes attributes = xml.attributes();
                const int repeat = RepeatOf(attributes, u"number-columns-repeated");
                TSheetCell cell;
                cell.formula = !Attr(attributes, u"formula").isEmpty();
                const QStringView type = Attr(attributes, u"value-type");
                if (type == u"float" || type == u"currency" || type == u"percentage") {
                    bool ok = false;
                    const double number = Attr(attributes, u"value").toDouble(&ok);
                    if (!ok)
                        throw ReadError{NotSpreadsheet};
                    cell.number = number;
                }
                const int spanColumns = RepeatOf(attributes, u"number-columns-spanned");
                const int spanRows = RepeatOf(attributes, u"number-rows-spanned");
                // A covered cell lies under a merge begun elsewhere, so only a table-cell opens
                // one. From row 4, column 1, a span of 3 rows and 2 columns ends at row 6, column
                // 2.
                if ((spanColumns > 1 || spanRows > 1) && xml.name() == u"table-cell") {
                    if (sheet->merged.size() > MaxSupplierCells)
                        throw ReadError{TooManyCells.arg(MaxSupplierCells)};
                    sheet->merged.append(
                        {row, column, row + spanRows - 1, column + spanColumns - 1});
                }
                // Needed for numbers as well, since this call also brings the reader to the end of
                // the cell.
                const QString text = OdsCellText(xml);
                // A number is spelled from its value, so a cell displayed as "1.250,00" gets the
                // text 1250.
                cell.text = cell.number
                                ? QString::number(*cell.number, 'g', QLocale::FloatingPointShortest)
                                : text;
                // Blank cells only move the column on; a single blank element may be repeated up
                // to the edge of the sheet.
                if (!cell.isEmpty() || cell.formula) {
                    spent += repeat;
                    if (spent > MaxSupplierCells)
                        throw ReadError{TooManyCells.arg(MaxSupplierCells)};
                    for (int k = 0; k < repeat; ++k)
                        rowCells.append({column + k, cell});
                }
                // Clamped so that long blank repeats cannot overflow. A filled cell beyond the
                // edge is refused by put.
                column = int(std::min<qint64>(qint64(column) + repeat, MaxColumns));
            }
        } else if (xml.isEndElement()) {
            if (sheet && xml.name() == u"table-row") {
                if (!rowCells.isEmpty()) {
                    // The first copy was counted cell by cell above; this adds the others before
                    // the loop makes them.
                    spent += qint64(rowCells.size()) * (rowRepeat - 1);
                    if (spent > MaxSupplierCells)
                        throw ReadError{TooManyCells.arg(MaxSupplierCells)};
                    for (int k = 0; k < rowRepeat; ++k) {
                        for (const auto &[c, cell] : std::as_const(rowCells))
                            builder->put(row + k, c, cell);
                    }
                }
                // The row already stands at the first copy, hence the minus 1. Blank repeated rows
                // cost nothing and only move it on.
                row = int(std::min<qint64>(qint64(row) + rowRepeat - 1, MaxRows));
            } else if (xml.name() == u"table" && xml.namespaceUri().contains(u"table")) {
                // Rows and cells are ignored from here until the next table starts.
                sheet = nullptr;
                builder.reset();
            }
        }
    }
    CheckXml(xml);
    if (file.sheets.isEmpty())
        throw ReadError{NotSpreadsheet};
    return file;
}

// ---------------------------------------------------------------------- text

QString DecodeText(const QByteArray &data)
{
    // A byte order mark settles the encoding and is left out of the text.
    if (data.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(data.mid(3));
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(data.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                         : QStringConverter::Utf16BE);
        return utf16(data.mid(2));
    }
    // UTF-8 goes first because it can be checked: a lone byte FE, which is ş in windows-1254, is
    // an error in UTF-8.
    QStringDecoder utf8(QStringConverter::Utf8);
    QString text = utf8(data);
    if (!utf8.hasError())
        return text;
    // Not UTF-8: a Turkish Windows program wrote it.
    QStringDecoder turkish("windows-1254");
    if (turkish.isValid())
        return turkish(data);
    // Used when Qt does not know that encoding. Latin-1 accepts every byte, but some Turkish
    // letters change, such as ş into þ.
    return QString::fromLatin1(data);
}

TSupplierFile ReadDelimited(const QByteArray &data, const QString &name)
{
    // Zero bytes point to a binary file, except in UTF-16, where ordinary letters contain them.
    if (data.contains('\0') && !data.startsWith("\xFF\xFE") && !data.startsWith("\xFE\xFF"))
        throw ReadError{NotSpreadsheet};
    const QString text = DecodeText(data);
    // The separator: ";" or tab, whichever the first lines use more, outside quotes.
    qsizetype semicolons = 0;
    // Counting stops after 50 lines, and a tie goes to the semicolon.
    qsizetype tabs = 0;
    {
        bool quoted = false;
        int lines = 0;
        for (qsizetype i = 0; i < text.size() && lines < 50; ++i) {
            const QChar ch = text[i];
            if (ch == u'"')
                quoted = !quoted;
            else if (!quoted && ch == u';')
                ++semicolons;
            else if (!quoted && ch == u'\t')
                ++tabs;
            else if (!quoted && ch == u'\n')
                ++lines;
        }
    }
    if (semicolons == 0 && tabs == 0)
        throw ReadError{QStringLiteral(
            "Metin dosyasında sütun ayracı bulunamadı: hücreler \";\" ya da sekme ile ayrılmalı.")};
    const QChar separator = tabs > semicolons ? QChar(u'\t') : QChar(u';');

    TSupplierFile file;
    file.sheets.append(TSupplierSheet());
    TSupplierSheet &sheet = file.sheets.last();
    sheet.name = name;
    SheetBuilder builder(sheet);
    int row = 0;
    int column = 0;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        // Each pass reads one cell and the separator or line break behind it. Only the text is
        // filled in; a number in such a file is not converted here.
        TSheetCell cell;
        if (text[i] == u'"') {
            ++i;
            bool closed = false;
            while (i < n) {
                if (text[i] == u'"') {
                    // Two quotes inside a quoted cell stand for one: "a""b" reads as a"b.
                    if (i + 1 < n && text[i + 1] == u'"') {
                        cell.text += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                cell.text += text[i++];
            }
            if (!closed)
                throw ReadError{QStringLiteral("%1 hücresinde tırnak kapanmıyor.")
                                    .arg(SheetCellName(row, column))};
            // Anything after the closing quote up to the separator belongs to the cell.
            while (i < n && text[i] != separator && text[i] != u'\n' && text[i] != u'\r')
                cell.text += text[i++];
        } else {
            // A quote counts as special only at the start of a cell, so the one in 5" stays an
            // ordinary character.
            while (i < n && text[i] != separator && text[i] != u'\n' && text[i] != u'\r')
                cell.text += text[i++];
        }
        // Line breaks can get into a cell only within quotes; CR LF is reduced to LF there.
        cell.text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        builder.put(row, column, std::move(cell));
        if (i >= n)
            break;
        if (text[i] == separator) {
            ++i;
            ++column;
            // Refused here, before put would report the same column as lying outside the table.
            if (column >= MaxColumns)
                throw ReadError{TooManyCells.arg(MaxSupplierCells)};
            // A separator at the very end opens one more cell, but an empty cell is not stored
            // anyway.
            if (i == n)
                break;
            continue;
        }
        // A line break: CR LF, LF or a lone CR.
        if (text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        ++i;
        // Blank lines count as well, so the rows keep their places in the table.
        ++row;
        column = 0;
    }
    return file;
}

bool IsCompoundDocument(const QByteArray &data)
{
    return data.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1"));
}

} // namespace

// Rows differ in length, so even a position inside the sheet may have no cell; it gives nullptr
// like one outside. The pointer holds only until the rows change.
const TSheetCell *TSupplierSheet::cell(int row, int column) const
{
    if (row < 0 || row >= rows.size() || column < 0 || column >= rows[row].size())
        return nullptr;
    return &rows[row][column];
}

// The longest row decides; a sheet without rows has 0 columns.
int TSupplierSheet::columnCount() const
{
    qsizetype count = 0;
    for (const QList<TSheetCell> &row : rows)
        count = std::max(count, row.size());
    return int(count);
}

QString SheetColumnName(int column)
{
    QString name;
    // The letters come out last first, in a base 26 that has no zero: column 27 starts with c = 28
    // and gives B, then c = 1 gives A, hence AB. ParseCellName goes the opposite way.
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(u'A' + (c - 1) % 26));
    return name;
}

QString SheetCellName(int row, int column)
{
    return SheetColumnName(column) + QString::number(row + 1);
}

// The name serves as the sheet name for delimited text; workbooks bring their own. The size is
// tested here too, as data can be passed in without going through ReadSupplierFile.
TSupplierFileRead ReadSupplierData(const QByteArray &data, const QString &name)
{
    TSupplierFileRead result;
    if (data.size() > MaxSupplierFileBytes) {
        result.error = QStringLiteral("Dosya çok büyük (%1 MB); en çok 50 MB okunur.")
                           .arg(data.size() / (1024 * 1024));
        return result;
    }
    try {
        if (data.trimmed().isEmpty()) {
            result.error = QStringLiteral("Dosya boş.");
            return result;
        }
        if (IsCompoundDocument(data)) {
            // An encrypted .xlsx is kept inside such a container; so is the old .xls.
            const QByteArray encryption =
                QByteArray::fromRawData("E\0n\0c\0r\0y\0p\0t\0i\0o\0n\0I\0n\0f\0o\0", 28);
            // Names in such a container are UTF-16, so the one searched for has a zero byte after
            // each letter. That is why its length of 28 is given: a plain C string would end at
            // the first zero.
            result.error =
                data.contains(encryption)
                    ? Encrypted
                    : QStringLiteral("Eski Excel biçimi (.xls) okunmuyor; dosyayı tablo "
                                     "programında .xlsx olarak kaydedip yeniden deneyin.");
            return result;
        }
        // The mark of a zip entry's header; data without it is read as delimited text.
        if (data.startsWith("PK\x03\x04")) {
            Workbook zip(data);
            if (!zip.open())
                throw ReadError{NotSpreadsheet};
            // Both formats are zip archives, so the main part they contain tells them apart.
            if (zip.has(QStringLiteral("xl/workbook.xml")))
                result.file = ReadXlsx(zip);
            else if (zip.has(QStringLiteral("content.xml")))
                result.file = ReadOds(zip);
            else
                throw ReadError{NotSpreadsheet};
            return result;
        }
        result.file = ReadDelimited(data, name);
    } catch (const ReadError &e) {
        result.file.reset();
        result.error = e.text;
    }
    return result;
}

TSupplierFileRead ReadSupplierFile(const QString &path)
{
    TSupplierFileRead result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("Dosya açılamadı: %1").arg(file.errorString());
        return result;
    }
    if (file.size() > MaxSupplierFileBytes) {
        result.error = QStringLiteral("Dosya çok büyük (%1 MB); en çok 50 MB okunur.")
                           .arg(file.size() / (1024 * 1024));
        return result;
    }
    // Asks for one byte more than allowed, so a file that has grown since the size test is still
    // refused by ReadSupplierData.
    const QByteArray data = file.read(MaxSupplierFileBytes + 1);
    return ReadSupplierData(data, QFileInfo(path).completeBaseName());
}

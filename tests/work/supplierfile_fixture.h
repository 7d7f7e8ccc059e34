/*
 * Turns small tables described in test code into the bytes of finished files, so that a reader can
 * be tested without sample files on disk. Rows of cells go to MakeXlsx or MakeOds, which take the
 * same rows and merges. MakeOds builds its XML as text and passes it through MakeZipOf to ZipPut.
 * Both routes write into a temporary directory, read the result back with ReadAll and let the
 * directory vanish on return. Those that go through a file report failure only as an empty
 * QByteArray, and calls share no state.
 */
#pragma once

// Supplier files made the way the programs a supplier uses make them: an
// .xlsx written by libxlsxwriter, an .ods zipped with QuaZip, text files in
// the encodings and separators found in the wild.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QVariant>

#include <xlsxwriter.h>
#include <zip.h>

namespace velmora::test {

// A cell of a made sheet: a number, a text, or a formula ("=B3*2", with a
// cached value as spreadsheet programs keep one).
struct MadeCell
{
    // The writers test for exactly QMetaType::Double, so an int stored here would come out as the
    // text "5", not as a number.
    QVariant value; // double: a number cell; QString: a text cell; invalid: empty
    QString formula;
};
using MadeRow = QList<MadeCell>;

inline MadeCell N(double v)
{
    return {QVariant(v), QString()};
}
inline MadeCell T(const QString &v)
{
    return {QVariant(v), QString()};
}
// The formula keeps its leading "=". The cached value is written beside it and is not computed
// here, so it can differ on purpose from what the formula would give.
inline MadeCell F(const QString &formula, double cached)
{
    return {QVariant(cached), formula};
}
// Holds a column's place: a cell's position is its index in the row, so leaving one out shifts the
// later cells left.
inline MadeCell E()
{
    return {};
}

// Zero-based, with both ends included: {0, 0, 0, 2} joins the first three cells of the first row.
struct MadeMerge
{
    int top, left, bottom, right;
};

// A file that cannot be opened and an empty file both give an empty array.
inline QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An .xlsx with one sheet of these rows.
inline QByteArray MakeXlsx(const QList<MadeRow> &rows, const QList<MadeMerge> &merges = {},
                           const char *sheetName = "Fiyatlar")
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("liste.xlsx"));
    lxw_workbook *workbook = workbook_new(path.toUtf8().constData());
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, sheetName);
    // Merges carry an empty text, so the value of a merged area comes from its top left cell in
    // the loop below.
    for (const MadeMerge &m : merges)
        worksheet_merge_range(sheet, lxw_row_t(m.top), lxw_col_t(m.left), lxw_row_t(m.bottom),
                              lxw_col_t(m.right), "", nullptr);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            const MadeCell &cell = rows[r][c];
            // The formula is tested first because a formula cell also holds a double and would
            // otherwise be written as a plain number.
            if (!cell.formula.isEmpty())
                worksheet_write_formula_num(sheet, lxw_row_t(r), lxw_col_t(c),
                                            cell.formula.toUtf8().constData(), nullptr,
                                            cell.value.toDouble());
            else if (cell.value.typeId() == QMetaType::Double)
                worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), cell.value.toDouble(),
                                       nullptr);
            else if (cell.value.isValid())
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c),
                                       cell.value.toString().toUtf8().constData(), nullptr);
        }
    }
    // Closing is what writes the file and frees the workbook, so the bytes can be read only after
    // it.
    if (workbook_close(workbook) != LXW_NO_ERROR)
        return QByteArray();
    return ReadAll(path);
}

inline bool ZipPut(zipFile zip, const QString &name, const QByteArray &data)
{
    if (zipOpenNewFileInZip(zip, name.toUtf8().constData(), nullptr, nullptr, 0, nullptr, 0,
                            nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION) != ZIP_OK)
        return false;
    // The length is passed as an unsigned int, so a part has to stay below 4 GiB.
    const bool ok = zipWriteInFileInZip(zip, data.constData(), unsigned(data.size())) == ZIP_OK;
    // The close stands before "&& ok" so that the entry is closed even when the write failed.
    return zipCloseFileInZip(zip) == ZIP_OK && ok;
}

// A zip of these parts, in order.
inline QByteArray MakeZipOf(const QList<QPair<QString, QByteArray>> &parts)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.zip"));
    zipFile zip = zipOpen(path.toUtf8().constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return QByteArray();
    bool ok = true;
    // After the first failure the remaining parts are skipped.
    for (const auto &[name, data] : parts)
        ok = ok && ZipPut(zip, name, data);
    // zipClose writes the central directory and releases the handle, so it runs whatever happened
    // before and must precede ReadAll.
    ok = zipClose(zip, nullptr) == ZIP_OK && ok;
    return ok ? ReadAll(path) : QByteArray();
}

// Escapes <, >, & and the double quote, which serves both element text and the double-quoted
// attributes used below.
inline QString XmlEscaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// An .ods with one sheet; numbers are float cells, texts string cells.
inline QByteArray MakeOds(const QList<MadeRow> &rows, const QList<MadeMerge> &merges = {},
                          bool encrypted = false)
{
    // The sheet ends in one empty row repeated 1048000 times with 1024 columns, over a billion
    // cells if a reader expanded the repeats.
    QString content = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<office:document-content "
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:of=\"urn:oasis:names:tc:opendocument:xmlns:of:1.2\" office:version=\"1.2\">"
        "<office:body><office:spreadsheet><table:table table:name=\"Fiyatlar\">");
    for (int r = 0; r < rows.size(); ++r) {
        content += QStringLiteral("<table:table-row>");
        for (int c = 0; c < rows[r].size(); ++c) {
            const MadeCell &cell = rows[r][c];
            QString span;
            bool covered = false;
            // The top left cell carries the span and the others in the area become covered cells.
            // For {0, 0, 0, 2}, column 0 gets 3 columns by 1 row, and columns 1 and 2 are covered,
            // provided the row lists them.
            for (const MadeMerge &m : merges) {
                if (m.top == r && m.left == c)
                    span = QStringLiteral(" table:number-columns-spanned=\"%1\" "
                                          "table:number-rows-spanned=\"%2\"")
                               .arg(m.right - m.left + 1)
                               .arg(m.bottom - m.top + 1);
                else if (r >= m.top && r <= m.bottom && c >= m.left && c <= m.right)
                    covered = true;
            }
            const QString tag = covered ? QStringLiteral("table:covered-table-cell")
                                        : QStringLiteral("table:table-cell");
            const QString formula =
                cell.formula.isEmpty()
                    ? QString()
                    : QStringLiteral(" table:formula=\"of:%1\"").arg(XmlEscaped(cell.formula));
            // The arg call with several strings replaces all places in one pass, so a cell text
            // that itself contains "%1" stays as it is.
            if (cell.value.typeId() == QMetaType::Double)
                content += QStringLiteral("<%1%2%3 office:value-type=\"float\" "
                                          "office:value=\"%4\"><text:p>%4</text:p></%1>")
                               .arg(tag, span, formula, QString::number(cell.value.toDouble()));
            else if (cell.value.isValid())
                content +=
                    QStringLiteral("<%1%2 office:value-type=\"string\"><text:p>%3</text:p></%1>")
                        .arg(tag, span, XmlEscaped(cell.value.toString()));
            else
                content += QStringLiteral("<%1%2/>").arg(tag, span);
        }
        content += QStringLiteral("</table:table-row>");
    }
    // The sheet's unused rest, as office programs write it.
    content += QStringLiteral(
        "<table:table-row table:number-rows-repeated=\"1048000\"><table:table-cell "
        "table:number-columns-repeated=\"1024\"/></table:table-row>"
        "</table:table></office:spreadsheet></office:body></office:document-content>");
    QString manifest = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
        "<manifest:file-entry manifest:full-path=\"/\" "
        "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
        "<manifest:file-entry manifest:full-path=\"content.xml\" "
        "manifest:media-type=\"text/xml\">");
    // Only the manifest entry marks the part as encrypted; content.xml is still stored as readable
    // XML.
    if (encrypted)
        manifest += QStringLiteral("<manifest:encryption-data manifest:checksum-type=\"SHA1\"/>");
    manifest += QStringLiteral("</manifest:file-entry></manifest:manifest>");

    // The mimetype part goes first, where OpenDocument packages keep it, and MakeZipOf preserves
    // this order.
    return MakeZipOf({{QStringLiteral("mimetype"),
                       QByteArrayLiteral("application/vnd.oasis.opendocument.spreadsheet")},
                      {QStringLiteral("content.xml"), content.toUtf8()},
                      {QStringLiteral("META-INF/manifest.xml"), manifest.toUtf8()}});
}

// A zip holding one part of a name that is no workbook.
inline QByteArray MakeZip(const QString &name, const QByteArray &data)
{
    return MakeZipOf({{name, data}});
}

inline QByteArray Windows1254(const QString &text)
{
    // Whether the encoding is known by name depends on the Qt build. The Latin-1 fallback gives
    // the same bytes for letters such as ü and ç, but has none for ğ, ı or ş.
    QStringEncoder encoder("windows-1254");
    return encoder.isValid() ? QByteArray(encoder(text)) : text.toLatin1();
}

} // namespace velmora::test

/*
 * Turns prepared price list sheets into a workbook on disk through libxlsxwriter. Control runs
 * straight down: check the folder, reserve a temporary file in it, build the sheets under unique
 * names, close the workbook, then move the result onto the chosen path. Library errors are
 * collected in one variable and acted on only after the close, which is also what frees the
 * workbook. The only state kept between calls is the installed file chooser.
 */
#include "work/PriceListExport.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// Roughly the characters of the default font a grid width in pixels holds.
double columnChars(int pixels)
{
    // 70 pixels give 10 characters; 30 pixels would give about 4 and are raised to 8, 700 would
    // give 100 and are cut to 60.
    return std::clamp(pixels / 7.0, 8.0, 60.0);
}

TXlsxFileChooser &chooser()
{
    static TXlsxFileChooser current;
    return current;
}

} // namespace

TXlsxFileChooser SetXlsxFileChooser(TXlsxFileChooser Chooser)
{
    return std::exchange(chooser(), std::move(Chooser));
}

QString ChooseXlsxFile(QWidget *Parent, const QString &Proposed)
{
    // An empty std::function tests false, so with nothing installed the call falls through to the
    // real dialog.
    if (chooser())
        return chooser()(Parent, Proposed);
    return QFileDialog::getSaveFileName(Parent, QStringLiteral("Excel'e Aktar"), Proposed,
                                        QStringLiteral("Excel çalışma kitabı (*.xlsx)"));
}

QString PriceListMoneyFormat()
{
    return QStringLiteral("#,##0.00 \"₺\"");
}

QString XlsxSheetName(const QString &Name, const QStringList &Taken)
{
    QString base;
    for (QChar c : Name.trimmed()) {
        // Replaced one for one, so the length stays the same: "40/60" becomes "40_60".
        if (QStringLiteral("[]:*?/\\").contains(c) || c.category() == QChar::Other_Control)
            base += u'_';
        else
            base += c;
    }
    // An apostrophe may not open or close a sheet name.
    while (base.startsWith(u'\''))
        base.remove(0, 1);
    while (base.endsWith(u'\''))
        base.chop(1);
    // A name made only of blanks or apostrophes has nothing left by now.
    if (base.isEmpty())
        base = QStringLiteral("Liste");
    base.truncate(31);
    auto taken = [&Taken](const QString &n) {
        // Excel takes names that differ only in case as the same sheet, so the comparison ignores
        // case.
        return std::any_of(Taken.begin(), Taken.end(), [&n](const QString &t) {
            return t.compare(n, Qt::CaseInsensitive) == 0;
        });
    };
    QString name = base;
    for (int n = 2; taken(name); ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        // The suffix takes its room from the end of the name. For a taken name of 31 characters "
        // (2)" needs 4, so the first 27 are kept and the result is 31 again.
        name = base.left(31 - suffix.size()) + suffix;
    }
    return name;
}

QString WritePriceListXlsx(const QString &Path, const QList<TPriceListSheet> &Sheets,
                           QString *Detail)
{
    auto failed = [Detail](const QString &text, const QString &detail = QString()) {
        if (Detail)
            *Detail = detail;
        return text;
    };
    const QFileInfo target(Path);
    if (target.isDir())
        return failed(QStringLiteral("%1 bir klasör; dosya adı verin.").arg(Path));
    const QDir folder = target.absoluteDir();
    if (!folder.exists())
        return failed(QStringLiteral("%1 klasörü yok.").arg(folder.path()));
    QTemporaryFile partial(folder.filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    // Opening reserves a unique name and shows, before any sheet is built, that the folder can be
    // written. It is closed again because the library writes to the file by name. The object
    // removes the file when it goes out of scope, which covers each early return below.
    if (!partial.open())
        return failed(QStringLiteral("%1 klasörüne yazılamıyor.").arg(folder.path()),
                      partial.errorString());
    partial.close();
    const QByteArray partialName = QFile::encodeName(partial.fileName());

    lxw_workbook *book = workbook_new(partialName.constData());
    if (!book)
        return failed(QStringLiteral("Excel dosyası oluşturulamadı."));
    lxw_format *heading = workbook_add_format(book);
    format_set_bold(heading);
    format_set_align(heading, LXW_ALIGN_CENTER);
    format_set_border(heading, LXW_BORDER_THIN);
    lxw_format *money = workbook_add_format(book);
    const QByteArray moneyFormat = PriceListMoneyFormat().toUtf8();
    format_set_num_format(money, moneyFormat.constData());
    lxw_format *text = workbook_add_format(book);
    format_set_align(text, LXW_ALIGN_CENTER);

    lxw_error error = LXW_NO_ERROR;
    auto keep = [&error](lxw_error e) {
        // The first error is the one reported; later ones are often just its consequences.
        if (error == LXW_NO_ERROR && e != LXW_NO_ERROR)
            error = e;
    };
    QStringList names;
    for (const TPriceListSheet &sheet : Sheets) {
        const QString name = XlsxSheetName(sheet.name, names);
        names << name;
        const QByteArray sheetName = name.toUtf8();
        lxw_worksheet *ws = workbook_add_worksheet(book, sheetName.constData());
        if (!ws) {
            // There is no error code to read from a null sheet, so one is set by hand. Leaving the
            // loop still leads to the close below.
            keep(LXW_ERROR_SHEETNAME_ALREADY_USED);
            break;
        }
        const int columns = int(sheet.captions.size());
        for (int c = 0; c < columns; ++c) {
            const QByteArray caption = sheet.captions.at(c).toUtf8();
            keep(worksheet_write_string(ws, 0, lxw_col_t(c), caption.constData(), heading));
            // The column format also applies to cells that are never written, so a price typed
            // later into an empty cell gets the lira format. A missing width counts as 70 pixels.
            keep(worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c),
                                      columnChars(sheet.widths.value(c, 70)),
                                      sheet.numeric.value(c) ? money : text));
        }
        worksheet_freeze_panes(ws, 1, 0);
        // Printed from the spreadsheet as on paper here: A4 landscape, the
        // columns on one page's width, the headings on every page.
        worksheet_set_landscape(ws);
        worksheet_set_paper(ws, 9);
        worksheet_fit_to_pages(ws, 1, 0);
        keep(worksheet_repeat_rows(ws, 0, 0));
        for (qsizetype r = 0; r < sheet.rows.size() && error == LXW_NO_ERROR; ++r) {
            const QVariantList &values = sheet.rows.at(r);
            // Row 0 holds the captions, so data row 0 goes to sheet row 1.
            const auto row = lxw_row_t(r + 1);
            for (int c = 0; c < columns && c < values.size(); ++c) {
                const QVariant &v = values.at(c);
                if (!v.isValid() || v.isNull())
                    continue; // an empty cell, as the grid shows it
                // The value's own type decides, not the column's: a price that could not be read
                // as a number arrives here as text and is written as text.
                if (v.typeId() == QMetaType::Double) {
                    keep(worksheet_write_number(ws, row, lxw_col_t(c), v.toDouble(), money));
                } else {
                    const QByteArray s = v.toString().toUtf8();
                    keep(worksheet_write_string(ws, row, lxw_col_t(c), s.constData(), text));
                }
            }
        }
    }
    // Closing writes the file; it also frees the workbook after an error.
    keep(workbook_close(book));
    if (error != LXW_NO_ERROR)
        return failed(QStringLiteral("Excel dosyası yazılamadı: %1").arg(Path),
                      QString::fromUtf8(lxw_strerror(error)));

    // The temporary file is private; the list is the user's as any file he saves.
    QFile::setPermissions(partial.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadUser | QFileDevice::WriteUser |
                                                  QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // The temporary file lies in the target's own folder, so this stays within one file system.
    // std::rename replaces an existing file on POSIX systems, where QFile::rename would refuse.
    if (std::rename(partialName.constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        return failed(QStringLiteral("Excel dosyası %1 adıyla kaydedilemedi.").arg(Path),
                      QString::fromLocal8Bit(std::strerror(errno)));
    return QString();
}

// A supplier's price list: any bytes as the file the user picks (a zip of
// a workbook or text), read and matched against a small price list. A file
// is either read or refused with a message; what is read stays within the
// limits, and its preview never changes a cell the list does not have.
#include "FuzzTarget.h"

#include "work/SupplierImport.h"

VELMORA_FUZZ_TARGET(supplierfile)
{
    using velmora::fuzz::check;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const TSupplierFileRead read = ReadSupplierData(bytes, QStringLiteral("liste"));
    check("supplierfile.read-or-refused", read.file.has_value() != !read.error.isEmpty(),
          read.error);
    if (!read.file) {
        velmora::fuzz::outcome() = QStringLiteral("refused: ") + read.error;
        return 0;
    }
    qint64 cells = 0;
    for (const TSupplierSheet &sheet : read.file->sheets) {
        for (const QList<TSheetCell> &row : sheet.rows)
            cells += row.size();
    }
    check("supplierfile.bounded", cells <= MaxSupplierCells, QString::number(cells));

    TImportList list;
    list.priceFields = {QStringLiteral("HR_100"), QStringLiteral("HR_200")};
    list.captions = {QStringLiteral("1,00 HR"), QStringLiteral("2,00 HR")};
    list.rows = {{1, {QStringLiteral("40"), QStringLiteral("40")}, {100.0, std::nullopt}},
                 {2, {QStringLiteral("50X50")}, {std::nullopt, 20.0}}};
    int changes = 0;
    for (int s = 0; s < read.file->sheets.size() && s < 3; ++s) {
        const TSupplierSheet &sheet = read.file->sheets[s];
        const TImportMapping mapping =
            SuggestMapping(sheet, s, GuessHeaderRow(sheet, list.priceFields), list.priceFields);
        const TImportPreview preview = BuildImportPreview(*read.file, mapping, list);
        check("supplierfile.refusal-changes-nothing",
              preview.error.isEmpty() || preview.changes.isEmpty(), preview.error);
        for (const TImportChange &c : preview.changes) {
            check("supplierfile.change-in-list",
                  c.listRow >= 0 && c.listRow < list.rows.size() &&
                      list.priceFields.contains(c.field) && c.newValue >= 0,
                  c.cell);
        }
        changes += int(preview.changes.size());
    }
    velmora::fuzz::outcome() =
        QStringLiteral("ok: %1 sheets, %2 changes").arg(read.file->sheets.size()).arg(changes);
    return 0;
}

// "Tedarikçi Listesi İçe Aktar": the supplier's file is read and previewed
// in its dialog; the accepted changes go into the tab as unsaved, marked
// edits, found by row ID and field, to be saved or cancelled as usual.
#include "work/uZelvaran.h"

#include "db/MemTable.h"
#include "ui/MessageBox.h"
#include "work/PriceColumns.h"
#include "work/SupplierFile.h"
#include "work/uTedarikciListesi.h"
#include "work/uTopluFiyat.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace {

// The result and FieldIndexes run in parallel: entry i of priceFields, captions, FieldIndexes and
// each row's prices belong to the same column. A price field the table lacks is left out of all
// four, so the positions still agree. FieldIndexes is emptied first, whatever the caller passes
// in.
TImportList ImportListOf(const TTabBilgi &Info, QList<int> &FieldIndexes)
{
    TImportList list;
    const db::MemTable *vt = Info.VT;
    FieldIndexes.clear();
    for (const QString &field : Info.Tanim->priceFields) {
        const int f = vt->fieldIndex(field);
        if (f < 0)
            continue;
        list.priceFields << field;
        list.captions << ColumnCaption(Info.TableName, field);
        FieldIndexes << f;
    }
    QList<int> sizes;
    // A size field the table lacks stays in as -1, so each row carries one text per size field,
    // empty where there is no value.
    for (const QString &field : Info.Tanim->sizeFields)
        sizes << vt->fieldIndex(field);
    const int idField = vt->fieldIndex(u"ID");
    list.rows.reserve(vt->recordCount());
    for (int r = 0; r < vt->recordCount(); ++r) {
        TImportListRow row;
        // Without an ID field the position stands in as the id. The import then previews such a
        // list but finds no row to write to.
        row.id = idField >= 0 ? vt->value(r, idField) : QVariant(r);
        for (int f : std::as_const(sizes)) {
            const QVariant v = f >= 0 ? vt->value(r, f) : QVariant();
            row.sizes << (v.isNull() ? QString() : v.toString());
        }
        for (int f : std::as_const(FieldIndexes)) {
            const QVariant v = vt->value(r, f);
            // An empty price stays "no value" and is kept apart from a price of 0.
            row.prices << (v.isNull() ? std::nullopt : std::optional<double>(v.toDouble()));
        }
        list.rows << row;
    }
    return list;
}

} // namespace

void TfrmZelvaran::barTedarikciIceAktarClick()
{
    TTabBilgi Info;
    if (!PriceToolTab(Info))
        return;
    const QString path = TedarikciDosyasiSec(this);
    if (path.isEmpty())
        return;
    TSupplierFileRead read = ReadSupplierFile(path);
    if (!read.file) {
        ui::messageBox(this, read.error, QStringLiteral("Tarvenis"), QMessageBox::Warning);
        return;
    }
    QList<int> fields;
    TImportList list = ImportListOf(Info, fields);
    TfrmTedarikciListesi dialog(QFileInfo(path).fileName(), std::move(*read.file), std::move(list),
                                Info.TableName, this);
    if (dialog.exec() != QDialog::Accepted || !dialog.Preview().error.isEmpty())
        return;

    // The rows by ID as they stand now: the writes never go by position alone.
    const int idField = Info.VT->fieldIndex(u"ID");
    // Keyed by the ID's text, so the dialog's id and the table's value meet even if their variants
    // hold different number types.
    QHash<QString, int> rowOfId;
    for (int r = 0; r < Info.VT->recordCount() && idField >= 0; ++r)
        rowOfId.insert(Info.VT->value(r, idField).toString(), r);
    QList<TFiyatAtama> writes;
    for (const TImportChange &c : dialog.Preview().changes) {
        const auto row = rowOfId.constFind(c.id.toString());
        const int field = Info.VT->fieldIndex(c.field);
        // A change whose row or field is not in the table is passed over; the others still go in.
        if (row == rowOfId.cend() || field < 0)
            continue;
        TFiyatAtama a;
        a.Row = *row;
        a.Field = field;
        a.Value = c.newValue;
        writes << a;
    }
    if (writes.isEmpty())
        return;
    // Row by row, then by field: (3,5), (1,7), (3,2) becomes (1,7), (3,2), (3,5).
    std::sort(writes.begin(), writes.end(), [](const TFiyatAtama &a, const TFiyatAtama &b) {
        return a.Row != b.Row ? a.Row < b.Row : a.Field < b.Field;
    });
    ApplyPriceWrites(Info, writes);
    // The count is of the prices handed to the tab, which can be lower than the preview's when
    // changes were passed over.
    ui::messageBox(this,
                   QStringLiteral("%1 fiyat sekmeye alındı. Değişiklikleri kalıcı yapmak için "
                                  "\"Fiyat Kaydet\"e basın; \"İptal\" hepsini geri alır.")
                       .arg(writes.size()),
                   QStringLiteral("Tarvenis"), QMessageBox::Information);
}

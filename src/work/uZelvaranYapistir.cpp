// Pasting a block copied from a spreadsheet into the current tab's prices.
#include "work/uZelvaran.h"

#include "common/uHata.h"
#include "db/DataSet.h"
#include "db/MemTable.h"
#include "db/Scopes.h"
#include "ui/GridView.h"
#include "ui/MessageBox.h"
#include "work/PasteParser.h"
#include "work/uZelvaranDegisenHucreler.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

void TfrmZelvaran::barExceldenYapistirClick()
{
    TTabBilgi Info;
    if (!GetActiveTabInfo(Info))
        return;
    if (!CheckEditRight())
        return;
    // Into what the grid shows: the working copy, or the other materials'
    // list query, which is what that tab's save writes.
    PasteFromClipboard(Info.View, Info.View->dataSet() ? Info.View->dataSet() : Info.VT);
    barFiyatDuzenleClick();
}

void TfrmZelvaran::PasteFromClipboard(ui::GridView *View, db::DataSet *Table)
{
    if (!View || !Table)
        return;
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *mime = clipboard ? clipboard->mimeData() : nullptr;
    if (!mime || !mime->hasText())
        return;
    const QString text = clipboard->text();
    if (text.isEmpty())
        return;
    const QList<QStringView> lines = SplitPasteLines(text);

    const int startVisual = View->focusedVisualRow();
    const int focusedColumn = View->focusedColumn();
    if (View->focusedRow() < 0 || focusedColumn < 0) {
        ui::messageBox(this,
                       QStringLiteral("Lütfen önce yapıştırmak istediğiniz ilk hücreyi seçin."),
                       QStringLiteral("Tarvenis"), QMessageBox::Warning);
        return;
    }
    // A cell editor left open would write its old text over the pasted value.
    if (!View->postEditor())
        return;

    // The block follows what the user sees: the rows below the focused one
    // in the shown (sorted, filtered) order, the columns to its right in the
    // shown (moved) order. The values land in the fields of the same names.
    const QList<int> shownColumns = View->visualColumns();
    QList<TPasteColumn> columns;
    std::vector<int> fields;
    for (int descriptor : shownColumns) {
        const ui::GridColumn &c = View->column(descriptor);
        const int field = c.fieldName.isEmpty() ? -1 : Table->fieldIndex(c.fieldName);
        TPasteColumn column;
        if (field >= 0) {
            column.field = Table->fieldDef(field).name;
            column.text = db::isTextKind(Table->fieldDef(field).kind);
            if (column.text)
                column.maxLength = Table->fieldDef(field).size;
        }
        column.caption = c.caption;
        columns.append(column);
        fields.push_back(field);
    }
    std::vector<int> shownRows(std::size_t(std::max(0, View->visibleRowCount())));
    for (std::size_t v = 0; v < shownRows.size(); ++v)
        shownRows[v] = View->dataRowAt(int(v));
    const TPastePlan plan = PlanPaste(lines, startVisual, int(shownColumns.indexOf(focusedColumn)),
                                      int(shownRows.size()), columns, QLocale());

    TDegisenHucreler *cells = ChangedCells(tabIndexOf(View));
    if (cells && cells->DataSet() != Table)
        cells = nullptr;
    {
        const TDegisenHucreler::TKeep keep(cells);
        const db::ControlsDisabled suspended(Table);
        qsizetype w = 0;
        while (w < plan.writes.size()) {
            const int visual = plan.writes.at(w).row;
            const int row = shownRows[std::size_t(visual)];
            Table->setCurrentRow(row);
            try {
                Table->edit();
                for (; w < plan.writes.size() && plan.writes.at(w).row == visual; ++w) {
                    const TPasteWrite &write = plan.writes.at(w);
                    const int field = fields[std::size_t(write.column)];
                    if (cells)
                        cells->Note(row, field, Table->value(row, field));
                    if (columns.at(write.column).text)
                        Table->field(field).setValue(write.text);
                    else
                        Table->field(field).setValue(write.value);
                }
                Table->post();
            } catch (...) {
                Table->cancel();
                throw;
            }
        }
        if (!plan.stop && plan.lastRow >= 0)
            Table->setCurrentRow(shownRows[std::size_t(plan.lastRow)]);
    }
    if (plan.stop)
        throw EHata(PasteStopMessage(*plan.stop), QStringLiteral("EConvertError"));
}

// Pasting a block copied from a spreadsheet into the current tab's prices.
#include "work/uZelvaran.h"

#include "common/uHata.h"
#include "db/MemTable.h"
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
    PasteFromClipboard(Info.View, Info.VT);
    barFiyatDuzenleClick();
}

void TfrmZelvaran::PasteFromClipboard(ui::GridView *View, db::MemTable *Table)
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

    const int startRow = View->focusedRow();
    const int startColumn = View->focusedColumn();
    if (startRow < 0 || startColumn < 0) {
        ui::messageBox(this,
                       QStringLiteral("Lütfen önce yapıştırmak istediğiniz ilk hücreyi seçin."),
                       QStringLiteral("Tarvenis"), QMessageBox::Warning);
        return;
    }
    // A cell editor left open would write its old text over the pasted value.
    if (!View->postEditor())
        return;

    // The view gives the column order; the values land in the table's fields
    // of the same names.
    QList<TPasteColumn> columns;
    std::vector<int> fields;
    for (const ui::GridColumn &c : View->columns()) {
        const int field = c.fieldName.isEmpty() ? -1 : Table->fieldIndex(c.fieldName);
        TPasteColumn column;
        if (field >= 0) {
            column.field = Table->fieldDef(field).name;
            column.text = db::isTextKind(Table->fieldDef(field).kind);
        }
        column.caption = c.caption;
        columns.append(column);
        fields.push_back(field);
    }
    const TPastePlan plan =
        PlanPaste(lines, startRow, startColumn, Table->recordCount(), columns, QLocale());

    TDegisenHucreler *cells = ChangedCells(tabIndexOf(View));
    if (cells && cells->DataSet() != Table)
        cells = nullptr;
    {
        const TDegisenHucreler::TKeep keep(cells);
        Table->disableControls();
        try {
            qsizetype w = 0;
            while (w < plan.writes.size()) {
                const int row = plan.writes.at(w).row;
                Table->setCurrentRow(row);
                try {
                    Table->edit();
                    for (; w < plan.writes.size() && plan.writes.at(w).row == row; ++w) {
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
                Table->setCurrentRow(plan.lastRow);
        } catch (...) {
            Table->enableControls();
            throw;
        }
        Table->enableControls();
    }
    if (plan.stop)
        throw EHata(PasteStopMessage(*plan.stop), QStringLiteral("EConvertError"));
}

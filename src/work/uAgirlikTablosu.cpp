/*
 * Lets the user view, type, paste and save one price list's catalogue weights in a grid. The
 * constructor copies the list's rows and the given weights into an in-memory table, and all
 * editing happens there; the database is touched only by Save, which gathers the cells through
 * CollectWeights and replaces the list's stored weights. Three things share one numbering: table
 * field 0 and grid column 0 are the size, and price field f of FFields sits at f + 1 in both.
 * FModified tracks unsaved work and makes done ask before closing.
 */
#include "work/uAgirlikTablosu.h"

#include "app/CurrentUser.h"
#include "common/Look.h"
#include "common/uHata.h"
#include "common/uUtilMesaj.h"
#include "data/uDM.h"
#include "db/MemTable.h"
#include "db/Scopes.h"
#include "ui/GridControl.h"
#include "ui/GridView.h"
#include "ui/MessageBox.h"
#include "ui/ScreenFit.h"
#include "work/PasteParser.h"
#include "work/PriceColumns.h"
#include "work/PriceHistory.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr double MaxKgPerMetre = 10000; // no hollow section weighs more per metre

} // namespace

TfrmAgirlikTablosu::TfrmAgirlikTablosu(const db::DataSet *List, const TPriceTab &Tab,
                                       const TAgirliklar &Weights, QWidget *Parent)
    : QDialog(Parent)
    , FList(Tab.tableName)
    , FFields(Tab.priceFields)
    , FSaved(Weights)
{
    setObjectName(QStringLiteral("frmAgirlikTablosu"));
    setWindowTitle(QStringLiteral("Ağırlık Tablosu - %1").arg(Tab.tabCaption));
    setAccessibleName(windowTitle());
    setFont(Look::MainFont());

    lblBilgi = new QLabel(QStringLiteral("Tedarikçinin kataloğundaki ağırlıklar (kg/m). Boş "
                                         "hücrede ağırlık ölçü ve kalınlıktan hesaplanır."),
                          this);
    lblBilgi->setObjectName(QStringLiteral("lblBilgi"));
    lblBilgi->setWordWrap(true);

    vtAgirlik = new db::MemTable(this);
    vtAgirlik->setObjectName(QStringLiteral("vtAgirlik"));
    vtAgirlik->addField(QStringLiteral("EBAT"), db::FieldKind::Text, 200);
    for (const QString &field : std::as_const(FFields))
        vtAgirlik->addField(field, db::FieldKind::Double);
    vtAgirlik->open();
    const int sizeField = 0;
    for (int r = 0; r < List->recordCount(); ++r) {
        // The key is the row's first size text, while the visible cell gets PriceRowSizeText,
        // which may differ. Saving therefore goes through FKeys and not through column 0. A key is
        // added for every row, even an empty one, so that FKeys.at(r) and table row r stay the
        // same row.
        const QString key = WeightRowSize(List, r);
        FKeys << key;
        vtAgirlik->append();
        vtAgirlik->field(sizeField).setValue(PriceRowSizeText(List, r));
        for (int f = 0; f < FFields.size(); ++f) {
            if (const std::optional<double> kg = Weights.value(key, FFields.at(f)))
                vtAgirlik->field(f + 1).setValue(*kg);
        }
        vtAgirlik->post();
    }
    // Appending leaves the table on its last row; this puts the user at the top.
    vtAgirlik->setCurrentRow(0);

    grAgirlik = new ui::GridControl(this);
    grAgirlik->setObjectName(QStringLiteral("grAgirlik"));
    grAgirlik->setFooterVisible(false);
    grAgirlikDBTableView1 = grAgirlik->view();
    grAgirlikDBTableView1->setObjectName(QStringLiteral("grAgirlikDBTableView1"));
    grAgirlikDBTableView1->setCaption(QStringLiteral("Ağırlıklar"));
    grAgirlikDBTableView1->setAccessibleName(QStringLiteral("Ağırlıklar"));
    QList<ui::GridColumn> columns;
    {
        ui::GridColumn c;
        c.name = QStringLiteral("grAgirlikDBTableView1EBAT");
        c.fieldName = QStringLiteral("EBAT");
        c.caption = QStringLiteral("Ebat");
        c.width = 200;
        c.sortable = false;
        c.filterable = false;
        columns << c;
    }
    // These columns must follow FFields in order, right after the size column, because
    // CollectWeights focuses and names a faulty cell by f + 1.
    for (const QString &field : std::as_const(FFields)) {
        ui::GridColumn c;
        c.name = QStringLiteral("grAgirlikDBTableView1") + field;
        c.fieldName = field;
        c.caption = ColumnCaption(Tab.viewName, field);
        c.kind = ui::GridColumn::Kind::Number;
        c.displayFormat = fmt::DisplayFormat(QStringLiteral("0.00##"));
        c.editDecimals = 4;
        c.width = 70;
        c.editable = true;
        c.sortable = false;
        c.filterable = false;
        c.headerAlignment = Qt::AlignCenter;
        columns << c;
    }
    grAgirlikDBTableView1->setColumns(columns);
    auto *source = new db::DataSource(this, vtAgirlik);
    grAgirlikDBTableView1->setDataSource(source);
    grAgirlikDBTableView1->setEditingEnabled(true);
    grAgirlikDBTableView1->setFilterButtonsVisible(false);
    grAgirlikDBTableView1->setColumnChooserEnabled(false);
    grAgirlikDBTableView1->setKeyDownHandler([this](QKeyEvent *event, bool &handled) {
        if (event->key() == Qt::Key_V && (event->modifiers() & Qt::ControlModifier)) {
            handled = true;
            // Guarded returns a callable, so the trailing () runs the paste here at once; the
            // buttons below hand the callable to connect instead.
            Guarded([this] { PasteFromClipboard(); })();
        }
    });
    // Connected only after the rows are filled, so loading the saved weights cannot mark the
    // dialog as modified.
    connect(vtAgirlik, &db::DataSet::editValueChanged, this, [this] { FModified = true; });

    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAccessibleName(QString(caption).remove(u'&'));
        // In a QDialog, push buttons are auto-default unless told otherwise, and Enter pressed
        // while working in the grid could then trigger one of them.
        b->setAutoDefault(false);
        return b;
    };
    btnYapistir = button("btnYapistir", QStringLiteral("&Excel Yapıştır"));
    btnKaydet = button("btnKaydet", QStringLiteral("&Kaydet"));
    btnKapat = button("btnKapat", QStringLiteral("Ka&pat"));
    connect(btnYapistir, &QPushButton::clicked, this, Guarded([this] { PasteFromClipboard(); }));
    connect(btnKaydet, &QPushButton::clicked, this, Guarded([this] { Save(); }));
    connect(btnKapat, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnYapistir);
    buttons->addStretch(1);
    buttons->addWidget(btnKaydet);
    buttons->addWidget(btnKapat);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblBilgi);
    layout->addWidget(grAgirlik, 1);
    layout->addLayout(buttons);
    // Eight price fields give 270 + 600 = 870 pixels; from thirteen on, the cap of 1200 applies.
    resize(std::min(1200, 270 + 75 * int(FFields.size())), 520);
    ui::fitToScreen(this);
}

// Works on a local set and assigns Weights only once every cell has passed, so on false the
// caller's set is unchanged. Empty cells are skipped, which is how a weight is removed. Where two
// rows have the same key, the lower row's weight is the one kept.
bool TfrmAgirlikTablosu::CollectWeights(TAgirliklar &Weights)
{
    TAgirliklar weights;
    for (int r = 0; r < vtAgirlik->recordCount(); ++r) {
        for (int f = 0; f < FFields.size(); ++f) {
            const QVariant v = vtAgirlik->value(r, f + 1);
            if (!v.isValid() || v.isNull())
                continue;
            const double kg = v.toDouble();
            // Written as negated comparisons so that NaN, for which each comparison is false, is
            // refused as well. Zero is refused and exactly 10000 passes.
            if (!(kg > 0) || !(kg <= MaxKgPerMetre)) {
                grAgirlikDBTableView1->setFocusedRow(r);
                grAgirlikDBTableView1->setFocusedColumn(f + 1);
                ui::messageBox(this,
                               QStringLiteral("%1, %2: %3 bir ağırlık değil (0'dan büyük, en "
                                              "çok %4 kg/m olmalı).")
                                   .arg(vtAgirlik->value(r, 0).toString(),
                                        grAgirlikDBTableView1->column(f + 1).caption,
                                        QLocale().toString(kg), QLocale().toString(MaxKgPerMetre)),
                               QStringLiteral("Uyarı"), QMessageBox::Warning);
                return false;
            }
            // A row without size text has no key to be stored under, so its weight is not
            // collected, though the range check above still applies to it.
            if (FKeys.at(r).isEmpty())
                continue;
            weights.set(FKeys.at(r), FFields.at(f), kg);
        }
    }
    Weights = weights;
    return true;
}

// Returns true only after the weights are written. The steps build on each other: the open cell
// editor goes into the record, the record is posted, and only then does CollectWeights read the
// table, since a value still in the editor would otherwise be missed.
bool TfrmAgirlikTablosu::Save()
{
    if (CurrentUser.DUZENLE == 0) {
        YetkiYok(1);
        return false;
    }
    if (!grAgirlikDBTableView1->postEditor())
        return false;
    if (vtAgirlik->isEditing())
        vtAgirlik->post();
    TAgirliklar weights;
    if (!CollectWeights(weights))
        return false;
    try {
        SaveWeights(*DM->ConFbVelmora, FList, weights);
    } catch (const std::exception &e) {
        RaiseWithPrefix(QStringLiteral("Kayıt sırasında hata oluştu: "), e);
    }
    // The saved state is brought up to date before the signal goes out, so a slot connected to it
    // already finds the dialog unmodified.
    FSaved = weights;
    FModified = false;
    emit Kaydedildi();
    ui::messageBox(this, QStringLiteral("Ağırlıklar kaydedildi."), QStringLiteral("Tarvenis"),
                   QMessageBox::Information);
    return true;
}

void TfrmAgirlikTablosu::PasteFromClipboard()
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *mime = clipboard ? clipboard->mimeData() : nullptr;
    if (!mime || !mime->hasText() || clipboard->text().isEmpty())
        return;
    ui::GridView *view = grAgirlikDBTableView1;
    if (view->focusedRow() < 0 || view->focusedColumn() < 0) {
        ui::messageBox(this,
                       QStringLiteral("Lütfen önce yapıştırmak istediğiniz ilk hücreyi seçin."),
                       QStringLiteral("Tarvenis"), QMessageBox::Warning);
        return;
    }
    if (!view->postEditor())
        return;
    // The lines are views into this string, so it has to stay alive until the plan is made;
    // splitting a temporary would leave them dangling.
    const QString text = clipboard->text();
    const QList<QStringView> lines = SplitPasteLines(text);
    // The user can see columns in an order other than that of the descriptors. The columns and
    // fields lists are both built in visual order, so a write's column number indexes either of
    // them; fields then gives the table field, or -1 for the size column.
    const QList<int> shown = view->visualColumns();
    QList<TPasteColumn> columns;
    std::vector<int> fields;
    for (int descriptor : shown) {
        const ui::GridColumn &c = view->column(descriptor);
        TPasteColumn column;
        // The size column is stepped over, as in a price grid.
        if (IsPriceField(c.fieldName))
            column.field = c.fieldName;
        column.caption = c.caption;
        columns << column;
        fields.push_back(column.field.isEmpty() ? -1 : vtAgirlik->fieldIndex(c.fieldName));
    }
    const TPastePlan plan =
        PlanPaste(lines, view->focusedVisualRow(), int(shown.indexOf(view->focusedColumn())),
                  view->visibleRowCount(), columns, QLocale());
    {
        const db::ControlsDisabled suspended(vtAgirlik);
        qsizetype w = 0;
        // Each outer pass handles one grid row, and the inner loop consumes the consecutive writes
        // for it, so a row is edited and posted once. Writes for rows 3, 3, 4 make two edit/post
        // pairs. The inner loop takes at least one write per pass, which is what ends the outer
        // one.
        while (w < plan.writes.size()) {
            const int visual = plan.writes.at(w).row;
            vtAgirlik->setCurrentRow(view->dataRowAt(visual));
            try {
                vtAgirlik->edit();
                for (; w < plan.writes.size() && plan.writes.at(w).row == visual; ++w) {
                    const TPasteWrite &write = plan.writes.at(w);
                    vtAgirlik->field(fields[std::size_t(write.column)]).setValue(write.value);
                }
                vtAgirlik->post();
            } catch (...) {
                // Only the row in progress is dropped; rows posted before it keep their pasted
                // values.
                vtAgirlik->cancel();
                throw;
            }
        }
    }
    if (!plan.writes.isEmpty())
        FModified = true;
    // Raised last, so the writes that were planned stay in the table and count as unsaved work
    // even when the paste stopped early.
    if (plan.stop)
        throw EHata(PasteStopMessage(*plan.stop), QStringLiteral("EConvertError"));
}

// QDialog's reject ends up here, so the close button and Escape both pass this question. A row
// still being edited counts as unsaved too. Any answer but Yes returns without calling the base
// class, which keeps the dialog open.
void TfrmAgirlikTablosu::done(int Result)
{
    if (FModified || vtAgirlik->isEditing()) {
        const QMessageBox::StandardButton answer = ui::messageBox(
            this, QStringLiteral("Kaydedilmemiş ağırlıklar var. Kaydetmeden kapatılsın mı?"),
            QStringLiteral("Tarvenis"), QMessageBox::Question, QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return;
    }
    QDialog::done(Result);
}

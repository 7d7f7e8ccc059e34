/*
 * Turns a price rule typed into a dialog into a list of cell assignments for a price table. One
 * dialog changes existing prices by a percentage or an amount, the other computes them from a
 * price per kilogram and each cell's weight per metre. Both read the table through a const
 * pointer, so the result is what Plan returns and the table itself stays as it was. Each edit runs
 * UpdateSummary, which builds the plan afresh, describes it and enables the apply button when it
 * holds something. The last function gives a single cell's weight and price per kilogram as text.
 */
#include "work/uTopluFiyat.h"

#include "common/Look.h"
#include "data/Settings.h"
#include "db/DataSet.h"
#include "ui/NumberEdit.h"
#include "work/PriceChange.h"
#include "work/PriceColumns.h"
#include "work/WeightTable.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Each item carries its step in cents as item data, which the Plan methods read back, so the
// visible text can change without affecting the calculation.
QComboBox *stepCombo(QWidget *parent, const char *name, int preselectCents)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    for (int step : PriceRoundingSteps())
        combo->addItem(PriceRoundingStepText(step), step);
    // findData gives -1 for a step that is not on offer, and an index of -1 would leave the combo
    // blank; the first step is taken instead.
    combo->setCurrentIndex(std::max(0, combo->findData(preselectCents)));
    return combo;
}

// The item data is the enum value as an int, so every reader has to cast it back to
// TRoundingDirection.
QComboBox *directionCombo(QWidget *parent, TRoundingDirection preselect)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("cmbYuvarlamaYonu"));
    for (TRoundingDirection d :
         {TRoundingDirection::Up, TRoundingDirection::Nearest, TRoundingDirection::Down})
        combo->addItem(RoundingDirectionText(d), int(d));
    combo->setCurrentIndex(std::max(0, combo->findData(int(preselect))));
    return combo;
}

// The text under which a direction is stored in the settings. It must stay in step with
// directionNamed, or a saved choice would come back as another one.
QString directionName(TRoundingDirection d)
{
    switch (d) {
    case TRoundingDirection::Up:
        return QStringLiteral("up");
    case TRoundingDirection::Down:
        return QStringLiteral("down");
    case TRoundingDirection::Nearest:
        break;
    }
    return QStringLiteral("nearest");
}

// The reverse of directionName. Any text other than "up" or "down", an empty one included, gives
// Nearest.
TRoundingDirection directionNamed(const QString &name)
{
    if (name == u"up")
        return TRoundingDirection::Up;
    if (name == u"down")
        return TRoundingDirection::Down;
    return TRoundingDirection::Nearest;
}

ui::NumberEdit *numberEdit(QWidget *parent, const char *name, int decimals)
{
    auto *edit = new ui::NumberEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setDecimals(decimals);
    return edit;
}

// Adds a captioned row whose caption is also the input's accessible name.
void addRow(QFormLayout *form, const QString &caption, QWidget *input)
{
    // The form has no parent yet while rows are added, so the label starts without one too; it
    // becomes the dialog's child when finishLayout puts the form into the dialog's layout.
    auto *label = new QLabel(caption, form->parentWidget());
    // The name is derived from the input's, for example "edtMiktarLabel", so the input must be
    // named before it is passed here.
    label->setObjectName(input->objectName() + QStringLiteral("Label"));
    label->setBuddy(input);
    // The shortcut and colon marks are dropped, so "&Oran / tutar:" is announced as "Oran /
    // tutar".
    input->setAccessibleName(QString(caption).remove(u'&').remove(u':'));
    form->addRow(label, input);
}

// The form, the summary under it and the two buttons, as both dialogs lay them.
void finishLayout(QDialog *dialog, QFormLayout *form, QLabel *&summary, QDialogButtonBox *&buttons)
{
    // Both reference parameters are set here, and UpdateSummary writes to the label and the button
    // box, so a constructor has to call finishLayout before its first UpdateSummary.
    summary = new QLabel(dialog);
    summary->setObjectName(QStringLiteral("lblOzet"));
    summary->setWordWrap(true);
    summary->setAccessibleName(QStringLiteral("Özet"));
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    box->setObjectName(QStringLiteral("btnlar"));
    box->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Uygula"));
    box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnUygula"));
    box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Vazgeç"));
    box->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnVazgec"));
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    buttons = box;
    auto *layout = new QVBoxLayout(dialog);
    layout->addLayout(form);
    layout->addWidget(summary);
    layout->addWidget(box);
}

QString moneyText(double v)
{
    return QLocale().toString(v, 'f', 2) + QStringLiteral(" ₺");
}

// Describes a plan by comparing each new value with the one still in the table. It has to run
// before the plan is written, since afterwards old and new would be equal. The notes follow the
// main sentence, also when no cell changes.
QString summaryText(const QList<TFiyatAtama> &plan, const db::DataSet *table,
                    const QStringList &notes)
{
    TPriceChangeSummary s;
    for (const TFiyatAtama &a : plan)
        s.add(table->value(a.Row, a.Field).toDouble(), a.Value);
    QString text;
    if (s.changed == 0)
        text = QStringLiteral("Değişecek hücre yok.");
    else
        text = QStringLiteral("%1 hücre değişecek; en küçük değişim %2, en büyük %3.")
                   .arg(s.changed)
                   .arg(moneyText(s.smallestChange), moneyText(s.largestChange));
    for (const QString &note : notes)
        text += u' ' + note;
    return text;
}

// The scopes a selection allows, with the number of rows or columns each takes.
QComboBox *scopeCombo(QWidget *parent, const TFiyatSecimi &selection)
{
    // The whole tab is added first and so is the preselected scope: a selection in the grid
    // narrows nothing until the user picks it here. An empty selection gets no entry, so the combo
    // can't offer a scope without rows or columns.
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("cmbKapsam"));
    combo->addItem(QStringLiteral("Tüm sekme"), TfrmTopluFiyat::TumSekme);
    if (!selection.Rows.isEmpty())
        combo->addItem(QStringLiteral("Seçili satırlar (%1)").arg(selection.Rows.size()),
                       TfrmTopluFiyat::SeciliSatir);
    if (!selection.Fields.isEmpty())
        combo->addItem(
            QStringLiteral("Seçili kalınlık sütunları (%1)").arg(selection.Fields.size()),
            TfrmTopluFiyat::SeciliSutun);
    return combo;
}

// Turns the row list into one flag per table row, so that the scope test for a cell needs no
// search. Rows outside the table are dropped and duplicates collapse: 2, 2 and 7 in a table of
// five rows flag just row 2.
std::vector<bool> pickedRows(const db::DataSet *table, const QList<int> &rows)
{
    // The lower bound of 0 keeps a negative count from becoming a huge unsigned size.
    std::vector<bool> picked(std::size_t(std::max(0, table->recordCount())), false);
    for (int r : rows) {
        if (r >= 0 && r < int(picked.size()))
            picked[std::size_t(r)] = true;
    }
    return picked;
}

// Whether a cell lies in the scope chosen in the combo.
bool inScope(int scope, const std::vector<bool> &rows, const QList<int> &fields, int row, int field)
{
    switch (scope) {
    case TfrmTopluFiyat::SeciliSatir:
        // The flags are as long as the table was when the dialog was constructed, so a row beyond
        // that length is out of scope rather than read past the end.
        return row >= 0 && row < int(rows.size()) && rows[std::size_t(row)];
    case TfrmTopluFiyat::SeciliSutun:
        return fields.contains(field);
    default:
        return true;
    }
}

// Finds the columns by field name, in table order, so columns that hold no price never enter a
// plan, even with the whole tab as scope.
std::vector<int> priceFields(const db::DataSet *table)
{
    std::vector<int> fields;
    for (int f = 0; f < table->fieldCount(); ++f) {
        if (IsPriceField(table->fieldDef(f).name))
            fields.push_back(f);
    }
    return fields;
}

} // namespace

// Keeps the table pointer and reads through it at every recalculation, so the table must outlive
// the dialog. The selection is copied and stays as it was on opening. The list name is the key
// under which the rounding choices are loaded and saved.
TfrmTopluFiyat::TfrmTopluFiyat(const db::DataSet *Table, const QString &List,
                               const TFiyatSecimi &Selection, QWidget *Parent)
    : QDialog(Parent)
    , FTable(Table)
    , FList(List)
    , FSelection(Selection)
    , FPickedRows(pickedRows(Table, Selection.Rows))
{
    setObjectName(QStringLiteral("frmTopluFiyat"));
    setWindowTitle(QStringLiteral("Toplu Fiyat Değişikliği"));
    setAccessibleName(windowTitle());
    setFont(Look::MainFont());
    auto *form = new QFormLayout;

    cmbKapsam = scopeCombo(this, FSelection);
    addRow(form, QStringLiteral("&Hücreler:"), cmbKapsam);

    cmbIslem = new QComboBox(this);
    cmbIslem->setObjectName(QStringLiteral("cmbIslem"));
    cmbIslem->addItem(QStringLiteral("Yüzde artır"), int(TPriceChangeKind::RaisePercent));
    cmbIslem->addItem(QStringLiteral("Yüzde azalt"), int(TPriceChangeKind::LowerPercent));
    cmbIslem->addItem(QStringLiteral("Tutar ekle (₺)"), int(TPriceChangeKind::AddAmount));
    cmbIslem->addItem(QStringLiteral("Tutar çıkar (₺)"), int(TPriceChangeKind::SubtractAmount));
    addRow(form, QStringLiteral("İş&lem:"), cmbIslem);

    edtMiktar = numberEdit(this, "edtMiktar", 4);
    addRow(form, QStringLiteral("&Oran / tutar:"), edtMiktar);

    cmbYuvarlama = stepCombo(this, "cmbYuvarlama", Settings::PriceChangeStep(FList));
    addRow(form, QStringLiteral("&Yuvarlama:"), cmbYuvarlama);
    // The raising direction is loaded because the first operation, a percentage raise, is the one
    // selected at this point.
    cmbYuvarlamaYonu =
        directionCombo(this, directionNamed(Settings::PriceChangeRounding(FList, true)));
    addRow(form, QStringLiteral("Yuvarlama &yönü:"), cmbYuvarlamaYonu);

    finishLayout(this, form, lblOzet, btnlar);

    // A raise and a cut each come with the direction last chosen for it.
    connect(cmbIslem, &QComboBox::currentIndexChanged, this, [this] {
        const bool raise = IsRaise(TPriceChangeKind(cmbIslem->currentData().toInt()));
        const TRoundingDirection d = directionNamed(Settings::PriceChangeRounding(FList, raise));
        cmbYuvarlamaYonu->setCurrentIndex(std::max(0, cmbYuvarlamaYonu->findData(int(d))));
    });
    // Connected after the handler above on purpose: Qt calls slots in the order of connection, so
    // when the operation changes, the matching direction is already set by the time this summary
    // is computed.
    for (QComboBox *c : {cmbKapsam, cmbIslem, cmbYuvarlama, cmbYuvarlamaYonu})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { UpdateSummary(); });
    connect(edtMiktar, &ui::NumberEdit::valueChanged, this, [this] { UpdateSummary(); });
    // The rounding choices are saved on acceptance alone, so cancelling leaves the stored ones
    // untouched. The direction goes under raise or cut according to the chosen operation, and the
    // other one keeps its value.
    connect(this, &QDialog::accepted, this, [this] {
        const TPriceChange c = Change();
        Settings::SetPriceChangeStep(FList, c.stepCents);
        Settings::SetPriceChangeRounding(FList, IsRaise(c.kind), directionName(c.direction));
    });
    UpdateSummary();
    setMinimumWidth(480);
}

// Reads the current state of the inputs on each call. The casts rely on the item data the combos
// were filled with.
TPriceChange TfrmTopluFiyat::Change() const
{
    return {TPriceChangeKind(cmbIslem->currentData().toInt()), edtMiktar->value().toDouble(),
            cmbYuvarlama->currentData().toInt(),
            TRoundingDirection(cmbYuvarlamaYonu->currentData().toInt())};
}

// Walks the table row by row and tries the change on each price cell in scope. With two selected
// rows and three price columns, six cells are tried, and those that really get a new value enter
// the plan. Either counter may be null when the caller doesn't need it.
QList<TFiyatAtama> TfrmTopluFiyat::Plan(int *Refused, int *Against) const
{
    QList<TFiyatAtama> plan;
    int refused = 0;
    int against = 0;
    const TPriceChange change = Change();
    const int scope = cmbKapsam->currentData().toInt();
    const std::vector<int> fields = priceFields(FTable);
    for (int row = 0; row < FTable->recordCount(); ++row) {
        for (int f : fields) {
            if (!inScope(scope, FPickedRows, FSelection.Fields, row, f))
                continue;
            const QVariant old = FTable->value(row, f);
            const TPriceChangeResult r = ApplyPriceChange(old, change);
            // Refused and against-the-change cells are counted for the summary and keep their
            // price. A changed outcome equal to the old value is left out as well, so the plan's
            // size is the number of cells that will differ.
            if (r.outcome == TPriceChangeOutcome::Refused)
                ++refused;
            else if (r.outcome == TPriceChangeOutcome::AgainstChange)
                ++against;
            else if (r.outcome == TPriceChangeOutcome::Changed && r.value != old.toDouble())
                plan.append({row, f, r.value});
        }
    }
    if (Refused)
        *Refused = refused;
    if (Against)
        *Against = against;
    return plan;
}

void TfrmTopluFiyat::UpdateSummary()
{
    int refused = 0;
    int against = 0;
    const QList<TFiyatAtama> plan = Plan(&refused, &against);
    QStringList notes;
    if (refused > 0)
        notes << QStringLiteral("%1 hücre sıfır ya da altına ineceği için değiştirilmeyecek.")
                     .arg(refused);
    // The same counter needs opposite wording: rounding works against a raise by lowering the
    // price, and against a cut by lifting it.
    if (against > 0)
        notes << (IsRaise(Change().kind)
                      ? QStringLiteral("%1 hücrede yuvarlama fiyatı düşüreceği için eski fiyat "
                                       "kalacak.")
                      : QStringLiteral("%1 hücrede yuvarlama fiyatı yükselteceği için eski "
                                       "fiyat kalacak."))
                     .arg(against);
    lblOzet->setText(summaryText(plan, FTable, notes));
    // With an empty plan the button is disabled, so the dialog can't be confirmed through it
    // without a cell to change.
    btnlar->button(QDialogButtonBox::Ok)->setEnabled(!plan.isEmpty());
}

// Works like the other dialog but neither loads nor saves rounding choices: it starts from a step
// of 1 cent and the nearest direction each time. The table and the weights are kept as pointers
// and must outlive it.
TfrmKgFiyat::TfrmKgFiyat(const db::DataSet *Table, const TAgirliklar *Weights,
                         const TFiyatSecimi &Selection, QWidget *Parent)
    : QDialog(Parent)
    , FTable(Table)
    , FWeights(Weights)
    , FSelection(Selection)
    , FPickedRows(pickedRows(Table, Selection.Rows))
{
    setObjectName(QStringLiteral("frmKgFiyat"));
    setWindowTitle(QStringLiteral("Kg fiyatından hesapla"));
    setAccessibleName(windowTitle());
    setFont(Look::MainFont());
    auto *form = new QFormLayout;
    cmbKapsam = scopeCombo(this, FSelection);
    addRow(form, QStringLiteral("&Hücreler:"), cmbKapsam);
    edtKgFiyat = numberEdit(this, "edtKgFiyat", 4);
    addRow(form, QStringLiteral("&Kg fiyatı (₺/kg):"), edtKgFiyat);
    edtEkOran = numberEdit(this, "edtEkOran", 2);
    addRow(form, QStringLiteral("&Ek oran (boya vb., %):"), edtEkOran);
    cmbYuvarlama = stepCombo(this, "cmbYuvarlama", 1);
    addRow(form, QStringLiteral("&Yuvarlama:"), cmbYuvarlama);
    cmbYuvarlamaYonu = directionCombo(this, TRoundingDirection::Nearest);
    addRow(form, QStringLiteral("Yuvarlama &yönü:"), cmbYuvarlamaYonu);
    finishLayout(this, form, lblOzet, btnlar);
    for (ui::NumberEdit *e : {edtKgFiyat, edtEkOran})
        connect(e, &ui::NumberEdit::valueChanged, this, [this] { UpdateSummary(); });
    for (QComboBox *c : {cmbKapsam, cmbYuvarlama, cmbYuvarlamaYonu})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { UpdateSummary(); });
    UpdateSummary();
    setMinimumWidth(480);
}

// Computes each price from the cell's weight, so the old price matters just for deciding whether
// the cell is filled and whether the result differs. Cells for which no price can be computed are
// left out of the plan.
QList<TFiyatAtama> TfrmKgFiyat::Plan(QStringList *Unread) const
{
    QList<TFiyatAtama> plan;
    QStringList unread;
    const double kgPrice = edtKgFiyat->value().toDouble();
    const double surcharge = edtEkOran->value().toDouble();
    const int step = cmbYuvarlama->currentData().toInt();
    const auto direction = TRoundingDirection(cmbYuvarlamaYonu->currentData().toInt());
    const int scope = cmbKapsam->currentData().toInt();
    const std::vector<int> fields = priceFields(FTable);
    for (int row = 0; row < FTable->recordCount(); ++row) {
        for (int f : fields) {
            if (!inScope(scope, FPickedRows, FSelection.Fields, row, f))
                continue;
            const QVariant old = FTable->value(row, f);
            // Only sizes the supplier makes in that thickness hold a price.
            if (old.isNull() || old.toDouble() == 0)
                continue;
            QString size;
            const std::optional<TKgPerMetre> kg = CellKgPerMetre(FTable, row, f, FWeights, &size);
            if (!kg) {
                // A size usually has several thickness columns, so its name is noted once however
                // many of its cells lack a weight. The quotes keep names apart in the joined list.
                const QString named = u'"' + size + u'"';
                if (!unread.contains(named))
                    unread << named;
                continue;
            }
            const std::optional<double> price =
                PriceFromKgPrice(kg->kg, kgPrice, surcharge, step, direction);
            if (price && *price != old.toDouble())
                plan.append({row, f, *price});
        }
    }
    if (Unread)
        *Unread = unread;
    return plan;
}

void TfrmKgFiyat::UpdateSummary()
{
    QStringList unread;
    const QList<TFiyatAtama> plan = Plan(&unread);
    QStringList notes;
    if (!unread.isEmpty())
        notes << QStringLiteral("Ağırlığı bulunamayan ölçüler (fiyatlarına dokunulmayacak): %1.")
                     .arg(unread.join(QStringLiteral(", ")));
    lblOzet->setText(summaryText(plan, FTable, notes));
    btnlar->button(QDialogButtonBox::Ok)->setEnabled(!plan.isEmpty());
}

// Builds the two-line text for one cell, or an empty string when the cell is no price cell, has no
// positive price or has no known weight. A price of 150 at 2.5 kg per metre gives 60 per kilogram.
QString FiyatHucresiIpucu(const db::DataSet *Table, int Row, int Field, const TAgirliklar *Weights)
{
    if (!Table || Row < 0 || Row >= Table->recordCount() || Field < 0 ||
        Field >= Table->fieldCount() || !IsPriceField(Table->fieldDef(Field).name))
        return QString();
    const QVariant price = Table->value(Row, Field);
    bool ok = false;
    const double p = price.isNull() ? 0 : price.toDouble(&ok);
    if (!ok || !(p > 0))
        return QString();
    const std::optional<TKgPerMetre> kg = CellKgPerMetre(Table, Row, Field, Weights);
    // The weight must be above zero because the price is divided by it below.
    if (!kg || !(kg->kg > 0))
        return QString();
    const QLocale locale;
    return QStringLiteral("%1 kg/m (%2)\n%3 ₺/kg")
        .arg(locale.toString(kg->kg, 'f', 2),
             kg->catalogue ? QStringLiteral("Ağırlık Tablosu") : QStringLiteral("formül"),
             locale.toString(p / kg->kg, 'f', 2));
}

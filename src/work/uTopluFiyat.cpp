/*
 * Works out, cell by cell, the prices that a bulk change or a price per kilogram would give, and
 * hands them back as a list of row, field and value. In both dialogs the constructor builds the
 * inputs with the shared helpers, each input's change signal runs UpdateSummary, and that runs
 * Plan again from the current inputs and table. Only the picked rows are worked out beforehand,
 * once, at construction. The table is kept as a bare pointer and read on each Plan, so it must
 * outlive the dialog and keep its row order meanwhile. KgPerMetre serves both the second dialog
 * and the price cell tooltip.
 */
#include "work/uTopluFiyat.h"

#include "common/Look.h"
#include "db/DataSet.h"
#include "ui/NumberEdit.h"
#include "work/PriceChange.h"
#include "work/PriceColumns.h"
#include "work/SteelWeight.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Each entry carries its step as item data, and Plan reads that through currentData, so the texts
// and their order can change freely.
QComboBox *stepCombo(QWidget *parent, const char *name, int preselectCents)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    for (int step : PriceRoundingSteps())
        combo->addItem(PriceRoundingStepText(step), step);
    // findData gives -1 for a step that is not in the list; the first entry is then chosen, since
    // with no current entry Plan would read a step of 0.
    combo->setCurrentIndex(std::max(0, combo->findData(preselectCents)));
    return combo;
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
    // The form has no parent widget yet, so the label starts without one; addLayout in
    // finishLayout hands it to the dialog.
    auto *label = new QLabel(caption, form->parentWidget());
    // The input must already have its object name here: "edtMiktar" gives "edtMiktarLabel".
    label->setObjectName(input->objectName() + QStringLiteral("Label"));
    label->setBuddy(input);
    // Drops the mnemonic mark and the colon, so "İş&lem:" is announced as "İşlem".
    input->setAccessibleName(QString(caption).remove(u'&').remove(u':'));
    form->addRow(label, input);
}

// The form, the summary under it and the two buttons, as both dialogs lay them.
void finishLayout(QDialog *dialog, QFormLayout *form, QLabel *&summary, QDialogButtonBox *&buttons)
{
    // Both reference parameters are the dialog's own members, so this has to run before the first
    // UpdateSummary, which uses the label and the Ok button.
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
    // Accepting only closes the dialog with a result; the inputs keep their state, so Plan can
    // still be called afterwards.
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

// Describes a plan against the values still in the table, so it has to be called before the plan
// is written. The refused count means whatever the caller counted, and refusedWhat needs a %1 to
// take it.
QString summaryText(const QList<TFiyatAtama> &plan, const db::DataSet *table, int refused,
                    const QString &refusedWhat)
{
    TPriceChangeSummary s;
    for (const TFiyatAtama &a : plan)
        s.add(table->value(a.Row, a.Field).toDouble(), a.Value);
    QString text;
    // The smallest and largest change have a meaning only when at least one cell changed, so an
    // empty plan gets a sentence of its own.
    if (s.changed == 0)
        text = QStringLiteral("Değişecek hücre yok.");
    else
        text = QStringLiteral("%1 hücre değişecek; en küçük değişim %2, en büyük %3.")
                   .arg(s.changed)
                   .arg(moneyText(s.smallestChange), moneyText(s.largestChange));
    if (refused > 0)
        text += u' ' + refusedWhat.arg(refused);
    return text;
}

// The scopes a selection allows, with the number of rows or columns each takes.
QComboBox *scopeCombo(QWidget *parent, const TFiyatSecimi &selection)
{
    // The scope must be read from the item data, not from the index: with columns selected but no
    // rows, the second entry has index 1 but carries SeciliSutun, which is 2.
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

// Turns the row list into one flag per table row, so that inScope needs no search for each cell.
// Duplicates do no harm and rows outside the table are dropped: for 5 records, {1, 1, 7} sets flag
// 1 alone.
std::vector<bool> pickedRows(const db::DataSet *table, const QList<int> &rows)
{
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
        // Rows past the end of the flags, such as ones added after the dialog was built, count as
        // not picked.
        return row >= 0 && row < int(rows.size()) && rows[std::size_t(row)];
    case TfrmTopluFiyat::SeciliSutun:
        return fields.contains(field);
    default:
        return true;
    }
}

// Gives field indexes in table order, chosen by field name; both plans walk them in this order
// within each row.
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

// Table must not be null, because the initialiser list already asks it for its record count.
TfrmTopluFiyat::TfrmTopluFiyat(const db::DataSet *Table, const TFiyatSecimi &Selection,
                               QWidget *Parent)
    : QDialog(Parent)
    , FTable(Table)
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

    // The 1 is looked up as a step value in the item data, not used as an index.
    cmbYuvarlama = stepCombo(this, "cmbYuvarlama", 1);
    addRow(form, QStringLiteral("&Yuvarlama:"), cmbYuvarlama);

    finishLayout(this, form, lblOzet, btnlar);

    // Connected only after the inputs are filled, so building them triggers no summary; the
    // explicit call below makes the first one.
    for (QComboBox *c : {cmbKapsam, cmbIslem, cmbYuvarlama})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { UpdateSummary(); });
    connect(edtMiktar, &ui::NumberEdit::valueChanged, this, [this] { UpdateSummary(); });
    UpdateSummary();
    setMinimumWidth(480);
}

// Reads the inputs and the table afresh and changes neither, so it can be called any number of
// times. Assignments come out row by row and, within a row, in field order.
QList<TFiyatAtama> TfrmTopluFiyat::Plan() const
{
    QList<TFiyatAtama> plan;
    const TPriceChange change{TPriceChangeKind(cmbIslem->currentData().toInt()),
                              edtMiktar->value().toDouble(), cmbYuvarlama->currentData().toInt()};
    const int scope = cmbKapsam->currentData().toInt();
    const std::vector<int> fields = priceFields(FTable);
    for (int row = 0; row < FTable->recordCount(); ++row) {
        for (int f : fields) {
            if (!inScope(scope, FPickedRows, FSelection.Fields, row, f))
                continue;
            const QVariant old = FTable->value(row, f);
            const TPriceChangeResult r = ApplyPriceChange(old, change);
            // A result equal to the old price is left out, so an empty plan means there is nothing
            // to write; UpdateSummary relies on this to switch off the Ok button.
            if (r.outcome == TPriceChangeOutcome::Changed && r.value != old.toDouble())
                plan.append({row, f, r.value});
        }
    }
    return plan;
}

// Plan does not report refused cells, so a second pass counts them. It must use the same scope,
// fields and change as Plan, or the two numbers in the summary would describe different sets of
// cells.
void TfrmTopluFiyat::UpdateSummary()
{
    const QList<TFiyatAtama> plan = Plan();
    // Cells the change would take to 0 or below stay as they are.
    int refused = 0;
    const TPriceChange change{TPriceChangeKind(cmbIslem->currentData().toInt()),
                              edtMiktar->value().toDouble(), cmbYuvarlama->currentData().toInt()};
    const int scope = cmbKapsam->currentData().toInt();
    const std::vector<int> fields = priceFields(FTable);
    for (int row = 0; row < FTable->recordCount(); ++row) {
        for (int f : fields) {
            if (!inScope(scope, FPickedRows, FSelection.Fields, row, f))
                continue;
            if (ApplyPriceChange(FTable->value(row, f), change).outcome ==
                TPriceChangeOutcome::Refused)
                ++refused;
        }
    }
    lblOzet->setText(summaryText(plan, FTable, refused,
                                 QStringLiteral("%1 hücre sıfır ya da altına ineceği için "
                                                "değiştirilmeyecek.")));
    btnlar->button(QDialogButtonBox::Ok)->setEnabled(!plan.isEmpty());
}

// Pipes has to agree with the table's columns: if it is set for a table without EBAT, no weight
// can be read and the plan stays empty.
TfrmKgFiyat::TfrmKgFiyat(const db::DataSet *Table, bool Pipes, const TFiyatSecimi &Selection,
                         QWidget *Parent)
    : QDialog(Parent)
    , FTable(Table)
    , FPipes(Pipes)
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
    finishLayout(this, form, lblOzet, btnlar);
    for (ui::NumberEdit *e : {edtKgFiyat, edtEkOran})
        connect(e, &ui::NumberEdit::valueChanged, this, [this] { UpdateSummary(); });
    for (QComboBox *c : {cmbKapsam, cmbYuvarlama})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { UpdateSummary(); });
    UpdateSummary();
    setMinimumWidth(480);
}

// Combines two sources: the wall thickness comes from the name of the column, the size from the
// row's own EBAT fields. If either cannot be read there is no weight.
std::optional<double> TfrmKgFiyat::KgPerMetre(const db::DataSet *Table, bool Pipes, int Row,
                                              int Field)
{
    const std::optional<double> t = ColumnThickness(Table->fieldDef(Field).name);
    if (!t)
        return std::nullopt;
    if (Pipes) {
        const int f = Table->fieldIndex(u"EBAT");
        const std::optional<double> d =
            f >= 0 ? ParsePipeSize(Table->value(Row, f).toString()) : std::nullopt;
        return d ? PipeKgPerMetre(*d, *t) : std::nullopt;
    }
    // The sizes of a profile row share their perimeter, so any one will do.
    for (const char *name : {"EBAT1", "EBAT2", "EBAT3"}) {
        const int f = Table->fieldIndex(QLatin1String(name));
        if (f < 0)
            continue;
        if (const std::optional<TProfileSize> s =
                ParseProfileSize(Table->value(Row, f).toString())) {
            // A size that does not parse or gives no weight passes the turn to the next column,
            // and the first weight found is returned.
            if (const std::optional<double> kg = ProfileKgPerMetre(s->a, s->b, *t))
                return kg;
        }
    }
    return std::nullopt;
}

// The new price comes from the weight and the price per kilogram; the old one only decides whether
// the cell is filled and whether it would change.
QList<TFiyatAtama> TfrmKgFiyat::Plan(int *Unreadable) const
{
    QList<TFiyatAtama> plan;
    int unreadable = 0;
    const double kgPrice = edtKgFiyat->value().toDouble();
    const double surcharge = edtEkOran->value().toDouble();
    const int step = cmbYuvarlama->currentData().toInt();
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
            const std::optional<double> kg = KgPerMetre(FTable, FPipes, row, f);
            // Counted only for cells in scope that hold a price, so empty cells do not swell the
            // number shown to the user.
            if (!kg) {
                ++unreadable;
                continue;
            }
            // A cell for which no price comes back is skipped without being counted as unreadable.
            const std::optional<double> price = PriceFromKgPrice(*kg, kgPrice, surcharge, step);
            if (price && *price != old.toDouble())
                plan.append({row, f, *price});
        }
    }
    // Also written when it is 0, so the caller need not clear it first.
    if (Unreadable)
        *Unreadable = unreadable;
    return plan;
}

void TfrmKgFiyat::UpdateSummary()
{
    int unreadable = 0;
    const QList<TFiyatAtama> plan = Plan(&unreadable);
    lblOzet->setText(summaryText(plan, FTable, unreadable,
                                 QStringLiteral("Ölçüsü sayı olarak okunamayan %1 hücreye "
                                                "dokunulmayacak.")));
    btnlar->button(QDialogButtonBox::Ok)->setEnabled(!plan.isEmpty());
}

QString FiyatHucresiIpucu(const db::DataSet *Table, int Row, int Field)
{
    if (!Table || Row < 0 || Row >= Table->recordCount() || Field < 0 ||
        Field >= Table->fieldCount() || !IsPriceField(Table->fieldDef(Field).name))
        return QString();
    const QVariant price = Table->value(Row, Field);
    // Stays false for a null price, so the test below turns away empty cells and text that is no
    // number alike.
    bool ok = false;
    const double p = price.isNull() ? 0 : price.toDouble(&ok);
    // Written as a negation so that a NaN is turned away too.
    if (!ok || !(p > 0))
        return QString();
    // The kind of table is told from its columns, since no Pipes flag is passed in here: a table
    // with an EBAT field is taken as pipes.
    const bool pipes = Table->fieldIndex(u"EBAT") >= 0;
    const std::optional<double> kg = TfrmKgFiyat::KgPerMetre(Table, pipes, Row, Field);
    // Also keeps the division below from dividing by zero.
    if (!kg || !(*kg > 0))
        return QString();
    const QLocale locale;
    // A cell priced at 100 with a weight of 2.5 kg per metre shows 40.00 ₺/kg, with the locale's
    // decimal sign.
    return QStringLiteral("%1 kg/m\n%2 ₺/kg")
        .arg(locale.toString(*kg, 'f', 2), locale.toString(p / *kg, 'f', 2));
}

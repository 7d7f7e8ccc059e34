// The quotation panel of the work window: the customer title, the list of
// quote lines with its total, adding a line, a new quotation, the default
// rates kept in the database and the help window.
#include "work/uZelvaran.h"

#include "app/uYardim.h"
#include "common/Look.h"
#include "common/OkToTab.h"
#include "common/uHata.h"
#include "data/uDM.h"
#include "db/Connection.h"
#include "db/DataSource.h"
#include "db/MemTable.h"
#include "db/Query.h"
#include "report/Report.h"
#include "report/TemplateFile.h"
#include "ui/GridControl.h"
#include "ui/GridNavigator.h"
#include "ui/GridView.h"
#include "ui/MessageBox.h"
#include "ui/NumberEdit.h"
#include "work/PasteParser.h"
#include "work/QuoteMath.h"

#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>

namespace {

// The text is built once, on the first call, and shared by reference. Both price columns and the
// footer sum use it, so a total looks like the amounts above it.
const QString &moneyFormat()
{
    static const QString pattern = QStringLiteral(",0.00 ₺;-,0.00 ₺");
    return pattern;
}

// The Turkish capital of a letter typed or pasted into an upper-case box.
QChar upperTurkish(QChar c)
{
    // The Turkish conversion must see the letter first: toUpper knows no locale and would turn a
    // dotted i into a plain I.
    TurkceIDonustur(c);
    return c.toUpper();
}

// Keeps the box upper case whatever reaches it, pasted text included.
class TUpperCaseValidator : public QValidator
{
public:
    using QValidator::QValidator;

    // Rewrites the text in place and accepts it, so input is changed but never refused. One
    // character replaces one character, which keeps the length and the cursor position valid.
    State validate(QString &input, int &) const override
    {
        for (QChar &c : input)
            c = upperTurkish(c);
        return Acceptable;
    }
};

// The title box: every typed character passes the window's key-press
// handler before the box takes it.
class TUnvanEdit : public QLineEdit
{
public:
    TUnvanEdit(QWidget *Parent, TfrmZelvaran *Form)
        : QLineEdit(Parent)
        , FForm(Form)
    {
        // setValidator takes no ownership, so the box is made the validator's parent and deletes
        // it.
        setValidator(new TUpperCaseValidator(this));
    }

protected:
    // Offers a printable character to the window first and then lets QLineEdit do the insertion,
    // so selection, undo and the validator work as usual.
    void keyPressEvent(QKeyEvent *Event) override
    {
        const QString typed = Event->text();
        // Keys without exactly one printable character, such as arrows or Backspace, and
        // combinations with Ctrl are editing commands, not letters. They skip the window's
        // handler.
        if (typed.size() != 1 || !typed.at(0).isPrint() ||
            (Event->modifiers() & Qt::ControlModifier)) {
            QLineEdit::keyPressEvent(Event);
            return;
        }
        QChar key = typed.at(0);
        FForm->txtUnvanSirketKeyPress(key);
        if (key == typed.at(0)) {
            QLineEdit::keyPressEvent(Event);
            return;
        }
        // The handler replaced the letter, so a copy of the event carries the new text with the
        // same key, modifiers and repeat state.
        QKeyEvent changed(Event->type(), Event->key(), Event->modifiers(), QString(key),
                          Event->isAutoRepeat(), Event->count());
        QLineEdit::keyPressEvent(&changed);
        // Qt looks at the original event to decide whether the key goes on to the parent widget,
        // so the copy's verdict is carried back.
        Event->setAccepted(changed.isAccepted());
    }

private:
    TfrmZelvaran *FForm;
};

// A rate as the database keeps it: money precision, four decimals.
double MoneyPrecision(double value)
{
    // With four decimals 18.5 becomes 185000 units and returns as 18.5. A value that DecimalUnits
    // cannot express gives 0.
    const std::optional<qint64> units = DecimalUnits(value, 4);
    return units ? double(*units) / 10000.0 : 0.0;
}

void ShowPlainMessage(QWidget *Parent, const QString &Text)
{
    ui::messageBox(Parent, Text, QStringLiteral("Tarvenis"), QMessageBox::NoIcon, QMessageBox::Ok);
}

// Stores one default rate in every SIS_ORANLAR row; with no row yet, one is
// made holding both rates, so the value is not silently lost.
void StoreRate(const QString &Column, double Value, double Kdv, double Iskonto)
{
    db::Connection *con = DM->ConFbVelmora;
    // Joins a transaction that is already running instead of starting a second one. The commit or
    // rollback below then covers whatever else that transaction holds.
    if (!con->inTransaction())
        con->startTransaction();
    try {
        db::Query *q = DM->QryDataislem;
        q->close();
        q->unprepare();
        // A column name cannot be a query parameter, so it is put into the text, and arg fills
        // both places: KDVORAN gives "SET KDVORAN=:KDVORAN". Column must therefore stay a fixed
        // name from the code, never user input.
        q->setSql(QStringLiteral("UPDATE SIS_ORANLAR SET %1=:%1").arg(Column));
        q->paramByName(Column).setAsFloat(MoneyPrecision(Value));
        q->prepare();
        q->execute();
        // The UPDATE has no condition, so zero affected rows means that the table is empty.
        if (q->rowsAffected() == 0) {
            q->close();
            q->setSql(QStringLiteral("INSERT INTO SIS_ORANLAR (KDVORAN, ISKONTOORAN) "
                                     "VALUES (:KDVORAN, :ISKONTOORAN)"));
            q->paramByName(u"KDVORAN").setAsFloat(MoneyPrecision(Kdv));
            q->paramByName(u"ISKONTOORAN").setAsFloat(MoneyPrecision(Iskonto));
            q->prepare();
            q->execute();
        }
        con->commitRetaining();
    } catch (const std::exception &e) {
        try {
            // A failing rollback is swallowed here, because letting it out would hide the error
            // held in e.
            con->rollbackRetaining();
        } catch (const std::exception &) {
            // The first failure is the one to report.
        }
        RaiseWithPrefix(QStringLiteral("Hata Mesajı :"), e);
    }
}

} // namespace

// Builds the panel from the data outwards: the table gets its fields before the data sources, the
// grid and the report are attached to it. The table itself stays closed until FormCreateTeklif
// opens it.
void TfrmZelvaran::buildTeklifPanel()
{
    auto *layout = new QVBoxLayout(pnlTeklif);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    txtUnvanSirket = new TUnvanEdit(pnlTeklif, this);
    txtUnvanSirket->setObjectName(QStringLiteral("txtUnvanSirket"));
    txtUnvanSirket->setPlaceholderText(QStringLiteral("Ünvan veya Şirket Adını Buraya Yaz"));
    txtUnvanSirket->setAccessibleName(QStringLiteral("Ünvan veya Şirket Adı"));
    txtUnvanSirket->setFont(Look::MainFont());
    txtUnvanSirket->setMinimumHeight(28);
    layout->addWidget(txtUnvanSirket);

    vtTeklif = new db::MemTable(this);
    vtTeklif->setObjectName(QStringLiteral("vtTeklif"));
    vtTeklif->addField(QStringLiteral("Ebat"), db::FieldKind::Text, 50);
    vtTeklif->addField(QStringLiteral("SatisFiyat"), db::FieldKind::Double);
    vtTeklif->addField(QStringLiteral("Miktar"), db::FieldKind::Double);
    vtTeklif->addField(QStringLiteral("NetTutar"), db::FieldKind::Double);
    // What the line was priced from, kept with it for saving and for
    // templates: unit price, discount and VAT percentages, discounted price.
    vtTeklif->addField(QStringLiteral("BirimFiyat"), db::FieldKind::Double);
    // This field and the other pricing fields have no grid column. They are filled when a line is
    // added, and BirimFiyat is later compared with the list cell in UnsavedLinesOnSave.
    vtTeklif->addField(QStringLiteral("Iskonto"), db::FieldKind::Double);
    vtTeklif->addField(QStringLiteral("KdvOrani"), db::FieldKind::Double);
    vtTeklif->addField(QStringLiteral("IskontoluFiyat"), db::FieldKind::Double);
    // The list cell the price came from, and whether that price was the
    // stored one when the line was added (false: typed, pasted or planned).
    vtTeklif->addField(QStringLiteral("KaynakTablo"), db::FieldKind::Text, 31);
    vtTeklif->addField(QStringLiteral("KaynakID"), db::FieldKind::Integer);
    vtTeklif->addField(QStringLiteral("KaynakAlan"), db::FieldKind::Text, 31);
    vtTeklif->addField(QStringLiteral("KaynakKayitli"), db::FieldKind::Boolean);
    DsTeklif = new db::DataSource(this, vtTeklif);
    DsTeklif->setObjectName(QStringLiteral("DsTeklif"));

    grTeklif = new ui::GridControl(pnlTeklif);
    grTeklif->setObjectName(QStringLiteral("grTeklif"));
    grTeklifDBTableView1 = grTeklif->view();
    grTeklifDBTableView1->setObjectName(QStringLiteral("grTeklifDBTableView1"));
    // The stretch factor of 1 gives the grid the height that the other widgets leave over.
    layout->addWidget(grTeklif, 1);

    ui::GridView *view = grTeklifDBTableView1;
    const TStyleRepository &styles = Look::stylRepos();
    QFont cells(QStringLiteral("Arial"));
    cells.setPixelSize(13);
    cells.setBold(false);
    view->setFont(cells);
    view->setCaption(QStringLiteral("Teklif"));
    view->setHeaderStyle(styles.GridHeader.ToGridStyle());
    view->setSelectionStyle(styles.GridSelection.ToGridStyle());
    view->setRowSelect(true);
    // The cells are for display only. A line's values are computed together, so changing one in
    // the grid would leave the others out of step.
    view->setEditingEnabled(false);
    view->setIndicatorVisible(false);
    view->setFilterButtonsVisible(false);
    view->setColumnChooserEnabled(false);
    view->setColumnAutoWidth(true);
    view->setEmptyText(QStringLiteral(" "));

    const QString name = view->objectName();
    // Makes a column named after the view and the field, for example grTeklifDBTableView1Miktar. A
    // column becomes numeric only when a format is given; Ebat passes an empty one and keeps the
    // default kind.
    auto column = [&name](const char *field, const QString &caption, int width,
                          const QString &format) {
        ui::GridColumn c;
        c.name = name + QLatin1String(field);
        c.fieldName = QLatin1String(field);
        c.caption = caption;
        c.width = width;
        c.headerAlignment = Qt::AlignCenter;
        if (!format.isEmpty()) {
            c.kind = ui::GridColumn::Kind::Number;
            c.displayFormat = fmt::DisplayFormat(format);
        }
        return c;
    };
    ui::GridColumn net = column("NetTutar", QStringLiteral("Net Tutar"), 95, moneyFormat());
    net.summary = ui::GridColumn::Summary::Sum;
    net.summaryFormat = fmt::DisplayFormat(moneyFormat());
    // The total is the lines' net amounts added up exactly in cents.
    net.sumHook = [](const QList<QVariant> &values) {
        QList<double> amounts;
        amounts.reserve(values.size());
        for (const QVariant &v : values) {
            if (v.isValid() && !v.isNull())
                amounts.append(v.toDouble());
        }
        // Amounts of 10.10 and 20.20 add up to 3030 cents and show as 30.30. If the sum cannot be
        // held, the footer gets an empty value instead of a wrong total.
        const std::optional<qint64> total = SumNetAmounts(amounts);
        return total ? QVariant(CentsToDouble(*total)) : QVariant();
    };
    ui::GridColumn ebat = column("Ebat", QStringLiteral("Ebat"), 150, QString());
    const QIcon unsaved = view->style()->standardIcon(QStyle::SP_MessageBoxWarning);
    // The icon is captured by value because the hook outlives this method. The row is judged anew
    // at each call, so the mark disappears once UnsavedLinesOnSave has set the flag.
    ebat.decorationHook = [this, unsaved](const ui::GridColumn &, int Row) {
        return IsUnsavedPriceLine(Row) ? unsaved : QIcon();
    };
    view->setCellToolTipHandler(
        [this](int Row, int) { return IsUnsavedPriceLine(Row) ? UnsavedLineHint() : QString(); });
    // The braced list copies ebat and net, so their hooks and summary must be set before this
    // call.
    view->setColumns(
        {ebat, column("SatisFiyat", QStringLiteral("Satiş Fiyatı"), 95, moneyFormat()),
         column("Miktar", QStringLiteral("Miktar"), 60, QStringLiteral(",0.00;-,0.00")), net});
    view->setDataSource(DsTeklif);

    grTeklif->setFooterVisible(true);
    ui::GridNavigator *nav = grTeklif->navigator();
    // The buttons include no insert: a line is added through barTeklifeEkleClick, which checks it
    // and fills its fields together.
    nav->setButtons(ui::GridNavigator::MoveButtons | ui::GridNavigator::Delete |
                    ui::GridNavigator::Refresh);
    nav->setInfoMask(QStringLiteral("[RecordIndex] / [RecordCount]"));
    nav->setInfoVisible(true);
    grTeklif->setNavigatorVisible(true);

    // The report's data set and the built-in copy of the template; printing
    // and designing clear it and use the file.
    dbTeklif = new db::DataSource(this, vtTeklif);
    dbTeklif->setObjectName(QStringLiteral("dbTeklif"));
    rpTeklif = std::make_shared<report::Report>();
    rpTeklif->setModel(report::defaultTemplate());

    // Index 0 below puts the header panel above the title box that was added first.
    buildKayitPanel(pnlTeklif);
    layout->insertWidget(0, pnlTeklifBaslik);
    connectTeklifCommands();
}

// Connects the panel's commands and builds the print and price list menus. The handlers go through
// Guarded, and with the window as context Qt drops the connections when it is destroyed.
void TfrmZelvaran::connectTeklifCommands()
{
    connect(barTeklifeEkle, &QAction::triggered, this, Guarded([this] { barTeklifeEkleClick(); }));
    connect(btnTeklifeEkle, &QPushButton::clicked, this,
            Guarded([this] { btnTeklifeEkleClick(); }));
    connect(barYeniTeklif, &QAction::triggered, this, Guarded([this] { barYeniTeklifClick(); }));
    connect(btnIskKaydet, &QToolButton::clicked, this, Guarded([this] { btnIskKaydetClick(); }));
    connect(btnKdvKaydet, &QToolButton::clicked, this, Guarded([this] { btnKdvKaydetClick(); }));
    connect(barTeklifYazdir, &QAction::triggered, this,
            Guarded([this] { barTeklifYazdirClick(); }));
    connect(btnTeklifiYazdir, &QPushButton::clicked, this,
            Guarded([this] { btnTeklifiYazdirClick(); }));
    connect(barFisDizayn, &QAction::triggered, this, Guarded([this] { barFisDizaynClick(); }));
    buildYazdirMenuleri();
    buildFiyatListesiMenusu();
}

void TfrmZelvaran::FormCreateTeklif()
{
    // Opening is skipped for a table that is already open, so its lines are left alone.
    if (!vtTeklif->isActive())
        vtTeklif->open();
    // The sales price can be typed only while chkSfKontrol is checked; this brings the box into
    // line with the check box at start.
    txtSatisFiyati->setReadOnly(!chkSfKontrol->isChecked());
}

void TfrmZelvaran::FormDestroyTeklif()
{
    if (vtTeklif && vtTeklif->isActive())
        vtTeklif->close();
}

// Changes Key in place. TUnvanEdit compares it with the typed letter afterwards to decide whether
// the key event has to be replaced.
void TfrmZelvaran::txtUnvanSirketKeyPress(QChar &Key)
{
    TurkceIDonustur(Key);
}

void TfrmZelvaran::btnTeklifeEkleClick()
{
    barTeklifeEkleClick();
}

// Adds the strip's current line to the quotation. The checks come before append, so a refused line
// leaves the table untouched.
void TfrmZelvaran::barTeklifeEkleClick()
{
    // A price still in a cell editor is what the user sees: it is taken
    // into its cell (and so into the strip) first, or the grid says why not.
    TTabBilgi Info;
    // Only a failed post stops the command. With no active tab or no view there is no open editor
    // to take in, and the line is still added.
    if (GetActiveTabInfo(Info) && Info.View && !Info.View->postEditor())
        return;
    // The line is the strip's model, not the editors' texts.
    const TQuoteStrip::TLine line = FHesap->line();
    // A non-empty message means that the strip has no usable line, and the text tells the user
    // why.
    if (!line.message.isEmpty()) {
        ShowPlainMessage(this, line.message);
        return;
    }
    // Tested with the new amount included, before the line exists, so the footer can still show a
    // total after the line is added.
    if (!TotalHoldsLine(line.netTutar)) {
        ShowPlainMessage(this, TooLargeMessage());
        return;
    }
    vtTeklif->append();
    // From append until post the record is only pending. Any exception cancels it, so no
    // half-filled line stays in the list, and is then passed on.
    try {
        vtTeklif->fieldByName(u"Ebat").setValue(line.ebat);
        vtTeklif->fieldByName(u"SatisFiyat").setValue(line.satisFiyat);
        vtTeklif->fieldByName(u"Miktar").setValue(line.miktar);
        vtTeklif->fieldByName(u"NetTutar").setValue(line.netTutar);
        // The strip's values may be null; they are stored as 0, the same reading that
        // UnsavedLinesOnSave gives to an empty list cell.
        auto number = [](const QVariant &v) { return v.isNull() ? 0.0 : v.toDouble(); };
        vtTeklif->fieldByName(u"BirimFiyat").setValue(number(FHesap->unitPrice()));
        vtTeklif->fieldByName(u"Iskonto").setValue(number(FHesap->discount()));
        vtTeklif->fieldByName(u"KdvOrani").setValue(number(FHesap->vat()));
        vtTeklif->fieldByName(u"IskontoluFiyat").setValue(number(FHesap->discountedPrice()));
        // Without a source the four fields stay null. IsUnsavedPriceLine reads that as "not
        // unsaved", so such a line is neither marked nor asked about.
        if (line.source.isValid()) {
            vtTeklif->fieldByName(u"KaynakTablo").setValue(line.source.table);
            vtTeklif->fieldByName(u"KaynakID").setValue(line.source.rowId);
            vtTeklif->fieldByName(u"KaynakAlan").setValue(line.source.field);
            vtTeklif->fieldByName(u"KaynakKayitli").setValue(line.source.saved);
        }
        vtTeklif->post();
    } catch (...) {
        vtTeklif->cancel();
        throw;
    }
}

// Adds up the new amount and the existing lines with the same function as the footer, so both
// agree on what fits. In an empty table the new amount is tested alone.
bool TfrmZelvaran::TotalHoldsLine(double netAmount) const
{
    QList<double> amounts{netAmount};
    const int field = vtTeklif->fieldIndex(u"NetTutar");
    for (int row = 0; row < vtTeklif->recordCount(); ++row) {
        const QVariant v = vtTeklif->value(row, field);
        if (v.isValid() && !v.isNull())
            amounts.append(v.toDouble());
    }
    return SumNetAmounts(amounts).has_value();
}

bool TfrmZelvaran::IsUnsavedPriceLine(int Row) const
{
    // The grid's hooks pass row numbers from outside, so a closed table or a row beyond the end
    // gives false instead of a bad read.
    if (!vtTeklif || !vtTeklif->isActive() || Row < 0 || Row >= vtTeklif->recordCount())
        return false;
    const QVariant saved = vtTeklif->value(Row, vtTeklif->fieldIndex(u"KaynakKayitli"));
    // Lines without a source (reopened from an older file) were stored prices.
    return saved.isValid() && !saved.isNull() && !saved.toBool();
}

QString TfrmZelvaran::UnsavedLineHint()
{
    return QStringLiteral("Bu satırın fiyatı listede kaydedilmemiş bir fiyattan alındı.");
}

// Lists the marked rows in ascending order, an order that UnsavedLinesOnCancel relies on. An empty
// Table takes lines from every list; a name limits them to that one.
QList<int> TfrmZelvaran::UnsavedPriceLines(const QString &Table) const
{
    QList<int> rows;
    // Without a table or the field, the index is -1 and the loop does not run, so the result is
    // empty.
    const int table = vtTeklif ? vtTeklif->fieldIndex(u"KaynakTablo") : -1;
    for (int r = 0; table >= 0 && r < vtTeklif->recordCount(); ++r) {
        if (IsUnsavedPriceLine(r) &&
            (Table.isEmpty() || vtTeklif->value(r, table).toString() == Table))
            rows.append(r);
    }
    return rows;
}

// Returns true when the caller may go on, without asking if no line is marked. No is the default
// button, so a careless Enter stops the action.
bool TfrmZelvaran::ConfirmUnsavedPriceLines(const QString &Action)
{
    const int count = int(UnsavedPriceLines().size());
    if (count == 0)
        return true;
    return ui::messageBox(this,
                          QStringLiteral("Teklifte kaydedilmemiş fiyatlarla eklenmiş %1 satır var. "
                                         "%2 yine de devam edilsin mi?")
                              .arg(count)
                              .arg(Action),
                          QStringLiteral("Onay"), QMessageBox::Warning,
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

// Offers to remove lines whose prices came from edits of this list that are being given up. Any
// answer but Yes keeps them, still marked.
void TfrmZelvaran::UnsavedLinesOnCancel(const QString &Table)
{
    const QList<int> rows = UnsavedPriceLines(Table);
    if (rows.isEmpty())
        return;
    if (ui::messageBox(this,
                       QStringLiteral("Teklifte kaydedilmemiş fiyatlarla eklenmiş %1 satır var. "
                                      "Satırlar silinsin mi?")
                           .arg(rows.size()),
                       QStringLiteral("Onay"), QMessageBox::Question,
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    // From the last, so the rows before keep their numbers.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        // With rows 1 and 3, row 3 goes first. Deleting row 1 first would move the other line to
        // 2, and the stored number 3 would hit a wrong line or none.
        vtTeklif->setCurrentRow(*it);
        vtTeklif->deleteRecord();
    }
}

// Clears the mark after a list was saved. Each marked line from that list finds its cell again by
// record ID and field name, and the two prices are compared.
void TfrmZelvaran::UnsavedLinesOnSave(const TTabBilgi &Info)
{
    // A line whose cell now stores the line's own unit price is a stored price.
    const int idField = Info.VT ? Info.VT->fieldIndex(u"ID") : -1;
    if (idField < 0)
        return;
    const int idCol = vtTeklif->fieldIndex(u"KaynakID");
    const int fieldCol = vtTeklif->fieldIndex(u"KaynakAlan");
    const int unitCol = vtTeklif->fieldIndex(u"BirimFiyat");
    // The row list is complete before the loop starts, so posting the flag does not disturb the
    // iteration.
    for (int line : UnsavedPriceLines(Info.TableName)) {
        const QVariant id = vtTeklif->value(line, idCol);
        // If the list has no such field, the index is negative, the search is skipped and the line
        // keeps its mark.
        const int field = Info.VT->fieldIndex(vtTeklif->value(line, fieldCol).toString());
        for (int r = 0; field >= 0 && r < Info.VT->recordCount(); ++r) {
            if (Info.VT->value(r, idField) != id)
                continue;
            const QVariant stored = Info.VT->value(r, field);
            const double price = stored.isNull() ? 0.0 : stored.toDouble();
            // A line added at 120.50 loses its mark only if the cell now holds 120.50. If the
            // price was changed to 125.00 before saving, the line still carries a price that the
            // list does not store.
            if (price == vtTeklif->value(line, unitCol).toDouble()) {
                // edit works on the current record, so the line has to be made current first.
                vtTeklif->setCurrentRow(line);
                vtTeklif->edit();
                vtTeklif->fieldByName(u"KaynakKayitli").setValue(true);
                vtTeklif->post();
            }
            // The ID identifies the record, so the search ends at the first match, whether or not
            // the prices agree.
            break;
        }
    }
}

bool TfrmZelvaran::HasQuotationLines() const
{
    return vtTeklif && vtTeklif->isActive() && vtTeklif->recordCount() > 0;
}

// Returns true when the lines may be dropped: there are none, the quotation is unchanged, or the
// user said Yes.
bool TfrmZelvaran::ConfirmQuotationDiscard()
{
    // A kept quotation as it was saved or reopened loses nothing.
    if (!HasQuotationLines() || FQuoteUnchanged)
        return true;
    return ui::messageBox(this, QStringLiteral("Teklifteki satırlar silinecek. Devam edilsin mi?"),
                          QStringLiteral("Onay"), QMessageBox::Question,
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void TfrmZelvaran::barYeniTeklifClick()
{
    // The question comes before anything is touched, so answering No leaves the strip, lines and
    // header as they are.
    if (!ConfirmQuotationDiscard())
        return;
    db::Query *rates = DM->QryOranlar;
    // Reopening reads the rates afresh, so a default stored since the last read is used. It also
    // happens before anything is cleared: if the query fails, the current quotation is still
    // whole.
    rates->close();
    rates->open();
    // The first row by ID holds the defaults; none gives 0.
    auto rate = [rates](QStringView field) {
        // An empty result has no row 0 to read, so it is tested before the value is fetched.
        if (rates->isEmpty())
            return 0.0;
        const QVariant v = rates->value(0, rates->fieldIndex(field));
        return v.isValid() && !v.isNull() ? MoneyPrecision(v.toDouble()) : 0.0;
    };

    // One change of the strip: no size, no price, the stored rates,
    // quantity 1 and a computed sales price.
    chkSfKontrol->setChecked(false);
    FHesap->reset(rate(u"ISKONTOORAN"), rate(u"KDVORAN"));

    vtTeklif->close();
    // The rows are cleared while the table is closed, and it is opened again at once because
    // adding a line needs it active.
    vtTeklif->clearRows();
    vtTeklif->open();
    ResetQuoteHeader();
}

void TfrmZelvaran::btnIskKaydetClick()
{
    // Stored for everybody: an edit of the program's data.
    if (!CheckEditRight())
        return;
    // Only the discount column is updated. Both rates are passed because StoreRate needs them if
    // it has to create the first row. An empty box counts as 0.
    StoreRate(QStringLiteral("ISKONTOORAN"), FHesap->discount().toDouble(),
              FHesap->vat().toDouble(), FHesap->discount().toDouble());
}

void TfrmZelvaran::btnKdvKaydetClick()
{
    if (!CheckEditRight())
        return;
    // The counterpart for VAT: the first value goes to the named column, the last two serve only a
    // newly inserted row.
    StoreRate(QStringLiteral("KDVORAN"), FHesap->vat().toDouble(), FHesap->vat().toDouble(),
              FHesap->discount().toDouble());
}

void TfrmZelvaran::barYardimClick()
{
    TfrmYardim::OpenNew(this)->setWindowTitle(QStringLiteral("Program Kullanımı Hakkında"));
}

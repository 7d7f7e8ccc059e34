// Kept quotations in the work window: "Teklifi Kaydet" and "Farklı
// Kaydet", reopening a stored quotation into the quotation list, and the
// title area that names the quotation being edited.
#include "work/uZelvaran.h"

#include "app/CurrentUser.h"
#include "common/Identifier.h"
#include "common/Look.h"
#include "common/uHata.h"
#include "common/uUtilMesaj.h"
#include "data/QuoteStore.h"
#include "data/Settings.h"
#include "data/uDM.h"
#include "db/Error.h"
#include "db/MemTable.h"
#include "db/Query.h"
#include "db/Scopes.h"
#include "report/Report.h"
#include "ui/MessageBox.h"
#include "work/PasteParser.h"
#include "work/PriceColumns.h"
#include "work/QuoteMath.h"
#include "work/uTeklifKaydet.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

void ShowNotice(QWidget *Parent, const QString &Text)
{
    ui::messageBox(Parent, Text, QStringLiteral("Tarvenis"), QMessageBox::Information,
                   QMessageBox::Ok);
}

// Any answer but Yes counts as a refusal, so callers can simply return on false.
bool Ask(QWidget *Parent, const QString &Text)
{
    return ui::messageBox(Parent, Text, QStringLiteral("Onay"), QMessageBox::Question,
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

QString MoneyText(TQuoteAmount Amount)
{
    // Kept in ten-thousandths; money shows in cents.
    const qint64 cents = qint64(DivRound(Amount, 100));
    return QLocale().toString(CentsToDouble(cents), 'f', 2) + QStringLiteral(" ₺");
}

// The line's value as the column keeps it; no value for a broken number.
std::optional<TQuoteAmount> Units(const db::DataSet &Table, int Row, QStringView Field)
{
    // An empty cell counts as 0, while a number DecimalUnits cannot express gives no value.
    // saveQuote relies on that difference to refuse a broken line without refusing an incomplete
    // one.
    const QVariant v = Table.value(Row, Table.fieldIndex(Field));
    if (!v.isValid() || v.isNull())
        return TQuoteAmount(0);
    return DecimalUnits(v.toDouble(), QuoteAmountDecimals);
}

// The way back from Units: 125000 becomes 12.5. Used for table cells and for the inputs of
// ComputeQuote; comparisons stay in whole units.
double Number(TQuoteAmount Amount)
{
    return double(Amount) / 10000.0;
}

// Today's price of the list cell a line was priced from.
struct TTodaysPrice
{
    bool known = false;  // the line names a cell of one of the lists
    bool exists = false; // that row is still in its list
    // In ten-thousandths like the stored lines, and meaningful only when exists is true.
    TQuoteAmount unitPrice = 0;
};

// There are three outcomes: neither flag set for a line without a usable source, known alone when
// its row is gone, and both when a price was found. It runs one query per line and reads the
// database, so a price edited in a tab but not yet saved is not seen here.
TTodaysPrice TodaysPrice(const TStoredQuoteLine &Line)
{
    TTodaysPrice p;
    // The stored names reach the statement only when they are one of the
    // program's own lists and price fields.
    const TPriceTab *tab = nullptr;
    for (const TPriceTab &t : PriceTabs()) {
        if (t.tableName == Line.SourceTable)
            tab = &t;
    }
    if (!tab)
        return p;
    // A list that declares no price fields of its own is priced by FIYATI alone; any other list
    // accepts just the fields it declares.
    const bool priceField = tab->priceFields.isEmpty()
                                ? Line.SourceField == u"FIYATI"
                                : tab->priceFields.contains(Line.SourceField);
    if (!priceField)
        return p;
    // Table and field names cannot be bound as parameters and are put into the text of the
    // statement, which is why they pass the list check above and this one first. The ID is a value
    // and is bound.
    ValidateIdentifier(Line.SourceTable);
    ValidateIdentifier(Line.SourceField);
    p.known = true;
    db::Query q;
    q.setConnection(DM->ConFbVelmora);
    q.setTransaction(DM->TransFbDefault);
    q.setSql(
        QStringLiteral("SELECT %1 FROM %2 WHERE ID = :ID").arg(Line.SourceField, Line.SourceTable));
    q.paramByName(u"ID").setValue(Line.SourceId);
    q.open();
    if (q.isEmpty())
        return p;
    p.exists = true;
    const QVariant v = q.value(0, 0);
    // An empty or unreadable price counts as 0, so a line that was stored with a price then shows
    // up as differing.
    p.unitPrice = v.isNull() ? 0 : DecimalUnits(v.toDouble(), QuoteAmountDecimals).value_or(0);
    return p;
}

// The line at another unit price, its amounts computed again from its own
// discount, VAT and quantity; no value when it cannot be computed or its
// sales price was typed by hand (which no list price changes).
std::optional<TStoredQuoteLine> Repriced(const TStoredQuoteLine &Line, TQuoteAmount UnitPrice)
{
    // Both calculations share the line's own discount, VAT and quantity; the unit price is the one
    // thing that varies between them.
    auto input = [&Line](TQuoteAmount Unit) {
        TQuoteInput in;
        in.unitPrice = Number(Unit);
        in.discount = Number(Line.Discount);
        in.vat = Number(Line.Vat);
        in.quantity = Number(Line.Quantity);
        return in;
    };
    // The old price is computed again first to learn whether the sales price was typed. If the
    // line's own inputs give 1080000 but 950000 is stored, somebody entered 95.00 by hand, and the
    // line is left alone. A sales price that cannot be expressed in units fails the same
    // comparison.
    const TQuoteResult before = ComputeQuote(input(Line.UnitPrice));
    const std::optional<qint64> sales = DecimalUnits(before.sales(), QuoteAmountDecimals);
    if (!before.ok || sales != Line.SalesPrice)
        return std::nullopt;
    const TQuoteResult after = ComputeQuote(input(UnitPrice));
    const auto discounted = DecimalUnits(after.discounted(), QuoteAmountDecimals);
    const auto newSales = DecimalUnits(after.sales(), QuoteAmountDecimals);
    const auto net = DecimalUnits(after.net(), QuoteAmountDecimals);
    // All or nothing: a line with one new amount missing is not returned half updated.
    if (!after.ok || !discounted || !newSales || !net)
        return std::nullopt;
    // The copy keeps size, discount, VAT, quantity and source; the four amounts below are replaced
    // together so that they still fit each other.
    TStoredQuoteLine l = Line;
    l.UnitPrice = UnitPrice;
    l.DiscountedPrice = *discounted;
    l.SalesPrice = *newSales;
    l.NetAmount = *net;
    // The new price was read from the database, so it counts as saved even if the old one was
    // taken from an unsaved cell.
    l.SourceSaved = true;
    return l;
}

// A kept quotation's lines into a table with the fields of vtTeklif, the
// first one current.
void FillQuoteLines(db::MemTable &Table, const QList<TStoredQuoteLine> &Lines)
{
    Table.close();
    Table.clearRows();
    Table.open();
    for (const TStoredQuoteLine &l : Lines) {
        Table.append();
        try {
            Table.fieldByName(u"Ebat").setValue(l.Size);
            Table.fieldByName(u"SatisFiyat").setValue(Number(l.SalesPrice));
            Table.fieldByName(u"Miktar").setValue(Number(l.Quantity));
            Table.fieldByName(u"NetTutar").setValue(Number(l.NetAmount));
            Table.fieldByName(u"BirimFiyat").setValue(Number(l.UnitPrice));
            Table.fieldByName(u"Iskonto").setValue(Number(l.Discount));
            Table.fieldByName(u"KdvOrani").setValue(Number(l.Vat));
            Table.fieldByName(u"IskontoluFiyat").setValue(Number(l.DiscountedPrice));
            // Without a source the four fields are not set at all; saveQuote takes an empty
            // KaynakTablo to mean that the line comes from no list.
            if (!l.SourceTable.isEmpty()) {
                Table.fieldByName(u"KaynakTablo").setValue(l.SourceTable);
                Table.fieldByName(u"KaynakID").setValue(l.SourceId);
                Table.fieldByName(u"KaynakAlan").setValue(l.SourceField);
                Table.fieldByName(u"KaynakKayitli").setValue(l.SourceSaved);
            }
            Table.post();
        } catch (...) {
            // Drops the half-filled row before the error goes on, so the table is not left in the
            // middle of an insert. Rows posted earlier stay in it.
            Table.cancel();
            throw;
        }
    }
    Table.first();
}

} // namespace

// Builds the title area and the two save commands and ties them to the quotation's content.
// vtTeklif and txtUnvanSirket must exist before this runs, because their signals are connected at
// the end.
void TfrmZelvaran::buildKayitPanel(QWidget *Parent)
{
    pnlTeklifBaslik = new QWidget(Parent);
    pnlTeklifBaslik->setObjectName(QStringLiteral("pnlTeklifBaslik"));
    auto *row = new QHBoxLayout(pnlTeklifBaslik);
    row->setContentsMargins(2, 0, 2, 2);
    row->setSpacing(6);

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(0);
    lblTeklifNo = new QLabel(pnlTeklifBaslik);
    lblTeklifNo->setObjectName(QStringLiteral("lblTeklifNo"));
    QFont big = Look::MainFont();
    big.setPixelSize(15);
    lblTeklifNo->setFont(big);
    lblTeklifNo->setStyleSheet(QStringLiteral("color: #1f3b63;"));
    lblTeklifBilgi = new QLabel(pnlTeklifBaslik);
    lblTeklifBilgi->setObjectName(QStringLiteral("lblTeklifBilgi"));
    QFont small = Look::MainFont();
    small.setBold(false);
    small.setPixelSize(11);
    lblTeklifBilgi->setFont(small);
    // The text's own width is ignored, so a long line of information is cut off instead of
    // widening the panel.
    lblTeklifBilgi->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(lblTeklifNo);
    texts->addWidget(lblTeklifBilgi);
    row->addLayout(texts, 1);

    const QList<QIcon> &icons = Look::ButtonSvg20();
    barTeklifiKaydet = new QAction(icons.value(iiKaydet), QStringLiteral("Teklifi Kaydet"), this);
    barTeklifiKaydet->setObjectName(QStringLiteral("barTeklifiKaydet"));
    barTeklifiKaydet->setShortcut(QKeySequence(Qt::Key_F7));
    // The key works while the focus is in this window or one of its children, so another window
    // open beside it does not react to the same F7.
    barTeklifiKaydet->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    barFarkliKaydet = new QAction(icons.value(iiKaydet), QStringLiteral("Farklı Kaydet"), this);
    barFarkliKaydet->setObjectName(QStringLiteral("barFarkliKaydet"));
    barFarkliKaydet->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F7));
    barFarkliKaydet->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // An action's shortcut works only through a widget it has been added to, so both go to the
    // window itself and not just into the menu.
    addAction(barTeklifiKaydet);
    addAction(barFarkliKaydet);

    auto *menu = new QMenu(pnlTeklifBaslik);
    menu->setObjectName(QStringLiteral("mnuTeklifKaydet"));
    menu->setAccessibleName(QStringLiteral("Teklif kaydetme"));
    menu->addAction(barTeklifiKaydet);
    menu->addAction(barFarkliKaydet);
    btnTeklifiKaydet = new QToolButton(pnlTeklifBaslik);
    btnTeklifiKaydet->setObjectName(QStringLiteral("btnTeklifiKaydet"));
    // The button takes its caption, icon and enabled state from the action, so disabling the
    // action further down disables the button too.
    btnTeklifiKaydet->setDefaultAction(barTeklifiKaydet);
    btnTeklifiKaydet->setMenu(menu);
    // A click on the button saves under the current number; the arrow part opens the menu with
    // both commands.
    btnTeklifiKaydet->setPopupMode(QToolButton::MenuButtonPopup);
    btnTeklifiKaydet->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnTeklifiKaydet->setIconSize(QSize(20, 20));
    btnTeklifiKaydet->setFont(Look::BarFont());
    btnTeklifiKaydet->setFocusPolicy(Qt::StrongFocus);
    btnTeklifiKaydet->setAccessibleName(QStringLiteral("Teklifi Kaydet"));
    // Framed like a button, with the arrow of the menu beside the caption.
    btnTeklifiKaydet->setStyleSheet(QStringLiteral(
        "QToolButton#btnTeklifiKaydet { border: 1px solid #b7cff0; border-radius: 3px;"
        " background-color: #f4f7fb; padding: 2px 22px 2px 6px; }"
        "QToolButton#btnTeklifiKaydet:hover { background-color: #eaf2fd; }"
        "QToolButton#btnTeklifiKaydet:disabled { color: #9aa1aa; }"
        "QToolButton#btnTeklifiKaydet::menu-button { width: 18px;"
        " border-left: 1px solid #b7cff0; background: transparent; }"
        "QToolButton#btnTeklifiKaydet::menu-arrow { image: url(:/ui/icons/combo-arrow.svg);"
        " width: 9px; height: 9px; }"));
    row->addWidget(btnTeklifiKaydet, 0, Qt::AlignVCenter);

    if (QuotationsAvailable()) {
        barTeklifiKaydet->setToolTip(QStringLiteral("Teklifi Kaydet (F7)"));
        barFarkliKaydet->setToolTip(QStringLiteral("Yeni bir numarayla kaydet (Shift+F7)"));
    } else {
        // An older database: the commands say how to get the tables.
        for (QAction *a : {barTeklifiKaydet, barFarkliKaydet}) {
            a->setEnabled(false);
            a->setToolTip(QuoteUpgradeHint());
            // The status bar takes one short line; the tooltip says it all.
            a->setStatusTip(QStringLiteral("Veritabanında teklif tabloları yok "
                                           "(velmora-dbinit --upgrade)"));
        }
        btnTeklifiKaydet->setToolTip(QuoteUpgradeHint());
    }

    connect(barTeklifiKaydet, &QAction::triggered, this,
            Guarded([this] { barTeklifiKaydetClick(); }));
    connect(barFarkliKaydet, &QAction::triggered, this,
            Guarded([this] { barFarkliKaydetClick(); }));
    // Lines added, removed or altered and an edited customer name all count as a change of the
    // quotation. Each goes through quoteContentChanged, which ignores them while a stored
    // quotation is being loaded.
    for (auto signal :
         {&db::DataSet::rowInserted, &db::DataSet::rowRemoved, &db::DataSet::rowChanged}) {
        connect(vtTeklif, signal, this, [this] { quoteContentChanged(); });
    }
    connect(txtUnvanSirket, &QLineEdit::textChanged, this, [this] { quoteContentChanged(); });
    // Must come after the labels are made; it gives them their first text.
    updateQuoteTitle();
}

// Only the first change after a save or a reopening has any effect: it clears the flag and redraws
// the title. Later ones return at once, as does anything reported while OpenStoredQuote fills the
// list.
void TfrmZelvaran::quoteContentChanged()
{
    if (FQuoteLoading || !FQuoteUnchanged)
        return;
    FQuoteUnchanged = false;
    updateQuoteTitle();
}

// Redraws the title area from FQuoteHeader, FQuoteUnchanged and FPriceDifferences. It does not
// watch them, so whoever changes one of the three calls this afterwards.
void TfrmZelvaran::updateQuoteTitle()
{
    // There is nothing to draw into until buildKayitPanel has made the labels.
    if (!lblTeklifNo)
        return;
    const TQuoteHeader &h = FQuoteHeader;
    if (!h.IsStored()) {
        lblTeklifNo->setText(QStringLiteral("Yeni teklif"));
        lblTeklifBilgi->setText(QStringLiteral("Henüz kaydedilmedi"));
    } else {
        // The first save of a number is revision 0 and shows the number alone; the revision is
        // named from 1 on.
        lblTeklifNo->setText(
            h.Revision > 0 ? QStringLiteral("Teklif %1 · Revizyon %2").arg(h.Number).arg(h.Revision)
                           : QStringLiteral("Teklif %1").arg(h.Number));
        const QLocale locale;
        QString info = QStringLiteral("%1 · geçerlilik %2")
                           .arg(locale.toString(h.Date, QStringLiteral("dd.MM.yyyy")),
                                locale.toString(h.ValidUntil, QStringLiteral("dd.MM.yyyy")));
        // The last day still counts: a quotation valid until 10 May is marked as expired from 11
        // May.
        if (h.ValidUntil.isValid() && h.ValidUntil < QDate::currentDate())
            info += QStringLiteral(" (süresi geçmiş)");
        // The panel is narrow: a change since the save says only that.
        lblTeklifBilgi->setToolTip(info);
        // The tooltip has taken the dates just above, so they can still be read there after the
        // label's text is replaced. Swapping the two steps would lose them.
        if (!FQuoteUnchanged)
            info = QStringLiteral("Kaydedilmemiş değişiklik var");
        // A reopened revision keeps its prices; the lists may have moved on.
        if (!FPriceDifferences.isEmpty()) {
            // Added to whichever text the label has by now, dates or change notice; the single
            // differences, one per line, go into the tooltip.
            info += QStringLiteral(" · bugünkü fiyatlar farklı");
            lblTeklifBilgi->setToolTip(lblTeklifBilgi->toolTip() +
                                       QStringLiteral("\nBugünkü liste fiyatları farklı:\n") +
                                       FPriceDifferences.join(u'\n'));
        }
        lblTeklifBilgi->setText(info);
    }
    // The warning colour is for a stored quotation with changes. A new one also has
    // FQuoteUnchanged false but keeps the normal colour, as there is no saved state it could
    // differ from.
    lblTeklifBilgi->setStyleSheet(h.IsStored() && !FQuoteUnchanged
                                      ? QStringLiteral("color: #a15c00;")
                                      : QStringLiteral("color: #5b6472;"));
    lblTeklifNo->setAccessibleName(lblTeklifNo->text());
    lblTeklifBilgi->setAccessibleName(lblTeklifBilgi->text());
}

// Turns the title back to a new quotation, so the next save asks for a new number. It leaves the
// lines and the customer name alone; clearing those is up to the caller.
void TfrmZelvaran::ResetQuoteHeader()
{
    FPriceDifferences.clear();
    FQuoteHeader = TQuoteHeader();
    FQuoteUnchanged = false;
    updateQuoteTitle();
}

void TfrmZelvaran::barTeklifiKaydetClick()
{
    saveQuote(false);
}

void TfrmZelvaran::barFarkliKaydetClick()
{
    saveQuote(true);
}

// Checks, questions and the dialog all come before the one write near the end, and each refusal
// simply returns, leaving FQuoteHeader as it was. AsNew forces a new number; otherwise a stored
// quotation gets a further revision.
void TfrmZelvaran::saveQuote(bool AsNew)
{
    if (!QuotationsAvailable()) {
        ShowNotice(this, QuoteUpgradeHint());
        return;
    }
    if (CurrentUser.UserName.trimmed().isEmpty()) {
        ShowNotice(this, QStringLiteral("Teklif kaydetmek için kullanıcı girişi gereklidir."));
        return;
    }
    if (!HasQuotationLines()) {
        ShowNotice(this, QStringLiteral("Kaydedilecek satır yok: önce teklife satır ekleyin."));
        return;
    }
    // Asked before the lines are read, so a refusal here ends the save with nothing collected.
    if (!ConfirmUnsavedPriceLines(QStringLiteral("Teklif kaydedilecek.")))
        return;
    db::Connection &con = *DM->ConFbVelmora;

    // From here on number decides the kind of save: empty means a new quotation, set means a
    // revision of that number. It also stays empty when the header's number cannot be parsed.
    std::optional<TQuoteNumber> number;
    std::optional<int> latest;
    if (!AsNew && FQuoteHeader.IsStored())
        number = TQuoteNumber::parse(FQuoteHeader.Number);
    if (number) {
        // The database is asked, not the header, because the quotation may have been deleted or
        // revised since it was opened. With revision 1 open and revision 3 stored, the user is
        // asked and the result becomes revision 4.
        latest = LatestQuoteRevision(con, *number);
        if (!latest) {
            if (!Ask(this, QStringLiteral("Teklif %1 artık kayıtlı değil (silinmiş). "
                                          "Yeni bir numarayla kaydedilsin mi?")
                               .arg(number->text())))
                return;
            // From here it is saved like any new quotation, which is why the rights are checked
            // only below, once the kind of save is settled.
            number.reset();
        } else if (*latest > FQuoteHeader.Revision) {
            if (!Ask(this, QStringLiteral("Teklif %1 için daha yeni bir revizyon kayıtlı "
                                          "(revizyon %2). Bu hâli yeni bir revizyon olarak "
                                          "kaydedilsin mi?")
                               .arg(number->text())
                               .arg(*latest)))
                return;
        }
    }
    // A new number adds a quotation; a revision changes what a stored one says.
    if (!number && CurrentUser.EKLE == 0) {
        YetkiYok(0);
        return;
    }
    if (number && CurrentUser.DUZENLE == 0) {
        YetkiYok(1);
        return;
    }

    // The lines as the list holds them, each value at the columns' scale.
    TStoredQuote quote;
    const db::DataSet &t = *vtTeklif;
    for (int r = 0; r < t.recordCount(); ++r) {
        TStoredQuoteLine l;
        l.Size = t.value(r, t.fieldIndex(u"Ebat")).toString();
        // The order matters: the assignments below pick these values by position, from 0 for the
        // unit price to 6 for the net amount.
        const std::optional<TQuoteAmount> values[] = {
            Units(t, r, u"BirimFiyat"),     Units(t, r, u"Iskonto"),    Units(t, r, u"KdvOrani"),
            Units(t, r, u"IskontoluFiyat"), Units(t, r, u"SatisFiyat"), Units(t, r, u"Miktar"),
            Units(t, r, u"NetTutar")};
        // One unreadable amount stops the whole save, since a quotation stored without it would
        // have a wrong total. Rows are counted from 1 in the message, as the user sees them.
        for (const auto &v : values) {
            if (!v) {
                ShowNotice(this, QStringLiteral("%1. satırın tutarı okunamıyor; satırı silip "
                                                "yeniden ekleyin.")
                                     .arg(r + 1));
                return;
            }
        }
        l.UnitPrice = *values[0];
        l.Discount = *values[1];
        l.Vat = *values[2];
        l.DiscountedPrice = *values[3];
        l.SalesPrice = *values[4];
        l.Quantity = *values[5];
        l.NetAmount = *values[6];
        const QVariant table = t.value(r, t.fieldIndex(u"KaynakTablo"));
        // A line without a source table keeps its source fields at their defaults; TodaysPrice
        // then treats it as not priced from a list.
        if (!table.isNull() && !table.toString().isEmpty()) {
            l.SourceTable = table.toString();
            l.SourceId = t.value(r, t.fieldIndex(u"KaynakID")).toLongLong();
            l.SourceField = t.value(r, t.fieldIndex(u"KaynakAlan")).toString();
            l.SourceSaved = t.value(r, t.fieldIndex(u"KaynakKayitli")).toBool();
        }
        quote.Lines << l;
    }
    // No value means that the sum does not fit; this is found before the user fills in the dialog.
    const std::optional<TQuoteAmount> total = QuoteLinesTotal(quote.Lines);
    if (!total) {
        ShowNotice(this, QStringLiteral("Teklifin toplamı hesaplanamıyor: tutarlar çok büyük."));
        return;
    }
    quote.Customer = TrimBlanks(txtUnvanSirket->text()).toString();
    // Measured after the blanks are trimmed. A longer name is refused, not cut, and the focus goes
    // to the field to be shortened.
    if (quote.Customer.size() > QuoteTitleLength) {
        ShowNotice(this,
                   QStringLiteral("Ünvan en fazla %1 karakter olabilir.").arg(QuoteTitleLength));
        txtUnvanSirket->setFocus();
        return;
    }

    const QDate today = QDate::currentDate();
    // With 15 days set and today 10 March, a new quotation is offered 25 March. A revision valid
    // until 20 March keeps that date, and so does one valid until today; one that ran out on 5
    // March gets 25 March. The user can still change it in the dialog.
    QDate validUntil = today.addDays(Settings::QuoteValidityDays());
    // A revision keeps the validity it had while that is still ahead.
    if (number && FQuoteHeader.ValidUntil.isValid() && FQuoteHeader.ValidUntil >= today)
        validUntil = FQuoteHeader.ValidUntil;
    // Shows what to expect: with revision 2 as the latest it announces revision 3. The revision
    // that counts is the one the store returns after writing.
    const QString numberText =
        number ? QStringLiteral("%1, revizyon %2").arg(number->text()).arg(latest.value_or(0) + 1)
               : QStringLiteral("Yeni numara (kayıtta verilir)");
    const QString summary =
        QStringLiteral("%1 satır, toplam %2").arg(quote.Lines.size()).arg(MoneyText(*total));
    // The header's note is offered again, for revisions and also for a copy, whose header holds
    // nothing but the note.
    TfrmTeklifKaydet dialog(
        AsNew ? QStringLiteral("Farklı Kaydet") : QStringLiteral("Teklifi Kaydet"), numberText,
        quote.Customer, summary, validUntil, FQuoteHeader.Note, this);
    if (dialog.exec() != QDialog::Accepted)
        return;

    quote.Date = today;
    quote.SavedAt = QDateTime::currentDateTime();
    // Validity and note are the two values taken back from the dialog; lines, customer and date
    // are those gathered before it opened.
    quote.ValidUntil = dialog.ValidUntil();
    quote.Note = dialog.Note();
    quote.User = CurrentUser.UserName;
    TStoredQuote stored;
    try {
        // The store returns the quotation as written, including the number and revision that were
        // not known for certain until now.
        if (number) {
            quote.Number = *number;
            stored = StoreQuoteRevision(con, quote);
        } else {
            stored = StoreNewQuote(con, quote);
        }
    } catch (const std::exception &e) {
        MesajKaydedilmedi();
        // The lines after the handler rely on this call leaving by an exception; with an empty
        // stored they would overwrite the header of the quotation in work.
        RaiseWithPrefix(QStringLiteral("Kayıt hatası: "), e);
    }
    // Taken from stored, not from quote, because the final number and revision are only there. The
    // next save of this window then continues from this revision.
    FQuoteHeader.Number = stored.Number.text();
    FQuoteHeader.Revision = stored.Revision;
    FQuoteHeader.Date = stored.Date;
    FQuoteHeader.ValidUntil = stored.ValidUntil;
    FQuoteHeader.Note = stored.Note;
    // Set before the title is redrawn, which reads it. The next edit of a line or of the customer
    // name clears it again.
    FQuoteUnchanged = true;
    updateQuoteTitle();
    // Revision 0 means a number was newly given out, so the message says added; anything higher
    // says updated.
    if (stored.Revision > 0)
        MesajGuncellendi();
    else
        MesajEklendi();
}

// Loads a stored quotation into the work window, either to be revised under its number or as the
// content of a new one. It returns true only once the list has been filled; on false the lines in
// the window have not been replaced.
bool TfrmZelvaran::OpenStoredQuote(qint64 Id, bool AsCopy)
{
    if (!QuotationsAvailable()) {
        ShowNotice(this, QuoteUpgradeHint());
        return false;
    }
    const std::optional<TStoredQuote> quote = LoadQuote(*DM->ConFbVelmora, Id);
    if (!quote) {
        ShowNotice(this, QStringLiteral("Bu teklif artık kayıtlı değil; liste yenilenmeli."));
        return false;
    }
    // Asked only after the quotation was found, so nobody gives up their current lines for one
    // that is no longer stored.
    if (!ConfirmQuotationDiscard())
        return false;

    // Each line's cell at today's price: a copy is a new offer and takes
    // today's prices (or, asked, keeps the old ones); a revision keeps its
    // prices and says where the lists differ now.
    QList<TStoredQuoteLine> lines = quote->Lines;
    // Starts as a full copy with the same positions, so a line that cannot or need not be repriced
    // keeps its stored amounts and the whole list can be exchanged at once.
    QList<TStoredQuoteLine> repriced = lines;
    QStringList changes;
    // Counts the lines whose list price differs. Vanished rows go into changes but not into this
    // count: if one row is gone and no other price moved, nothing is asked and nothing is noted.
    int differing = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const TStoredQuoteLine &l = lines.at(i);
        const TTodaysPrice today = TodaysPrice(l);
        if (!today.known)
            continue;
        if (!today.exists) {
            changes << QStringLiteral("%1: listede artık yok, eski fiyatı kalır").arg(l.Size);
            continue;
        }
        // Both sides are whole ten-thousandths, so equal prices compare equal without rounding
        // noise.
        if (today.unitPrice == l.UnitPrice)
            continue;
        // Counted before the line is repriced, so a line with a hand-typed sales price is included
        // although its amounts stay the same.
        ++differing;
        const std::optional<TStoredQuoteLine> again = Repriced(l, today.unitPrice);
        if (!again) {
            changes << QStringLiteral("%1: birim fiyat %2 → %3 (satış fiyatı elle girilmiş, "
                                      "değişmez)")
                           .arg(l.Size, MoneyText(l.UnitPrice), MoneyText(today.unitPrice));
            continue;
        }
        repriced[i] = *again;
        changes << QStringLiteral("%1: %2 → %3")
                       .arg(l.Size, MoneyText(l.SalesPrice), MoneyText(again->SalesPrice));
    }
    FPriceDifferences.clear();
    if (AsCopy && differing > 0) {
        const QMessageBox::StandardButton answer = ui::messageBox(
            this,
            QStringLiteral("Kopyadaki %1 satırın fiyatı bugünkü listede farklı:\n\n%2\n\n"
                           "Yeni teklif bugünkü fiyatlarla açılsın mı? (Hayır: eski fiyatlar "
                           "kalır)")
                .arg(differing)
                .arg(changes.join(u'\n')),
            QStringLiteral("Kopyasıyla Yeni"), QMessageBox::Question,
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
        // Still before the first write to the list: cancelling keeps the present lines and header.
        // No continues with the stored prices, which lines already holds.
        if (answer == QMessageBox::Cancel)
            return false;
        if (answer == QMessageBox::Yes)
            lines = repriced;
    } else if (!AsCopy && differing > 0) {
        // Kept for updateQuoteTitle, which adds them to the title. The lines of a revision are not
        // touched.
        FPriceDifferences = changes;
    }

    // Filling the list and setting the customer name send the same signals as the user's edits and
    // would mark the quotation as changed. The guard lowers the flag on every way out, an
    // exception while filling included; without that, later edits would go unnoticed.
    FQuoteLoading = true;
    const auto done = qScopeGuard([this] { FQuoteLoading = false; });
    {
        // Keeps the attached views from following each single row while the lines are exchanged.
        // The inner block ends this before the rest of the window is updated.
        const db::ControlsDisabled suspended(vtTeklif);
        FillQuoteLines(*vtTeklif, lines);
        vtTeklif->first();
    }
    txtUnvanSirket->setText(quote->Customer);
    // A copy gets an empty header, so its next save takes a new number. A revision takes over the
    // stored identity and starts out as unchanged.
    if (AsCopy) {
        // A new quotation of the same content: the note goes with the lines.
        FQuoteHeader = TQuoteHeader();
        FQuoteHeader.Note = quote->Note;
        FQuoteUnchanged = false;
    } else {
        FQuoteHeader.Number = quote->Number.text();
        FQuoteHeader.Revision = quote->Revision;
        FQuoteHeader.Date = quote->Date;
        FQuoteHeader.ValidUntil = quote->ValidUntil;
        FQuoteHeader.Note = quote->Note;
        FQuoteUnchanged = true;
    }
    updateQuoteTitle();
    return true;
}

// Previews a stored quotation without opening it: the lines go into a print table of their own, so
// the list, header and title of the quotation in work stay as they are.
bool TfrmZelvaran::KayitliTeklifiYazdir(qint64 Id, TTeklifSablonu Sablon)
{
    if (!QuotationsAvailable()) {
        ShowNotice(this, QuoteUpgradeHint());
        return false;
    }
    const std::optional<TStoredQuote> quote = LoadQuote(*DM->ConFbVelmora, Id);
    if (!quote) {
        ShowNotice(this, QStringLiteral("Bu teklif artık kayıtlı değil; liste yenilenmeli."));
        return false;
    }
    // Made on first use and kept for later prints, owned by the window. Its fields are copied from
    // vtTeklif, so FillQuoteLines finds the same names in both.
    if (!vtBaskiTeklif) {
        vtBaskiTeklif = new db::MemTable(this);
        vtBaskiTeklif->setObjectName(QStringLiteral("vtBaskiTeklif"));
        for (int f = 0; f < vtTeklif->fieldCount(); ++f) {
            const db::Field &field = vtTeklif->field(f);
            vtBaskiTeklif->addField(field.name(), field.kind(), field.size());
        }
    }
    // The stored lines go in as they are; today's list prices play no part in a print. Lines of an
    // earlier print are cleared in the same call.
    FillQuoteLines(*vtBaskiTeklif, quote->Lines);
    TTeklifBaskisi baski;
    // Only a pointer to the table is handed over, so the table is a member and not a local that
    // would end with this method.
    baski.Satirlar = vtBaskiTeklif;
    baski.Baslik.Number = quote->Number.text();
    baski.Baslik.Revision = quote->Revision;
    baski.Baslik.Date = quote->Date;
    baski.Baslik.ValidUntil = quote->ValidUntil;
    baski.Baslik.Note = quote->Note;
    baski.Unvan = quote->Customer;
    // The current time is passed separately from the quotation's own date, which travels in the
    // title data. The report must be set up here before it is prepared and shown.
    TeklifRaporuHazirla(Sablon, QDateTime::currentDateTime(), baski);
    rpTeklif->prepare();
    rpTeklif->showPreview(this);
    return true;
}

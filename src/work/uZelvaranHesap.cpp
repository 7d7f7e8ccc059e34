// The calculator strip of the work window: its editors, taking a grid cell
// into it and the recalculation that follows every change.
#include "work/uZelvaran.h"

#include "common/Look.h"
#include "common/uHata.h"
#include "ui/EditorLook.h"
#include "ui/GridView.h"
#include "ui/NumberEdit.h"
#include "work/PriceColumns.h"
#include "work/QuoteMath.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

QString &SeciliEbat()
{
    static QString text;
    return text;
}

bool &FiyatHesaplaniyor()
{
    static bool busy = false;
    return busy;
}

namespace {

const QString &moneyFormat()
{
    static const QString pattern = QStringLiteral(",0.00 ₺;-,0.00 ₺");
    return pattern;
}

const QString &percentFormat()
{
    static const QString pattern = QStringLiteral(",0 %;-,0 %");
    return pattern;
}

} // namespace

void TfrmZelvaran::buildHesapPanel()
{
    // One framed block of captions over editors, centred in the strip.
    auto *outer = new QVBoxLayout(lytHesapPanel);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QFrame(lytHesapPanel);
    frame->setObjectName(QStringLiteral("pnlHesapCerceve"));
    frame->setStyleSheet(QStringLiteral("QFrame#pnlHesapCerceve { background-color: #f4f7fb; "
                                        "border: 1px solid #c5ccd6; border-radius: 4px; }"));
    outer->addWidget(frame);
    auto *grid = new QGridLayout(frame);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(3, 1);

    // Set on each widget: a font only inherited is lost under the skin's
    // style sheet when the window moves into the main window's tabs.
    const QFont captionFont = Look::MainFont();
    QFont editorFont = captionFont;
    editorFont.setBold(false);

    int column = 0;
    // A caption above its editor; the caption is the editor's accessible name.
    auto place = [frame, grid, &column, &captionFont](QLabel *&label, const char *labelName,
                                                      const QString &caption, QWidget *editor,
                                                      int minWidth, int stretch) {
        label = new QLabel(caption, frame);
        label->setFont(captionFont);
        label->setObjectName(QLatin1String(labelName));
        label->setBuddy(editor);
        editor->setAccessibleName(caption);
        editor->setMinimumWidth(minWidth);
        editor->setMinimumHeight(26);
        grid->addWidget(label, 1, column, Qt::AlignLeft | Qt::AlignBottom);
        grid->addWidget(editor, 2, column);
        grid->setColumnStretch(column, stretch);
        ++column;
    };
    auto number = [frame, &editorFont](const char *name, const QString &format, int decimals,
                                       double initial, bool readOnly) {
        auto *e = new ui::NumberEdit(frame);
        e->setObjectName(QLatin1String(name));
        e->setFont(editorFont);
        e->setDecimals(decimals);
        e->setDisplayFormat(format);
        e->setReadOnly(readOnly);
        e->setValue(initial);
        return e;
    };
    auto saveButton = [frame](const char *name, const QString &hint) {
        auto *b = new QToolButton(frame);
        b->setObjectName(QLatin1String(name));
        b->setIcon(Look::ButtonSvg20().value(iiKaydet));
        b->setIconSize(QSize(20, 20));
        b->setAutoRaise(true);
        b->setToolTip(hint);
        b->setAccessibleName(hint);
        return b;
    };
    // An icon button right beside the editor it belongs to.
    auto besideLast = [grid, &column](QWidget *button) {
        grid->addWidget(button, 2, column);
        grid->setColumnStretch(column, 0);
        ++column;
    };

    txtEbat = new QLineEdit(frame);
    txtEbat->setObjectName(QStringLiteral("txtEbat"));
    txtEbat->setFont(editorFont);
    txtEbat->setMaxLength(50);
    txtEbat->setAlignment(Qt::AlignCenter);
    txtEbat->setReadOnly(true);
    ui::applyEditorLook(txtEbat);
    place(lblEbat, "lblEbat", QStringLiteral("Ebat"), txtEbat, 120, 4);

    txtBirimFiyat = number("txtBirimFiyat", moneyFormat(), 2, 0, true);
    place(lblBirimFiyat, "lblBirimFiyat", QStringLiteral("Birim Fiyat"), txtBirimFiyat, 92, 2);

    txtIskonto = number("txtIskonto", percentFormat(), 2, 20, false);
    place(lblIskonto, "lblIskonto", QStringLiteral("İskonto"), txtIskonto, 58, 1);
    btnIskKaydet = saveButton("btnIskKaydet", QStringLiteral("İskonto oranını varsayılan yap"));
    besideLast(btnIskKaydet);

    txtIskontoluFiyat = number("txtIskontoluFiyat", moneyFormat(), 2, 0, true);
    place(lblIskontoluFiyat, "lblIskontoluFiyat", QStringLiteral("İskontolu Fiyat"),
          txtIskontoluFiyat, 100, 2);

    txtKdvOrani = number("txtKdvOrani", percentFormat(), 0, 20, false);
    txtKdvOrani->setSkipByTab(true);
    place(lblKdvOrani, "lblKdvOrani", QStringLiteral("Kdv"), txtKdvOrani, 50, 1);
    btnKdvKaydet = saveButton("btnKdvKaydet", QStringLiteral("Kdv oranını varsayılan yap"));
    besideLast(btnKdvKaydet);

    chkSfKontrol = new QCheckBox(frame);
    chkSfKontrol->setObjectName(QStringLiteral("chkSfKontrol"));
    chkSfKontrol->setToolTip(QStringLiteral("Satış fiyatını elle gir"));
    chkSfKontrol->setAccessibleName(QStringLiteral("Satış fiyatını elle gir"));
    chkSfKontrol->setChecked(false);
    besideLast(chkSfKontrol);

    txtSatisFiyati = number("txtSatisFiyati", moneyFormat(), 2, 0, true);
    place(lblSatisFiyati, "lblSatisFiyati", QStringLiteral("Satış Fiyatı"), txtSatisFiyati, 100, 2);

    txtMiktar = number("txtMiktar", QStringLiteral(",0 Boy;-,0 Boy"), 2, 1, false);
    place(lblMiktar, "lblMiktar", QStringLiteral("Miktar"), txtMiktar, 64, 1);

    txtNetTutar = number("txtNetTutar", moneyFormat(), 2, 0, true);
    place(lblNetTutar, "lblNetTutar", QStringLiteral("Net Tutar"), txtNetTutar, 108, 2);

    const QList<QIcon> &icons = Look::ButtonSvg20();
    auto command = [frame, &icons, &captionFont](const char *name, const QString &caption,
                                                 int icon) {
        auto *b = new QPushButton(icons.value(icon), caption, frame);
        b->setObjectName(QLatin1String(name));
        b->setFont(captionFont);
        b->setIconSize(QSize(20, 20));
        b->setAccessibleName(caption);
        b->setMinimumHeight(34);
        return b;
    };
    btnTeklifeEkle = command("btnTeklifeEkle", QStringLiteral("Teklife Ekle"), iiEkle);
    btnTeklifeEkle->setToolTip(QStringLiteral("Teklife Ekle (F6)"));
    grid->addWidget(btnTeklifeEkle, 1, column, 2, 1, Qt::AlignBottom);
    ++column;
    // Room between the line's commands and printing at the strip's right end.
    grid->setColumnMinimumWidth(column, 4);
    grid->setColumnStretch(column, 1);
    ++column;
    btnTeklifiYazdir = command("btnTeklifiYazdir", QStringLiteral("Teklif Yazdır"), iiYazdir);
    btnTeklifiYazdir->setToolTip(QStringLiteral("Teklif Yazdır (F8)"));
    grid->addWidget(btnTeklifiYazdir, 1, column, 2, 1, Qt::AlignBottom);

    // Tab order along the strip, left to right.
    QWidget *previous = nullptr;
    for (QWidget *w : std::initializer_list<QWidget *>{
             txtEbat, txtBirimFiyat, txtIskonto, btnIskKaydet, txtIskontoluFiyat, txtKdvOrani,
             btnKdvKaydet, chkSfKontrol, txtSatisFiyati, txtMiktar, txtNetTutar, btnTeklifeEkle,
             btnTeklifiYazdir}) {
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    }

    // Every change of an input, typed or set by the program, recalculates;
    // the editors commit their text as their value by themselves.
    connect(txtBirimFiyat, &ui::NumberEdit::valueChanged, this,
            Guarded([this] { txtBirimFiyatPropertiesChange(); }));
    connect(txtIskonto, &ui::NumberEdit::valueChanged, this,
            Guarded([this] { txtIskontoPropertiesChange(); }));
    connect(txtKdvOrani, &ui::NumberEdit::valueChanged, this,
            Guarded([this] { txtKdvOraniPropertiesChange(); }));
    connect(txtMiktar, &ui::NumberEdit::valueChanged, this,
            Guarded([this] { txtMiktarPropertiesChange(); }));
    connect(txtSatisFiyati, &ui::NumberEdit::valueChanged, this,
            Guarded([this] { txtSatisFiyatiPropertiesChange(); }));
    connect(chkSfKontrol, &QCheckBox::toggled, this,
            Guarded([this] { chkSfKontrolPropertiesEditValueChanged(); }));

    connectHesapToGrids();
}

void TfrmZelvaran::connectHesapToGrids()
{
    using Handler = void (TfrmZelvaran::*)(ui::GridView *);
    const std::pair<ui::GridView *, Handler> clicks[] = {
        {grProfilDBTableView1, &TfrmZelvaran::grProfilDBTableView1CellClick},
        {grBProfilDBTableView1, &TfrmZelvaran::grBProfilDBTableView1CellClick},
        {grBorularDBTableView1, &TfrmZelvaran::grBorularDBTableView1CellClick},
        {grBBorularDBTableView1, &TfrmZelvaran::grBBorularDBTableView1CellClick},
        {grIskBorularDBTableView1, &TfrmZelvaran::grIskBorularDBTableView1CellClick},
        {grDigerMalzDBTableView1, &TfrmZelvaran::grDigerMalzDBTableView1CellClick},
    };
    for (const auto &[view, handler] : clicks) {
        connect(view, &ui::GridView::cellClicked, this,
                Guarded([this, view = view, handler = handler] { (this->*handler)(view); }));
        connect(view, &ui::GridView::focusedColumnChanged, this,
                Guarded([this, view = view] { grProfilDBTableView1FocusedItemChanged(view); }));
        connect(view, &ui::GridView::focusedRowChanged, this,
                Guarded([this, view = view] { grProfilDBTableView1FocusedRecordChanged(view); }));
    }
}

void TfrmZelvaran::grProfilDBTableView1CellClick(ui::GridView *Sender)
{
    SeciliHucreyiAktar(Sender);
}

void TfrmZelvaran::grBProfilDBTableView1CellClick(ui::GridView *Sender)
{
    SeciliHucreyiAktar(Sender);
}

void TfrmZelvaran::grBorularDBTableView1CellClick(ui::GridView *Sender)
{
    SeciliHucreyiAktar(Sender);
}

void TfrmZelvaran::grBBorularDBTableView1CellClick(ui::GridView *Sender)
{
    SeciliHucreyiAktar(Sender);
}

void TfrmZelvaran::grIskBorularDBTableView1CellClick(ui::GridView *Sender)
{
    SeciliHucreyiAktar(Sender);
}

void TfrmZelvaran::grDigerMalzDBTableView1CellClick(ui::GridView *Sender)
{
    SeciliHucreyiAktar(Sender);
}

// A view refilled in one go (a tab being loaded) lands on some cell without
// anyone choosing it: that must not overwrite the calculator.
void TfrmZelvaran::grProfilDBTableView1FocusedItemChanged(ui::GridView *Sender)
{
    if (Sender && !Sender->isUpdating())
        SeciliHucreyiAktar(Sender);
}

void TfrmZelvaran::grProfilDBTableView1FocusedRecordChanged(ui::GridView *Sender)
{
    if (Sender && !Sender->isUpdating())
        SeciliHucreyiAktar(Sender);
}

void TfrmZelvaran::SeciliHucreyiAktar(ui::GridView *View)
{
    if (!View)
        return;
    const int row = View->focusedRow();
    const int column = View->focusedColumn();
    if (row < 0 || column < 0)
        return;
    const QVariant value = View->value(row, column);

    // The tab that is shown decides, not the view that reported.
    TTabBilgi Info;
    if (!GetActiveTabInfo(Info))
        return;
    const TPriceTab *tab = FindPriceTab(Info.TabSheet->objectName());
    if (!tab)
        return;
    const ui::GridColumn &c = View->column(column);
    const bool sizeColumn = View == Info.View && tab->sizeFields.contains(c.fieldName);

    const TCellTransfer t =
        TransferCell(*tab, sizeColumn, value, c.caption, SeciliEbat(), txtEbat->text());
    SeciliEbat() = t.rememberedSize;
    // The new unit price recalculates through its own change handler.
    if (t.unitPriceSet)
        txtBirimFiyat->setValue(t.unitPrice);
    if (txtEbat->text() != t.sizeText)
        txtEbat->setText(t.sizeText);
}

void TfrmZelvaran::FiyatHesapla()
{
    bool &busy = FiyatHesaplaniyor();
    if (busy)
        return;
    busy = true;
    const auto done = qScopeGuard([&busy] { busy = false; });

    TQuoteInput in;
    in.unitPrice = txtBirimFiyat->number();
    in.discount = txtIskonto->number();
    in.vat = txtKdvOrani->number();
    in.quantity = txtMiktar->number();
    in.manualSalesPrice = chkSfKontrol->isChecked();
    in.salesPrice = txtSatisFiyati->number();
    const TQuoteResult r = ComputeQuote(in);

    // Amounts out of range show empty rather than as a wrong price.
    auto show = [&r](ui::NumberEdit *edit, double amount) {
        edit->setValue(r.ok ? QVariant(amount) : QVariant());
    };
    show(txtIskontoluFiyat, r.discounted());
    if (!in.manualSalesPrice)
        show(txtSatisFiyati, r.sales());
    show(txtNetTutar, r.net());
}

void TfrmZelvaran::txtBirimFiyatPropertiesChange()
{
    FiyatHesapla();
}

void TfrmZelvaran::txtIskontoPropertiesChange()
{
    FiyatHesapla();
}

void TfrmZelvaran::txtKdvOraniPropertiesChange()
{
    FiyatHesapla();
}

void TfrmZelvaran::txtMiktarPropertiesChange()
{
    FiyatHesapla();
}

void TfrmZelvaran::txtSatisFiyatiPropertiesChange()
{
    FiyatHesapla();
}

void TfrmZelvaran::chkSfKontrolPropertiesEditValueChanged()
{
    if (chkSfKontrol->isChecked()) {
        // The editor look gives it the window colour and the Tab key again.
        txtSatisFiyati->setReadOnly(false);
        txtSatisFiyati->setFocus(Qt::OtherFocusReason);
        // What the user types replaces the computed price.
        txtSatisFiyati->selectAll();
    } else {
        txtSatisFiyati->setReadOnly(true);
    }
    FiyatHesapla();
}

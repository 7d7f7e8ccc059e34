// The calculator strip of the work window: its editors, taking a grid cell
// into it and the recalculation that follows every change.
#include "work/uZelvaran.h"

#include "common/Look.h"
#include "common/uHata.h"
#include "db/DataSet.h"
#include "ui/EditorLook.h"
#include "ui/GridView.h"
#include "ui/NumberEdit.h"
#include "work/PriceColumns.h"
#include "work/QuoteMath.h"
#include "work/QuoteStrip.h"
#include "work/uZelvaranDegisenHucreler.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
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

TSeciliEbatKaynagi &SeciliEbatKaynagi()
{
    static TSeciliEbatKaynagi origin;
    return origin;
}

namespace {

const QString &moneyFormat()
{
    static const QString pattern = QStringLiteral(",0.00 ₺;-,0.00 ₺");
    return pattern;
}

// Fractions show as far as they are used (12,5 %), whole numbers without
// decimals (20 %).
const QString &percentFormat()
{
    static const QString pattern = QStringLiteral(",0.## %;-,0.## %");
    return pattern;
}

// The VAT is a whole percentage.
const QString &vatFormat()
{
    static const QString pattern = QStringLiteral(",0.#### %;-,0.#### %");
    return pattern;
}

const QString &quantityFormat()
{
    static const QString pattern = QStringLiteral(",0.## Boy;-,0.## Boy");
    return pattern;
}

// The window's Enter-moves-focus component has moved the focus on Up and
// Down already; a button or check box would move it once more among its
// neighbours. It stops here.
class TArrowsMovedFocus : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down)
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// The key of a row, by which a remembered size knows its row again after
// reloads; the row's position where the list has no ID.
QVariant rowKey(const ui::GridView *View, int Row)
{
    const db::DataSet *data = View->dataSet();
    const int id = data ? data->fieldIndex(u"ID") : -1;
    return id >= 0 ? data->value(Row, id) : QVariant(Row);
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

    // The minimum widths keep the whole strip within 1 050 pixels, the room
    // a 1 600 pixel screen at 150 % leaves; wider screens stretch it.
    txtEbat = new QLineEdit(frame);
    txtEbat->setObjectName(QStringLiteral("txtEbat"));
    txtEbat->setFont(editorFont);
    txtEbat->setMaxLength(50);
    txtEbat->setAlignment(Qt::AlignCenter);
    txtEbat->setReadOnly(true);
    ui::applyEditorLook(txtEbat);
    place(lblEbat, "lblEbat", QStringLiteral("Ebat"), txtEbat, 90, 4);

    txtBirimFiyat = number("txtBirimFiyat", moneyFormat(), 2, 0, true);
    place(lblBirimFiyat, "lblBirimFiyat", QStringLiteral("Birim Fiyat"), txtBirimFiyat, 88, 2);

    txtIskonto = number("txtIskonto", percentFormat(), DiscountDecimals,
                        TQuoteStrip::InitialDiscount, false);
    // Above 100 % a discount turns the price negative.
    txtIskonto->setMaximum(100, QStringLiteral("İskonto %100'den büyük olamaz."));
    place(lblIskonto, "lblIskonto", QStringLiteral("İskonto"), txtIskonto, 58, 1);
    btnIskKaydet = saveButton("btnIskKaydet", QStringLiteral("İskonto oranını varsayılan yap"));
    besideLast(btnIskKaydet);

    txtIskontoluFiyat = number("txtIskontoluFiyat", moneyFormat(), 2, 0, true);
    place(lblIskontoluFiyat, "lblIskontoluFiyat", QStringLiteral("İskontolu Fiyat"),
          txtIskontoluFiyat, 92, 2);

    txtKdvOrani = number("txtKdvOrani", vatFormat(), VatDecimals, TQuoteStrip::InitialVat, false);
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
    place(lblSatisFiyati, "lblSatisFiyati", QStringLiteral("Satış Fiyatı"), txtSatisFiyati, 92, 2);

    txtMiktar = number("txtMiktar", quantityFormat(), QuantityDecimals,
                       TQuoteStrip::InitialQuantity, false);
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
    // What the strip says about its price: that it followed its cell.
    lblHesapNotu = new QLabel(frame);
    lblHesapNotu->setObjectName(QStringLiteral("lblHesapNotu"));
    lblHesapNotu->setStyleSheet(QStringLiteral("color: #8a4b00;"));
    lblHesapNotu->setVisible(false);
    grid->addWidget(lblHesapNotu, 3, 0, 1, column, Qt::AlignLeft | Qt::AlignTop);

    btnTeklifiYazdir = command("btnTeklifiYazdir", QStringLiteral("Teklif Yazdır"), iiYazdir);
    btnTeklifiYazdir->setToolTip(QStringLiteral("Teklif Yazdır (F8)"));
    grid->addWidget(btnTeklifiYazdir, 1, column, 2, 1, Qt::AlignBottom);

    auto *arrows = new TArrowsMovedFocus(this);
    for (QWidget *w : std::initializer_list<QWidget *>{btnIskKaydet, btnKdvKaydet, chkSfKontrol,
                                                       btnTeklifeEkle, btnTeklifiYazdir})
        w->installEventFilter(arrows);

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

    // Every change of an input, typed or set by the program, goes to the
    // strip's model; the model recomputes once and the editors mirror it.
    FHesap = new TQuoteStrip(this);
    FHesap->setObjectName(QStringLiteral("FHesap"));
    connect(txtEbat, &QLineEdit::textChanged, FHesap, &TQuoteStrip::setSizeText);
    connect(txtBirimFiyat, &ui::NumberEdit::valueChanged, FHesap, &TQuoteStrip::setUnitPrice);
    connect(txtIskonto, &ui::NumberEdit::valueChanged, FHesap, &TQuoteStrip::setDiscount);
    connect(txtKdvOrani, &ui::NumberEdit::valueChanged, FHesap, &TQuoteStrip::setVat);
    connect(txtMiktar, &ui::NumberEdit::valueChanged, FHesap, &TQuoteStrip::setQuantity);
    connect(txtSatisFiyati, &ui::NumberEdit::valueChanged, FHesap, &TQuoteStrip::setSalesPrice);
    connect(FHesap, &TQuoteStrip::changed, this, Guarded([this] { hesapGoster(); }));
    connect(chkSfKontrol, &QCheckBox::toggled, this,
            Guarded([this] { chkSfKontrolPropertiesEditValueChanged(); }));
    hesapGoster();

    connectHesapToGrids();
}

void TfrmZelvaran::connectHesapToGrids()
{
    // Only what the user chooses in a grid reaches the strip: one choice,
    // one transfer. Reloads, refreshes and saves move the grids' rows
    // without choosing anything.
    for (const TTabBilgi &tab : FTabList) {
        ui::GridView *view = tab.View;
        connect(view, &ui::GridView::cellChosen, this,
                Guarded([this, view] { grProfilDBTableView1CellClick(view); }));
        // The chosen price cell's own changes, however they come (typed,
        // pasted, a tool, a save's reload), reach the strip; others never do.
        db::DataSet *shown = view->dataSet();
        if (!shown)
            continue;
        auto follow = Guarded([this] { followChosenCell(); });
        connect(shown, &db::DataSet::reset, this, follow);
        connect(shown, &db::DataSet::rowChanged, this, follow);
        connect(shown, &db::DataSet::rowRemoved, this, follow);
        connect(shown, &db::DataSet::editValueChanged, this, follow);
        connect(shown, &db::DataSet::stateChanged, this, follow);
    }
}

void TfrmZelvaran::grProfilDBTableView1CellClick(ui::GridView *Sender)
{
    SeciliHucreyiAktar(Sender);
}

void TfrmZelvaran::hesapGoster()
{
    const TQuoteStrip &m = *FHesap;
    if (txtEbat->text() != m.sizeText())
        txtEbat->setText(m.sizeText());
    // Each editor changes only when its value does; what the user is typing
    // is the model's value already and stays as typed.
    txtBirimFiyat->setValue(m.unitPrice());
    txtIskonto->setValue(m.discount());
    txtKdvOrani->setValue(m.vat());
    txtMiktar->setValue(m.quantity());
    txtIskontoluFiyat->setValue(m.discountedPrice());
    txtSatisFiyati->setValue(m.salesPrice());
    txtNetTutar->setValue(m.netAmount());
    if (chkSfKontrol->isChecked() != m.manualSalesPrice())
        chkSfKontrol->setChecked(m.manualSalesPrice());
    lblHesapNotu->setText(m.note());
    lblHesapNotu->setVisible(!m.note().isEmpty());
    txtBirimFiyat->setToolTip(m.source().isValid() && !m.source().saved
                                  ? QStringLiteral("Bu fiyat henüz kaydedilmedi.")
                                  : QString());
}

void TfrmZelvaran::SeciliHucreyiAktar(ui::GridView *View)
{
    if (!View)
        return;
    const int row = View->focusedRow();
    const int column = View->focusedColumn();
    if (row < 0 || column < 0)
        return;

    // The tab that is shown decides; a cell of a hidden view is never chosen.
    TTabBilgi Info;
    if (!GetActiveTabInfo(Info) || !Info.Tanim || View != Info.View)
        return;
    const TPriceTab &tab = *Info.Tanim;
    const ui::GridColumn &c = View->column(column);
    const bool sizeColumn = tab.sizeFields.contains(c.fieldName);
    const QVariant key = rowKey(View, row);

    if (!tab.composesSizeText) {
        // A material is its name and its price, both from the row chosen,
        // whichever of its cells was clicked.
        const int name = View->columnIndexOfField(tab.sizeFields.value(0));
        const int price = View->columnIndexOfField(u"FIYATI");
        const QString text = name >= 0 ? View->value(row, name).toString() : QString();
        if (sizeColumn) {
            SeciliEbat() = text;
            SeciliEbatKaynagi() = {Info.Index, key};
        }
        if (price < 0) {
            FHesap->takeSize(text, false);
            return;
        }
        FHesap->takePrice(text, priceSourceOf(Info, row, View->column(price).fieldName));
        return;
    }

    // A remembered size names a price of its own row only; a price of any
    // other row names that row's first size.
    QString remembered = SeciliEbat();
    const TSeciliEbatKaynagi &origin = SeciliEbatKaynagi();
    const bool sameRow = origin.tab == Info.Index && origin.row == key;
    if (!sizeColumn && !remembered.isEmpty() && !sameRow && !tab.sizeFields.isEmpty()) {
        const int first = View->columnIndexOfField(tab.sizeFields.first());
        remembered = first >= 0 ? View->value(row, first).toString() : QString();
    }

    const TCellTransfer t = TransferCell(tab, sizeColumn, View->value(row, column), c.caption,
                                         remembered, FHesap->sizeText());
    if (t.sizeCell) {
        SeciliEbat() = t.rememberedSize;
        SeciliEbatKaynagi() = {Info.Index, key};
        FHesap->takeSize(t.sizeText, FHesap->source().sameRow(Info.TableName, key));
        return;
    }
    FHesap->takePrice(t.sizeText, priceSourceOf(Info, row, c.fieldName));
}

TPriceSource TfrmZelvaran::priceSourceOf(const TTabBilgi &Info, int Row, const QString &Field) const
{
    TPriceSource source;
    const db::DataSet *data = Info.View ? Info.View->dataSet() : nullptr;
    const int field = data ? data->fieldIndex(Field) : -1;
    if (field < 0)
        return source;
    source.table = Info.TableName;
    source.rowId = rowKey(Info.View, Row);
    source.field = data->fieldDef(field).name;
    source.value = data->value(Row, field);
    const TDegisenHucreler *cells = ChangedCells(Info.Index);
    source.saved = !(cells && cells->DataSet() == data && cells->IsChanged(Row, field));
    return source;
}

void TfrmZelvaran::followChosenCell()
{
    const TPriceSource &source = FHesap->source();
    if (!source.isValid())
        return;
    const TTabBilgi *info = nullptr;
    for (const TTabBilgi &t : FTabList) {
        if (t.TableName == source.table)
            info = &t;
    }
    const db::DataSet *data = info && info->View ? info->View->dataSet() : nullptr;
    if (!data || !data->isActive())
        return;
    const int idField = data->fieldIndex(u"ID");
    const int field = data->fieldIndex(source.field);
    if (idField < 0 || field < 0)
        return;
    // The current row first: a typed or pasted cell is usually there.
    int row = data->currentRow();
    if (row < 0 || row >= data->recordCount() || data->value(row, idField) != source.rowId) {
        row = -1;
        for (int r = 0; r < data->recordCount(); ++r) {
            if (data->value(r, idField) == source.rowId) {
                row = r;
                break;
            }
        }
    }
    if (row < 0) {
        FHesap->dropSource();
        return;
    }
    const TPriceSource now = priceSourceOf(*info, row, source.field);
    // A material is named by its own row; a size text is built once.
    std::optional<QString> name;
    if (info->Tanim && !info->Tanim->composesSizeText && !info->Tanim->sizeFields.isEmpty()) {
        const int nameField = data->fieldIndex(info->Tanim->sizeFields.first());
        if (nameField >= 0)
            name = data->value(row, nameField).toString();
    }
    FHesap->followSource(now.value, now.saved, name);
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
    FHesap->setManualSalesPrice(chkSfKontrol->isChecked());
}

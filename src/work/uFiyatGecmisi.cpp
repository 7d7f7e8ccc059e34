/*
 * Shows the recorded changes of a price table in a grid, narrowed by scope, date range and user.
 * The constructor builds the widgets, connects every filter to Reload and calls it once for the
 * first fill. Reload turns the filter widgets into a query, keeps the answer in FRows and fills
 * the grid in the same order, so grid row r and FRows[r] are the same change. Selected depends on
 * that pairing. No price is written here: the button only emits the chosen change, and the
 * receiver does the rest.
 */
#include "work/uFiyatGecmisi.h"

#include "common/Look.h"
#include "work/PriceColumns.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// A missing price reads "(boş)", so it cannot be mistaken for a price of zero. Other values follow
// the default locale: 1234.5 gives "1.234,50 ₺" under a Turkish one.
QString valueText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("(boş)");
    return QLocale().toString(v.toDouble(), 'f', 2) + QStringLiteral(" ₺");
}

// The label's object name is built from the buddy's, so the buddy must be named before this is
// called. The accessible name is the caption without its shortcut mark and colon: "Bi&tiş:"
// becomes "Bitiş".
QLabel *caption(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(buddy->objectName() + QStringLiteral("Label"));
    label->setBuddy(buddy);
    buddy->setAccessibleName(QString(text).remove(u'&').remove(u':'));
    return label;
}

} // namespace

TfrmFiyatGecmisi::TfrmFiyatGecmisi(const QString &List, int RowId, const QString &Column,
                                   QWidget *Parent)
    : QDialog(Parent)
    , FList(List)
    , FRowId(RowId)
    , FColumn(Column)
{
    setObjectName(QStringLiteral("frmFiyatGecmisi"));
    setWindowTitle(QStringLiteral("Fiyat Geçmişi"));
    setAccessibleName(windowTitle());
    setFont(Look::MainFont());

    cmbKapsam = new QComboBox(this);
    cmbKapsam->setObjectName(QStringLiteral("cmbKapsam"));
    // A scope is offered only when there is a cell or row for it. The enum value travels as item
    // data because the index shifts: with no focused row, "Tüm sekme" sits at index 0 while Sekme
    // is 2. The first item added becomes current, so the dialog opens on the narrowest scope
    // available.
    if (RowId > 0 && !Column.isEmpty())
        cmbKapsam->addItem(QStringLiteral("Seçili hücre"), Hucre);
    if (RowId > 0)
        cmbKapsam->addItem(QStringLiteral("Seçili satır"), Satir);
    cmbKapsam->addItem(QStringLiteral("Tüm sekme"), Sekme);

    chkTarih = new QCheckBox(QStringLiteral("&Tarih aralığı"), this);
    chkTarih->setObjectName(QStringLiteral("chkTarih"));
    chkTarih->setAccessibleName(QStringLiteral("Tarih aralığı"));
    // The last month is only a suggestion; Reload ignores both dates until chkTarih is ticked.
    edtBaslangic = new QDateEdit(QDate::currentDate().addMonths(-1), this);
    edtBaslangic->setObjectName(QStringLiteral("edtBaslangic"));
    edtBaslangic->setCalendarPopup(true);
    edtBitis = new QDateEdit(QDate::currentDate(), this);
    edtBitis->setObjectName(QStringLiteral("edtBitis"));
    edtBitis->setCalendarPopup(true);
    cmbKullanici = new QComboBox(this);
    cmbKullanici->setObjectName(QStringLiteral("cmbKullanici"));
    // "Tümü" carries an empty string as its data, which Reload passes on as the user.
    cmbKullanici->addItem(QStringLiteral("Tümü"), QString());
    for (const QString &user : PriceHistoryUsers(List))
        cmbKullanici->addItem(user, user);

    auto *filters = new QHBoxLayout;
    filters->addWidget(caption(QStringLiteral("&Kapsam:"), cmbKapsam, this));
    filters->addWidget(cmbKapsam);
    filters->addSpacing(12);
    filters->addWidget(chkTarih);
    filters->addWidget(caption(QStringLiteral("&Başlangıç:"), edtBaslangic, this));
    filters->addWidget(edtBaslangic);
    filters->addWidget(caption(QStringLiteral("Bi&tiş:"), edtBitis, this));
    filters->addWidget(edtBitis);
    filters->addSpacing(12);
    filters->addWidget(caption(QStringLiteral("K&ullanıcı:"), cmbKullanici, this));
    filters->addWidget(cmbKullanici);
    filters->addStretch();

    grdGecmis = new QTableWidget(0, 6, this);
    grdGecmis->setObjectName(QStringLiteral("grdGecmis"));
    grdGecmis->setAccessibleName(QStringLiteral("Değişiklikler"));
    grdGecmis->setHorizontalHeaderLabels({QStringLiteral("Zaman"), QStringLiteral("Kullanıcı"),
                                          QStringLiteral("Ebat"), QStringLiteral("Kalınlık"),
                                          QStringLiteral("Eski"), QStringLiteral("Yeni")});
    grdGecmis->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdGecmis->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdGecmis->setSelectionMode(QAbstractItemView::SingleSelection);
    grdGecmis->verticalHeader()->hide();
    grdGecmis->horizontalHeader()->setStretchLastSection(true);

    lblBilgi = new QLabel(this);
    lblBilgi->setObjectName(QStringLiteral("lblBilgi"));
    lblBilgi->setAccessibleName(QStringLiteral("Bilgi"));
    btnEskiDegeriAl = new QPushButton(QStringLiteral("&Eski Değeri Sekmeye Al"), this);
    btnEskiDegeriAl->setObjectName(QStringLiteral("btnEskiDegeriAl"));
    btnKapat = new QPushButton(QStringLiteral("&Kapat"), this);
    btnKapat->setObjectName(QStringLiteral("btnKapat"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lblBilgi, 1);
    buttons->addWidget(btnEskiDegeriAl);
    buttons->addWidget(btnKapat);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(grdGecmis, 1);
    layout->addLayout(buttons);

    // Connected after the combos are filled: adding the first item already changes the index, and
    // Reload needs the grid, the label and the button to exist.
    connect(cmbKapsam, &QComboBox::currentIndexChanged, this, [this] { Reload(); });
    connect(cmbKullanici, &QComboBox::currentIndexChanged, this, [this] { Reload(); });
    connect(chkTarih, &QCheckBox::toggled, this, [this] { Reload(); });
    connect(edtBaslangic, &QDateEdit::dateChanged, this, [this] { Reload(); });
    connect(edtBitis, &QDateEdit::dateChanged, this, [this] { Reload(); });
    connect(grdGecmis, &QTableWidget::itemSelectionChanged, this,
            [this] { btnEskiDegeriAl->setEnabled(Selected() != nullptr); });
    // The reference sent out points into FRows, which the next Reload replaces; a receiver that
    // needs the change for longer must copy it.
    connect(btnEskiDegeriAl, &QPushButton::clicked, this, [this] {
        if (const TFiyatGecmisiSatiri *c = Selected())
            emit EskiDegerIstendi(*c);
    });
    connect(btnKapat, &QPushButton::clicked, this, &QDialog::accept);
    resize(820, 460);
    Reload();
}

void TfrmFiyatGecmisi::Reload()
{
    TFiyatGecmisiSuzgec filter;
    filter.List = FList;
    const int scope = cmbKapsam->currentData().toInt();
    // The cell scope sets both row and column, the row scope the row alone; for the whole tab both
    // keep the filter's defaults.
    if (scope != Sekme)
        filter.RowId = FRowId;
    if (scope == Hucre)
        filter.Column = FColumn;
    const bool dates = chkTarih->isChecked();
    edtBaslangic->setEnabled(dates);
    edtBitis->setEnabled(dates);
    if (dates) {
        filter.From = edtBaslangic->date();
        filter.To = edtBitis->date();
    }
    filter.User = cmbKullanici->currentData().toString();
    bool more = false;
    // At most 5000 changes are asked for; when more comes back true, the label says that only the
    // newest are shown.
    FRows = ReadPriceHistory(filter, 5000, &more);
    // Shrinking the table deletes the surplus items, and setItem below deletes the item it
    // replaces, so nothing has to be cleared first.
    grdGecmis->setRowCount(int(FRows.size()));
    const QLocale locale;
    for (int r = 0; r < FRows.size(); ++r) {
        const TFiyatGecmisiSatiri &c = FRows.at(r);
        const QStringList cells = {locale.toString(c.Time, QStringLiteral("dd.MM.yyyy HH:mm:ss")),
                                   c.User,
                                   c.Size,
                                   PriceCaption(c.Column),
                                   valueText(c.Old),
                                   valueText(c.New)};
        for (int col = 0; col < cells.size(); ++col)
            grdGecmis->setItem(r, col, new QTableWidgetItem(cells.at(col)));
    }
    grdGecmis->resizeColumnsToContents();
    lblBilgi->setText(FRows.isEmpty() ? QStringLiteral("Kayıtlı değişiklik yok.")
                      : more
                          ? QStringLiteral("En yeni %1 değişiklik gösteriliyor.").arg(FRows.size())
                          : QStringLiteral("%1 değişiklik.").arg(FRows.size()));
    if (!FRows.isEmpty())
        grdGecmis->selectRow(0);
    // Called directly as well, because selecting row 0 sends no signal when it was already
    // selected, and an empty result selects nothing.
    btnEskiDegeriAl->setEnabled(Selected() != nullptr);
}

const TFiyatGecmisiSatiri *TfrmFiyatGecmisi::Selected() const
{
    // A table can have a current cell with nothing selected, hence both tests. The range test also
    // covers a refill, when FRows is already new while the grid may still report a row of the
    // former list.
    const int r = grdGecmis->currentRow();
    if (r < 0 || r >= FRows.size() || grdGecmis->selectedItems().isEmpty())
        return nullptr;
    // Valid until the next Reload, which assigns FRows anew.
    return &FRows.at(r);
}

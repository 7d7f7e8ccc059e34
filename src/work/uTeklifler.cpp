/*
 * Lists the stored quotations and opens, copies, prints or deletes the focused one. Yenile reads
 * them from the database into FTeklifler; fill then picks those that pass the validity tab and the
 * revision box, copies them into the in-memory table behind the grid and notes in FShown which
 * quotation each row stands for. The typed search narrows the grid on top of that. Commands find
 * their quotation through SeciliTeklif, which goes back from the focused row over FShown to
 * FTeklifler, so table, FShown and FTeklifler must change together. Opening, copying and printing
 * are passed on to the work window that FZelvaran supplies.
 */
#include "work/uTeklifler.h"

#include "app/CurrentUser.h"
#include "common/Look.h"
#include "common/uHata.h"
#include "common/uUtilKayitBul.h"
#include "common/uUtilMesaj.h"
#include "data/uDM.h"
#include "db/DataSource.h"
#include "db/MemTable.h"
#include "db/Scopes.h"
#include "ui/EditorLook.h"
#include "ui/GridControl.h"
#include "ui/GridNavigator.h"
#include "ui/GridView.h"
#include "ui/MessageBox.h"
#include "ui/WrapTabWidget.h"
#include "work/uZelvaran.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiSubWindow>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Used by the style hook in buildGrid. An expired earlier revision takes the grey of the expired
// ones and keeps only the italics of the old ones.
const QColor ExpiredText(0x8a, 0x8f, 0x98);
const QColor OldRevisionText(0x5b, 0x6f, 0x8c);

// A null or unreadable date gives an empty cell text.
QString dateText(const QVariant &v)
{
    const QDate d = v.toDate();
    return d.isValid() ? QLocale().toString(d, QStringLiteral("dd.MM.yyyy")) : QString();
}

} // namespace

// The three build methods only create the parts; the signals are connected afterwards, so that
// setting up the tabs and the search field cannot start a fill before the table exists. The first
// reading comes last, when the availability of the tables is known.
TfrmTeklifler::TfrmTeklifler(QWidget *Owner)
    : QWidget(Owner)
{
    // Without a connection the missing tables below would read as an older database.
    RequireDatabaseConnection();
    setObjectName(QStringLiteral("frmTeklifler"));
    setWindowTitle(QStringLiteral("Teklifler"));
    setAccessibleName(windowTitle());
    setWindowIcon(Look::BarSvg24().value(iiFiyatListesi));
    setFont(Look::MainFont());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolBar();
    buildSearchPanel();
    buildGrid();
    layout->addWidget(bmTeklifler);
    layout->addWidget(gbBulPanel);
    layout->addWidget(grTeklifler, 1);
    // The window takes the keyboard in its list: Enter opens, Delete deletes.
    setFocusProxy(grTekliflerDBTableView1);

    connect(barAc, &QAction::triggered, this, Guarded([this] { barAcClick(); }));
    connect(barYazdir, &QAction::triggered, this, Guarded([this] { barYazdirClick(); }));
    connect(barKopyala, &QAction::triggered, this, Guarded([this] { barKopyalaClick(); }));
    connect(barSil, &QAction::triggered, this, Guarded([this] { barSilClick(); }));
    connect(barBul, &QAction::triggered, this, Guarded([this] { barBulClick(); }));
    connect(barYenile, &QAction::triggered, this, Guarded([this] { Yenile(); }));
    connect(barKapat, &QAction::triggered, this, Guarded([this] { barKapatClick(); }));
    connect(tcGecerlilik, &ui::WrapTabBar::currentChanged, this,
            Guarded([this] { tcGecerlilikChange(); }));
    connect(chkEskiRevizyonlar, &QCheckBox::toggled, this, Guarded([this] { fill(); }));
    connect(txtGridBul, &QLineEdit::textChanged, this,
            Guarded([this] { txtGridBulPropertiesChange(); }));
    // Both signals matter: the focus may move to another row, or the rows may change under it, and
    // either can leave the commands without a quotation.
    connect(grTekliflerDBTableView1, &ui::GridView::focusedRowChanged, this,
            [this] { updateCommands(); });
    connect(grTekliflerDBTableView1, &ui::GridView::rowsChanged, this,
            [this] { updateCommands(); });
    connect(grTekliflerDBTableView1, &QAbstractItemView::doubleClicked, this,
            Guarded([this] { barAcClick(); }));
    // Keys with Ctrl or Alt are left alone, so shortcuts such as Ctrl+F are not taken for list
    // keys. The click methods are called directly and not through the actions, so they run even
    // while an action is disabled; their own check of SeciliTeklif is what stops them on an empty
    // list.
    grTekliflerDBTableView1->setKeyDownHandler([this](QKeyEvent *event, bool &handled) {
        if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return;
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            handled = true;
            Guarded([this] { barAcClick(); })();
        } else if (event->key() == Qt::Key_Delete) {
            handled = true;
            Guarded([this] { barSilClick(); })();
        }
    });

    // Asked once per window: none of the methods below sets it again, so tables added by an
    // upgrade appear only in a newly opened window.
    FAvailable = QuotationsAvailable();
    if (!FAvailable) {
        // An older database: nothing to list until it is upgraded.
        for (QAction *a : {barAc, barYazdir, barKopyala, barSil, barYenile}) {
            a->setEnabled(false);
            a->setToolTip(QuoteUpgradeHint());
        }
        lblBilgi->setText(QStringLiteral("Veritabanında teklif tabloları yok "
                                         "(velmora-dbinit --upgrade)."));
        lblBilgi->setToolTip(QuoteUpgradeHint());
        grTekliflerDBTableView1->setEmptyText(QuoteUpgradeHint());
    }
    try {
        Yenile();
    } catch (...) {
        // As in the destructor, which does not run for a constructor that
        // throws: the grid must not outlive the commands it updates.
        delete grTeklifler;
        grTeklifler = nullptr;
        throw;
    }
    resize(1100, 700);
}

// Left to the base class, the grid would be deleted after the members of this class are gone,
// while its signals lead to updateCommands, which reads FShown and FTeklifler.
TfrmTeklifler::~TfrmTeklifler()
{
    // The grid goes before its table and the commands it updates.
    delete grTeklifler;
}

// The add helper gives each action its name, tooltip and button. With a shortcut the tooltip shows
// it as well, as in "Yazdır (Ctrl+P)".
void TfrmTeklifler::buildToolBar()
{
    bmTeklifler = new QToolBar(this);
    bmTeklifler->setObjectName(QStringLiteral("bmTeklifler"));
    bmTeklifler->setAccessibleName(QStringLiteral("Teklifler"));
    bmTeklifler->setIconSize(QSize(24, 24));
    bmTeklifler->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bmTeklifler->setFont(Look::BarFont());
    bmTeklifler->setMovable(false);
    bmTeklifler->setFloatable(false);
    const QList<QIcon> &icons = Look::BarSvg24();
    auto add = [&](const char *name, const QString &caption, int image,
                   const QKeySequence &shortcut = QKeySequence()) {
        auto *action = new QAction(icons.value(image), caption, this);
        action->setObjectName(QLatin1String(name));
        action->setToolTip(shortcut.isEmpty()
                               ? caption
                               : caption + QStringLiteral(" (") +
                                     shortcut.toString(QKeySequence::NativeText) + u')');
        action->setStatusTip(caption);
        if (!shortcut.isEmpty()) {
            action->setShortcut(shortcut);
            // The shortcut works only while the focus is in this window or one of its children, so
            // other open windows can use the same keys without a conflict.
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
        // The action is added to the window as well as to the tool bar. The shortcut's reach
        // follows the widgets an action belongs to, and with the tool bar alone it would need the
        // focus inside the bar.
        addAction(action);
        bmTeklifler->addAction(action);
        if (QWidget *button = bmTeklifler->widgetForAction(action)) {
            button->setObjectName(QLatin1String(name) + QStringLiteral("Button"));
            button->setAccessibleName(caption);
            // Reachable by Tab, like the buttons of a dialog.
            button->setFocusPolicy(Qt::StrongFocus);
        }
        return action;
    };
    barAc = add("barAc", QStringLiteral("Teklifi Aç"), iiGoster);
    barYazdir =
        add("barYazdir", QStringLiteral("Yazdır"), iiYazdir, QKeySequence(Qt::CTRL | Qt::Key_P));
    barKopyala = add("barKopyala", QStringLiteral("Kopyasıyla Yeni"), iiEkle);
    barSil = add("barSil", QStringLiteral("Teklifi Sil"), iiSil);
    bmTeklifler->addSeparator();
    barBul = add("barBul", QStringLiteral("Kayıt Bul"), iiBul, QKeySequence(Qt::CTRL | Qt::Key_F));
    barYenile = add("barYenile", QStringLiteral("Yenile"), iiYenile, QKeySequence(Qt::Key_F5));
    bmTeklifler->addSeparator();
    barKapat = add("barKapat", QStringLiteral("Kapat"), iiKapat);
}

// Creates the validity tabs, the revision box, the search field and the info text, from left to
// right.
void TfrmTeklifler::buildSearchPanel()
{
    QHBoxLayout *layout = nullptr;
    gbBulPanel = Look::NewSearchPanel(this, &layout);

    tcGecerlilik = new ui::WrapTabBar(gbBulPanel);
    tcGecerlilik->setObjectName(QStringLiteral("tcGecerlilik"));
    tcGecerlilik->setAccessibleName(QStringLiteral("Geçerlilik"));
    tcGecerlilik->setTabWidth(110);
    // The order of the tabs must match gcGecerli, gcSuresiGecmis and gcTumu, because fill compares
    // the current index with these values.
    tcGecerlilik->addTab(QIcon(), QStringLiteral("Geçerli"));
    tcGecerlilik->addTab(QIcon(), QStringLiteral("Süresi Geçmiş"));
    tcGecerlilik->addTab(QIcon(), QStringLiteral("Tümü"));
    tcGecerlilik->setFixedWidth(3 * 110 + 6);
    tcGecerlilik->setFocusPolicy(Qt::StrongFocus);
    tcGecerlilik->setCurrentIndex(gcTumu);
    layout->addWidget(tcGecerlilik, 0, Qt::AlignBottom);

    chkEskiRevizyonlar = new QCheckBox(QStringLiteral("&Eski revizyonlar da"), gbBulPanel);
    chkEskiRevizyonlar->setObjectName(QStringLiteral("chkEskiRevizyonlar"));
    chkEskiRevizyonlar->setAccessibleName(QStringLiteral("Eski revizyonlar da"));
    chkEskiRevizyonlar->setFont(Look::BarFont());
    layout->addSpacing(8);
    layout->addWidget(chkEskiRevizyonlar);

    layout->addSpacing(12);
    lblGridBul = new QLabel(QStringLiteral("Kayıt &Ara"), gbBulPanel);
    lblGridBul->setObjectName(QStringLiteral("lblGridBul"));
    lblGridBul->setFont(Look::BarFont());
    txtGridBul = new QLineEdit(gbBulPanel);
    txtGridBul->setObjectName(QStringLiteral("txtGridBul"));
    txtGridBul->setFixedWidth(200);
    txtGridBul->setClearButtonEnabled(true);
    txtGridBul->setPlaceholderText(QStringLiteral("numara, müşteri, kullanıcı"));
    ui::applyEditorLook(txtGridBul);
    lblGridBul->setBuddy(txtGridBul);
    txtGridBul->setAccessibleName(QStringLiteral("Kayıt Ara"));
    layout->addWidget(lblGridBul);
    layout->addWidget(txtGridBul);

    lblBilgi = new QLabel(gbBulPanel);
    lblBilgi->setObjectName(QStringLiteral("lblBilgi"));
    lblBilgi->setAccessibleName(QStringLiteral("Bilgi"));
    lblBilgi->setFont(Look::BarFont());
    lblBilgi->setWordWrap(true);
    // The text's own width is ignored, so a long message wraps within the space left over and does
    // not force the window wider.
    lblBilgi->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addSpacing(12);
    layout->addWidget(lblBilgi, 1);
}

// The table's field names are repeated in the columns here and in fill, so a renamed field has to
// change in all these places. The table is only a display copy; nothing entered in it would reach
// the database.
void TfrmTeklifler::buildGrid()
{
    vtTeklifler = new db::MemTable(this);
    vtTeklifler->setObjectName(QStringLiteral("vtTeklifler"));
    vtTeklifler->addField(QStringLiteral("ID"), db::FieldKind::BigInt);
    vtTeklifler->addField(QStringLiteral("NUMARA"), db::FieldKind::Text, 20);
    vtTeklifler->addField(QStringLiteral("REVIZYON"), db::FieldKind::Integer);
    vtTeklifler->addField(QStringLiteral("TARIH"), db::FieldKind::Date);
    vtTeklifler->addField(QStringLiteral("UNVAN"), db::FieldKind::Text, QuoteTitleLength);
    vtTeklifler->addField(QStringLiteral("TOPLAM"), db::FieldKind::Double);
    vtTeklifler->addField(QStringLiteral("KULLANICI"), db::FieldKind::Text, 50);
    vtTeklifler->addField(QStringLiteral("GECERLILIK"), db::FieldKind::Date);
    vtTeklifler->open();
    DsTeklifler = new db::DataSource(this, vtTeklifler);
    DsTeklifler->setObjectName(QStringLiteral("DsTeklifler"));

    grTeklifler = new ui::GridControl(this);
    grTeklifler->setObjectName(QStringLiteral("grTeklifler"));
    grTekliflerDBTableView1 = grTeklifler->view();
    grTekliflerDBTableView1->setObjectName(QStringLiteral("grTekliflerDBTableView1"));
    grTekliflerDBTableView1->setAccessibleName(QStringLiteral("Kayıtlı teklifler"));
    ui::GridView *view = grTekliflerDBTableView1;
    Look::SetUpListView(view, QStringLiteral("Teklifler"), QStringLiteral("Kayıtlı teklif yok."));

    // Expired quotations grey, earlier revisions in italics.
    auto style = [this](const ui::GridColumn &, int row) {
        ui::GridStyle s;
        if (row < 0 || row >= FShown.size())
            return s;
        const TStoredQuote &q = FTeklifler.at(FShown.at(row));
        // The last day still counts as valid: a quotation valid until 31 March turns grey on 1
        // April. The validity column and fill compare in the same way and must stay in step.
        if (q.ValidUntil < QDate::currentDate())
            s.textColor = ExpiredText;
        if (!q.isLatest()) {
            QFont italic = grTekliflerDBTableView1->font();
            italic.setItalic(true);
            s.font = italic;
            if (!s.textColor.isValid())
                s.textColor = OldRevisionText;
        }
        return s;
    };
    auto column = [&](const char *field, const QString &caption, int width,
                      Qt::Alignment alignment = {}) {
        ui::GridColumn c;
        c.name = view->objectName() + QLatin1String(field);
        c.fieldName = QLatin1String(field);
        c.caption = caption;
        c.width = width;
        c.alignment = alignment;
        c.headerAlignment = Qt::AlignCenter;
        c.cellStyleHook = style;
        return c;
    };
    ui::GridColumn id = column("ID", QStringLiteral("ID"), 60);
    id.visible = false;
    ui::GridColumn tarih = column("TARIH", QStringLiteral("Tarih"), 95, Qt::AlignCenter);
    tarih.displayTextHook = [this](const ui::GridColumn &, int row, const QString &) {
        return dateText(vtTeklifler->value(row, vtTeklifler->fieldIndex(u"TARIH")));
    };
    ui::GridColumn gecerlilik =
        column("GECERLILIK", QStringLiteral("Geçerlilik"), 130, Qt::AlignCenter);
    gecerlilik.displayTextHook = [this](const ui::GridColumn &, int row, const QString &) {
        const QVariant v = vtTeklifler->value(row, vtTeklifler->fieldIndex(u"GECERLILIK"));
        const QString text = dateText(v);
        return v.toDate() < QDate::currentDate() ? text + QStringLiteral(" (geçti)") : text;
    };
    ui::GridColumn toplam = column("TOPLAM", QStringLiteral("Toplam"), 130);
    toplam.kind = ui::GridColumn::Kind::Number;
    toplam.displayFormat = fmt::DisplayFormat(QStringLiteral(",0.00 ₺;-,0.00 ₺"));
    ui::GridColumn rev = column("REVIZYON", QStringLiteral("Rev."), 55, Qt::AlignCenter);
    // A narrow strip without a field at the right edge; it takes no focus and cannot be sorted,
    // filtered, moved or resized.
    ui::GridColumn filler;
    filler.name = view->objectName() + QStringLiteral("Bos");
    filler.width = 15;
    filler.minWidth = 15;
    filler.focusable = false;
    filler.sortable = false;
    filler.filterable = false;
    filler.movable = false;
    filler.resizable = false;
    view->setColumns({id, column("NUMARA", QStringLiteral("Numara"), 105, Qt::AlignCenter), rev,
                      tarih, column("UNVAN", QStringLiteral("Müşteri"), 360), toplam,
                      column("KULLANICI", QStringLiteral("Kullanıcı"), 120), gecerlilik, filler});
    view->setDataSource(DsTeklifler);

    grTeklifler->setFooterVisible(false);
    grTeklifler->setNavigatorVisible(true);
    grTeklifler->navigator()->setButtons(ui::GridNavigator::MoveButtons);
    grTeklifler->navigator()->setInfoVisible(true);
}

// A show event comes again and again, so FTab remembers the tab already connected; without it each
// showing would add one more connection and one more reading per activation. Outside an MDI tab
// the parent is no QMdiSubWindow and nothing is connected.
void TfrmTeklifler::showEvent(QShowEvent *Event)
{
    QWidget::showEvent(Event);
    // Inside the main window: read again whenever the tab comes forward, so a
    // quotation saved in the work window meanwhile is there.
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (sub && sub != FTab) {
        FTab = sub;
        connect(sub, &QMdiSubWindow::aboutToActivate, this, Guarded([this] { Yenile(); }));
        // The tab gives the focus to its first child; the keyboard belongs in the list.
        QTimer::singleShot(0, grTekliflerDBTableView1,
                           [this] { grTekliflerDBTableView1->setFocus(Qt::OtherFocusReason); });
    }
}

// The attribute makes the window be deleted once it has closed, where it would otherwise only be
// hidden.
void TfrmTeklifler::closeEvent(QCloseEvent *Event)
{
    setAttribute(Qt::WA_DeleteOnClose);
    QWidget::closeEvent(Event);
}

// The one place that reads the quotations again. The tabs, the revision box and the search work on
// the list already in memory, so changes in the database show up only after this call.
void TfrmTeklifler::Yenile()
{
    if (!FAvailable) {
        updateCommands();
        return;
    }
    // The focused quotation is named before the list it points into is replaced.
    const TStoredQuote *focused = SeciliTeklif();
    // An Id is kept because the pointer goes stale when FTeklifler is assigned; 0 stands for no
    // focused quotation.
    const qint64 keep = focused ? focused->Id : 0;
    FTeklifler = ListQuotes(*DM->ConFbVelmora, true);
    fill(keep);
}

// For a changed filter: shows the same list again and tries to keep the focused quotation.
void TfrmTeklifler::fill()
{
    const TStoredQuote *focused = SeciliTeklif();
    fill(focused ? focused->Id : 0);
}

// Rebuilds the table and FShown side by side, then applies the search, the focus, the info text
// and the commands in that order. If quotation 1 of 0 to 3 is filtered out, FShown becomes 0, 2, 3
// and grid row 1 stands for quotation 2.
void TfrmTeklifler::fill(qint64 keep)
{
    // The focused quotation stays focused when it is still listed.
    const int filter = tcGecerlilik->currentIndex();
    const bool all = chkEskiRevizyonlar->isChecked();
    const QDate today = QDate::currentDate();

    FShown.clear();
    int focusRow = -1;
    {
        // Keeps the grid from following each single row while the table is emptied and filled. The
        // inner block ends before the search and the focus are set on the finished rows.
        const db::ControlsDisabled suspended(vtTeklifler);
        vtTeklifler->close();
        vtTeklifler->clearRows();
        vtTeklifler->open();
        for (int i = 0; i < FTeklifler.size(); ++i) {
            const TStoredQuote &q = FTeklifler.at(i);
            const bool expired = q.ValidUntil < today;
            if (!all && !q.isLatest())
                continue;
            if ((filter == gcGecerli && expired) || (filter == gcSuresiGecmis && !expired))
                continue;
            vtTeklifler->append();
            vtTeklifler->fieldByName(u"ID").setValue(q.Id);
            vtTeklifler->fieldByName(u"NUMARA").setValue(q.Number.text());
            vtTeklifler->fieldByName(u"REVIZYON").setValue(q.Revision);
            vtTeklifler->fieldByName(u"TARIH").setValue(q.Date);
            vtTeklifler->fieldByName(u"UNVAN").setValue(q.Customer);
            // Total is a whole number of ten-thousandths: 12345600 becomes 1234.56.
            vtTeklifler->fieldByName(u"TOPLAM").setValue(double(q.Total) / 10000.0);
            vtTeklifler->fieldByName(u"KULLANICI").setValue(q.User);
            vtTeklifler->fieldByName(u"GECERLILIK").setValue(q.ValidUntil);
            vtTeklifler->post();
            // Read before the index is appended, when the size of FShown is exactly the number of
            // the row just posted.
            if (q.Id == keep)
                focusRow = int(FShown.size());
            FShown << i;
        }
    }
    // The new rows have not been narrowed yet, so the text still in the search field is applied to
    // them again.
    txtGridBulPropertiesChange();
    // When the kept quotation is no longer listed, after a deletion or under another filter, the
    // focus goes to the first row.
    if (!FShown.isEmpty())
        grTekliflerDBTableView1->setFocusedRow(focusRow >= 0 ? focusRow : 0);

    // The counts cover the latest revision of each quotation in the whole list, whatever the
    // filters show, for example "5 teklif (2 tanesinin süresi geçmiş)". Without the tables the
    // hint set in the constructor must stay.
    if (FAvailable) {
        int latest = 0;
        int expired = 0;
        for (const TStoredQuote &q : std::as_const(FTeklifler)) {
            if (q.isLatest()) {
                ++latest;
                expired += q.ValidUntil < today ? 1 : 0;
            }
        }
        lblBilgi->setText(latest == 0    ? QStringLiteral("Kayıtlı teklif yok.")
                          : expired == 0 ? QStringLiteral("%1 teklif").arg(latest)
                                         : QStringLiteral("%1 teklif (%2 tanesinin süresi geçmiş)")
                                               .arg(latest)
                                               .arg(expired));
    }
    updateCommands();
}

// These four commands need a focused and visible quotation; the others do not depend on the
// selection.
void TfrmTeklifler::updateCommands()
{
    const bool any = FAvailable && SeciliTeklif() != nullptr;
    for (QAction *a : {barAc, barYazdir, barKopyala, barSil})
        a->setEnabled(any);
}

// Gives null when no row is focused, when the row has no entry in FShown or when the search hides
// it, so a command cannot act on a quotation the user does not see. The pointer leads into
// FTeklifler and is good only until the next Yenile; callers copy what they need before a dialog
// or another window comes up.
const TStoredQuote *TfrmTeklifler::SeciliTeklif() const
{
    const int row = grTekliflerDBTableView1->focusedRow();
    if (row < 0 || row >= FShown.size() || grTekliflerDBTableView1->visualRowOf(row) < 0)
        return nullptr;
    return &FTeklifler.at(FShown.at(row));
}

void TfrmTeklifler::tcGecerlilikChange()
{
    fill();
}

void TfrmTeklifler::txtGridBulPropertiesChange()
{
    TGridSearchUtils::ApplySearch(grTekliflerDBTableView1, txtGridBul->text(), 2);
    updateCommands();
}

// The old text is selected, so typing replaces it.
void TfrmTeklifler::barBulClick()
{
    gbBulPanel->setVisible(true);
    txtGridBul->setFocus();
    txtGridBul->selectAll();
}

// Inside the main window the surrounding tab has to be closed, or its empty frame would remain;
// standing alone, the window closes itself.
void TfrmTeklifler::barKapatClick()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

// Returns the work window only if it took the quotation. Null means that nothing is selected, that
// no work window is to be had or that OpenStoredQuote declined.
TfrmZelvaran *TfrmTeklifler::openInWorkWindow(bool AsCopy)
{
    const TStoredQuote *q = SeciliTeklif();
    if (!q)
        return nullptr;
    // Copied before the work window is fetched, since a change of the active tab can run Yenile
    // and replace the list q points into.
    const qint64 id = q->Id;
    TfrmZelvaran *work = FZelvaran ? FZelvaran() : nullptr;
    if (!work)
        return nullptr;
    if (!work->OpenStoredQuote(id, AsCopy))
        return nullptr;
    return work;
}

void TfrmTeklifler::barAcClick()
{
    openInWorkWindow(false);
}

void TfrmTeklifler::barYazdirClick()
{
    const TStoredQuote *q = SeciliTeklif();
    if (!q)
        return;
    // The question below runs its own event loop, during which the list may be read again, so the
    // Id is taken first and q is not used after the answer.
    const qint64 id = q->Id;
    ui::MessageBoxRequest ask;
    ask.parent = this;
    ask.text = QStringLiteral("Teklif %1 hangi şablonla yazdırılsın?").arg(q->Number.text());
    ask.caption = QStringLiteral("Yazdır");
    ask.icon = QMessageBox::Question;
    ask.buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    ask.defaultButton = QMessageBox::Yes;
    // The standard buttons only carry the choice: Yes stands for the A4 form and No for the A5
    // slip. No is thus a real answer here, and cancelling is whatever is neither of the two.
    ask.buttonTexts = {{QMessageBox::Yes, QStringLiteral("Resmi Teklif (A4)")},
                       {QMessageBox::No, QStringLiteral("Teklif Fişi (A5)")},
                       {QMessageBox::Cancel, QStringLiteral("Vazgeç")}};
    const QMessageBox::StandardButton answer = ui::messageBox(ask);
    if (answer != QMessageBox::Yes && answer != QMessageBox::No)
        return;
    // Printed as kept; the quotation the work window holds stays there.
    if (TfrmZelvaran *work = FZelvaran ? FZelvaran() : nullptr)
        work->KayitliTeklifiYazdir(id, answer == QMessageBox::Yes
                                           ? TfrmZelvaran::TTeklifSablonu::Resmi
                                           : TfrmZelvaran::TTeklifSablonu::Fis);
}

void TfrmTeklifler::barKopyalaClick()
{
    openInWorkWindow(true);
}

// The right to delete is checked before the question, so a user without it is not asked first. The
// Delete key comes through here as well.
void TfrmTeklifler::barSilClick()
{
    const TStoredQuote *q = SeciliTeklif();
    if (!q)
        return;
    if (CurrentUser.SIL == 0) {
        YetkiYok(2);
        return;
    }
    // The latest revision stands for the whole number; an older one, shown
    // on request, goes alone.
    const TQuoteNumber number = q->Number;
    // Number, kind and Id are copied because the deletion follows the question, when q may no
    // longer be valid.
    const bool wholeNumber = q->isLatest();
    const qint64 id = q->Id;
    // The question names what will go: with 3 revisions the latest one announces the quotation and
    // 2 revisions, the total less the one shown.
    QString text;
    if (!wholeNumber)
        text = QStringLiteral("Teklif %1, revizyon %2 silinecek; teklifin diğer revizyonları "
                              "kalacak.")
                   .arg(number.text())
                   .arg(q->Revision);
    else if (q->RevisionCount > 1)
        text = QStringLiteral("Teklif %1 ve %2 revizyonu silinecek.")
                   .arg(number.text())
                   .arg(q->RevisionCount - 1);
    else
        text = QStringLiteral("Teklif %1 silinecek.").arg(number.text());
    // No is the default, so a stray Enter deletes nothing.
    if (ui::messageBox(this, text + QStringLiteral(" Silinsin mi?"),
                       QStringLiteral("Sistemden Silme"), QMessageBox::Question,
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    try {
        if (wholeNumber)
            DeleteQuote(*DM->ConFbVelmora, number);
        else
            DeleteQuoteRevision(*DM->ConFbVelmora, id);
    } catch (const std::exception &e) {
        MesajSilinmedi();
        RaiseWithPrefix(QStringLiteral("Kayıt hatası: "), e);
    }
    MesajSilindi();
    // The deleted quotation is still the focused one here, but its Id is missing from the new
    // list, so fill moves the focus to the first row.
    Yenile();
}

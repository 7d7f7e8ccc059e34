// The work window itself: creation, layout, command bar, the tab registry,
// loading a tab and closing.
#include "work/uZelvaran.h"

#include "app/uYardim.h"
#include "common/Look.h"
#include "common/OkToTab.h"
#include "common/uHata.h"
#include "data/SchemaAdditions.h"
#include "data/uDM.h"
#include "db/Connection.h"
#include "db/DataSource.h"
#include "db/MemTable.h"
#include "db/Query.h"
#include "db/Scopes.h"
#include "db/Transaction.h"
#include "ui/GridControl.h"
#include "ui/GridView.h"
#include "ui/WrapTabWidget.h"
#include "work/PriceChangeBar.h"
#include "work/PriceColumns.h"
#include "work/PriceHistory.h"
#include "work/WeightTable.h"
#include "work/uCopyDataSetToVTUtils.h"
#include "work/uZelvaranDegisenHucreler.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// Holds a grid's repainting back for the length of a scope, so that endUpdate follows beginUpdate
// on an early return or an exception as well. A null view is accepted and does nothing.
class TViewUpdate
{
public:
    explicit TViewUpdate(ui::GridView *View)
        : FView(View)
    {
        if (FView)
            FView->beginUpdate();
    }
    ~TViewUpdate()
    {
        if (FView)
            FView->endUpdate();
    }
    // A copy would call endUpdate a second time for a single beginUpdate.
    TViewUpdate(const TViewUpdate &) = delete;
    TViewUpdate &operator=(const TViewUpdate &) = delete;

private:
    // Not owned; the view must outlive the guard.
    ui::GridView *FView;
};

} // namespace

TfrmZelvaran::TfrmZelvaran(QWidget *Owner)
    : QWidget(Owner)
{
    RequireDatabaseConnection();
    setObjectName(QStringLiteral("frmZelvaran"));
    setWindowTitle(QStringLiteral("ZELVARAN"));
    setWindowIcon(Look::svgMm().value(miZelvaran));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(Look::MainFont());

    buildCommandBar();
    buildLayout();
    buildHesapPanel();
    buildTeklifPanel();
    connect(qApp, &QApplication::focusChanged, this, &TfrmZelvaran::focusChanged);
    FormCreate();
    FiyatDegistiBariEkle(this);
    // The commands without a key of their own are reached by Tab; a click
    // leaves the focus where it was, in the grid.
    for (QToolButton *button : bmZelvaran->findChildren<QToolButton *>()) {
        button->setFocusPolicy(Qt::TabFocus);
        // Qt's own button for what a narrow bar cannot show.
        if (button->accessibleName().isEmpty() && button->text().isEmpty())
            button->setAccessibleName(QStringLiteral("Diğer komutlar"));
    }
}

TfrmZelvaran::~TfrmZelvaran()
{
    // The main window's reference is a QPointer and clears itself.
    disconnect(qApp, &QApplication::focusChanged, this, &TfrmZelvaran::focusChanged);
    // A cell editor still open commits while the widgets go; the window's
    // own state is gone by then and hears nothing of it.
    for (const TTabBilgi &tab : FTabList) {
        if (tab.View && tab.View->dataSet())
            disconnect(tab.View->dataSet(), nullptr, this, nullptr);
    }
    FormDestroyTeklif();
}

void TfrmZelvaran::buildCommandBar()
{
    bmZelvaran = new QToolBar(this);
    bmZelvaran->setObjectName(QStringLiteral("bmZelvaran"));
    bmZelvaran->setAccessibleName(QStringLiteral("ZELVARAN"));
    bmZelvaran->setMovable(false);
    bmZelvaran->setFloatable(false);
    bmZelvaran->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bmZelvaran->setIconSize(QSize(24, 24));
    bmZelvaran->setFont(Look::BarFont());

    const QList<QIcon> &icons = Look::BarSvg24();
    auto command = [this, &icons](const char *name, const QString &caption, int icon,
                                  const QKeySequence &shortcut = QKeySequence()) {
        auto *a = new QAction(icons.value(icon), caption, this);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(caption);
        a->setStatusTip(caption);
        if (!shortcut.isEmpty()) {
            a->setShortcut(shortcut);
            // Only inside this window; a grid takes Ctrl+V itself first.
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            a->setToolTip(caption + QStringLiteral(" (") +
                          shortcut.toString(QKeySequence::NativeText) + u')');
        }
        addAction(a);
        bmZelvaran->addAction(a);
        if (auto *button = qobject_cast<QToolButton *>(bmZelvaran->widgetForAction(a))) {
            button->setObjectName(QLatin1String(name) + QStringLiteral("Button"));
            button->setAccessibleName(caption);
            // In the Tab chain: every command can be reached without the mouse.
            button->setFocusPolicy(Qt::TabFocus);
        }
        return a;
    };

    barFiyatDuzenle = command("barFiyatDuzenle", QStringLiteral("Fiyat Düzenle"), iiDuzenle,
                              QKeySequence(Qt::CTRL | Qt::Key_E));
    barFiyatKaydet = command("barFiyatKaydet", QStringLiteral("Fiyat Kaydet"), iiKaydet,
                             QKeySequence(Qt::CTRL | Qt::Key_S));
    barFiyatlariSil = command("barFiyatlariSil", QStringLiteral("Fiyatları Sil"), iiTemizle,
                              QKeySequence(Qt::CTRL | Qt::Key_Delete));
    barExceldenYapistir = command("barExceldenYapistir", QStringLiteral("Excel Yapıştır"),
                                  iiYapistir, QKeySequence(Qt::CTRL | Qt::Key_V));
    // Escape cancels only in the edit mode (setCommandStates hands it the
    // key there); the tooltip names it throughout.
    barIslemIptal =
        command("barIslemIptal", QStringLiteral("İptal"), iiIptal, QKeySequence(Qt::Key_Escape));
    barIslemIptal->setShortcut(QKeySequence());
    barIslemIptal->installEventFilter(this);
    // The price tools open from the arrow beside "Fiyat Düzenle": the bar
    // keeps to the window's width.
    auto *tools = new QMenu(this);
    tools->setObjectName(QStringLiteral("mnuFiyatAraclari"));
    tools->setAccessibleName(QStringLiteral("Fiyat Araçları"));
    auto tool = [this, tools, &icons](const char *name, const QString &caption, int icon) {
        auto *a = new QAction(icons.value(icon), caption, this);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(caption);
        a->setStatusTip(caption);
        addAction(a);
        tools->addAction(a);
        return a;
    };
    barTopluFiyat = tool("barTopluFiyat", QStringLiteral("Toplu Fiyat Değişikliği"), iiDuzenle);
    barKgFiyat = tool("barKgFiyat", QStringLiteral("Kg fiyatından hesapla"), iiHesapla);
    barFiyatGecmisi = tool("barFiyatGecmisi", QStringLiteral("Fiyat Geçmişi"), iiBul);
    barAgirlikTablosu = tool("barAgirlikTablosu", QStringLiteral("Ağırlık Tablosu"), iiHesapla);
    barTedarikciIceAktar =
        tool("barTedarikciIceAktar", QStringLiteral("Tedarikçi Listesi İçe Aktar"), iiYapistir);
    tools->addSeparator();
    barFiyatListesiYazdir =
        tool("barFiyatListesiYazdir", QStringLiteral("Fiyat Listesi Yazdır"), iiYazdir);
    barFiyatListesiDizayn =
        tool("barFiyatListesiDizayn", QStringLiteral("Fiyat Listesi Dizayn"), iiDizayn);
    barExcelAktar = tool("barExcelAktar", QStringLiteral("Excel'e Aktar"), iiKaydet);
    if (!PriceHistoryAvailable()) {
        // An older database: the command says how to get it.
        barFiyatGecmisi->setEnabled(false);
        barFiyatGecmisi->setToolTip(SchemaUpgradeHint());
        // The status bar takes one short line; the tooltip says it all.
        barFiyatGecmisi->setStatusTip(
            QStringLiteral("Veritabanında fiyat geçmişi tablosu yok (velmora-dbinit --upgrade)"));
    }
    if (!WeightTableAvailable()) {
        barAgirlikTablosu->setEnabled(false);
        barAgirlikTablosu->setToolTip(SchemaUpgradeHint(QStringLiteral("ağırlık tablosu")));
        barAgirlikTablosu->setStatusTip(
            QStringLiteral("Veritabanında ağırlık tablosu yok (velmora-dbinit --upgrade)"));
    }
    // A narrow arrow of its own: it stays usable in the edit mode, where
    // "Fiyat Düzenle" is off, and the history's old values go back in there.
    auto *toolsButton = new QToolButton(bmZelvaran);
    toolsButton->setObjectName(QStringLiteral("btnFiyatAraclari"));
    toolsButton->setAccessibleName(QStringLiteral("Fiyat Araçları"));
    const QKeySequence toolsKey(Qt::ALT | Qt::Key_T);
    toolsButton->setToolTip(QStringLiteral("Fiyat Araçları (") +
                            toolsKey.toString(QKeySequence::NativeText) + u')');
    toolsButton->setMenu(tools);
    toolsButton->setPopupMode(QToolButton::InstantPopup);
    toolsButton->setArrowType(Qt::DownArrow);
    toolsButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolsButton->setAutoRaise(true);
    toolsButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    toolsButton->setFixedWidth(12);
    toolsButton->setFocusPolicy(Qt::TabFocus);
    bmZelvaran->insertWidget(barFiyatKaydet, toolsButton);
    barFiyatAraclari = new QAction(QStringLiteral("Fiyat Araçları"), this);
    barFiyatAraclari->setObjectName(QStringLiteral("barFiyatAraclari"));
    barFiyatAraclari->setShortcut(toolsKey);
    barFiyatAraclari->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(barFiyatAraclari);
    connect(barFiyatAraclari, &QAction::triggered, toolsButton, &QToolButton::showMenu);
    bmZelvaran->addSeparator();
    // Connected by the quotation side of the window.
    barYeniTeklif = command("barYeniTeklif", QStringLiteral("Yeni Teklif"), iiYeni);
    barTeklifeEkle =
        command("barTeklifeEkle", QStringLiteral("Teklife Ekle"), iiEkle, QKeySequence(Qt::Key_F6));
    barTeklifYazdir = command("barTeklifYazdir", QStringLiteral("Teklif Yazdır"), iiYazdir,
                              QKeySequence(Qt::Key_F8));
    barFisDizayn = command("barFisDizayn", QStringLiteral("Rapor Dizayn"), iiDizayn);
    bmZelvaran->addSeparator();
    barKapat = command("barKapat", QStringLiteral("Kapat"), iiKapat);

    auto *spacer = new QWidget(bmZelvaran);
    spacer->setObjectName(QStringLiteral("bmZelvaranSpacer"));
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bmZelvaran->addWidget(spacer);
    barYardim = command("barYardim", QStringLiteral("Yardım"), iiYardim);

    connect(barFiyatDuzenle, &QAction::triggered, this,
            Guarded([this] { barFiyatDuzenleClick(); }));
    connect(barFiyatKaydet, &QAction::triggered, this, Guarded([this] { barFiyatKaydetClick(); }));
    connect(barFiyatlariSil, &QAction::triggered, this,
            Guarded([this] { barFiyatlariSilClick(); }));
    connect(barExceldenYapistir, &QAction::triggered, this,
            Guarded([this] { barExceldenYapistirClick(); }));
    connect(barIslemIptal, &QAction::triggered, this, Guarded([this] { barIslemIptalClick(); }));
    connect(barTopluFiyat, &QAction::triggered, this, Guarded([this] { barTopluFiyatClick(); }));
    connect(barKgFiyat, &QAction::triggered, this, Guarded([this] { barKgFiyatClick(); }));
    connect(barFiyatGecmisi, &QAction::triggered, this,
            Guarded([this] { barFiyatGecmisiClick(); }));
    connect(barAgirlikTablosu, &QAction::triggered, this,
            Guarded([this] { barAgirlikTablosuClick(); }));
    connect(barFiyatListesiYazdir, &QAction::triggered, this,
            Guarded([this] { barFiyatListesiYazdirClick(); }));
    connect(barFiyatListesiDizayn, &QAction::triggered, this,
            Guarded([this] { barFiyatListesiDizaynClick(); }));
    connect(barExcelAktar, &QAction::triggered, this, Guarded([this] { barExcelAktarClick(); }));
    connect(barTedarikciIceAktar, &QAction::triggered, this,
            Guarded([this] { barTedarikciIceAktarClick(); }));
    connect(barKapat, &QAction::triggered, this, Guarded([this] { barKapatClick(); }));
    connect(barYardim, &QAction::triggered, this, Guarded([this] { barYardimClick(); }));
}

void TfrmZelvaran::buildLayout()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(bmZelvaran);

    sbxZelvaran = new QScrollArea(this);
    sbxZelvaran->setObjectName(QStringLiteral("sbxZelvaran"));
    sbxZelvaran->setFrameShape(QFrame::NoFrame);
    sbxZelvaran->setWidgetResizable(true);
    // Tab goes through the inputs, which the area scrolls into view; the
    // area itself is no stop.
    sbxZelvaran->setFocusPolicy(Qt::NoFocus);
    outer->addWidget(sbxZelvaran, 1);

    auto *client = new QWidget(sbxZelvaran);
    client->setObjectName(QStringLiteral("pnlZelvaranClient"));
    // Below this the window scrolls instead of squeezing the lists.
    client->setMinimumSize(860, 420);
    sbxZelvaran->setWidget(client);
    auto *rows = new QVBoxLayout(client);
    rows->setContentsMargins(4, 4, 4, 4);
    rows->setSpacing(4);

    lytHesapPanel = new QWidget(client);
    lytHesapPanel->setObjectName(QStringLiteral("lytHesapPanel"));
    lytHesapPanel->setFixedHeight(90);
    rows->addWidget(lytHesapPanel);

    cxSplitter1 = new QSplitter(Qt::Horizontal, client);
    cxSplitter1->setObjectName(QStringLiteral("cxSplitter1"));
    cxSplitter1->setHandleWidth(8);
    cxSplitter1->setChildrenCollapsible(false);
    rows->addWidget(cxSplitter1, 1);

    cxPageControl1 = new ui::WrapTabWidget(cxSplitter1);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    cxPageControl1->setAccessibleName(QStringLiteral("Fiyat listeleri"));
    cxPageControl1->setTabWidth(140);
    cxPageControl1->tabBar()->setFont(Look::BarFont());
    cxPageControl1->setTabFontHook(
        [this](int tab, QFont &font, QColor &color) { cxPageControl1DrawTabEx(tab, font, color); });
    cxSplitter1->addWidget(cxPageControl1);

    pnlTeklif = new QWidget(cxSplitter1);
    pnlTeklif->setObjectName(QStringLiteral("pnlTeklif"));
    pnlTeklif->setMinimumWidth(200);
    cxSplitter1->addWidget(pnlTeklif);
    cxSplitter1->setStretchFactor(0, 1);
    cxSplitter1->setStretchFactor(1, 0);
    cxSplitter1->setSizes({1100 - 389 - 8, 389});

    buildTabs();

    // The other-materials buttons.
    pnlDigerMalzButonlar = new QWidget(tsDigerMalz);
    pnlDigerMalzButonlar->setObjectName(QStringLiteral("pnlDigerMalzButonlar"));
    auto *buttons = new QHBoxLayout(pnlDigerMalzButonlar);
    buttons->setContentsMargins(0, 2, 0, 2);
    buttons->setSpacing(6);
    const QList<QIcon> &icons20 = Look::ButtonSvg20();
    auto button = [this, &icons20](const char *name, const QString &caption, int icon) {
        auto *b = new QPushButton(icons20.value(icon), caption, pnlDigerMalzButonlar);
        b->setObjectName(QLatin1String(name));
        // 120 pixels, or what the caption needs in the bold font.
        b->setMinimumWidth(120);
        b->setIconSize(QSize(20, 20));
        b->setAccessibleName(caption);
        return b;
    };
    btnYeniMalzKayit = button("btnYeniMalzKayit", QStringLiteral("Malzeme Ekle"), iiEkle);
    btnMalzDuzenle = button("btnMalzDuzenle", QStringLiteral("Düzenle"), iiDuzenle);
    btnMalzSil = button("btnMalzSil", QStringLiteral("Malzemeyi Sil"), iiSil);
    buttons->addWidget(btnYeniMalzKayit);
    buttons->addWidget(btnMalzDuzenle);
    buttons->addWidget(btnMalzSil);
    buttons->addStretch(1);
    tsDigerMalz->layout()->addWidget(pnlDigerMalzButonlar);
    connect(btnYeniMalzKayit, &QPushButton::clicked, this,
            Guarded([this] { btnYeniMalzKayitClick(); }));
    connect(btnMalzDuzenle, &QPushButton::clicked, this,
            Guarded([this] { btnMalzDuzenleClick(); }));
    connect(btnMalzSil, &QPushButton::clicked, this, Guarded([this] { btnMalzSilClick(); }));

    connect(cxPageControl1, &ui::WrapTabWidget::currentAboutToChange, this,
            [this](int, bool &allow) {
                TTabBilgi left;
                const bool unsaved = GetActiveTabInfo(left) && HasUnsavedPrices();
                allow = confirmDiscard();
                // The edits the user let go are dropped from the tab he leaves
                // as well, once the new tab is in (cxPageControl1Change).
                FLetGoTab = allow && unsaved ? left.Index : -1;
            });
    connect(cxPageControl1, &ui::WrapTabWidget::currentChanged, this,
            Guarded([this] { cxPageControl1Change(); }));
}

void TfrmZelvaran::FormCreate()
{
    bmZelvaran->setVisible(true);

    DosMove = new TDosMove(this);
    DosMove->setObjectName(QStringLiteral("DosMove"));
    DosMove->SetOptions(moEnter | moUpDn);
    DosMove->SetActive(true);

    // The window opens in the view mode, where there is nothing to save yet.
    barFiyatKaydet->setEnabled(false);

    FormCreateTeklif();

    sbxZelvaran->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    sbxZelvaran->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Keeps the position and sets only the size; the width belongs with the splitter sizes in
    // buildLayout.
    setGeometry(x(), y(), 1100, 700);
}

void TfrmZelvaran::showEvent(QShowEvent *Event)
{
    QWidget::showEvent(Event);
    if (FShown)
        return;
    FShown = true;
    try {
        FormShow();
    } catch (const std::exception &e) {
        // Nothing is loaded, so nothing can be lost: the window goes, and
        // the command may be tried again.
        ShowErrorBox(e);
        FFirstReadFailed = true;
        QTimer::singleShot(0, this, [this] { barKapatClick(); });
    }
}

void TfrmZelvaran::FormShow()
{
    // Always "Profil", freshly loaded; a real change loads it by itself.
    if (!cxPageControl1->setCurrentWidget(tsProfil))
        cxPageControl1Change();
}

// Either way ends in closeEvent with its questions: a QMdiSubWindow closes the widget inside it
// first and stays open when that refuses.
void TfrmZelvaran::barKapatClick()
{
    // As the tab's own close box: the tab goes with the window.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

// Ignoring the event keeps the window and all its data; only an accepted close leads to deletion.
void TfrmZelvaran::closeEvent(QCloseEvent *Event)
{
    if (!ConfirmClose()) {
        Event->ignore();
        return;
    }
    FormClose(Event);
}

bool TfrmZelvaran::ConfirmClose()
{
    if (FFirstReadFailed)
        return true;
    return confirmDiscard() && ConfirmQuotationDiscard();
}

void TfrmZelvaran::FormClose(QCloseEvent *Event)
{
    // Freed on closing (WA_DeleteOnClose, set at creation).
    Event->accept();
}

// Needs the pages and the grids to exist already: index i must mean the same tab in PriceTabs(),
// in cxPageControl1 and in FGrids.
void TfrmZelvaran::BuildTabList()
{
    // The records point at the components buildTabs made from the same
    // table, by index.
    const QList<TPriceTab> &tabs = PriceTabs();
    // Replaces every record, so pointers handed out earlier by tabOf are no longer valid after
    // this.
    FTabList.assign(std::size_t(tabs.size()), TTabBilgi());
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        const TPriceTab &d = tabs.at(i);
        TTabBilgi &info = FTabList[std::size_t(i)];
        // A pointer into the list PriceTabs() refers to, so that list has to stay unchanged for as
        // long as the records are used.
        info.Tanim = &d;
        info.Index = int(i);
        info.TabSheet = cxPageControl1->widget(int(i));
        info.View = FGrids[std::size_t(i)]->view();
        // Null when there is no data module or it has no query of that name. reloadTab needs both
        // Query and VT, so the names in the tab table must match the objects.
        info.Query = DM ? DM->findChild<db::Query *>(d.queryName) : nullptr;
        // Looks only among the window's own children, so a table of the same name deeper down is
        // not taken by mistake.
        info.VT = findChild<db::MemTable *>(d.memTableName, Qt::FindDirectChildrenOnly);
        info.TableName = d.tableName;
    }
}

// Gives a copy of the record, so changes to Info do not reach FTabList. Info is emptied first,
// which means a false result never leaves the data of another tab in it.
bool TfrmZelvaran::GetActiveTabInfo(TTabBilgi &Info) const
{
    Info = TTabBilgi();
    const QWidget *active = cxPageControl1 ? cxPageControl1->currentWidget() : nullptr;
    if (!active)
        return false;
    for (const TTabBilgi &tab : FTabList) {
        if (tab.TabSheet == active) {
            Info = tab;
            return true;
        }
    }
    return false;
}

void TfrmZelvaran::reloadTab(const TTabBilgi &Info, int Row)
{
    const TViewUpdate update(Info.View);
    // Resumed in the reverse order, also on errors.
    const db::ControlsDisabled queryOff(Info.Query);
    const db::ControlsDisabled tableOff(Info.VT);
    ReloadDataSetToVT(*Info.Query, *Info.VT);
    // The marks go with the rows they were on, only once the new ones are in.
    if (TDegisenHucreler *cells = ChangedCells(tabIndexOf(Info.View)))
        cells->Clear();
    // The copy ends on the last row; the list is read from its top, or the
    // user stays where the save was made.
    if (Row > 0)
        Info.VT->setCurrentRow(Row);
    else
        Info.VT->first();
    // A grid showing the list query itself starts at its top as well, not
    // where the copy left the query.
    db::DataSet *shown = Info.View ? Info.View->dataSet() : nullptr;
    if (shown && shown != Info.VT && shown->isActive() && shown->recordCount() > 0 && Row <= 0)
        shown->first();
}

void TfrmZelvaran::cxPageControl1Change()
{
    if (const int left = std::exchange(FLetGoTab, -1);
        left >= 0 && std::size_t(left) < FTabList.size()) {
        // As "İptal" would: lines priced from those edits are asked about,
        // and the strip follows its cell back to the stored price.
        const TTabBilgi &dropped = FTabList[std::size_t(left)];
        UnsavedLinesOnCancel(dropped.TableName);
        SetPriceEditMode(dropped.View, false);
        reloadTab(dropped, dropped.VT ? dropped.VT->currentRow() : 0);
    }
    TTabBilgi Info;
    if (!GetActiveTabInfo(Info))
        return;
    reloadTab(Info);
    SetPriceEditMode(Info.View, false);
    // A tab is entered in the view mode as a whole, whatever the tab left was in.
    setCommandStates(true, false, true);
}

void TfrmZelvaran::refreshCurrentTab()
{
    TTabBilgi Info;
    const bool unsaved = GetActiveTabInfo(Info) && HasUnsavedPrices();
    if (!confirmDiscard())
        return;
    // Edits let go here are gone as on "İptal": so may be the lines priced from them.
    if (unsaved)
        UnsavedLinesOnCancel(Info.TableName);
    cxPageControl1Change();
}

void TfrmZelvaran::cxPageControl1DrawTabEx(int Tab, QFont &Font, QColor &Color)
{
    HighlightActiveTab(cxPageControl1, Tab, Font, Color);
}

bool TfrmZelvaran::eventFilter(QObject *Watched, QEvent *Event)
{
    // Escape is easily hit: it asks before the tab's edits go. (An open
    // cell editor keeps its own Escape, which takes back that cell only.)
    if (Watched == barIslemIptal && Event->type() == QEvent::Shortcut && !confirmDiscard())
        return true;
    return QWidget::eventFilter(Watched, Event);
}

void TfrmZelvaran::setCommandStates(bool Duzenle, bool Kaydet, std::optional<bool> Sil)
{
    barFiyatDuzenle->setEnabled(Duzenle);
    barFiyatKaydet->setEnabled(Kaydet);
    // "Fiyat Kaydet" is on exactly in the edit mode; outside it Escape stays
    // with the grid and the calculator.
    barIslemIptal->setShortcut(Kaydet ? QKeySequence(Qt::Key_Escape) : QKeySequence());
    if (Sil)
        barFiyatlariSil->setEnabled(*Sil);
}

// Gives -1 for a null view or one that is in no tab, so the result must be checked before it is
// used as an index.
int TfrmZelvaran::tabIndexOf(const ui::GridView *View) const
{
    const TTabBilgi *tab = tabOf(View);
    return tab ? tab->Index : -1;
}

// The pointer leads into FTabList and holds until BuildTabList fills it again.
const TTabBilgi *TfrmZelvaran::tabOf(const ui::GridView *View) const
{
    for (const TTabBilgi &tab : FTabList) {
        // Without the check on View, a null argument would match the first record that has no
        // view.
        if (View && tab.View == View)
            return &tab;
    }
    return nullptr;
}

// Finds the tab from either of its data sets, the memory table or the one its grid shows. These
// differ when the grid shows the list query itself, and both then give the same index.
int TfrmZelvaran::tabIndexOf(const db::DataSet *DataSet) const
{
    for (const TTabBilgi &tab : FTabList) {
        if (DataSet && (tab.VT == DataSet || (tab.View && tab.View->dataSet() == DataSet)))
            return tab.Index;
    }
    return -1;
}

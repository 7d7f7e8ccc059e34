/*
 * Lists the user accounts in a grid and hands single accounts to record windows. The constructor
 * builds the tool bar, search panel and grid, lets FormCreate bind the grid to the shared query
 * DM->QryUsers, and only then connects the signals. Two filters work together: the tabs reopen the
 * query with another APID, while typed text is applied as a search on the grid. Edit, delete and
 * the Enter key all end in openRecordWindow, which copies the focused row into a new
 * TfrmUsersKayit and reads FSilModu to choose between edit and delete.
 */
#include "users/uUsers.h"

#include "common/Look.h"
#include "common/RecordBar.h"
#include "common/uHata.h"
#include "common/uUtilGridBasAyar.h"
#include "common/uUtilKayitBul.h"
#include "common/uUtilKayitKontrol.h"
#include "data/uDM.h"
#include "db/Connection.h"
#include "db/DataSource.h"
#include "db/Param.h"
#include "db/Query.h"
#include "db/Scopes.h"
#include "db/Transaction.h"
#include "ui/EditorLook.h"
#include "ui/GridControl.h"
#include "ui/GridNavigator.h"
#include "ui/GridView.h"
#include "ui/WrapTabWidget.h"
#include "users/uUsersKayit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The field name serves twice, as the data field and as the end of the column's own name: "EKLE"
// gives "grUsersDBTableView1EKLE". Captions are decoded as UTF-8 because they hold Turkish
// letters, while field names are read as Latin-1.
ui::GridColumn checkColumn(const char *field, const char *caption, int width,
                           Qt::Alignment alignment)
{
    ui::GridColumn c;
    c.name = QStringLiteral("grUsersDBTableView1") + QLatin1String(field);
    c.fieldName = QLatin1String(field);
    c.caption = QString::fromUtf8(caption);
    c.width = width;
    c.kind = ui::GridColumn::Kind::Check;
    c.alignment = alignment;
    return c;
}

} // namespace

TfrmUsers::TfrmUsers(QWidget *Owner)
    : QWidget(Owner)
{
    // Comes first because FormCreate, called further down, already reads DM->QryUsers.
    RequireDatabaseConnection();
    setObjectName(QStringLiteral("frmUsers"));
    setWindowTitle(QStringLiteral("Kullanıcı Listesi"));
    setWindowIcon(Look::BarSvg24().value(iiKullanicilar));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolBar();
    buildSearchPanel();
    buildGrid();
    layout->addWidget(bmUsersBar1);
    layout->addWidget(gbBulPanel);
    layout->addWidget(grUsers, 1);

    // Needs the widgets built above, and runs before the connections below so that preselecting a
    // tab does not fire tcAktifPasifChange and reopen the query.
    FormCreate();

    connect(barYeniKayit, &QAction::triggered, this, Guarded([this] { barYeniKayitClick(); }));
    connect(barDuzenle, &QAction::triggered, this, Guarded([this] { barDuzenleClick(); }));
    connect(barSil, &QAction::triggered, this, Guarded([this] { barSilClick(); }));
    connect(barBul, &QAction::triggered, this, Guarded([this] { barBulClick(); }));
    connect(barKapat, &QAction::triggered, this, Guarded([this] { barKapatClick(); }));
    connect(tcAktifPasif, &ui::WrapTabBar::currentChanged, this,
            Guarded([this] { tcAktifPasifChange(); }));
    connect(txtGridBul, &QLineEdit::textChanged, this,
            Guarded([this] { txtGridBulPropertiesChange(); }));
    // A click on the tab already selected applies its filter too.
    tcAktifPasif->installEventFilter(this);
    grUsersDBTableView1->setKeyDownHandler([this](QKeyEvent *event, bool &handled) {
        if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
            return;
        // Set before the call, so the key counts as dealt with even when no row is focused and no
        // window opens.
        handled = true;
        Guarded([this] { grUsersDBTableView1KeyPress(QChar(13)); })();
    });
}

TfrmUsers::~TfrmUsers()
{
    // The record windows go first, while the reference they clear still exists.
    const auto forms = findChildren<TfrmUsersKayit *>(Qt::FindDirectChildrenOnly);
    // The list returned by findChildren is a separate copy, so removing a child with each delete
    // does not disturb the loop.
    for (TfrmUsersKayit *form : forms)
        delete form;
    FormDestroy();
}

void TfrmUsers::buildToolBar()
{
    bmUsersBar1 = NewRecordBar(this, QStringLiteral("bmUsersBar1"));
    auto add = [this](const char *name, const char *caption, int image) {
        return AddRecordBarCommand(bmUsersBar1, QLatin1String(name), QString::fromUtf8(caption),
                                   image);
    };
    barYeniKayit = add("barYeniKayit", "Yeni Kayıt", iiYeni);
    barDuzenle = add("barDuzenle", "Düzenle", iiDuzenle);
    barSil = add("barSil", "Kayıt Sil", iiSil);
    bmUsersBar1->addSeparator();
    barBul = add("barBul", "Kayıt Bul", iiBul);
    bmUsersBar1->addSeparator();
    barKapat = add("barKapat", "Kapat", iiKapat);
}

void TfrmUsers::buildSearchPanel()
{
    // The helper fills three member pointers through their addresses. FormCreate and the
    // constructor's connections use them, so the panel has to be built before both.
    gbBulPanel = Look::NewActivePassiveSearchPanel(this, &tcAktifPasif, &txtGridBul, &lblGridBul);
}

void TfrmUsers::buildGrid()
{
    grUsers = new ui::GridControl(this);
    grUsers->setObjectName(QStringLiteral("grUsers"));
    grUsersDBTableView1 = grUsers->view();
    grUsersDBTableView1->setObjectName(QStringLiteral("grUsersDBTableView1"));
    ui::GridView *view = grUsersDBTableView1;
    Look::SetUpListView(view, QStringLiteral("Kullanıcı Listesi"), QStringLiteral(" "));

    grUsers->setFooterVisible(false);
    grUsers->setNavigatorVisible(true);
    grUsers->navigator()->setButtons(ui::GridNavigator::MoveButtons);
    grUsers->navigator()->setInfoVisible(true);

    ui::GridColumn tipi;
    tipi.name = QStringLiteral("grUsersDBTableView1KULLTIPI");
    // Only shown here: openRecordWindow reads the number in KULLANICITIPI instead, so the query
    // has to deliver both fields.
    tipi.fieldName = QStringLiteral("KULLTIPI");
    tipi.caption = QStringLiteral("Kullanıcı Tipi");
    tipi.width = 120;
    tipi.alignment = Qt::AlignCenter;
    tipi.headerAlignment = Qt::AlignCenter;

    ui::GridColumn adi;
    adi.name = QStringLiteral("grUsersDBTableView1KULLANICIADI");
    adi.fieldName = QStringLiteral("KULLANICIADI");
    adi.caption = QStringLiteral("Kullanıcı Adı");
    adi.width = 250;
    adi.alignment = Qt::AlignLeft;
    adi.headerAlignment = Qt::AlignCenter;

    // Has no data field. With width and minimum both 15 and every interaction switched off, it
    // stays a narrow strip after the last check column.
    ui::GridColumn filler;
    filler.name = QStringLiteral("grUsersDBTableView1Bos");
    filler.width = 15;
    filler.minWidth = 15;
    filler.focusable = false;
    filler.sortable = false;
    filler.filterable = false;
    filler.groupable = false;
    filler.movable = false;
    filler.resizable = false;

    const Qt::Alignment right = Qt::AlignRight;
    view->setColumns({
        tipi,
        adi,
        checkColumn("EKLE", "Ekle", 80, right),
        checkColumn("DUZENLE", "Düzenle", 80, right),
        checkColumn("SIL", "Sil", 80, right),
        checkColumn("OKU", "Oku", 80, right),
        checkColumn("AKTIFPASIFID", "A/P", 60, Qt::AlignCenter),
        filler,
    });
}

void TfrmUsers::FormCreate()
{
    bmUsersBar1->setVisible(true);
    TGridInitHelper::SetupGrid(grUsersDBTableView1, DM->DsUsers, DM->QryUsers);
    // The shared query keeps the filter an earlier list window chose: the
    // selected tab says which one ("Aktif" also for every account, after the login).
    const db::Param &apid = DM->QryUsers->paramByName(u"APID");
    // The reverse of the mapping in tcAktifPasifChange: only an APID that is set and equals 0
    // selects tab 1, while 1 or null selects tab 0. Null is tested first so that it cannot pass
    // for 0.
    tcAktifPasif->setCurrentIndex(!apid.isNull() && apid.asInteger() == 0 ? 1 : 0);
    resize(1100, 700);
}

bool TfrmUsers::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees the press before the bar does, so currentIndex() is still the old tab. A
    // press on another tab therefore fails the comparison and reaches tcAktifPasifChange through
    // currentChanged, which keeps the query from being reopened twice.
    if (watched == tcAktifPasif && event->type() == QEvent::MouseButtonPress) {
        auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() == Qt::LeftButton &&
            tcAktifPasif->tabAt(press->position().toPoint()) == tcAktifPasif->currentIndex())
            Guarded([this] { tcAktifPasifChange(); })();
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmUsers::closeEvent(QCloseEvent *event)
{
    FormClose();
    QWidget::closeEvent(event);
}

void TfrmUsers::FormClose()
{
    // Qt looks at this attribute after closeEvent has accepted, so setting it during the close is
    // early enough for the window to be deleted.
    setAttribute(Qt::WA_DeleteOnClose);
}

void TfrmUsers::FormDestroy()
{
    // The main window's reference is a QPointer: it clears itself.
}

void TfrmUsers::barYeniKayitClick()
{
    // At most one new-record window exists per list; a further click brings it forward with
    // whatever was typed so far.
    if (YeniKayitForm) {
        YeniKayitForm->showNormal();
        YeniKayitForm->raise();
        YeniKayitForm->activateWindow();
        return;
    }
    auto *form = new TfrmUsersKayit(this);
    YeniKayitForm = form;
    // 0 marks a record not stored yet: barKaydetClick inserts for 0 and updates for any other
    // value.
    form->EditKayitID->setValue(0);
    form->setWindowTitle(QStringLiteral("YENİ KULLANICI KAYIT"));
    form->barKaydet->setVisible(true);
    form->barKayitSil->setVisible(false);
    form->show();
    form->activateWindow();
}

// Fills the form completely before show(), because the form's showEvent takes the inputs as its
// unchanged state and picks the first focus by whether gbZemin is enabled.
void TfrmUsers::openRecordWindow()
{
    db::Query *qry = DM->QryUsers;
    if (!qry->isActive() || qry->isEmpty())
        return;
    // The row the user sees focused; none when the search hides every row.
    const int row = grUsersDBTableView1->focusedRow();
    // The grid's row number is used directly as the record number in the query, so it must lie
    // between 0 and recordCount() - 1.
    if (row < 0 || row >= qry->recordCount())
        return;
    auto value = [&](const char *field) { return qry->value(row, qry->fieldIndex(field)); };
    // Null counts as off and any non-zero number as on, the same reading as the COALESCE tests in
    // leavesAnAdministrator.
    auto flag = [&](const char *field) {
        const QVariant v = value(field);
        return !v.isNull() && v.toInt() != 0;
    };

    auto *form = new TfrmUsersKayit(this);
    KayitYuklendi(form, *qry, row);
    form->EditKayitID->setValue(value("ID").toInt());
    // Stored types count from 1, combo box entries from 0: 1 selects entry 0 and 3 selects entry
    // 2. Null becomes 0 and then -1, and 4 would give 3, outside the three entries; both leave
    // nothing selected. Saving adds the 1 back.
    const int tipi = value("KULLANICITIPI").toInt() - 1;
    form->txtKullaniciTipi->setCurrentIndex(
        tipi >= 0 && tipi < form->txtKullaniciTipi->count() ? tipi : -1);
    form->txtKullaniciAdi->setText(value("KULLANICIADI").toString());
    // The stored passwords are hashes: the inputs start empty.
    form->txtSifre->clear();
    form->txtSifreTekrar->clear();
    form->chkEkleyebilir->setChecked(flag("EKLE"));
    form->chkDuzenleyebilir->setChecked(flag("DUZENLE"));
    form->chkSilebilir->setChecked(flag("SIL"));
    form->chkOkuyabilir->setChecked(flag("OKU"));
    form->chkAktifPasif->setChecked(flag("AKTIFPASIFID"));
    // The mode decides which of the two command buttons is visible. Deleting also disables
    // gbZemin, which locks all visible inputs at once.
    if (!FSilModu) {
        form->setWindowTitle(QStringLiteral("KULLANICI KAYIT - DÜZENLE"));
        form->barKaydet->setVisible(true);
        form->barKayitSil->setVisible(false);
        form->gbZemin->setEnabled(true);
    } else {
        form->setWindowTitle(QStringLiteral("KULLANICI KAYIT - SİL"));
        form->barKaydet->setVisible(false);
        form->barKayitSil->setVisible(true);
        form->gbZemin->setEnabled(false);
    }
    form->show();
    form->activateWindow();
}

void TfrmUsers::barDuzenleClick()
{
    openRecordWindow();
}

void TfrmUsers::barSilClick()
{
    FSilModu = true;
    // Resets the flag on every way out, including the early returns of openRecordWindow and an
    // exception. A flag left set would make the next "Düzenle" open in delete mode.
    const auto clear = qScopeGuard([this] { FSilModu = false; });
    openRecordWindow();
}

void TfrmUsers::grUsersDBTableView1KeyPress(QChar Key)
{
    if (Key.unicode() == 13)
        openRecordWindow();
}

void TfrmUsers::barBulClick()
{
    gbBulPanel->setVisible(!gbBulPanel->isVisible());
    if (gbBulPanel->isVisible()) {
        txtGridBul->clear();
        // clear() signals a change only when there was text, so this call applies the empty search
        // in the other case too.
        txtGridBulPropertiesChange();
        txtGridBul->setFocus();
    }
}

void TfrmUsers::barKapatClick()
{
    // Inside the main window the tab closes, and with it this window.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void TfrmUsers::txtGridBulPropertiesChange()
{
    TGridSearchUtils::ApplySearch(grUsersDBTableView1, txtGridBul->text(), 2);
}

void TfrmUsers::tcAktifPasifChange()
{
    db::Query *qry = DM->QryUsers;
    // Declared before close() so that its scope spans the closing and the reopening together.
    const db::ControlsDisabled suspended(qry);
    qry->close();
    // Tab 0 asks for APID 1 and tab 1 for APID 0. The value stays in the shared query, where
    // FormCreate of a later list window finds it.
    qry->paramByName(u"APID").setValue(tcAktifPasif->currentIndex() == 0 ? 1 : 0);
    qry->open();
}

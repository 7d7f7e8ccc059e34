/*
 * Shows the customers in a searchable grid and opens a record window for creating, editing or
 * deleting one. One query feeds both: the grid displays its rows, and a record window copies the
 * focused row from it by field name. The tab selects active or passive customers by changing the
 * query's parameter and reopening it, while the search text works on the grid view. Record windows
 * are direct children of this widget, which is how closing and destruction find them.
 */
#include "work/uMusteriler.h"

#include "common/Look.h"
#include "common/RecordBar.h"
#include "common/uHata.h"
#include "common/uUtilGridBasAyar.h"
#include "common/uUtilKayitBul.h"
#include "common/uUtilKayitKontrol.h"
#include "data/uDM.h"
#include "db/DataSource.h"
#include "db/Param.h"
#include "db/Query.h"
#include "db/Scopes.h"
#include "ui/EditorLook.h"
#include "ui/GridControl.h"
#include "ui/GridNavigator.h"
#include "ui/GridView.h"
#include "ui/WrapTabWidget.h"
#include "work/uMusteriKayit.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QToolBar>
#include <QVBoxLayout>

// Creates the query and the widgets, opens the query, and only then sets up the grid and connects
// the signals, so no handler runs on a half-built window.
TfrmMusteriler::TfrmMusteriler(QWidget *Owner)
    : QWidget(Owner)
{
    RequireDatabaseConnection();
    setObjectName(QStringLiteral("frmMusteriler"));
    setWindowTitle(QStringLiteral("Müşteriler"));
    setWindowIcon(Look::BarSvg24().value(iiKullanicilar));

    QryMusteriler = new db::Query(this);
    QryMusteriler->setObjectName(QStringLiteral("QryMusteriler"));
    QryMusteriler->setConnection(DM->ConFbVelmora);
    QryMusteriler->setTransaction(DM->TransFbDefault);
    // Record windows load from these rows, so columns the grid does not show, such as ADRES,
    // TELEFON2 and ACIKLAMA, must stay selected. A NULL parameter would lift the status filter and
    // return all customers.
    QryMusteriler->setSqlLines({
        QStringLiteral("SELECT m.ID, m.UNVAN, m.KISAAD, m.VERGIDAIRESI, m.VERGINO, m.ADRES,"),
        QStringLiteral("  m.ILCE, m.IL, m.TELEFON1, m.TELEFON2, m.EPOSTA, m.YETKILI, m.ISKONTO,"),
        QStringLiteral("  m.ACIKLAMA, m.AKTIFPASIFID"),
        QStringLiteral("FROM ZLV_MUSTERI m"),
        QStringLiteral("WHERE (:APID IS NULL OR m.AKTIFPASIFID = :APID)"),
        QStringLiteral("ORDER BY m.UNVAN, m.ID"),
    });
    // Starts with the active customers, the same value the first tab sets in tcAktifPasifChange.
    QryMusteriler->paramByName(u"APID").setValue(1);
    DsMusteriler = new db::DataSource(this, QryMusteriler);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolBar();
    buildSearchPanel();
    buildGrid();
    layout->addWidget(bmMusterilerBar1);
    layout->addWidget(gbBulPanel);
    layout->addWidget(grMusteriler, 1);

    // Errors reach the opener, which then shows no window.
    QryMusteriler->open();
    TGridInitHelper::SetupGrid(grMusterilerDBTableView1, DsMusteriler, QryMusteriler);
    resize(1100, 700);

    connect(barYeniKayit, &QAction::triggered, this, Guarded([this] { barYeniKayitClick(); }));
    connect(barDuzenle, &QAction::triggered, this, Guarded([this] { barDuzenleClick(); }));
    connect(barSil, &QAction::triggered, this, Guarded([this] { barSilClick(); }));
    connect(barBul, &QAction::triggered, this, Guarded([this] { barBulClick(); }));
    connect(barKapat, &QAction::triggered, this, Guarded([this] { barKapatClick(); }));
    connect(tcAktifPasif, &ui::WrapTabBar::currentChanged, this,
            Guarded([this] { tcAktifPasifChange(); }));
    connect(txtGridBul, &QLineEdit::textChanged, this,
            Guarded([this] { txtGridBulPropertiesChange(); }));
    grMusterilerDBTableView1->setKeyDownHandler([this](QKeyEvent *event, bool &handled) {
        if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
            return;
        // Marks Enter as dealt with, so the grid does not act on it as well; other keys return
        // above and keep their usual effect.
        handled = true;
        Guarded([this] { openRecordWindow(false); })();
    });
}

TfrmMusteriler::~TfrmMusteriler()
{
    // The record windows go first, while the reference they clear still exists.
    const auto forms = findChildren<TfrmMusteriKayit *>(Qt::FindDirectChildrenOnly);
    // The list of forms is a separate copy, so deleting a child does not disturb the loop.
    for (TfrmMusteriKayit *form : forms)
        delete form;
}

void TfrmMusteriler::buildToolBar()
{
    bmMusterilerBar1 = NewRecordBar(this, QStringLiteral("bmMusterilerBar1"));
    auto add = [this](const char *name, const char *caption, int image) {
        return AddRecordBarCommand(bmMusterilerBar1, QLatin1String(name),
                                   QString::fromUtf8(caption), image);
    };
    barYeniKayit = add("barYeniKayit", "Yeni Kayıt", iiYeni);
    barDuzenle = add("barDuzenle", "Düzenle", iiDuzenle);
    barSil = add("barSil", "Kayıt Sil", iiSil);
    bmMusterilerBar1->addSeparator();
    barBul = add("barBul", "Kayıt Bul", iiBul);
    bmMusterilerBar1->addSeparator();
    barKapat = add("barKapat", "Kapat", iiKapat);
}

void TfrmMusteriler::buildSearchPanel()
{
    gbBulPanel = Look::NewActivePassiveSearchPanel(this, &tcAktifPasif, &txtGridBul, &lblGridBul);
}

void TfrmMusteriler::buildGrid()
{
    grMusteriler = new ui::GridControl(this);
    grMusteriler->setObjectName(QStringLiteral("grMusteriler"));
    grMusterilerDBTableView1 = grMusteriler->view();
    grMusterilerDBTableView1->setObjectName(QStringLiteral("grMusterilerDBTableView1"));
    ui::GridView *view = grMusterilerDBTableView1;
    Look::SetUpListView(view, QStringLiteral("Müşteriler"), QStringLiteral(" "));

    grMusteriler->setFooterVisible(false);
    grMusteriler->setNavigatorVisible(true);
    grMusteriler->navigator()->setButtons(ui::GridNavigator::MoveButtons);
    grMusteriler->navigator()->setInfoVisible(true);

    // Gives the settings shared by the columns; the name joins the view's name and the field, as
    // in grMusterilerDBTableView1UNVAN. The field must be one the query selects.
    auto column = [](const char *field, const char *caption, int width) {
        ui::GridColumn c;
        c.name = QStringLiteral("grMusterilerDBTableView1") + QLatin1String(field);
        c.fieldName = QLatin1String(field);
        c.caption = QString::fromUtf8(caption);
        c.width = width;
        c.alignment = Qt::AlignLeft;
        c.headerAlignment = Qt::AlignCenter;
        return c;
    };
    // The discount and status columns differ from the shared settings, so they are adjusted here
    // before taking their place in the list.
    ui::GridColumn iskonto = column("ISKONTO", "İskonto", 80);
    iskonto.alignment = Qt::AlignRight;
    iskonto.kind = ui::GridColumn::Kind::Number;
    iskonto.displayFormat = fmt::DisplayFormat(QStringLiteral(",0.## %;-,0.## %"));
    ui::GridColumn aktif = column("AKTIFPASIFID", "A/P", 60);
    aktif.kind = ui::GridColumn::Kind::Check;
    aktif.alignment = Qt::AlignCenter;
    view->setColumns({
        column("UNVAN", "Ünvan", 280),
        column("KISAAD", "Kısa Ad", 120),
        column("VERGIDAIRESI", "Vergi Dairesi", 130),
        column("VERGINO", "Vergi No / T.C. No", 150),
        column("IL", "İl", 100),
        column("TELEFON1", "Telefon", 120),
        column("EPOSTA", "E-posta", 180),
        column("YETKILI", "Yetkili", 140),
        iskonto,
        aktif,
    });
}

// Closes the visible record windows one after another and stops at the first that refuses. With
// three open and the second refusing, the first is already closed, the third is not asked, and the
// list stays.
void TfrmMusteriler::closeEvent(QCloseEvent *event)
{
    // A record window with unsaved input may keep the list (and the program) open.
    const auto forms = findChildren<TfrmMusteriKayit *>(Qt::FindDirectChildrenOnly);
    for (TfrmMusteriKayit *form : forms) {
        if (form->isVisible() && !form->close()) {
            event->ignore();
            return;
        }
    }
    setAttribute(Qt::WA_DeleteOnClose);
    QWidget::closeEvent(event);
}

void TfrmMusteriler::barYeniKayitClick()
{
    // At most one new-record window is remembered; a second click brings it forward, even if
    // minimized, instead of opening another and losing sight of what was typed.
    if (YeniKayitForm) {
        YeniKayitForm->showNormal();
        YeniKayitForm->raise();
        YeniKayitForm->activateWindow();
        return;
    }
    auto *form = new TfrmMusteriKayit(this);
    YeniKayitForm = form;
    form->SetMode(TfrmMusteriKayit::Mode::New);
    form->show();
    form->activateWindow();
}

// Opens a fresh window on the focused row, for editing or deletion. The grid's row number is used
// directly as the row of the query.
void TfrmMusteriler::openRecordWindow(bool DeleteMode)
{
    db::Query *qry = QryMusteriler;
    if (!qry->isActive() || qry->isEmpty())
        return;
    // The row the user sees focused; none when the search hides every row.
    const int row = grMusterilerDBTableView1->focusedRow();
    // Guards Load against an index outside the query's rows.
    if (row < 0 || row >= qry->recordCount())
        return;
    auto *form = new TfrmMusteriKayit(this);
    // Loading and setting the mode both come before show, because the window picks its first focus
    // from its mode when it appears.
    form->Load(*qry, row);
    form->SetMode(DeleteMode ? TfrmMusteriKayit::Mode::Delete : TfrmMusteriKayit::Mode::Edit);
    form->show();
    form->activateWindow();
}

void TfrmMusteriler::barDuzenleClick()
{
    openRecordWindow(false);
}

void TfrmMusteriler::barSilClick()
{
    openRecordWindow(true);
}

void TfrmMusteriler::barBulClick()
{
    gbBulPanel->setVisible(!gbBulPanel->isVisible());
    if (gbBulPanel->isVisible()) {
        txtGridBul->clear();
        // Clearing an edit that is already empty sends no textChanged, so the search is applied
        // here directly.
        txtGridBulPropertiesChange();
        txtGridBul->setFocus();
    }
}

void TfrmMusteriler::barKapatClick()
{
    // Inside the main window the tab closes, and with it this window.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void TfrmMusteriler::txtGridBulPropertiesChange()
{
    TGridSearchUtils::ApplySearch(grMusterilerDBTableView1, txtGridBul->text(), 2);
}

// A changed parameter takes effect only when the query is run again, hence closing and reopening
// around it.
void TfrmMusteriler::tcAktifPasifChange()
{
    // Held until the method returns, so the attached controls do not follow the short closed state
    // between the two calls.
    const db::ControlsDisabled suspended(QryMusteriler);
    QryMusteriler->close();
    // Tab index 0 gives 1, the active customers; any other index gives 0, the passive ones.
    QryMusteriler->paramByName(u"APID").setValue(tcAktifPasif->currentIndex() == 0 ? 1 : 0);
    QryMusteriler->open();
}

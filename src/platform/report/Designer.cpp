/*
 * Builds the report designer's dialog and turns its commands into template edits. An edit made
 * here prepares a whole template and hands it to DesignDocument::change() as an undo step; the
 * document's changed signal then restarts a timer that lays the preview out again. The preview
 * reads m_previewBindings, where sample tables stand in for closed or empty data sets, while the
 * field list and new bands take their names from m_bindings. The undo stack's clean state drives
 * the title mark and the question asked on closing. designReport() runs the dialog modally unless
 * a handler is installed, and tells whether a save succeeded.
 */
#include "report/Designer.h"

#include "db/MemTable.h"
#include "report/DesignCanvas.h"
#include "report/Error.h"
#include "report/Icons.h"
#include "report/Layout.h"
#include "report/PagesView.h"
#include "report/PropertyPanel.h"
#include "report/Report.h"
#include "report/TemplateFile.h"
#include "report/Texts.h"
#include "ui/MessageBox.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace report {

namespace {

// What an entry of the field list inserts, and the data set it reads.
constexpr int ExpressionRole = Qt::UserRole;
// Empty for the system variables, which insertExpression() takes as a sign to look for a page
// footer instead of a data band.
constexpr int DataSetRole = Qt::UserRole + 1;

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    label->setContentsMargins(4, 6, 4, 4);
    return label;
}

// The height addBand() gives a new band. addObject() limits an object to its band's height, so
// these values also bound what is added to a fresh band.
int defaultBandHeight(BandType type)
{
    switch (type) {
    case BandType::ReportTitle:
    case BandType::PageHeader:
        return mm(10);
    case BandType::PageFooter:
        return mm(5);
    default:
        return mm(6);
    }
}

} // namespace

// The order matters: the sample data must exist before the first preview, and load() comes near
// the end because it uses the preview and the title and expects the document's signals to be
// connected.
Designer::Designer(const QString &path, const DataBindings &bindings, QWidget *parent)
    : QDialog(parent)
    , m_path(path)
    , m_bindings(bindings)
{
    const Texts &tx = texts();
    setObjectName(QStringLiteral("reportDesigner"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizeGripEnabled(true);
    buildSampleData(bindings);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("designerToolBar"));
    m_toolBar->setAccessibleName(tx.designerTitle);
    m_toolBar->setIconSize(QSize(22, 22));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    QAction *save = addAction(QStringLiteral("actSave"), tx.save, QStringLiteral("document-save"),
                              QStringLiteral("save"), QKeySequence::Save);
    QAction *saveAs =
        addAction(QStringLiteral("actSaveAs"), tx.saveAs, QStringLiteral("document-save-as"),
                  QStringLiteral("save-as"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    m_toolBar->addSeparator();
    QAction *newReport =
        addAction(QStringLiteral("actNewReport"), tx.newReport, QStringLiteral("document-new"),
                  QStringLiteral("new"), QKeySequence::New);
    QAction *reset =
        addAction(QStringLiteral("actResetDefault"), tx.resetDefault,
                  QStringLiteral("document-revert"), QStringLiteral("reset"), QKeySequence());
    m_toolBar->addSeparator();
    // The undo stack enables these actions and appends the pending step's name to their text. The
    // fixed icon text keeps a short caption that doesn't change with each step.
    QAction *undo = m_doc.undoStack()->createUndoAction(this, tx.undo);
    undo->setObjectName(QStringLiteral("actUndo"));
    undo->setIcon(icon(QStringLiteral("edit-undo"), QStringLiteral("undo")));
    undo->setShortcut(QKeySequence::Undo);
    undo->setIconText(tx.undo);
    m_toolBar->addAction(undo);
    QAction *redo = m_doc.undoStack()->createRedoAction(this, tx.redo);
    redo->setObjectName(QStringLiteral("actRedo"));
    redo->setIcon(icon(QStringLiteral("edit-redo"), QStringLiteral("redo")));
    // Ctrl+Y comes first and is therefore the shortcut Qt displays; the platform's own redo keys
    // work as well.
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence::Redo});
    redo->setIconText(tx.redo);
    m_toolBar->addAction(redo);
    // These two bypass addAction(), so their buttons are named here by the same rule: "actUndo"
    // loses its first three letters and becomes "btnUndo".
    for (QAction *a : {undo, redo}) {
        QWidget *b = m_toolBar->widgetForAction(a);
        b->setObjectName(QStringLiteral("btn") + a->objectName().mid(3));
        b->setAccessibleName(a->iconText());
    }
    m_toolBar->addSeparator();
    QAction *addText =
        addAction(QStringLiteral("actAddText"), tx.addText, QStringLiteral("insert-text"),
                  QStringLiteral("add-text"), QKeySequence(Qt::CTRL | Qt::Key_T));
    QAction *addImage =
        addAction(QStringLiteral("actAddImage"), tx.addImage, QStringLiteral("insert-image"),
                  QStringLiteral("add-image"), QKeySequence(Qt::CTRL | Qt::Key_I));
    QAction *addBand =
        addAction(QStringLiteral("actAddBand"), tx.addBand, QStringLiteral("insert-table-row"),
                  QStringLiteral("add-band"), QKeySequence());
    auto *bandMenu = new QMenu(this);
    bandMenu->setObjectName(QStringLiteral("mnuAddBand"));
    for (BandType type : allBandTypes()) {
        QAction *a = bandMenu->addAction(tx.bandTypeName(type));
        a->setObjectName(QStringLiteral("actAdd") + bandTypeKey(type));
        // The explicit this-> is needed because the local QAction named addBand hides the method.
        connect(a, &QAction::triggered, this, [this, type] { this->addBand(type); });
    }
    addBand->setMenu(bandMenu);
    // The action has no triggered handler of its own, so a click has to open the menu directly.
    if (auto *b = qobject_cast<QToolButton *>(m_toolBar->widgetForAction(addBand)))
        b->setPopupMode(QToolButton::InstantPopup);
    QAction *remove =
        addAction(QStringLiteral("actDelete"), tx.remove, QStringLiteral("edit-delete"),
                  QStringLiteral("delete"), QKeySequence());
    // The canvas handles the Delete key itself. The action therefore has no shortcut, and its
    // tooltip has to name the key by hand.
    remove->setToolTip(QStringLiteral("%1 (%2)").arg(
        tx.remove, QKeySequence(QKeySequence::Delete).toString(QKeySequence::NativeText)));
    m_toolBar->addSeparator();
    QAction *zoomOut =
        addAction(QStringLiteral("actZoomOut"), tx.zoomOut, QStringLiteral("zoom-out"),
                  QStringLiteral("zoom-out"), QKeySequence::ZoomOut);
    QAction *zoomIn = addAction(QStringLiteral("actZoomIn"), tx.zoomIn, QStringLiteral("zoom-in"),
                                QStringLiteral("zoom-in"), QKeySequence::ZoomIn);
    // Set after the skin's style sheet has chosen the bar's button style.
    m_toolBar->ensurePolished();
    for (QAction *a : {undo, redo, zoomIn, zoomOut}) {
        auto *button = qobject_cast<QToolButton *>(m_toolBar->widgetForAction(a));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setStyleSheet(QStringLiteral("QToolButton { min-width: 22px; }"));
    }
    // An empty expanding widget takes the free width and so pushes Close to the far end of the
    // bar.
    auto *spacer = new QWidget(this);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolBar->addWidget(spacer);
    QAction *close = addAction(QStringLiteral("actClose"), tx.close, QStringLiteral("window-close"),
                               QStringLiteral("close"), QKeySequence());

    // --- canvas, live preview, properties and fields
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("splDesigner"));
    splitter->setChildrenCollapsible(false);

    // Created without a parent; setWidget() below hands it to the scroll area, which then owns it.
    m_canvas = new DesignCanvas(&m_doc);
    auto *canvasScroll = m_canvasScroll = new QScrollArea(splitter);
    canvasScroll->setObjectName(QStringLiteral("scrCanvas"));
    canvasScroll->setWidget(m_canvas);
    canvasScroll->setWidgetResizable(true);
    canvasScroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    canvasScroll->setAccessibleName(tx.design);
    canvasScroll->setMinimumWidth(320);

    auto *middle = new QWidget(splitter);
    auto *middleLayout = new QVBoxLayout(middle);
    middleLayout->setContentsMargins(0, 0, 0, 0);
    middleLayout->setSpacing(0);
    QLabel *previewCaption = caption(tx.livePreview, middle);
    m_preview = new PagesView(middle);
    m_preview->setAccessibleName(tx.livePreview);
    previewCaption->setBuddy(m_preview);
    middleLayout->addWidget(previewCaption);
    middleLayout->addWidget(m_preview, 1);
    middle->setMinimumWidth(220);

    auto *right = new QWidget(splitter);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(6, 0, 6, 6);
    rightLayout->setSpacing(4);
    rightLayout->addWidget(caption(tx.properties, right));
    m_properties = new PropertyPanel(&m_doc, m_bindings.names(), right);
    auto *propertyScroll = new QScrollArea(right);
    propertyScroll->setObjectName(QStringLiteral("scrProperties"));
    propertyScroll->setAccessibleName(tx.properties);
    propertyScroll->setWidget(m_properties);
    propertyScroll->setWidgetResizable(true);
    propertyScroll->setFrameShape(QFrame::NoFrame);
    rightLayout->addWidget(propertyScroll, 3);
    QLabel *fieldsCaption = caption(tx.dataFields, right);
    rightLayout->addWidget(fieldsCaption);
    m_fields = new QTreeWidget(right);
    m_fields->setObjectName(QStringLiteral("trFields"));
    m_fields->setAccessibleName(tx.dataFields);
    m_fields->setHeaderHidden(true);
    m_fields->setRootIsDecorated(true);
    fieldsCaption->setBuddy(m_fields);
    rightLayout->addWidget(m_fields, 1);
    auto *insert = new QPushButton(icon(QStringLiteral("list-add"), QStringLiteral("field")),
                                   tx.insertField, right);
    insert->setObjectName(QStringLiteral("btnInsertField"));
    rightLayout->addWidget(insert, 0, Qt::AlignRight);
    right->setMinimumWidth(360);
    fillFieldTree();

    // Extra width is shared 3 to 2 between canvas and preview; the property side has factor 0 and
    // keeps its width while the others can grow.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    splitter->setStretchFactor(2, 0);

    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("sbDesigner"));
    m_status->setSizeGripEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(splitter, 1);
    layout->addWidget(m_status);

    // --- wiring
    m_previewTimer.setSingleShot(true);
    // Each change restarts the countdown, so a burst costs one layout: changes at 0, 100 and 200
    // ms lead to a single refresh at about 450 ms. qOverload<>() picks the start() without an
    // argument.
    m_previewTimer.setInterval(250);
    connect(&m_previewTimer, &QTimer::timeout, this, &Designer::refreshPreview);
    connect(&m_doc, &DesignDocument::changed, &m_previewTimer, qOverload<>(&QTimer::start));
    // Covers undo and redo too: stepping back to the saved state clears the modified mark,
    // stepping away sets it again.
    connect(m_doc.undoStack(), &QUndoStack::cleanChanged, this, &Designer::updateTitle);
    connect(save, &QAction::triggered, this, &Designer::save);
    connect(saveAs, &QAction::triggered, this, [this] {
        // The button's caption ends in "...", which has no place in a dialog title.
        QString target = QFileDialog::getSaveFileName(
            this, QString(texts().saveAs).remove(QStringLiteral("...")), m_path,
            texts().templateFilter);
        // An empty name means the dialog was cancelled. As with addBand, this-> reaches past the
        // local action of the same name.
        if (!target.isEmpty())
            this->saveAs(target);
    });
    connect(newReport, &QAction::triggered, this, &Designer::newReport);
    connect(reset, &QAction::triggered, this, &Designer::resetToDefault);
    connect(addText, &QAction::triggered, this, &Designer::addText);
    connect(addImage, &QAction::triggered, this, &Designer::addImage);
    connect(remove, &QAction::triggered, m_canvas, &DesignCanvas::removeSelection);
    connect(zoomIn, &QAction::triggered, this,
            [this] { m_canvas->setZoom(m_canvas->zoom() * 1.25); });
    connect(zoomOut, &QAction::triggered, this,
            [this] { m_canvas->setZoom(m_canvas->zoom() / 1.25); });
    connect(close, &QAction::triggered, this, &Designer::reject);
    connect(m_canvas, &DesignCanvas::statusMessage, this,
            [this](const QString &text) { m_status->showMessage(text); });
    connect(m_canvas, &DesignCanvas::editTextRequested, this, [this] {
        m_properties->textEditor()->setFocus(Qt::OtherFocusReason);
        m_properties->textEditor()->selectAll();
    });
    // Shared by activating an entry and by the button. Group headings and the "no data sets" entry
    // carry no expression, so the isValid() test makes them do nothing.
    auto insertCurrent = [this] {
        QTreeWidgetItem *item = m_fields->currentItem();
        if (item && item->data(0, ExpressionRole).isValid())
            insertExpression(item->data(0, ExpressionRole).toString(),
                             item->data(0, DataSetRole).toString());
    };
    connect(m_fields, &QTreeWidget::itemActivated, this, insertCurrent);
    connect(insert, &QPushButton::clicked, this, insertCurrent);

    // Nine tenths of the free screen, at most 1400 by 900: on a screen 1280 wide the dialog opens
    // 1152 wide.
    const QRect screen = this->screen()->availableGeometry();
    resize(std::min(1400, screen.width() * 9 / 10), std::min(900, screen.height() * 9 / 10));
    load();
    m_canvas->setFocus();
}

Designer::~Designer() = default;

// The viewport has its real width once the dialog is laid out, so the starting zoom is chosen here
// and not in the constructor. m_shown limits this to the first show, so hiding and showing the
// dialog again keeps the user's zoom.
void Designer::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // Start with the bands as wide as the canvas area allows, within reason.
    const int room = m_canvasScroll->viewport()->width() - 4;
    // A fitting zoom of 2.1 would be cut to 1.75, one of 0.5 raised to 0.75; with no room the
    // canvas keeps its own default.
    if (room > 0)
        m_canvas->setZoom(std::clamp(m_canvas->zoomToFit(room), 0.75, 1.75));
}

// Creates an action owned by the dialog and puts it on the tool bar, so the order of calls is the
// order of the buttons. The name must start with a three-letter prefix, because the button's name
// replaces it: "actSave" gives "btnSave". An empty shortcut leaves Qt's default tooltip.
QAction *Designer::addAction(const QString &name, const QString &text, const QString &theme,
                             const QString &fallback, const QKeySequence &shortcut)
{
    auto *action = new QAction(icon(theme, fallback), text, this);
    action->setObjectName(name);
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        action->setToolTip(
            QStringLiteral("%1 (%2)").arg(text, shortcut.toString(QKeySequence::NativeText)));
    }
    m_toolBar->addAction(action);
    if (QWidget *button = m_toolBar->widgetForAction(action)) {
        button->setObjectName(QStringLiteral("btn") + name.mid(3));
        button->setAccessibleName(text);
    }
    return action;
}

// Gives the preview something to show for each bound name. A data set that is open and has records
// is used as it is; otherwise a table with the same fields and three made-up rows takes its place.
// The caller's data sets are not opened or changed here.
void Designer::buildSampleData(const DataBindings &bindings)
{
    for (const QString &name : bindings.names()) {
        db::DataSet *source = bindings.find(name);
        if (source->isActive() && source->recordCount() > 0) {
            m_previewBindings.bind(name, source);
            continue;
        }
        auto sample = std::make_unique<db::MemTable>();
        for (const db::FieldDef &def : source->fieldDefs()) {
            // Both flags are dropped in the copy because the loop below writes to the fields
            // itself and leaves some kinds without a value.
            db::FieldDef d = def;
            d.required = false;
            d.readOnly = false;
            sample->addField(d);
        }
        sample->open();
        for (int row = 1; row <= 3; ++row) {
            sample->append();
            for (int f = 0; f < sample->fieldCount(); ++f) {
                const db::FieldDef &def = sample->fieldDef(f);
                // Doubles get 1250.5, 2501 and 3751.5 over the three rows, other numeric kinds 1,
                // 2 and 3. Double is tested before the general numeric case so that it gets these
                // amounts. A kind without a branch leaves v invalid, and its field is not set.
                QVariant v;
                if (db::isTextKind(def.kind))
                    v = texts().sampleText.arg(row);
                else if (def.kind == db::FieldKind::Double)
                    v = 1250.5 * row;
                else if (db::isNumericKind(def.kind))
                    v = row;
                else if (def.kind == db::FieldKind::Date || def.kind == db::FieldKind::Timestamp)
                    v = QDateTime::currentDateTime();
                else if (def.kind == db::FieldKind::Boolean)
                    v = true;
                if (v.isValid())
                    sample->field(f).setValue(v);
            }
            sample->post();
        }
        // The bindings hold weak references, so m_samples must keep the table alive as long as the
        // preview reads it. get() has to come before the move, which empties the local pointer;
        // the table itself stays at the same address.
        m_previewBindings.bind(name, sample.get());
        m_samples.push_back(std::move(sample));
    }
}

// Fills the tree with one group per data set, then system variables, then functions. A leaf stores
// the text to insert and its data set under the two roles, which is what insertCurrent in the
// constructor reads back.
void Designer::fillFieldTree()
{
    m_fields->clear();
    const QStringList names = m_bindings.names();
    if (names.isEmpty()) {
        auto *none = new QTreeWidgetItem(m_fields, {texts().noDataSets});
        // Enabled but not selectable, since there is nothing to insert.
        none->setFlags(Qt::ItemIsEnabled);
        return;
    }
    const Texts &tx = texts();
    auto add = [](QTreeWidgetItem *parent, const QString &caption, const QString &expression,
                  const QString &dataSet) {
        auto *item = new QTreeWidgetItem(parent, {caption});
        item->setToolTip(0, expression);
        item->setData(0, ExpressionRole, expression);
        item->setData(0, DataSetRole, dataSet);
    };
    for (const QString &name : names) {
        auto *top = new QTreeWidgetItem(m_fields, {name});
        top->setIcon(0, icon(QStringLiteral("server-database"), QStringLiteral("field")));
        for (const db::FieldDef &def : m_bindings.find(name)->fieldDefs())
            add(top, def.name, QStringLiteral("[%1.\"%2\"]").arg(name, def.name), name);
        top->setExpanded(true);
    }
    auto *system = new QTreeWidgetItem(m_fields, {tx.systemVariables});
    system->setIcon(0, icon(QStringLiteral("preferences-system"), QStringLiteral("field")));
    const std::pair<QString, QString> variables[] = {
        {tx.pageOfPages, tx.pageOfPagesText},
        {tx.pageNumber, QStringLiteral("[Page#]")},
        {tx.pageCount, QStringLiteral("[TotalPages#]")},
        {tx.lineNumber, QStringLiteral("[Line#]")},
        {tx.dateVariable, QStringLiteral("[Date]")},
        {tx.timeVariable, QStringLiteral("[Time]")}};
    for (const auto &[caption, expression] : variables)
        add(system, caption, expression, QString());
    auto *functions = new QTreeWidgetItem(m_fields, {tx.functions});
    functions->setIcon(0, icon(QStringLiteral("accessories-calculator"), QStringLiteral("field")));
    for (const QString &name : names) {
        for (const db::FieldDef &def : m_bindings.find(name)->fieldDefs()) {
            // Sums and amounts in words need numbers, so fields of other kinds get no entries
            // here.
            if (!db::isNumericKind(def.kind))
                continue;
            // Inside a function the field stands in angle brackets, with square brackets around
            // the whole: a field Price of Items gives [Items."Price"] alone but
            // [SUM(<Items."Price">)] as a sum.
            const QString field = QStringLiteral("<%1.\"%2\">").arg(name, def.name);
            add(functions, tx.sumOf.arg(def.name), QStringLiteral("[SUM(%1)]").arg(field), name);
            add(functions, tx.inWordsOf.arg(def.name), QStringLiteral("[INWORDS(%1)]").arg(field),
                name);
            add(functions, tx.sumInWordsOf.arg(def.name),
                QStringLiteral("[INWORDS(SUM(%1))]").arg(field), name);
        }
    }
}

// Opens m_path into a clean document without undo history. When loadTemplateFile() returns false,
// a new template over the first data set is used; when it throws, the user is warned and gets the
// built-in default. Neither fallback is written to disk until the user saves, and neither counts
// as a modification.
void Designer::load()
{
    Template t;
    try {
        if (!loadTemplateFile(m_path, &t)) {
            const QStringList names = m_bindings.names();
            t = newTemplate(names.isEmpty() ? QString() : names.first());
        }
        t.folder = QFileInfo(m_path).absolutePath();
        m_doc.reset(t);
    } catch (const Error &e) {
        ui::messageBox(this, texts().loadFailedUsingDefault.arg(e.message()),
                       texts().warningCaption, QMessageBox::Warning);
        // This runs inside the constructor, before setDefaultTemplate() can be called, so a
        // caller's own default cannot be used at this point.
        t = defaultTemplate();
        t.folder = QFileInfo(m_path).absolutePath();
        m_doc.reset(t);
    }
    updateTitle();
    // Called directly so that the first preview does not wait for the timer.
    refreshPreview();
}

// Compares positions on the undo stack, not templates: an edit that is undone leaves the report
// unmodified, one reversed by hand does not.
bool Designer::isModified() const
{
    return !m_doc.undoStack()->isClean();
}

void Designer::updateTitle()
{
    // Qt shows the [*] as an asterisk while the window is marked modified. Passing both texts to
    // one arg() call keeps a "%1" in a file name from being replaced.
    setWindowTitle(
        QStringLiteral("%1 - %2[*]").arg(texts().designerTitle, QFileInfo(m_path).fileName()));
    setWindowModified(isModified());
}

// Writes the model to m_path, creating its folder first. On an error the undo stack stays as it
// was and false is returned, which lets saveAs() restore the old path and maybeSave() keep the
// dialog open.
bool Designer::save()
{
    try {
        QDir().mkpath(QFileInfo(m_path).absolutePath());
        saveTemplateFile(m_path, m_doc.model());
    } catch (const Error &e) {
        ui::messageBox(this, e.message(), texts().errorCaption, QMessageBox::Critical);
        return false;
    }
    m_doc.undoStack()->setClean();
    // Never reset, so designReport() returns true even if later edits are discarded.
    m_savedOnce = true;
    m_status->showMessage(texts().saved.arg(QDir::toNativeSeparators(m_path)), 5000);
    // Needed besides the cleanChanged signal: saving an unmodified report under a new name changes
    // the title but not the clean state.
    updateTitle();
    return true;
}

// Adds the suffix unless it is there in either case: "list" becomes "list.fr3", "list.FR3" stays,
// and "list.xml" becomes "list.xml.fr3".
bool Designer::saveAs(const QString &path)
{
    QString target = path;
    if (QFileInfo(target).suffix().compare(QLatin1String("fr3"), Qt::CaseInsensitive) != 0)
        target += QStringLiteral(".fr3");
    // save() writes to m_path, so the new path has to be set first and taken back if the save
    // fails; otherwise the next plain save would go to the wrong file.
    const QString previous = m_path;
    m_path = target;
    if (!save()) {
        m_path = previous;
        return false;
    }
    return true;
}

// Returns true when the dialog may close: nothing was modified, the user chose No, or the save
// succeeded. Cancel and a failed save both return false, so no work is lost.
bool Designer::maybeSave()
{
    if (!isModified())
        return true;
    const auto answer =
        ui::messageBox(this, texts().askSave, texts().designerTitle, QMessageBox::Question,
                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer == QMessageBox::Yes)
        return save();
    return answer == QMessageBox::No;
}

// The Close button, Escape and the window's own close button all end here, because QDialog routes
// the last two through reject(). Not calling the base method keeps the dialog open.
void Designer::reject()
{
    if (maybeSave())
        QDialog::reject();
}

void Designer::newReport()
{
    const QStringList names = m_bindings.names();
    Template t = newTemplate(names.isEmpty() ? QString() : names.first());
    t.folder = QFileInfo(m_path).absolutePath();
    // Goes through change() and not reset(), so the previous report can be brought back with undo.
    // The empty selection stands for the page, as the old band and object indexes mean nothing in
    // the new template.
    m_doc.change(t, texts().newReport, Selection());
}

// Prefers the default given by the caller and falls back to the built-in one. Like newReport() it
// is an undoable step, and the file stays as it is until the next save.
void Designer::resetToDefault()
{
    Template t = m_default ? *m_default : defaultTemplate();
    t.folder = QFileInfo(m_path).absolutePath();
    m_doc.change(t, texts().resetDefault, Selection());
}

void Designer::addText()
{
    TextObject o;
    o.name = QStringLiteral("Memo");
    o.vAlign = VAlign::Center;
    addObject(o, mm(6), texts().addText);
    // The focus moves last, after addObject() has selected the new memo.
    m_properties->textEditor()->setFocus(Qt::OtherFocusReason);
}

// An image is a TextObject of another kind, so it is placed and undone like a memo; the requested
// height is larger, though the band may cut it.
void Designer::addImage()
{
    TextObject o;
    o.kind = ObjectKind::Image;
    o.name = QStringLiteral("Resim");
    addObject(o, mm(20), texts().addImage);
}

// Puts the object at the top left of the selected band, or of the first band when the page is
// selected, and selects it. A template without bands first gets a report title, which is an undo
// step of its own, so undoing everything then takes two steps.
void Designer::addObject(TextObject o, int height, const QString &undoText)
{
    if (m_doc.model().bands.empty())
        addBand(BandType::ReportTitle);
    // Copied after the possible addBand(), so that the copy contains the new band.
    Template t = m_doc.model();
    int band = std::max(0, m_doc.selection().band);
    Band &b = t.bands[std::size_t(band)];
    o.name = t.uniqueName(o.name);
    // At most 30 mm wide and no larger than the band, but not less than 1 mm high for a very flat
    // one. An image asking for 20 mm in a 10 mm title band becomes 10 mm high.
    o.rect =
        QRect(0, 0, std::min(mm(30), t.bandWidth()), std::min(height, std::max(mm(1), b.height)));
    b.objects.push_back(o);
    m_doc.change(t, undoText, {band, int(b.objects.size()) - 1});
}

// Inserts the band where the template's ordering wants its type, not at the selection, and selects
// it. A master data band is bound to the first data set, or to none when nothing is bound, and may
// stretch.
void Designer::addBand(BandType type)
{
    Template t = m_doc.model();
    Band b;
    b.type = type;
    b.name = t.uniqueName(bandTypeKey(type));
    b.height = defaultBandHeight(type);
    if (type == BandType::MasterData) {
        const QStringList names = m_bindings.names();
        b.dataSet = names.isEmpty() ? QString() : names.first();
        b.stretch = true;
    }
    const int index = t.insertionIndex(type);
    t.bands.insert(t.bands.begin() + index, b);
    m_doc.change(t, texts().addBand, {index, -1});
}

// Uses the same notation as the field list, so both ways of inserting a field give the same text.
void Designer::insertField(const QString &dataSet, const QString &field)
{
    insertExpression(QStringLiteral("[%1.\"%2\"]").arg(dataSet, field), dataSet);
}

// With a text object selected, the expression is appended to its text. Otherwise a new memo is
// made for it; a selected image takes this path too, with the new memo going into the image's
// band.
void Designer::insertExpression(const QString &expression, const QString &dataSet)
{
    Template t = m_doc.model();
    const Selection sel = m_doc.selection();
    if (sel.isObject() && m_doc.selectedObject() && !m_doc.selectedObject()->isImage()) {
        t.bands[std::size_t(sel.band)].objects[std::size_t(sel.object)].text += expression;
        m_doc.change(t, texts().insertField, sel);
        return;
    }
    // A new cell in the selected band, else the data band over that data set.
    int band = sel.band;
    // The band < 0 test skips the search when a band is selected and ends it at the first match.
    for (int i = 0; band < 0 && !dataSet.isEmpty() && i < int(t.bands.size()); ++i) {
        const Band &b = t.bands[std::size_t(i)];
        if (b.type == BandType::MasterData && b.dataSet.compare(dataSet, Qt::CaseInsensitive) == 0)
            band = i;
    }
    // An expression without a data set, such as a page number, goes to the first page footer.
    for (int i = 0; band < 0 && dataSet.isEmpty() && i < int(t.bands.size()); ++i) {
        if (t.bands[std::size_t(i)].type == BandType::PageFooter)
            band = i;
    }
    // Without a suitable band nothing is inserted and no undo step is recorded.
    if (band < 0)
        return;
    Band &b = t.bands[std::size_t(band)];
    // The new cell starts at the right edge of the rightmost object, or back at 0 when less than
    // 10 mm is left. In a band 190 mm wide, an edge at 175 gives a cell 15 mm wide there; an edge
    // at 185 gives one 30 mm wide at 0, possibly over other objects.
    int left = 0;
    for (const TextObject &o : b.objects)
        left = std::max(left, o.rect.x() + o.rect.width());
    if (left + mm(10) > t.bandWidth())
        left = 0;
    TextObject o;
    o.name = t.uniqueName(QStringLiteral("Memo"));
    o.rect = QRect(left, 0, std::min(mm(30), t.bandWidth() - left),
                   std::min(mm(6), std::max(mm(1), b.height)));
    o.vAlign = VAlign::Center;
    o.text = expression;
    b.objects.push_back(o);
    m_doc.change(t, texts().insertField, {band, int(b.objects.size()) - 1});
}

// Stopping the timer drops a refresh still pending, which this one makes needless. A layout error
// is shown in the preview's place and not in a message box, so an unfinished expression does not
// interrupt editing.
void Designer::refreshPreview()
{
    m_previewTimer.stop();
    try {
        m_preview->setDocument(layoutReport(m_doc.model(), m_previewBindings));
    } catch (const Error &e) {
        m_preview->setMessage(e.message());
    }
}

namespace {
// A local static is built at its first use, so a handler can be installed at any time, even during
// static initialisation.
DesignerHandler &designerHandler()
{
    static DesignerHandler handler;
    return handler;
}
} // namespace

// Returns the previous handler so that the caller can put it back; installing an empty one brings
// the dialog back.
DesignerHandler setDesignerHandler(DesignerHandler handler)
{
    return std::exchange(designerHandler(), std::move(handler));
}

// An installed handler replaces the dialog completely, and its result is returned as it is.
bool designReport(QWidget *parent, const QString &path, const DataBindings &bindings)
{
    if (const DesignerHandler &handler = designerHandler())
        return handler(parent, path, bindings);
    Designer designer(path, bindings, parent);
    designer.exec();
    return designer.savedOnce();
}

bool designReport(QWidget *parent, const QString &path, const DataBindings &bindings,
                  const Template &defaultTemplate)
{
    if (const DesignerHandler &handler = designerHandler())
        return handler(parent, path, bindings);
    Designer designer(path, bindings, parent);
    // Set after the constructor has loaded the file, so this default serves resetToDefault() and
    // not a failed load. An installed handler is not given it.
    designer.setDefaultTemplate(defaultTemplate);
    designer.exec();
    return designer.savedOnce();
}

} // namespace report

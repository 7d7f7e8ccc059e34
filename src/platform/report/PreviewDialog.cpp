/*
 * Shows a prepared report in a dialog with a toolbar and a print preview, and prints it, exports
 * it as PDF or lays it out again for other paper. One printer object serves the preview, the print
 * dialog and the page setup, so its page layout must follow that of the current document. The
 * preview widget asks for its pages by signal and gets them from the same drawing routine that
 * printing uses. Navigation and zoom act on the preview widget first, then one refresh routine
 * copies its state back into the toolbar. Errors of the report code are caught here and shown as
 * messages.
 */
#include "report/PreviewDialog.h"

#include "report/Error.h"
#include "report/Icons.h"
#include "report/Render.h"
#include "report/Texts.h"
#include "ui/MessageBox.h"
#include "ui/ScreenFit.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QSpinBox>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace report {

namespace {
// Percentages offered in the zoom list; a typed zoom need not be one of them.
const int zoomSteps[] = {25, 50, 75, 100, 125, 150, 200, 300, 400};
}

// A single template becomes a list of one section, so a change of page setup can lay out both
// kinds of report through layoutSections.
PreviewDialog::PreviewDialog(const Template &t, const DataBindings &bindings,
                             const Document &document, QWidget *parent)
    : PreviewDialog(std::vector<Section>{Section{t, bindings}}, document, parent)
{}

// The sections are kept beside the finished document because a new page setup needs the templates
// and data again; until then only the document is drawn.
PreviewDialog::PreviewDialog(const std::vector<Section> &sections, const Document &document,
                             QWidget *parent)
    : QDialog(parent)
    , m_sections(sections)
    , m_document(document)
    , m_printer(QPrinter::HighResolution)
{
    const Texts &tx = texts();
    setObjectName(QStringLiteral("reportPreview"));
    setWindowTitle(tx.previewTitle);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizeGripEnabled(true);

    // Set before the preview is created on this printer. Full page puts the origin at the paper's
    // corner, from which the document's positions are measured.
    m_printer.setPageLayout(m_document.pageLayout());
    m_printer.setFullPage(true);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("previewToolBar"));
    m_toolBar->setAccessibleName(tx.previewTitle);
    m_toolBar->setIconSize(QSize(22, 22));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    // addAction appends to m_toolBar, so the order of these calls is the order of the buttons.
    QAction *print =
        addAction(QStringLiteral("actPrint"), tx.print, QStringLiteral("document-print"),
                  QStringLiteral("print"), QKeySequence::Print);
    QAction *pdf =
        addAction(QStringLiteral("actExportPdf"), tx.exportPdf, QStringLiteral("application-pdf"),
                  QStringLiteral("pdf"), QKeySequence(Qt::CTRL | Qt::Key_E));
    m_toolBar->addSeparator();
    m_first = addAction(QStringLiteral("actFirstPage"), tx.firstPage, QStringLiteral("go-first"),
                        QStringLiteral("first"), QKeySequence(Qt::CTRL | Qt::Key_Home));
    m_previous =
        addAction(QStringLiteral("actPreviousPage"), tx.previousPage, QStringLiteral("go-previous"),
                  QStringLiteral("previous"), QKeySequence(Qt::Key_PageUp));

    m_page = new QSpinBox(this);
    m_page->setObjectName(QStringLiteral("spnPage"));
    m_page->setAccessibleName(tx.page);
    m_page->setToolTip(tx.page);
    m_page->setAlignment(Qt::AlignRight);
    m_page->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // Without tracking, valueChanged waits for Enter or loss of focus; otherwise typing 12 would
    // jump to page 1 first.
    m_page->setKeyboardTracking(false);
    m_page->setMinimumWidth(48);
    m_toolBar->addWidget(m_page);
    m_pageCount = new QLabel(this);
    m_pageCount->setObjectName(QStringLiteral("lblPageCount"));
    m_pageCount->setContentsMargins(4, 0, 4, 0);
    m_toolBar->addWidget(m_pageCount);

    m_next = addAction(QStringLiteral("actNextPage"), tx.nextPage, QStringLiteral("go-next"),
                       QStringLiteral("next"), QKeySequence(Qt::Key_PageDown));
    m_last = addAction(QStringLiteral("actLastPage"), tx.lastPage, QStringLiteral("go-last"),
                       QStringLiteral("last"), QKeySequence(Qt::CTRL | Qt::Key_End));
    m_toolBar->addSeparator();
    QAction *zoomOut =
        addAction(QStringLiteral("actZoomOut"), tx.zoomOut, QStringLiteral("zoom-out"),
                  QStringLiteral("zoom-out"), QKeySequence::ZoomOut);
    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(QStringLiteral("cmbZoom"));
    m_zoom->setAccessibleName(tx.zoom);
    m_zoom->setToolTip(tx.zoom);
    m_zoom->setEditable(true);
    // A typed zoom such as 110 is applied but not added to the list.
    m_zoom->setInsertPolicy(QComboBox::NoInsert);
    for (int z : zoomSteps)
        m_zoom->addItem(QStringLiteral("%1 %").arg(z), z);
    m_zoom->setMinimumContentsLength(6);
    m_zoom->lineEdit()->setAccessibleName(tx.zoom);
    m_toolBar->addWidget(m_zoom);
    QAction *zoomIn = addAction(QStringLiteral("actZoomIn"), tx.zoomIn, QStringLiteral("zoom-in"),
                                QStringLiteral("zoom-in"), QKeySequence::ZoomIn);
    QAction *fitWidth =
        addAction(QStringLiteral("actFitWidth"), tx.fitWidth, QStringLiteral("zoom-fit-width"),
                  QStringLiteral("fit-width"), QKeySequence());
    QAction *fitPage =
        addAction(QStringLiteral("actFitPage"), tx.fitPage, QStringLiteral("zoom-fit-page"),
                  QStringLiteral("fit-page"), QKeySequence());
    m_toolBar->addSeparator();
    QAction *setup = addAction(QStringLiteral("actPageSetup"), tx.pageSetup,
                               QStringLiteral("document-properties"), QStringLiteral("page-setup"),
                               QKeySequence());
    // The empty widget takes all spare width and so pushes the close button to the far end.
    auto *spacer = new QWidget(this);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolBar->addWidget(spacer);
    QAction *close = addAction(QStringLiteral("actClose"), tx.close, QStringLiteral("window-close"),
                               QStringLiteral("close"), QKeySequence());

    // Icons alone for the navigation, zoom and fit buttons keep the bar short;
    // set after the skin's style sheet has chosen the bar's button style.
    m_toolBar->ensurePolished();
    for (QAction *a : {m_first, m_previous, m_next, m_last, zoomIn, zoomOut, fitWidth, fitPage}) {
        // The cast relies on each of these actions already being in the toolbar, which makes a
        // QToolButton for a plain action; an action left out would give null here.
        auto *button = qobject_cast<QToolButton *>(m_toolBar->widgetForAction(a));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setStyleSheet(QStringLiteral("QToolButton { min-width: 22px; }"));
    }

    // The widget keeps a pointer to m_printer and does not own it, so later changes to the
    // printer's page layout reach the preview.
    m_preview = new QPrintPreviewWidget(&m_printer, this);
    m_preview->setObjectName(QStringLiteral("previewWidget"));
    m_preview->setAccessibleName(tx.previewTitle);
    // The pages are painted in a view of Qt's own, the part that takes focus.
    for (QWidget *inner : m_preview->findChildren<QWidget *>()) {
        if (inner->accessibleName().isEmpty())
            inner->setAccessibleName(tx.pageView);
    }
    m_preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
    m_preview->setZoomFactor(1.0);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_preview, 1);

    // paintRequested fires whenever the widget needs its pages generated; previewChanged also
    // reports changes made inside the view, which keeps the page number right while scrolling.
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, &PreviewDialog::paintPages);
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this, &PreviewDialog::updateControls);
    connect(print, &QAction::triggered, this, &PreviewDialog::print);
    connect(pdf, &QAction::triggered, this, &PreviewDialog::exportPdf);
    connect(setup, &QAction::triggered, this, &PreviewDialog::pageSetup);
    connect(close, &QAction::triggered, this, &QDialog::reject);
    connect(m_first, &QAction::triggered, this, [this] { goToPage(1); });
    connect(m_previous, &QAction::triggered, this, [this] { goToPage(currentPage() - 1); });
    connect(m_next, &QAction::triggered, this, [this] { goToPage(currentPage() + 1); });
    connect(m_last, &QAction::triggered, this, [this] { goToPage(pageCount()); });
    // updateControls sets this box too; the flag keeps that from being taken for a user's choice
    // and leading back into goToPage.
    connect(m_page, &QSpinBox::valueChanged, this, [this](int page) {
        if (!m_updating)
            goToPage(page);
    });
    // Steps multiply the current factor and do not follow the list: from 100 % two clicks give
    // 156.25 %, shown as 156 %.
    connect(zoomIn, &QAction::triggered, this, [this] {
        m_preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
        m_preview->zoomIn(1.25);
        updateControls();
    });
    connect(zoomOut, &QAction::triggered, this, [this] {
        m_preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
        m_preview->zoomOut(1.25);
        updateControls();
    });
    connect(fitWidth, &QAction::triggered, this, [this] {
        m_preview->fitToWidth();
        updateControls();
    });
    connect(fitPage, &QAction::triggered, this, [this] {
        m_preview->fitInView();
        updateControls();
    });
    // Choosing from the list and finishing an edit both end here; one entry may fire both, which
    // is harmless as the same text gives the same factor.
    connect(m_zoom, &QComboBox::activated, this, [this] { applyZoomText(); });
    connect(m_zoom->lineEdit(), &QLineEdit::editingFinished, this, [this] { applyZoomText(); });

    // Paper size is in µm, with 25400 to the inch. A4 at 96 dpi is 793 by 1122 pixels; with 120
    // added for the surroundings, the width 913 is raised to 960 and the height 1242 capped at
    // 1000.
    const QSize paper = m_document.page.paperSize();
    // Room for the page at 100 % where the screen allows.
    resize(std::max(960, int(paper.width() / 25400.0 * logicalDpiX()) + 120),
           std::max(600, std::min(1000, int(paper.height() / 25400.0 * logicalDpiY()) + 120)));
    // Within the screen at any scale: a taller page scrolls.
    ui::fitToScreen(this);
    updateControls();
}

PreviewDialog::~PreviewDialog() = default;

// Creates the action and its toolbar button, so m_toolBar must exist first. An empty shortcut
// leaves the action without a key and with its default tooltip.
QAction *PreviewDialog::addAction(const QString &name, const QString &text, const QString &theme,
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
        // Drops the three letters "act": actPrint gives btnPrint. Names passed in must therefore
        // start with a three-letter prefix.
        button->setObjectName(QStringLiteral("btn") + name.mid(3));
        button->setAccessibleName(text);
    }
    return action;
}

int PreviewDialog::currentPage() const
{
    return m_preview->currentPage();
}

// Pages count from 1. Out-of-range requests are clamped, so with 5 pages 0 becomes 1 and 6 becomes
// 5; the inner max keeps the upper bound from falling below 1 for an empty document.
void PreviewDialog::goToPage(int page)
{
    m_preview->setCurrentPage(std::clamp(page, 1, std::max(1, pageCount())));
    updateControls();
}

void PreviewDialog::paintPages(QPrinter *printer)
{
    printer->setFullPage(true);
    // Called from a Qt signal, through which an exception must not escape.
    try {
        printDocument(m_document, printer);
    } catch (const Error &e) {
        showError(e.message());
    }
}

void PreviewDialog::updateControls()
{
    // Both setRange and setValue can emit valueChanged, so the flag covers them. It has to be
    // cleared on every way out, or the page box would stop responding.
    m_updating = true;
    const int count = std::max(1, pageCount());
    const int page = std::clamp(m_preview->currentPage(), 1, count);
    m_page->setRange(1, count);
    m_page->setValue(page);
    m_pageCount->setText(texts().pageOf.arg(count));
    m_first->setEnabled(page > 1);
    m_previous->setEnabled(page > 1);
    m_next->setEnabled(page < count);
    m_last->setEnabled(page < count);
    // While the user is typing in the zoom box, its text is left alone.
    if (!m_zoom->lineEdit()->hasFocus())
        m_zoom->setEditText(QStringLiteral("%1 %").arg(qRound(m_preview->zoomFactor() * 100)));
    m_updating = false;
}

void PreviewDialog::applyZoomText()
{
    QString text = m_zoom->currentText();
    text.remove(u'%');
    bool ok = false;
    const double percent = text.trimmed().toDouble(&ok);
    if (ok && percent >= 10 && percent <= 1000) {
        m_preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
        m_preview->setZoomFactor(percent / 100.0);
    }
    // Focus must go before the refresh, since updateControls skips a focused box; this is how
    // refused text gives way to the zoom in force.
    m_zoom->lineEdit()->clearFocus();
    updateControls();
}

// The dialog works on the shared printer, so the chosen page range has to be taken off again
// afterwards.
void PreviewDialog::print()
{
    QPrintDialog dialog(&m_printer, this);
    dialog.setMinMax(1, pageCount());
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintCollateCopies |
                      QAbstractPrintDialog::PrintShowPageSize);
    if (dialog.exec() != QDialog::Accepted)
        return;
    try {
        m_printer.setFullPage(true);
        printDocument(m_document, &m_printer);
    } catch (const Error &e) {
        showError(e.message());
    }
    // The preview itself always shows every page.
    m_printer.setPrintRange(QPrinter::AllPages);
    // Zero for both means no range. This comes after the catch, so a failed print is reset as
    // well.
    m_printer.setFromTo(0, 0);
}

void PreviewDialog::exportPdf()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path =
        QFileDialog::getSaveFileName(this, texts().exportPdf, dir, texts().pdfFilter);
    if (path.isEmpty())
        return;
    // Adds the suffix only where it is missing: "offer" and "offer.v2" gain .pdf, "offer.PDF"
    // stays as it is.
    exportPdfTo(path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)
                    ? path
                    : path + QStringLiteral(".pdf"));
}

// Takes the path as given, without a dialog or a suffix check. For "offer.v2.pdf" the last
// argument is "offer.v2".
void PreviewDialog::exportPdfTo(const QString &path)
{
    try {
        report::exportPdf(m_document, path, 1200, QFileInfo(path).completeBaseName());
    } catch (const Error &e) {
        showError(e.message());
    }
}

void PreviewDialog::pageSetup()
{
    QPageSetupDialog dialog(&m_printer, this);
    if (dialog.exec() == QDialog::Accepted)
        applyPageLayout(m_printer.pageLayout());
}

// Lays the sections out again for the new page. The other options take their defaults, so
// numbering starts at 1 and the time is that of this call.
void PreviewDialog::applyPageLayout(const QPageLayout &layout)
{
    PageSettings page = m_document.page;
    page.setFromPageLayout(layout);
    try {
        LayoutOptions options;
        options.page = page;
        // Assigned only once the layout has succeeded; if it throws, the old document stays.
        m_document = layoutSections(m_sections, options);
    } catch (const Error &e) {
        showError(e.message());
    }
    // Taken from the document, not from the argument: after a failed layout this returns the
    // printer to the old paper, so both still agree.
    m_printer.setPageLayout(m_document.pageLayout());
    m_printer.setFullPage(true);
    // Makes the widget request its pages anew, which leads back to paintPages.
    m_preview->updatePreview();
    updateControls();
}

void PreviewDialog::showError(const QString &message)
{
    ui::messageBox(this, message, texts().errorCaption, QMessageBox::Critical);
}

} // namespace report

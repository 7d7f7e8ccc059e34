#pragma once

#include "report/DataBindings.h"
#include "report/Layout.h"
#include "report/Template.h"

#include <QDialog>
#include <QPrinter>

class QAction;
class QComboBox;
class QLabel;
class QPrintPreviewWidget;
class QSpinBox;
class QToolBar;

namespace report {

// The report preview: pages painted by the engine in a QPrintPreviewWidget,
// with print, PDF export, zoom, fit, page navigation and page setup. Opens
// at 100 %. The layout is computed once and repainted on every regeneration.
class PreviewDialog : public QDialog
{
    Q_OBJECT

public:
    PreviewDialog(const Template &t, const DataBindings &bindings, const Document &document,
                  QWidget *parent = nullptr);
    // A document of several sections (layoutSections); page setup lays them
    // all out again.
    PreviewDialog(const std::vector<Section> &sections, const Document &document,
                  QWidget *parent = nullptr);
    ~PreviewDialog() override;

    const Document &document() const { return m_document; }
    QPrintPreviewWidget *previewWidget() const { return m_preview; }
    int currentPage() const;
    int pageCount() const { return m_document.pageCount(); }

    // What the toolbar commands do, past their dialogs.
    void exportPdfTo(const QString &path);
    // Lays the report out again on another paper, orientation or margins.
    void applyPageLayout(const QPageLayout &layout);
    void goToPage(int page);

    void print();
    void exportPdf();
    void pageSetup();

private:
    void paintPages(QPrinter *printer);
    void updateControls();
    void applyZoomText();
    QAction *addAction(const QString &name, const QString &text, const QString &theme,
                       const QString &fallback, const QKeySequence &shortcut);
    void showError(const QString &message);

    std::vector<Section> m_sections;
    Document m_document;
    QPrinter m_printer;
    QToolBar *m_toolBar = nullptr;
    QPrintPreviewWidget *m_preview = nullptr;
    QSpinBox *m_page = nullptr;
    QLabel *m_pageCount = nullptr;
    QComboBox *m_zoom = nullptr;
    QAction *m_first = nullptr;
    QAction *m_previous = nullptr;
    QAction *m_next = nullptr;
    QAction *m_last = nullptr;
    bool m_updating = false;
};

} // namespace report

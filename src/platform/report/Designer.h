#pragma once

#include "report/DataBindings.h"
#include "report/DesignDocument.h"

#include <QDialog>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

class QAction;
class QScrollArea;
class QStatusBar;
class QToolBar;
class QTreeWidget;

namespace db {
class MemTable;
}

namespace report {

class DesignCanvas;
class PagesView;
class PropertyPanel;

// The report designer: the template's bands on a canvas in mm, a property
// panel, the bound data sets' fields, a live preview over sample lines, undo
// and redo. Saves to its file (Ctrl+S) through QSaveFile, or to another
// ("fr3"). "New report" starts A4 portrait with 10 mm margins; "reset to the
// default template" brings back the built-in one. Neither touches the file
// until it is saved.
class Designer : public QDialog
{
    Q_OBJECT

public:
    Designer(const QString &path, const DataBindings &bindings, QWidget *parent = nullptr);
    ~Designer() override;

    // Loads the file: a missing one starts a new report, a malformed one is
    // reported and the default template offered in its place.
    void load();
    const QString &path() const { return m_path; }
    bool save();
    bool saveAs(const QString &path);
    bool isModified() const;
    bool savedOnce() const { return m_savedOnce; }

    void newReport();
    void resetToDefault();
    // What resetToDefault() brings back; the built-in default template unless set.
    void setDefaultTemplate(const Template &t) { m_default = t; }
    void addText();
    // A new image object in the selected band; its picture is chosen in the
    // property panel.
    void addImage();
    void addBand(BandType type);
    // Inserts [dataSet."field"] into the selected object, or as a new object.
    void insertField(const QString &dataSet, const QString &field);
    // Appends expression to the selected cell, or puts it in a new cell of
    // the selected band, else of the data band over dataSet, else of the
    // page footer.
    void insertExpression(const QString &expression, const QString &dataSet = QString());

    DesignDocument *document() { return &m_doc; }
    DesignCanvas *canvas() const { return m_canvas; }
    PagesView *livePreview() const { return m_preview; }
    // Lays the live preview out now instead of after the short pause.
    void refreshPreview();

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // A new object in the selected band; o.name is the prefix of its name.
    void addObject(TextObject o, int height, const QString &undoText);
    QAction *addAction(const QString &name, const QString &text, const QString &theme,
                       const QString &fallback, const QKeySequence &shortcut);
    void buildSampleData(const DataBindings &bindings);
    void fillFieldTree();
    void updateTitle();
    bool maybeSave();

    QString m_path;
    DataBindings m_bindings;        // what the template reads when printed
    DataBindings m_previewBindings; // the same, with sample lines where empty
    std::vector<std::unique_ptr<db::MemTable>> m_samples;
    DesignDocument m_doc;
    QToolBar *m_toolBar = nullptr;
    DesignCanvas *m_canvas = nullptr;
    QScrollArea *m_canvasScroll = nullptr;
    PagesView *m_preview = nullptr;
    PropertyPanel *m_properties = nullptr;
    QTreeWidget *m_fields = nullptr;
    QStatusBar *m_status = nullptr;
    QTimer m_previewTimer;
    bool m_savedOnce = false;
    bool m_shown = false;
    std::optional<Template> m_default;
};

} // namespace report

#pragma once

#include "report/DataBindings.h"
#include "report/Layout.h"
#include "report/Template.h"

#include <functional>
#include <optional>

class QWidget;

namespace report {

// A report: a template, the data sets it reads and the pages last prepared.
//
//     report::Report report;
//     report.bindDataSet("dbTeklif", lines);      // kept by clear()
//     report.clear();
//     report.loadFromFile(path);                  // missing file: empty, no error
//     if (report::TextObject *o = report.findObject("Heading"))
//         o->setText(title);
//     report.prepare();
//     report.showPreview(window);                 // modal; print and export from there
//
//     report::designReport(window, path, report.bindings());
//
// Failures throw report::Error (a std::exception with a readable message).
class Report
{
public:
    // Drops the template and the prepared pages; bound data sets stay bound.
    void clear();
    // Loads a template file. A missing file is not an error: the report is
    // then empty and the result false. A malformed file throws report::Error
    // naming the line and column; the report is then empty.
    bool loadFromFile(const QString &path);
    // Writes the template through QSaveFile; throws report::Error.
    void saveToFile(const QString &path) const;

    // The text object of that name (case ignored) or nullptr. The pointer
    // is valid until the template is changed or reloaded.
    TextObject *findObject(const QString &name);

    // Makes a data set readable as [name."Field"]; null unbinds the name.
    void bindDataSet(const QString &name, db::DataSet *dataSet);
    const DataBindings &bindings() const { return m_bindings; }

    // Lays the report out anew over the current data; throws report::Error
    // for unknown names in the template.
    const Document &prepare(const LayoutOptions &options = LayoutOptions());
    // The pages prepared last; prepare() first when there are none.
    const Document &document();

    // Opens the modal preview (print, PDF export, zoom, pages, page setup).
    void showPreview(QWidget *parent);
    // Writes the prepared pages as a PDF file; throws report::Error.
    void exportPdf(const QString &path, int resolution = 1200);

    Template &model() { return m_template; }
    const Template &model() const { return m_template; }
    void setModel(const Template &t);

private:
    Template m_template;
    DataBindings m_bindings;
    std::optional<Document> m_document;
};

// Opens the modal preview on a document laid out from sections
// (layoutSections); the preview handler, when installed, gets the first
// section's template.
void showPreview(QWidget *parent, const std::vector<Section> &sections, const Document &document);

// Opens the report designer modally on the template file at path (a missing
// file starts a new report; a malformed one is reported and the default
// template offered instead, the file untouched until saved). The bindings
// give the data sets and fields the designer offers; its live preview reads
// them, or sample lines where they are empty. Returns true when the file was
// saved.
bool designReport(QWidget *parent, const QString &path, const DataBindings &bindings);
// The same for a template of its own kind: "reset to the default" in the
// designer brings back defaultTemplate instead of the built-in one.
bool designReport(QWidget *parent, const QString &path, const DataBindings &bindings,
                  const Template &defaultTemplate);

// Tests of windows that print install these in place of the modal preview
// and designer, so that nothing blocks; each returns the handler it
// replaced, and an empty function brings the dialogs back.
using PreviewHandler = std::function<void(QWidget *parent, const Template &t, const Document &doc)>;
PreviewHandler setPreviewHandler(PreviewHandler handler);
using DesignerHandler =
    std::function<bool(QWidget *parent, const QString &path, const DataBindings &bindings)>;
DesignerHandler setDesignerHandler(DesignerHandler handler);

} // namespace report

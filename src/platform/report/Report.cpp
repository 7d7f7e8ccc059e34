/*
 * Ties together a template, its data bindings and the pages last laid out from them. The pages are
 * a cache: prepare() refills it, document() lays out only when it is empty, and clear() and
 * setModel() drop it. Edits through findObject() or model() and new bindings leave old pages in
 * place, so prepare() has to follow them before preview or export.
 */
#include "report/Report.h"

#include "report/PreviewDialog.h"
#include "report/Render.h"
#include "report/TemplateFile.h"

#include <QFileInfo>

#include <utility>

namespace report {

namespace {
PreviewHandler &previewHandler()
{
    static PreviewHandler handler;
    return handler;
}
} // namespace

PreviewHandler setPreviewHandler(PreviewHandler handler)
{
    return std::exchange(previewHandler(), std::move(handler));
}

void Report::clear()
{
    m_template = Template();
    m_document.reset();
}

bool Report::loadFromFile(const QString &path)
{
    clear();
    return loadTemplateFile(path, &m_template);
}

void Report::saveToFile(const QString &path) const
{
    saveTemplateFile(path, m_template);
}

TextObject *Report::findObject(const QString &name)
{
    return m_template.findObject(name);
}

void Report::bindDataSet(const QString &name, db::DataSet *dataSet)
{
    m_bindings.bind(name, dataSet);
}

const Document &Report::prepare(const LayoutOptions &options)
{
    // Dropped first, so that when layoutReport throws no pages of an earlier layout remain and
    // document() tries again.
    m_document.reset();
    m_document = layoutReport(m_template, m_bindings, options);
    return *m_document;
}

const Document &Report::document()
{
    if (!m_document)
        prepare();
    return *m_document;
}

void Report::showPreview(QWidget *parent)
{
    if (const PreviewHandler &handler = previewHandler()) {
        handler(parent, m_template, document());
        return;
    }
    PreviewDialog dialog(m_template, m_bindings, document(), parent);
    dialog.exec();
}

void showPreview(QWidget *parent, const std::vector<Section> &sections, const Document &document)
{
    if (const PreviewHandler &handler = previewHandler()) {
        handler(parent, sections.empty() ? Template() : sections.front().t, document);
        return;
    }
    PreviewDialog dialog(sections, document, parent);
    dialog.exec();
}

void Report::exportPdf(const QString &path, int resolution)
{
    // The qualified name is needed because this member hides the free function. The title for
    // "offer.v2.pdf" is "offer.v2".
    report::exportPdf(document(), path, resolution, QFileInfo(path).completeBaseName());
}

void Report::setModel(const Template &t)
{
    m_template = t;
    m_document.reset();
}

} // namespace report

/*
 * Holds the template being designed, its selection and the undo history. An edit either arrives
 * complete through change(), or is shown step by step with preview() and then ended by commit() or
 * rollback(). Both recording ways push a command with full copies of the state before and after,
 * and the undo stack applies it through setState(). Views learn of it from the two signals.
 */
#include "report/DesignDocument.h"

#include <QUndoCommand>

namespace report {

namespace {

class SnapshotCommand : public QUndoCommand
{
public:
    SnapshotCommand(DesignDocument *doc, Template before, Selection beforeSelection, Template after,
                    Selection afterSelection, const QString &text, int id, QString key)
        : QUndoCommand(text)
        , m_doc(doc)
        , m_before(std::move(before))
        , m_after(std::move(after))
        , m_beforeSelection(beforeSelection)
        , m_afterSelection(afterSelection)
        , m_id(id)
        , m_key(std::move(key))
    {}

    void undo() override { m_doc->setState(m_before, m_beforeSelection); }
    void redo() override { m_doc->setState(m_after, m_afterSelection); }
    int id() const override { return m_id; }

    bool mergeWith(const QUndoCommand *other) override
    {
        // The undo stack offers only commands with an equal id(), which makes the cast valid.
        const auto *o = static_cast<const SnapshotCommand *>(other);
        if (o->m_key != m_key)
            return false;
        // The first command keeps its own "before", so one undo goes back over the whole run of
        // merged edits.
        m_after = o->m_after;
        m_afterSelection = o->m_afterSelection;
        // An edit that came back to where it started is no step at all.
        if (m_after == m_before)
            setObsolete(true);
        return true;
    }

private:
    DesignDocument *m_doc;
    Template m_before;
    Template m_after;
    Selection m_beforeSelection;
    Selection m_afterSelection;
    int m_id;
    QString m_key;
};

} // namespace

DesignDocument::DesignDocument(QObject *parent)
    : QObject(parent)
{}

const TextObject *DesignDocument::selectedObject() const
{
    // Indices are checked against the current template, since a preview can replace it without
    // touching the selection.
    if (!m_selection.isObject() || m_selection.band >= int(m_template.bands.size()))
        return nullptr;
    const Band &band = m_template.bands[std::size_t(m_selection.band)];
    if (m_selection.object >= int(band.objects.size()))
        return nullptr;
    return &band.objects[std::size_t(m_selection.object)];
}

const Band *DesignDocument::selectedBand() const
{
    if (m_selection.band < 0 || m_selection.band >= int(m_template.bands.size()))
        return nullptr;
    return &m_template.bands[std::size_t(m_selection.band)];
}

void DesignDocument::reset(const Template &t)
{
    // Old commands hold states of the previous template and must not be applied to the new one.
    m_undo.clear();
    m_template = t;
    m_selection = Selection();
    m_undo.setClean();
    emit changed();
    emit selectionChanged();
}

void DesignDocument::select(Selection selection)
{
    if (selection == m_selection)
        return;
    m_selection = selection;
    emit selectionChanged();
}

void DesignDocument::change(const Template &after, const QString &text, Selection selection,
                            MergeId merge, const QString &mergeKey)
{
    if (after == m_template && selection == m_selection)
        return;
    // push() calls redo() at once, which installs the new state and emits the signals.
    m_undo.push(new SnapshotCommand(this, m_template, m_selection, after, selection, text, merge,
                                    mergeKey));
}

// Shows a state without recording it; the caller keeps the earlier one for commit() or rollback().
void DesignDocument::preview(const Template &t)
{
    m_template = t;
    emit changed();
}

void DesignDocument::commit(const Template &before, const QString &text, Selection selection)
{
    // The drag ended where it began, so only the selection is set.
    if (before == m_template) {
        select(selection);
        return;
    }
    // Copied before the next line overwrites the previewed state; redo() inside push() brings it
    // back.
    const Template after = m_template;
    m_template = before;
    m_undo.push(
        new SnapshotCommand(this, before, m_selection, after, selection, text, NoMerge, QString()));
}

// Drops a preview and leaves no undo step.
void DesignDocument::rollback(const Template &before)
{
    m_template = before;
    emit changed();
}

void DesignDocument::setState(const Template &t, Selection selection)
{
    const bool selectionMoved = selection != m_selection;
    m_template = t;
    // Both members are set before either signal, so a listener never sees a new template with the
    // old selection.
    m_selection = selection;
    emit changed();
    if (selectionMoved)
        emit selectionChanged();
}

} // namespace report

#pragma once

#include "report/Template.h"

#include <QObject>
#include <QUndoStack>

namespace report {

// What the designer has selected: an object of a band, a band, or nothing
// (the page itself).
struct Selection
{
    int band = -1;
    int object = -1;

    bool isObject() const { return band >= 0 && object >= 0; }
    bool isBand() const { return band >= 0 && object < 0; }
    bool operator==(const Selection &) const = default;
};

// The template being designed, its selection and its undo history. Every
// change is a whole-template snapshot on the undo stack, so undo restores
// exactly what was there, selection included.
class DesignDocument : public QObject
{
    Q_OBJECT

public:
    // Merge keys: consecutive edits of one property of one thing, or
    // consecutive nudges, become one undo step.
    enum MergeId { NoMerge = -1, PropertyEdit = 1, Nudge = 2 };

    explicit DesignDocument(QObject *parent = nullptr);

    const Template &model() const { return m_template; }
    Selection selection() const { return m_selection; }
    QUndoStack *undoStack() { return &m_undo; }
    const QUndoStack *undoStack() const { return &m_undo; }

    const TextObject *selectedObject() const;
    const Band *selectedBand() const; // the band of a selected object too

    // Starts afresh: no undo history, clean.
    void reset(const Template &t);
    void select(Selection selection);

    // Replaces the template as one undo step named text.
    void change(const Template &after, const QString &text, Selection selection,
                MergeId merge = NoMerge, const QString &mergeKey = QString());
    void change(const Template &after, const QString &text) { change(after, text, m_selection); }

    // Shows a change while the mouse is still dragging; commit() then
    // records it against the state before the drag, rollback() drops it.
    void preview(const Template &t);
    void commit(const Template &before, const QString &text, Selection selection);
    void rollback(const Template &before);

    // Used by the undo commands.
    void setState(const Template &t, Selection selection);

signals:
    void changed();
    void selectionChanged();

private:
    Template m_template;
    Selection m_selection;
    QUndoStack m_undo;
};

} // namespace report

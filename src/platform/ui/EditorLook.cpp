/*
 * Gives a QLineEdit a background and focus policy that follow its state. A helper object, owned by
 * the editor as its child, filters the editor's events and works out the look again whenever
 * focus, read-only state, style or a dynamic property changes. The public functions create, find
 * or delete that helper, so an editor has at most one and needs no separate cleanup.
 */
#include "ui/EditorLook.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>

namespace ui {

namespace {

const char *const skipProperty = "ui_skipByTab";

class EditorLook : public QObject
{
public:
    explicit EditorLook(QLineEdit *edit)
        : QObject(edit)
        , m_edit(edit)
    {
        setObjectName(QStringLiteral("editorLook"));
        edit->installEventFilter(this);
        update();
    }

    // Brings background and focus policy in line with the editor's state. Read-only wins over
    // focus, so a focused read-only editor stays beige.
    void update()
    {
        // Setting the palette or style sheet sends events that come back through eventFilter();
        // the flag stops that recursion.
        if (m_updating)
            return;
        m_updating = true;
        const QPalette app = QApplication::palette(m_edit);
        QColor base;
        if (m_edit->isReadOnly())
            base = readOnlyBackground();
        else if (m_edit->hasFocus())
            base = app.color(QPalette::ToolTipBase);
        else
            base = app.color(QPalette::Base);
        QPalette pal = m_edit->palette();
        if (pal.color(QPalette::Active, QPalette::Base) != base ||
            pal.color(QPalette::Inactive, QPalette::Base) != base) {
            pal.setColor(QPalette::Active, QPalette::Base, base);
            pal.setColor(QPalette::Inactive, QPalette::Base, base);
            m_edit->setPalette(pal);
        }
        // A style sheet that draws the frame ignores the palette's base.
        const QString sheet =
            QStringLiteral("QLineEdit { background-color: %1; }").arg(base.name(QColor::HexRgb));
        if (m_edit->styleSheet() != sheet)
            m_edit->setStyleSheet(sheet);
        const bool skip = m_edit->isReadOnly() || m_edit->property(skipProperty).toBool();
        const Qt::FocusPolicy policy = skip ? Qt::ClickFocus : Qt::StrongFocus;
        // An editor set to NoFocus is left so; the others switch between click-only and full
        // focus.
        if (m_edit->focusPolicy() != Qt::NoFocus && m_edit->focusPolicy() != policy)
            m_edit->setFocusPolicy(policy);
        m_updating = false;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // While the editor is being destroyed (~QWidget sends it a focus-out)
        // it is no longer a QLineEdit: leave it alone.
        if (watched == m_edit && qobject_cast<QLineEdit *>(watched)) {
            switch (event->type()) {
            case QEvent::FocusIn:
            case QEvent::FocusOut:
            case QEvent::ReadOnlyChange:
            case QEvent::EnabledChange:
            case QEvent::StyleChange:
            case QEvent::Polish:
            case QEvent::DynamicPropertyChange:
                update();
                break;
            default:
                break;
            }
        }
        return false;
    }

private:
    QLineEdit *m_edit;
    bool m_updating = false;
};

// The helper is found by its object name, so no other direct child of the editor may use that
// name.
EditorLook *lookOf(QLineEdit *edit)
{
    return edit->findChild<EditorLook *>(QStringLiteral("editorLook"), Qt::FindDirectChildrenOnly);
}

} // namespace

void applyEditorLook(QLineEdit *edit)
{
    if (!edit || lookOf(edit))
        return;
    new EditorLook(edit);
}

void removeEditorLook(QLineEdit *edit)
{
    if (!edit)
        return;
    // The helper must go first: while installed, it would answer the resets below by putting its
    // look back.
    delete lookOf(edit);
    edit->setStyleSheet(QString());
    edit->setPalette(QPalette());
}

void setSkipByTab(QLineEdit *edit, bool skip)
{
    if (!edit)
        return;
    // The property is set before the look is applied, since a new helper reads it in its
    // constructor. Afterwards lookOf() cannot be null.
    edit->setProperty(skipProperty, skip);
    applyEditorLook(edit);
    lookOf(edit)->update();
}

bool skipByTab(const QLineEdit *edit)
{
    return edit && edit->property(skipProperty).toBool();
}

QColor readOnlyBackground()
{
    return QColor(245, 245, 220);
}

} // namespace ui

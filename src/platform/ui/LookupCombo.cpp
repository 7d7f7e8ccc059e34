/*
 * A combo box whose list is the rows of a data source and whose value is the chosen row's key.
 * DataSetModel supplies the rows, LookupFilter narrows and sorts them, and LookupPopup shows the
 * result and hands the picked row back through acceptRow(). Typing sets m_typed and the filter's
 * needle; until commitTyped(), setValue() or Escape ends that state, updateText() leaves the text
 * alone, so data changes cannot overwrite what the user is entering. Row numbers come in two
 * kinds, the popup's filtered rows and the data set's rows, and dataRowAt() and selectDataRow()
 * translate between them.
 */
#include "ui/LookupCombo.h"

#include "fmt/TextRules.h"
#include "ui/DataSetModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QShowEvent>
#include <QSizeGrip>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace ui {

namespace {

// Filters and sorts by the text of column 0 as foldForSearch() returns it, so the order of the
// list follows the same form of the text as the search. With the needle "ber" a row "Amberg" stays
// and "Bonn" goes.
class LookupFilter : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // The needle must already be folded, because filterAcceptsRow() folds only the row's text. An
    // unchanged needle returns early and spares testing every row again.
    void setNeedle(const QString &folded)
    {
        if (folded == m_needle)
            return;
        m_needle = folded;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        if (m_needle.isEmpty())
            return true;
        const QString text = sourceModel()->index(row, 0, parent).data().toString();
        return fmt::containsFolded(fmt::foldForSearch(text), m_needle);
    }

    bool lessThan(const QModelIndex &a, const QModelIndex &b) const override
    {
        return fmt::foldForSearch(a.data().toString()) < fmt::foldForSearch(b.data().toString());
    }

private:
    QString m_needle;
};

} // namespace

// The drop-down: a plain list without header or grid lines, resizable by
// its corner grip. Keys it does not need go on to the combo's text.
class LookupPopup : public QFrame
{
public:
    // The list takes the focus while the popup is open, so the event filter on it is where keys
    // are divided between the list, the popup and the combo's text.
    explicit LookupPopup(LookupCombo *combo)
        : QFrame(combo, Qt::Popup)
        , m_combo(combo)
    {
        setObjectName(QStringLiteral("lookupPopup"));
        setFrameShape(QFrame::StyledPanel);
        m_filter = new LookupFilter(this);
        m_view = new QTableView(this);
        m_view->setObjectName(QStringLiteral("lookupList"));
        m_view->setShowGrid(false);
        m_view->setFrameShape(QFrame::NoFrame);
        m_view->horizontalHeader()->hide();
        m_view->horizontalHeader()->setStretchLastSection(true);
        m_view->horizontalHeader()->setSectionsClickable(false);
        m_view->verticalHeader()->hide();
        m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_view->setSelectionMode(QAbstractItemView::SingleSelection);
        m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_view->setWordWrap(false);
        m_view->setMouseTracking(true);
        m_view->installEventFilter(this);
        connect(m_view, &QAbstractItemView::clicked, this,
                [this](const QModelIndex &index) { m_combo->acceptRow(dataRowAt(index.row())); });
        m_grip = new QSizeGrip(this);
        m_grip->setObjectName(QStringLiteral("lookupSizeGrip"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(1, 1, 1, 1);
        layout->setSpacing(0);
        layout->addWidget(m_view);
        layout->addWidget(m_grip, 0, Qt::AlignRight | Qt::AlignBottom);
    }

    void setModel(QAbstractItemModel *model)
    {
        m_filter->setSourceModel(model);
        m_view->setModel(m_filter);
    }

    QTableView *view() const { return m_view; }
    LookupFilter *filter() const { return m_filter; }
    QSizeGrip *grip() const { return m_grip; }

    // Turns a row of the filtered, possibly sorted list into a data-set row. If the filter keeps
    // only data rows 1 and 3 in their own order, list row 1 gives 3. A row that does not exist
    // gives -1, which acceptRow() takes as no choice.
    int dataRowAt(int row) const
    {
        const QModelIndex source = m_filter->mapToSource(m_filter->index(row, 0));
        return source.isValid() ? source.row() : -1;
    }

    // A data row of -1, or one the filter hides, has no place in the list; the first shown row is
    // highlighted instead, and an empty list gets no current row.
    void selectDataRow(int dataRow)
    {
        const QModelIndex source =
            m_filter->sourceModel() ? m_filter->sourceModel()->index(dataRow, 0) : QModelIndex();
        const QModelIndex shown = m_filter->mapFromSource(source);
        if (shown.isValid()) {
            m_view->setCurrentIndex(shown);
            m_view->scrollTo(shown);
        } else if (m_filter->rowCount() > 0) {
            m_view->setCurrentIndex(m_filter->index(0, 0));
        } else {
            m_view->setCurrentIndex(QModelIndex());
        }
    }

    void popup()
    {
        const int rowHeight = m_combo->fontMetrics().height() + 6;
        m_view->verticalHeader()->setDefaultSectionSize(rowHeight);
        // An empty list still gets the height of one row, and more than 12 rows scroll. With a
        // font height of 16 and a frame width of 1, 40 rows give 12 * 22 + 2 + 2 = 268 pixels; the
        // last 2 are the layout's top and bottom margins.
        const int rows = std::clamp(m_filter->rowCount(), 1, 12);
        int height = rows * rowHeight + 2 * frameWidth() + 2;
        if (!m_view->horizontalHeader()->isHidden())
            height += m_view->horizontalHeader()->sizeHint().height();
        if (!m_grip->isHidden())
            height += m_grip->sizeHint().height();
        QSize size(m_combo->width(), height);
        // A size the user dragged replaces both the computed height and the combo's width.
        if (m_userSize.isValid())
            size = m_userSize;
        QPoint pos = m_combo->mapToGlobal(QPoint(0, m_combo->height()));
        if (const QScreen *screen = m_combo->screen()) {
            const QRect avail = screen->availableGeometry();
            // When the list would pass the bottom of the screen it opens above the combo. With a
            // height of 268, a screen bottom of 1079 and a combo from 876 to 900, 900 + 268 is too
            // far down, so the top goes to 876 - 268 = 608.
            if (pos.y() + size.height() > avail.bottom())
                pos.setY(m_combo->mapToGlobal(QPoint(0, 0)).y() - size.height());
            // The inner maximum keeps the upper bound from falling below the lower one when the
            // popup is wider than the screen; std::clamp is undefined for such a range.
            pos.setX(std::clamp(pos.x(), avail.left(),
                                std::max(avail.left(), avail.right() - size.width())));
        }
        // Marks the geometry as set by the program, so that resizeEvent() does not record it as
        // the user's size.
        m_opening = true;
        setGeometry(QRect(pos, size));
        m_opening = false;
        show();
        m_view->setFocus(Qt::PopupFocusReason);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_view || event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // Plain arrow and page keys move within the list; with Alt they close it, the
            // counterpart of Alt+arrow opening it in keyPressEvent().
            if (!(key->modifiers() & Qt::AltModifier))
                return false;
            hide();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab: {
            // Takes the highlighted row, not the typed text. With nothing highlighted the popup
            // just closes and typed text stays pending in the combo.
            const QModelIndex current = m_view->currentIndex();
            if (current.isValid())
                m_combo->acceptRow(dataRowAt(current.row()));
            else
                hide();
            return true;
        }
        case Qt::Key_Escape:
        case Qt::Key_F4:
            // Closes the list only: m_typed is untouched, so typed text remains until Escape
            // reaches the combo itself or the editing ends.
            hide();
            return true;
        default:
            // Typing goes on in the combo's text, which narrows this list.
            if (QLineEdit *edit = m_combo->lineEdit())
                QApplication::sendEvent(edit, event);
            return true;
        }
    }

    void resizeEvent(QResizeEvent *event) override
    {
        QFrame::resizeEvent(event);
        // Only a resize of the open popup counts as the user's. The size then applies to every
        // later opening, whatever the number of rows.
        if (isVisible() && !m_opening)
            m_userSize = size();
    }

private:
    LookupCombo *m_combo;
    QTableView *m_view;
    LookupFilter *m_filter;
    QSizeGrip *m_grip;
    QSize m_userSize;
    bool m_opening = false;
};

LookupCombo::LookupCombo(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(true);
    // The combo's own item list stays unused, since the rows live in m_model. So Enter must not
    // insert the typed text as an item, and the built-in completer, which works on those items, is
    // removed.
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    lineEdit()->setObjectName(QStringLiteral("lookupText"));
    m_model = new DataSetModel(this);
    m_model->setObjectName(QStringLiteral("lookupModel"));
    m_model->setEditingEnabled(false);
    m_popup = new LookupPopup(this);
    m_popup->setModel(m_model);
    connect(lineEdit(), &QLineEdit::textEdited, this, &LookupCombo::onTextEdited);
    // Every change of the rows may alter the text of the current value or make it appear or
    // vanish, so each of these signals looks it up again.
    connect(m_model, &QAbstractItemModel::modelReset, this, &LookupCombo::updateText);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &LookupCombo::updateText);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &LookupCombo::updateText);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &LookupCombo::updateText);
}

// The model and the line edit are deleted by the base classes, after this class's own members are
// gone. A signal arriving then would run updateText() or onTextEdited() on destroyed members.
LookupCombo::~LookupCombo()
{
    // Detach before the owned source goes, so nothing calls back.
    disconnect(m_model, nullptr, this, nullptr);
    disconnect(lineEdit(), nullptr, this, nullptr);
    m_model->setDataSource(nullptr);
}

// The model lets go of the source before an owned one is deleted, so it never holds a pointer to a
// deleted object. A source that belongs to the caller is only forgotten.
void LookupCombo::releaseSource()
{
    m_model->setDataSource(nullptr);
    if (m_ownSource) {
        db::DataSource *own = m_ownSource;
        m_ownSource = nullptr;
        delete own;
    }
    m_source = nullptr;
}

void LookupCombo::attach(db::DataSource *source, bool owned)
{
    releaseSource();
    m_source = source;
    if (owned)
        m_ownSource = source;
    m_model->setDataSource(source);
}

void LookupCombo::setListSource(db::DataSource *source, const QString &keyField,
                                const QString &listField)
{
    if (!source)
        return;
    // The field names are set before attach(), so that a text update triggered by the new source
    // already looks in the right key field.
    m_keyField = keyField;
    m_listField = listField;
    setListField(listField);
    attach(source, false);
}

void LookupCombo::setListDataSet(db::DataSet *dataSet, const QString &keyField,
                                 const QString &listField)
{
    if (!dataSet)
        return;
    auto *own = new db::DataSource(this, dataSet);
    own->setObjectName(QStringLiteral("lookupSource"));
    m_keyField = keyField;
    setListField(listField);
    attach(own, true);
}

// The value itself is kept. Its text disappears, and returns once a later source has a row with
// that key.
void LookupCombo::clearListSource()
{
    releaseSource();
    m_keyField.clear();
    setListField(QString());
    updateText();
}

void LookupCombo::setKeyField(const QString &name)
{
    m_keyField = name;
    updateText();
}

// The model always has exactly this one column, which is why the rest of the code reads column 0.
// The display hook is stored in the column, so a new hook also has to come through here.
void LookupCombo::setListField(const QString &name)
{
    m_listField = name;
    GridColumn column;
    column.name = QStringLiteral("lookupColumn");
    column.fieldName = name;
    column.caption = name;
    column.displayTextHook = m_displayTextHook;
    m_model->setColumns({column});
}

void LookupCombo::setDisplayTextHook(DisplayTextHook hook)
{
    m_displayTextHook = std::move(hook);
    setListField(m_listField);
    updateText();
}

void LookupCombo::refresh()
{
    m_model->reload();
}

void LookupCombo::setDropDownResizable(bool on)
{
    m_resizable = on;
    m_popup->grip()->setVisible(on);
}

void LookupCombo::setDropDownSortable(bool on)
{
    m_sortable = on;
    QTableView *view = m_popup->view();
    view->horizontalHeader()->setSectionsClickable(on);
    // Enabling sorting sorts at once by the header's indicator (descending by
    // default); the list keeps the data set's order until the user clicks.
    view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    view->setSortingEnabled(on);
    // Column -1 puts the rows back in the source's order, so switching sorting off also undoes a
    // sort the user had clicked.
    m_popup->filter()->sort(-1);
}

void LookupCombo::setDropDownHeaderVisible(bool visible)
{
    m_popup->view()->horizontalHeader()->setVisible(visible);
}

// --- value ---------------------------------------------------------------------------

QVariant LookupCombo::keyOfRow(int dataRow) const
{
    db::DataSet *ds = m_model->dataSet();
    if (!ds || dataRow < 0)
        return QVariant();
    const int key = ds->fieldIndex(m_keyField);
    return key < 0 ? QVariant() : ds->value(dataRow, key);
}

// Two NULLs are the same key, and NULL never equals a real value, not even 0 or an empty string
// that is not null.
bool LookupCombo::sameKey(const QVariant &a, const QVariant &b) const
{
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull || bNull)
        return aNull && bNull;
    // Keys of different types that do not compare as equal still match when their texts agree, so
    // a value "7" set as a string finds the row whose key is the integer 7. Within one type the
    // text is not consulted.
    return QVariant::compare(a, b) == QPartialOrdering::Equivalent ||
           (a.typeId() != b.typeId() && a.toString() == b.toString());
}

// Searches the rows from the top, so with duplicate keys the first one wins. A NULL value matches
// no row, even if some row's key is NULL.
int LookupCombo::valueRow() const
{
    db::DataSet *ds = m_model->dataSet();
    if (!ds || !m_value.isValid() || m_value.isNull())
        return -1;
    const int key = ds->fieldIndex(m_keyField);
    if (key < 0)
        return -1;
    const int rows = m_model->rowCount();
    for (int r = 0; r < rows; ++r) {
        if (sameKey(ds->value(r, key), m_value))
            return r;
    }
    return -1;
}

QString LookupCombo::displayText() const
{
    const int row = valueRow();
    return row < 0 || m_model->columnCount() == 0 ? QString() : m_model->displayText(row, 0);
}

void LookupCombo::updateText()
{
    if (m_typed)
        return;
    const QString text = displayText();
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
}

// Ends any pending typing first, since updateText() does nothing while m_typed is set. Any null
// variant is stored as an invalid one. The new value is stored even when it counts as the same
// key, as with 7 and "7", but then no signal is sent.
void LookupCombo::setValue(const QVariant &value)
{
    m_typed = false;
    m_pendingRow = -1;
    const QVariant next = value.isValid() && !value.isNull() ? value : QVariant();
    const bool changed = !sameKey(next, m_value);
    m_value = next;
    updateText();
    if (changed)
        emit valueChanged(m_value);
}

void LookupCombo::commit(const QVariant &value)
{
    setValue(value);
}

void LookupCombo::acceptRow(int dataRow)
{
    m_popup->hide();
    if (dataRow < 0)
        return;
    // setText() does not emit textEdited, so onTextEdited() does not run and take this for typing.
    m_model->columnCount() > 0 ? lineEdit()->setText(m_model->displayText(dataRow, 0))
                               : lineEdit()->clear();
    if (m_immediatePost) {
        commit(keyOfRow(dataRow));
    } else {
        // The row waits for Enter or for the focus to leave. Setting m_typed makes commitTyped()
        // act on it and keeps updateText() from putting the old value's text back meanwhile.
        m_pendingRow = dataRow;
        m_typed = true;
    }
}

// What stands in the text when editing ends: a chosen row, the one row
// whose text it is, nothing (NULL), or else the value's text again.
void LookupCombo::commitTyped()
{
    if (!m_typed)
        return;
    if (m_pendingRow >= 0) {
        const int row = m_pendingRow;
        commit(keyOfRow(row));
        return;
    }
    const QString text = fmt::trimControl(lineEdit()->text());
    if (text.isEmpty()) {
        commit(QVariant());
        return;
    }
    const QString folded = fmt::foldForSearch(text);
    const int rows = m_model->rowCount();
    for (int r = 0; r < rows && m_model->columnCount() > 0; ++r) {
        // The whole text must match, and rows hidden by the filter count too. Typing "ber" does
        // not choose "Berlin"; without an exact match the loop ends and the old value's text
        // returns. Of several rows with the same text the first is taken.
        if (fmt::foldForSearch(m_model->displayText(r, 0)) == folded) {
            commit(keyOfRow(r));
            return;
        }
    }
    m_typed = false;
    updateText();
}

void LookupCombo::onTextEdited(const QString &text)
{
    // Must be set before showPopup() below, which clears the needle unless typing is under way.
    // Further typing also drops a row picked earlier but not yet committed.
    m_typed = true;
    m_pendingRow = -1;
    const QString folded = fmt::foldForSearch(fmt::trimControl(text));
    if (m_filtering) {
        m_popup->filter()->setNeedle(folded);
    } else {
        m_popup->filter()->setNeedle(QString());
    }
    if (folded.isEmpty())
        return;
    if (!m_popup->isVisible())
        showPopup();
    // Highlight the first row that begins with the text, else the first.
    QTableView *view = m_popup->view();
    const int shown = m_popup->filter()->rowCount();
    for (int r = 0; r < shown; ++r) {
        const QString t = fmt::foldForSearch(m_popup->filter()->index(r, 0).data().toString());
        if (t.startsWith(folded)) {
            view->setCurrentIndex(m_popup->filter()->index(r, 0));
            return;
        }
    }
    // Without filtering the highlight stays where it was when no row begins with the text.
    if (shown > 0 && m_filtering)
        view->setCurrentIndex(m_popup->filter()->index(0, 0));
}

void LookupCombo::step(int delta)
{
    const int count = m_popup->filter()->rowCount();
    if (count == 0)
        return;
    // Stepping runs over the full list in its shown order, not over the remains of a search.
    m_popup->filter()->setNeedle(QString());
    const QModelIndex source = m_model->index(valueRow(), 0);
    const QModelIndex shown = m_popup->filter()->mapFromSource(source);
    // With no current row, Down starts at the first row and Up at the last. At the ends the clamp
    // holds: in a list of 5, Down from row 4 gives 5, becomes 4 again, and commits the same key
    // without a signal.
    int row = shown.isValid() ? shown.row() + delta : (delta > 0 ? 0 : count - 1);
    row = std::clamp(row, 0, m_popup->filter()->rowCount() - 1);
    commit(keyOfRow(m_popup->dataRowAt(row)));
}

// --- drop-down and keys --------------------------------------------------------------

void LookupCombo::showPopup()
{
    // Opening the list without having typed shows all rows, even if an earlier search left a
    // needle behind.
    if (!m_typed)
        m_popup->filter()->setNeedle(QString());
    m_popup->view()->setAccessibleName(accessibleName());
    // A picked but uncommitted row takes precedence over the row of the current value.
    m_popup->selectDataRow(m_pendingRow >= 0 ? m_pendingRow : valueRow());
    m_popup->popup();
}

void LookupCombo::hidePopup()
{
    m_popup->hide();
}

bool LookupCombo::isPopupVisible() const
{
    return m_popup->isVisible();
}

QTableView *LookupCombo::popupList() const
{
    return m_popup->view();
}

void LookupCombo::showEvent(QShowEvent *event)
{
    QComboBox::showEvent(event);
    // The text part takes the focus: it reads as the combo does.
    if (lineEdit()->accessibleName().isEmpty())
        lineEdit()->setAccessibleName(accessibleName());
}

void LookupCombo::keyPressEvent(QKeyEvent *event)
{
    // Keys on the numeric pad carry KeypadModifier; masking it lets the pad's Delete count as
    // unmodified.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Delete:
        if (m_deleteClears && mods == Qt::NoModifier) {
            setValue(QVariant());
            event->accept();
            return;
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (mods & Qt::AltModifier) {
            showPopup();
        } else {
            step(event->key() == Qt::Key_Up ? -1 : 1);
        }
        event->accept();
        return;
    case Qt::Key_F4:
        showPopup();
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_typed) {
            commitTyped();
            event->accept();
            return;
        }
        // With nothing to commit, Enter is left to the parent, such as a dialog with a default
        // button.
        event->ignore();
        return;
    case Qt::Key_Escape:
        // The first Escape discards the typing and restores the value's text; the next one finds
        // m_typed clear and passes on to the parent.
        if (m_typed) {
            m_typed = false;
            m_pendingRow = -1;
            updateText();
            event->accept();
            return;
        }
        event->ignore();
        return;
    default:
        break;
    }
    QComboBox::keyPressEvent(event);
}

void LookupCombo::wheelEvent(QWheelEvent *event)
{
    if (!m_wheelChanges) {
        // Ignoring the event lets a surrounding scroll area scroll instead.
        event->ignore();
        return;
    }
    const int delta = event->angleDelta().y();
    // Turning the wheel up goes to the previous row. A purely horizontal movement has a y of 0 and
    // changes nothing, but is still consumed.
    if (delta != 0)
        step(delta > 0 ? -1 : 1);
    event->accept();
}

void LookupCombo::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    // Opening the list also takes the focus from the combo. Committing then would end the typing
    // just as the list opens to narrow it, so only really leaving the combo commits.
    if (event->reason() != Qt::PopupFocusReason && !m_popup->isVisible())
        commitTyped();
}

} // namespace ui

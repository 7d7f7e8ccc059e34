// Random user sessions on the work window, checked against a small model of
// what each action must do. The model is plain maps of row ID to prices,
// written here; the window is only watched through what it shows, its
// lists, its strip and its quotation lines.
//
// After every action: (a) the strip's price comes from one cell of one list
// at the value the model holds for it; (b) every quotation line carries the
// price and cell the model recorded when it was added, and is marked when
// that price was not saved; (c) after a save the database equals the model
// row by row; (d) nothing the user did not touch changed.
//
// Sessions also save the quotation and open it again as a copy, priced as
// the user answers: the stored lines must be the ones the model holds; and
// run the price tools ("Kg fiyatından hesapla", the bulk change) on a block.
// A cell saved at least twice takes an old value back from "Fiyat Geçmişi",
// which must list the session's changes of it, newest first.
// On "Diğer Malzeme" a click on a material's name or price puts that
// material and its own price on the strip, ready for the quotation.
//
// A failing session prints its seed and the shortest sequence that still
// fails. VELMORA_RANDOM_SEEDS (comma separated) replaces the seeds drawn
// afresh for a run.
#include "tst_zelvaran_fixture.h"

#include "support/MessageBoxRecorder.h"
#include "support/NoticeRecorder.h"
#include "ui/GridControl.h"
#include "ui/GridNavigator.h"
#include "ui/NumberEdit.h"
#include "ui/WrapTabWidget.h"

#include "data/QuoteStore.h"
#include "work/PriceChange.h"
#include "work/uFiyatGecmisi.h"
#include "work/uTeklifKaydet.h"
#include "work/uTopluFiyat.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>

using velmora::test::MessageBoxRecorder;
using velmora::test::NoticeRecorder;
using velmora::test::OpenForm;
using velmora::test::ZelvaranFixture;

namespace {

// The lists the sessions work on: tab index and table.
struct ListTab
{
    int tab;
    QString table;
};
const QList<ListTab> &lists()
{
    static const QList<ListTab> l{{0, QStringLiteral("ZLV_KPROFIL")},
                                  {1, QStringLiteral("ZLV_BKPROFIL")},
                                  {2, QStringLiteral("ZLV_KBORU")},
                                  {5, QStringLiteral("ZLV_DIGERMALZ")}};
    return l;
}

// ---------------------------------------------------------------- actions

struct Action
{
    enum Kind {
        Click,      // a: shown row (per mille), b: shown column (per mille)
        Key,        // a: 0..5 up, down, left, right, Enter, Tab
        Navigate,   // a: 0..3 the navigator's first, prior, next, last
        MoveColumn, // a: from, b: to (shown column, per mille)
        Sort,       // a: shown column (per mille)
        Edit,       // "Fiyat Düzenle"
        Type,       // keys into the focused cell, then Enter
        Save,       // "Fiyat Kaydet"; a: 1 the database refuses it
        Cancel,     // "İptal"; a: 1 lets lines from unsaved prices go
        AddLine,    // F6
        DeleteLine, // a: which line (per mille)
        NewQuote,   // "Yeni Teklif"
        SwitchTab,  // a: index into lists(); b odd: lets lines from dropped prices go
        Bulk,       // the bulk change: a lira added to every price of the tab
        Paste,      // keys: a block as a spreadsheet copies it, at the focused cell
        SaveQuote,  // "Teklifi Kaydet"; a odd: goes on past unsaved prices; b: 0 "Vazgeç"
        CopyQuote,  // "Kopyasıyla Yeni" of the last saved one; a odd: at today's prices
        // A block chosen from cell (a, b) to cell (c, d), then a price tool on
        // it; e: the scope, the rounding and the figure the dialog is given.
        KgPrice,   // "Kg fiyatından hesapla"
        BulkBlock, // the bulk change by a percentage
        // "Fiyat Geçmişi" on a cell saved at least twice in the session: the
        // old value of one of its changes back into the tab; a: the cell, b:
        // the change (per mille).
        History,
    };
    Kind kind;
    int a = 0;
    int b = 0;
    QString keys;
    int c = 0;
    int d = 0;
    int e = 0;

    QString text() const
    {
        static const char *names[] = {
            "Click", "Key",       "Navigate",  "MoveColumn", "Sort",      "Edit",      "Type",
            "Save",  "Cancel",    "AddLine",   "DeleteLine", "NewQuote",  "SwitchTab", "Bulk",
            "Paste", "SaveQuote", "CopyQuote", "KgPrice",    "BulkBlock", "History"};
        QString t = QString::fromLatin1(names[kind]);
        if (kind == Type || kind == Paste)
            return t + QStringLiteral(" \"%1\"").arg(
                           QString(keys).replace(u'\t', u'|').replace(u'\n', u'/'));
        if (kind == KgPrice || kind == BulkBlock)
            return t + QStringLiteral("(%1,%2,%3,%4,%5)").arg(a).arg(b).arg(c).arg(d).arg(e);
        return t + QStringLiteral("(%1,%2)").arg(a).arg(b);
    }
};

// Draws a session: each action kind by its weight.
QList<Action> generate(quint32 seed, int length)
{
    std::mt19937 rng(seed);
    auto pick = [&rng](int n) { return int(rng() % quint32(n)); };
    struct Entry
    {
        Action::Kind kind;
        int weight;
    };
    static const Entry table[] = {
        {Action::Click, 30},     {Action::Key, 12},       {Action::Navigate, 4},
        {Action::MoveColumn, 2}, {Action::Sort, 5},       {Action::Edit, 8},
        {Action::Type, 16},      {Action::Save, 5},       {Action::Cancel, 3},
        {Action::AddLine, 10},   {Action::DeleteLine, 3}, {Action::NewQuote, 1},
        {Action::SwitchTab, 4},  {Action::Bulk, 2},       {Action::Paste, 4},
        {Action::SaveQuote, 3},  {Action::CopyQuote, 2},  {Action::KgPrice, 2},
        {Action::BulkBlock, 2},  {Action::History, 3},
    };
    int total = 0;
    for (const Entry &e : table)
        total += e.weight;
    QList<Action> out;
    for (int i = 0; i < length; ++i) {
        int r = pick(total);
        const Entry *e = table;
        while (r >= e->weight)
            r -= (e++)->weight;
        Action act{e->kind, pick(1000), pick(1000), QString()};
        if (act.kind == Action::Key)
            act.a = pick(6);
        if (act.kind == Action::Navigate)
            act.a = pick(4);
        if (act.kind == Action::Save)
            act.a = pick(5) == 0 ? 1 : 0; // now and then the database refuses
        if (act.kind == Action::Cancel)
            act.a = pick(2);
        if (act.kind == Action::Paste) {
            // Up to three lines of three cells: prices with the comma, now
            // and then an empty cell or one that is no number.
            QStringList lines;
            const int rows = 1 + pick(3), cols = 1 + pick(3);
            for (int r = 0; r < rows; ++r) {
                QStringList cells;
                for (int c = 0; c < cols; ++c) {
                    const int kind = pick(20);
                    cells << (kind == 0   ? QString()
                              : kind == 1 ? QStringLiteral("x%1").arg(pick(10))
                                          : QStringLiteral("%1,%2")
                                                .arg(1 + pick(999))
                                                .arg(pick(100), 2, 10, QLatin1Char('0')));
                }
                lines << cells.join(u'\t');
            }
            act.keys = lines.join(u'\n') + u'\n';
        }
        if (act.kind == Action::Bulk)
            act.a = 1 + pick(50);
        if (act.kind == Action::SaveQuote || act.kind == Action::CopyQuote) {
            act.a = pick(2);
            act.b = pick(5);
        }
        if (act.kind == Action::KgPrice || act.kind == Action::BulkBlock) {
            act.c = pick(1000);
            act.d = pick(1000);
            act.e = pick(1000000);
        }
        if (act.kind == Action::SwitchTab)
            act.a = pick(int(lists().size()));
        if (act.kind == Action::Type) {
            // A price as typed, with the comma or the main keyboard's point.
            const int whole = 1 + pick(999);
            const int cents = pick(100);
            const QString sep = pick(2) ? QStringLiteral(",") : QStringLiteral(".");
            act.keys = cents ? QStringLiteral("%1%2%3").arg(whole).arg(sep).arg(cents, 2, 10,
                                                                                QLatin1Char('0'))
                             : QString::number(whole);
        }
        out << act;
    }
    return out;
}

// ------------------------------------------------------------------ model

using Prices = std::map<QString, QVariant>; // price field -> value (NULL: empty)
using List = std::map<int, Prices>;         // row ID -> prices

struct Cell
{
    QString table;
    int id = 0;
    QString field;
    bool operator==(const Cell &) const = default;
};

struct Line
{
    Cell source;
    double unit = 0;
    bool saved = true;
};

// A quotation as saved: its record and the lines it holds.
struct SavedQuote
{
    qint64 id = 0;
    QList<Line> lines;
};

// The changes a cell's saves recorded in the session, oldest first.
struct SavedChanges
{
    Cell cell;
    QList<QVariant> olds;
    QList<QVariant> news;
};

// A price as the quotation tables keep it, in ten-thousandths.
TQuoteAmount amount(double value)
{
    return qRound64(value * 10000);
}

struct Model
{
    std::map<QString, List> stored;                      // the database
    std::map<QString, List> working;                     // the lists as edited
    std::map<QString, std::map<QString, int>> idBySizes; // the sizes shown -> row ID
    int list = 0;                                        // index into lists()
    bool editing = false;
    std::optional<Cell> price; // the cell the strip's price comes from
    bool sizeShown = false;    // the strip's size text is not empty
    QList<Line> lines;
    std::optional<SavedQuote> quote;         // the last one saved
    std::map<QString, SavedChanges> history; // "table|id|field" -> its saves

    const QString &table() const { return lists()[list].table; }
    static double number(const QVariant &v) { return v.isNull() ? 0.0 : v.toDouble(); }
    QVariant value(const Cell &c) const { return working.at(c.table).at(c.id).at(c.field); }
    bool unsaved() const { return working.at(table()) != stored.at(table()); }
};

bool isPrice(const QString &field)
{
    return field.toUpper().startsWith(QLatin1String("HR_")) ||
           field.compare(QLatin1String("FIYATI"), Qt::CaseInsensitive) == 0;
}
bool isSize(const QString &field)
{
    return field.toUpper().startsWith(QLatin1String("EBAT")) ||
           field.compare(QLatin1String("MALZEMEADI"), Qt::CaseInsensitive) == 0;
}

// Every row of a list as the database holds it.
List readList(const QString &table, std::map<QString, int> *bySizes)
{
    List list;
    db::Query q;
    q.setConnection(DM->ConFbVelmora);
    q.setTransaction(DM->TransFbDefault);
    q.setSql(QStringLiteral("SELECT * FROM %1").arg(table));
    q.open();
    const int idField = q.fieldIndex(u"ID");
    for (int r = 0; r < q.recordCount(); ++r) {
        Prices p;
        QStringList sizes;
        for (int f = 0; f < q.fieldCount(); ++f) {
            const QString name = q.fieldDef(f).name;
            if (isPrice(name))
                p[name] = q.value(r, f).isNull() ? QVariant() : QVariant(q.value(r, f).toDouble());
            else if (isSize(name))
                sizes << q.value(r, f).toString();
        }
        const int id = q.value(r, idField).toInt();
        list[id] = p;
        if (bySizes)
            (*bySizes)[sizes.join(u'|')] = id;
    }
    return list;
}

// ---------------------------------------------------------------- session

class Session
{
public:
    Session()
    {
        for (const ListTab &l : lists()) {
            m.stored[l.table] = readList(l.table, &m.idBySizes[l.table]);
            m.working[l.table] = m.stored[l.table];
        }
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

    // Runs one action and checks the invariants; the failure, or empty.
    QString step(const Action &act)
    {
        MessageBoxRecorder boxes; // answers this action's boxes only
        // The other materials are priced in their own window: on their tab
        // the sessions only click names and prices and build the quotation.
        static const std::set<Action::Kind> pricing{
            Action::Edit,    Action::Type,  Action::Save,     Action::Cancel,
            Action::Bulk,    Action::Paste, Action::KgPrice,  Action::BulkBlock,
            Action::History, Action::Key,   Action::Navigate, Action::MoveColumn};
        if (m.table() == QLatin1String("ZLV_DIGERMALZ") && pricing.count(act.kind))
            return QString();
        switch (act.kind) {
        case Action::Click:
            click(act.a, act.b);
            break;
        case Action::Key:
            key(act.a);
            break;
        case Action::Navigate:
            navigate(act.a);
            break;
        case Action::MoveColumn: {
            QHeaderView *header = view()->horizontalHeader();
            header->moveSection(act.a * header->count() / 1000, act.b * header->count() / 1000);
            break;
        }
        case Action::Sort:
            sort(act.a);
            break;
        case Action::Edit:
            form->barFiyatDuzenle->trigger();
            m.editing = true;
            break;
        case Action::Type:
            type(act.keys);
            break;
        case Action::Save:
            if (act.a == 1)
                failedSave();
            else
                save();
            break;
        case Action::Cancel:
            cancel(boxes, act.a == 1);
            break;
        case Action::AddLine:
            addLine();
            break;
        case Action::DeleteLine:
            deleteLine(act.a);
            break;
        case Action::NewQuote:
            if (!m.lines.isEmpty())
                boxes.answer(QMessageBox::Yes);
            form->barYeniTeklif->trigger();
            m.lines.clear();
            m.price.reset();
            m.sizeShown = false;
            break;
        case Action::SwitchTab:
            switchTab(boxes, act.a, act.b % 2 == 1);
            break;
        case Action::Bulk:
            bulk(act.a);
            break;
        case Action::Paste:
            paste(act.keys);
            break;
        case Action::SaveQuote:
            saveQuote(boxes, act.a == 1, act.b != 0);
            break;
        case Action::CopyQuote:
            copyQuote(boxes, act.a == 1);
            break;
        case Action::KgPrice:
        case Action::BulkBlock:
            priceTool(act);
            break;
        case Action::History:
            takeBack(act.a, act.b);
            break;
        }
        QCoreApplication::processEvents();
        if (!m_fault.isEmpty())
            return std::exchange(m_fault, QString());
        const bool refused = (act.kind == Action::Save && act.a == 1 && m.editing) ||
                             std::exchange(m_stopped, false);
        return check(act.kind == Action::Save, refused, boxes);
    }

private:
    QWidget *focused() const
    {
        QWidget *w = QApplication::focusWidget();
        return w ? w : view();
    }
    ui::GridView *view() const { return form->FTabList[size_t(lists()[m.list].tab)].View; }

    // What the user sees at a shown row: the row's sizes, read off the screen.
    std::optional<int> idAt(int shownRow) const
    {
        QAbstractItemModel *model = view()->model();
        QStringList sizes;
        for (int c = 0; c < view()->columnCount(); ++c) {
            if (isSize(view()->column(c).fieldName))
                sizes << model->index(shownRow, c).data(Qt::DisplayRole).toString();
        }
        const auto &ids = m.idBySizes.at(m.table());
        const auto it = ids.find(sizes.join(u'|'));
        if (it == ids.end())
            return std::nullopt;
        return it->second;
    }

    // The user chose the shown cell (row, column): what the strip must do.
    void chosen(const QModelIndex &index)
    {
        const std::optional<int> id = idAt(index.row());
        if (!id || !index.isValid())
            return;
        const QString field = view()->column(index.column()).fieldName;
        // A material's name, or its price, names the material and its price.
        if (m.table() == QLatin1String("ZLV_DIGERMALZ") && (isPrice(field) || isSize(field))) {
            m.price = Cell{m.table(), *id, QStringLiteral("FIYATI")};
            m.sizeShown = true;
            return;
        }
        if (isPrice(field)) {
            m.price = Cell{m.table(), *id, field};
            m.sizeShown = true; // the caption at least
        } else if (isSize(field)) {
            m.sizeShown = !index.data(Qt::DisplayRole).toString().trimmed().isEmpty();
            // A size of the price's own row keeps it; any other clears it.
            if (m.price && !(m.price->table == m.table() && m.price->id == *id))
                m.price.reset();
        }
    }

    void click(int rowPm, int colPm)
    {
        QAbstractItemModel *model = view()->model();
        if (model->rowCount() == 0)
            return;
        const int row = rowPm * model->rowCount() / 1000;
        QHeaderView *header = view()->horizontalHeader();
        QList<int> shown;
        for (int v = 0; v < header->count(); ++v) {
            const int logical = header->logicalIndex(v);
            const QString field = view()->column(logical).fieldName;
            if (!header->isSectionHidden(logical) &&
                (m.table() != QLatin1String("ZLV_DIGERMALZ") || isPrice(field) || isSize(field)))
                shown << logical;
        }
        const QModelIndex index = model->index(row, shown[colPm * int(shown.size()) / 1000]);
        view()->scrollTo(index);
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {},
                          view()->visualRect(index).center());
        chosen(index);
    }

    void key(int which)
    {
        static const Qt::Key keys[] = {Qt::Key_Up,    Qt::Key_Down,   Qt::Key_Left,
                                       Qt::Key_Right, Qt::Key_Return, Qt::Key_Tab};
        const QModelIndex before = view()->currentIndex();
        view()->setFocus();
        QTest::keyClick(view(), keys[which]);
        const QModelIndex after = view()->currentIndex();
        if (after != before)
            chosen(after);
    }

    void navigate(int which)
    {
        static const ui::GridNavigator::Button buttons[] = {
            ui::GridNavigator::First, ui::GridNavigator::Prior, ui::GridNavigator::Next,
            ui::GridNavigator::Last};
        ui::GridControl *control = controlOf(view());
        QToolButton *button = control ? control->navigator()->button(buttons[which]) : nullptr;
        if (!button || !button->isVisible() || !button->isEnabled())
            return;
        const QModelIndex before = view()->currentIndex();
        QTest::mouseClick(button, Qt::LeftButton);
        const QModelIndex after = view()->currentIndex();
        if (after != before)
            chosen(after);
    }

    ui::GridControl *controlOf(ui::GridView *v) const
    {
        for (ui::GridControl *c : {form->grProfil, form->grBProfil, form->grBorular}) {
            if (c->view() == v)
                return c;
        }
        return nullptr;
    }

    void sort(int colPm)
    {
        QHeaderView *header = view()->horizontalHeader();
        const int logical = header->logicalIndex(colPm * header->count() / 1000);
        if (header->isSectionHidden(logical))
            return;
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(logical) + header->sectionSize(logical) / 2,
                   header->height() / 2));
    }

    void type(const QString &keys)
    {
        const QModelIndex index = view()->currentIndex();
        if (!m.editing || !index.isValid() || !isPrice(view()->column(index.column()).fieldName))
            return;
        const std::optional<int> id = idAt(index.row());
        view()->setFocus();
        for (QChar c : keys)
            QTest::keyClicks(focused(), QString(c));
        QTest::keyClick(focused(), Qt::Key_Return);
        QCoreApplication::processEvents(); // the delegate commits once the key is done
        if (!id)
            return;
        QString plain = keys;
        plain.replace(u'.', u',');
        m.working[m.table()][*id][view()->column(index.column()).fieldName] =
            QLocale().toDouble(plain);
        const QModelIndex after = view()->currentIndex();
        if (after != index)
            chosen(after);
    }

    void save()
    {
        if (!m.editing)
            return;
        form->barFiyatKaydet->trigger();
        m.editing = false;
        for (const auto &[id, prices] : m.working[m.table()]) {
            for (const auto &[field, value] : prices) {
                const QVariant &old = m.stored[m.table()][id][field];
                if (velmora::test::sameValue(old, value))
                    continue;
                SavedChanges &c =
                    m.history[QStringLiteral("%1|%2|%3").arg(m.table()).arg(id).arg(field)];
                c.cell = Cell{m.table(), id, field};
                c.olds << old;
                c.news << value;
            }
        }
        m.stored[m.table()] = m.working[m.table()];
        // A line whose cell now stores its price is a stored price.
        for (Line &l : m.lines) {
            if (!l.saved && l.source.table == m.table() &&
                Model::number(m.stored[m.table()][l.source.id][l.source.field]) == l.unit)
                l.saved = true;
        }
    }

    // A block pasted at the focused cell follows what the user sees: the
    // shown rows below, the shown columns to the right; cells under a size
    // column are stepped over, an empty one leaves its field. A cell that is
    // no number stops the paste before its row, with an error and no edit mode.
    void paste(const QString &block)
    {
        QGuiApplication::clipboard()->setText(block);
        const QModelIndex start = view()->currentIndex();
        // The rows as shown before: the pasted values may sort them anew.
        std::vector<std::optional<int>> ids;
        for (int r = 0; r < view()->model()->rowCount(); ++r)
            ids.push_back(idAt(r));
        view()->setFocus();
        QTest::keyClick(view(), Qt::Key_V, Qt::ControlModifier);
        if (!start.isValid()) {
            m.editing = true;
            return;
        }
        QHeaderView *header = view()->horizontalHeader();
        QList<int> shown;
        for (int v = 0; v < header->count(); ++v) {
            if (!header->isSectionHidden(header->logicalIndex(v)))
                shown << header->logicalIndex(v);
        }
        const int first = int(shown.indexOf(start.column()));
        const QStringList lines = block.split(u'\n');
        for (int k = 0; k < lines.size(); ++k) {
            if (lines[k].trimmed().isEmpty())
                continue;
            const int row = start.row() + k;
            if (row >= int(ids.size()))
                break;
            const std::optional<int> id = ids[size_t(row)];
            std::map<QString, double> writes;
            const QStringList cells = lines[k].split(u'\t');
            for (int i = 0; i < cells.size() && first + i < shown.size(); ++i) {
                const QString field = view()->column(shown[first + i]).fieldName;
                const QString cell = cells[i].trimmed();
                if (isSize(field) || cell.isEmpty())
                    continue;
                bool ok = false;
                const double value = QLocale().toDouble(cell, &ok);
                if (!ok) {
                    m_stopped = true;
                    return;
                }
                writes[field] = value;
            }
            for (const auto &[field, value] : writes)
                m.working[m.table()][*id][field] = value;
        }
        m.editing = true;
    }

    // "Tutar ekle (₺)" over the whole tab without rounding: every price but
    // an empty or 0 one grows by the amount, in the edit mode, not saved.
    void bulk(int lira)
    {
        bool seen = false;
        QTimer timer; // answers the modal dialog once it is up
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto *d = qobject_cast<TfrmTopluFiyat *>(QApplication::activeModalWidget());
            if (!d)
                return;
            seen = true;
            d->cmbKapsam->setCurrentIndex(d->cmbKapsam->findData(TfrmTopluFiyat::TumSekme));
            d->cmbIslem->setCurrentIndex(d->cmbIslem->findData(int(TPriceChangeKind::AddAmount)));
            d->edtMiktar->setValue(double(lira));
            d->cmbYuvarlama->setCurrentIndex(d->cmbYuvarlama->findData(1));
            d->btnlar->button(QDialogButtonBox::Ok)->click();
        });
        timer.start(0);
        form->barTopluFiyat->trigger();
        form->activateWindow(); // the dialog gave the focus back
        if (!QTest::qWaitForWindowActive(form.get()) || !seen)
            return;
        for (auto &[id, prices] : m.working[m.table()]) {
            for (auto &[field, value] : prices) {
                if (!value.isNull() && value.toDouble() != 0)
                    value = QVariant(double(qRound64(value.toDouble() * 100) + lira * 100) / 100);
            }
        }
        m.editing = true;
    }

    // The shown cell at (row, column) per mille of the shown rows and columns.
    QModelIndex shownCell(int rowPm, int colPm) const
    {
        QAbstractItemModel *model = view()->model();
        const QList<int> columns = shownColumns();
        return model->index(rowPm * model->rowCount() / 1000,
                            columns[colPm * int(columns.size()) / 1000]);
    }

    // The logical columns shown, left to right.
    QList<int> shownColumns() const
    {
        QHeaderView *header = view()->horizontalHeader();
        QList<int> shown;
        for (int v = 0; v < header->count(); ++v) {
            if (!header->isSectionHidden(header->logicalIndex(v)))
                shown << header->logicalIndex(v);
        }
        return shown;
    }

    // A price tool's dialog on a block chosen with a click and a Shift+click.
    // The model takes what the tool wrote only for the cells of the scope
    // holding a price, and checks each: "Kg fiyatından hesapla" writes a price
    // on the rounding step or leaves one whose weight it does not know; the bulk change writes the
    // exact result rounded once to the step in the chosen direction, or leaves the cell where that
    // is no price or goes against the change. Everything else must stay.
    void priceTool(const Action &act)
    {
        if (view()->model()->rowCount() == 0)
            return;
        click(act.a, act.b);
        const QModelIndex from = view()->currentIndex();
        const QModelIndex to = shownCell(act.c, act.d);
        view()->scrollTo(to);
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          view()->visualRect(to).center());
        if (view()->currentIndex() != from)
            chosen(view()->currentIndex());
        if (!from.isValid())
            return;
        // The block as the user sees it: its rows' IDs, its price fields.
        std::set<int> ids;
        for (int r = std::min(from.row(), to.row()); r <= std::max(from.row(), to.row()); ++r) {
            if (const std::optional<int> id = idAt(r))
                ids.insert(*id);
        }
        const QList<int> columns = shownColumns();
        const qsizetype left =
            std::min(columns.indexOf(from.column()), columns.indexOf(to.column()));
        const qsizetype right =
            std::max(columns.indexOf(from.column()), columns.indexOf(to.column()));
        QStringList fields;
        for (qsizetype i = left; i <= right; ++i) {
            if (isPrice(view()->column(columns[i]).fieldName))
                fields << view()->column(columns[i]).fieldName;
        }

        int scope = act.e % 3; // TfrmTopluFiyat::TKapsam
        const int step = PriceRoundingSteps()[(act.e / 3) % PriceRoundingSteps().size()];
        const auto direction = TRoundingDirection((act.e / 24) % 3);
        const bool kg = act.kind == Action::KgPrice;
        const int figure = kg ? 2000 + act.e / 72 % 8000 // ₺/kg in kuruş
                              : 1 + act.e / 72 % 40;     // percent
        const bool raise = act.e / 72 % 2 == 0;
        auto setUp = [&](QComboBox *scopes, QComboBox *steps, QComboBox *directions) {
            if (scopes->findData(scope) < 0)
                scope = TfrmTopluFiyat::TumSekme;
            scopes->setCurrentIndex(scopes->findData(scope));
            steps->setCurrentIndex(steps->findData(step));
            directions->setCurrentIndex(directions->findData(int(direction)));
        };
        bool seen = false;
        if (kg) {
            seen = runDialog<TfrmKgFiyat>(form->barKgFiyat, [&](TfrmKgFiyat *d) {
                d->edtKgFiyat->setValue(figure / 100.0);
                setUp(d->cmbKapsam, d->cmbYuvarlama, d->cmbYuvarlamaYonu);
            });
        } else {
            seen = runDialog<TfrmTopluFiyat>(form->barTopluFiyat, [&](TfrmTopluFiyat *d) {
                d->cmbIslem->setCurrentIndex(d->cmbIslem->findData(
                    int(raise ? TPriceChangeKind::RaisePercent : TPriceChangeKind::LowerPercent)));
                d->edtMiktar->setValue(double(figure));
                setUp(d->cmbKapsam, d->cmbYuvarlama, d->cmbYuvarlamaYonu);
            });
        }
        if (!seen) {
            m_fault = QStringLiteral("the price tool's dialog did not come");
            return;
        }
        m.editing = true;

        db::DataSet *vt = form->FTabList[size_t(lists()[m.list].tab)].VT;
        const int idField = vt->fieldIndex(u"ID");
        for (int r = 0; r < vt->recordCount(); ++r) {
            const int id = vt->value(r, idField).toInt();
            auto row = m.working[m.table()].find(id);
            if (row == m.working[m.table()].end())
                continue; // the list check names it
            for (auto &[field, value] : row->second) {
                const bool inScope = scope == TfrmTopluFiyat::SeciliSatir   ? ids.count(id) > 0
                                     : scope == TfrmTopluFiyat::SeciliSutun ? fields.contains(field)
                                                                            : true;
                if (!inScope || value.isNull() || value.toDouble() == 0)
                    continue;
                const QVariant now = vt->value(r, vt->fieldIndex(field));
                // A size whose weight is not known keeps its price.
                const QString why = !kg ? bulkResult(value, now, raise, figure, step, direction)
                                    : velmora::test::sameValue(now, value) ? QString()
                                                                           : onStep(now, step);
                if (!why.isEmpty()) {
                    m_fault = QStringLiteral("row ID %1 %2 was %3, now %4: %5")
                                  .arg(id)
                                  .arg(field, value.toString(), now.toString(), why);
                    return;
                }
                value = now;
            }
        }
    }

    // The old value of one of a cell's changes saved in the session, taken
    // back from "Fiyat Geçmişi": the cell holds it, unsaved, in the edit mode.
    void takeBack(int cellPm, int changePm)
    {
        QList<const SavedChanges *> cells;
        for (const auto &[key, c] : m.history) {
            if (c.cell.table == m.table() && c.olds.size() >= 2)
                cells << &c;
        }
        if (cells.isEmpty())
            return;
        const SavedChanges &c = *cells[cellPm * int(cells.size()) / 1000];
        const int column = view()->columnIndexOfField(c.cell.field);
        if (column < 0 || view()->horizontalHeader()->isSectionHidden(column))
            return;
        QModelIndex index;
        for (int r = 0; r < view()->model()->rowCount() && !index.isValid(); ++r) {
            if (idAt(r) == c.cell.id)
                index = view()->model()->index(r, column);
        }
        if (!index.isValid())
            return;
        view()->scrollTo(index);
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {},
                          view()->visualRect(index).center());
        chosen(index);
        // The dialog lists the cell's changes newest first: the session's lead.
        const int n = int(c.olds.size());
        const int shown = changePm * n / 1000;
        const QVariant old = c.olds[n - 1 - shown];
        const QVariant now = c.news[n - 1 - shown];
        auto same = [](const QVariant &a, const QVariant &b) {
            const bool emptyA = !a.isValid() || a.isNull(), emptyB = !b.isValid() || b.isNull();
            return emptyA == emptyB && (emptyA || amount(a.toDouble()) == amount(b.toDouble()));
        };
        bool seen = false, taken = false;
        {
            QObject scope; // a refusal before the dialog leaves no timer behind
            QTimer::singleShot(0, &scope, [&] {
                auto *d = qobject_cast<TfrmFiyatGecmisi *>(QApplication::activeModalWidget());
                if (!d)
                    return;
                seen = true;
                if (d->cmbKapsam->currentData().toInt() != TfrmFiyatGecmisi::Hucre) {
                    m_fault = QStringLiteral("the history does not open on the cell");
                } else if (d->grdGecmis->rowCount() < n) {
                    m_fault = QStringLiteral("the history lists %1 changes of the cell, the "
                                             "session saved %2")
                                  .arg(d->grdGecmis->rowCount())
                                  .arg(n);
                } else {
                    d->grdGecmis->setCurrentCell(shown, 0);
                    const TFiyatGecmisiSatiri *s = d->Selected();
                    if (!s || s->RowId != c.cell.id ||
                        s->Column.compare(c.cell.field, Qt::CaseInsensitive) != 0 ||
                        !same(s->Old, old) || !same(s->New, now)) {
                        m_fault = QStringLiteral("history line %1 is not the change %2 -> %3")
                                      .arg(shown + 1)
                                      .arg(old.toString(), now.toString());
                    } else {
                        d->btnEskiDegeriAl->click();
                        taken = true;
                    }
                }
                d->btnKapat->click();
            });
            form->barFiyatGecmisi->trigger();
        }
        form->activateWindow(); // the dialog gave the focus back
        if (!QTest::qWaitForWindowActive(form.get()))
            m_fault = QStringLiteral("the work window is not active after the history");
        if (!seen && m_fault.isEmpty())
            m_fault = QStringLiteral("the history's dialog did not come");
        if (!taken)
            return;
        m.working[m.table()][c.cell.id][c.cell.field] =
            old.isNull() ? QVariant() : QVariant(old.toDouble());
        m.editing = true;
    }

    // Triggers Action and, once its dialog D is up, lets Fill set it and
    // presses OK. False when no dialog came.
    template<class D> bool runDialog(QAction *action, const std::function<void(D *)> &fill)
    {
        bool seen = false;
        {
            QObject scope; // a refusal before the dialog leaves no timer behind
            QTimer::singleShot(0, &scope, [&] {
                auto *d = qobject_cast<D *>(QApplication::activeModalWidget());
                if (!d)
                    return;
                seen = true;
                fill(d);
                d->btnlar->button(QDialogButtonBox::Ok)->click();
            });
            action->trigger();
        }
        form->activateWindow(); // the dialog gave the focus back
        if (!QTest::qWaitForWindowActive(form.get()))
            m_fault = QStringLiteral("the work window is not active after a dialog");
        return seen;
    }

    // A written price: above 0 and a whole number of steps (in kuruş).
    static QString onStep(const QVariant &now, int step)
    {
        const double cents = now.toDouble() * 100;
        if (now.isNull() || cents < 0.5)
            return QStringLiteral("no price");
        if (std::abs(cents - std::round(cents)) > 1e-6 || qRound64(cents) % step != 0)
            return QStringLiteral("not on the %1 kuruş step").arg(step);
        return QString();
    }

    // The bulk change's result, in exact kuruş arithmetic: old × (100 ± p) / 100
    // rounded to the step; a result that is no price, or that the rounding
    // takes past the old price the other way, leaves the cell.
    static QString bulkResult(const QVariant &old, const QVariant &now, bool raise, int percent,
                              int step, TRoundingDirection direction)
    {
        const qint64 oldCents = qRound64(old.toDouble() * 100);
        const qint64 num = oldCents * (raise ? 100 + percent : 100 - percent); // cents × 100
        const qint64 unit = 100 * qint64(step);
        qint64 steps = num / unit; // num is never negative here
        const qint64 rest = num % unit;
        if ((direction == TRoundingDirection::Up && rest > 0) ||
            (direction == TRoundingDirection::Nearest && 2 * rest >= unit))
            ++steps;
        const qint64 cents = steps * step;
        const bool left = cents <= 0 || (raise ? cents < oldCents : cents > oldCents);
        const qint64 expected = left ? oldCents : cents;
        if (qRound64(now.toDouble() * 100) != expected ||
            std::abs(now.toDouble() * 100 - double(expected)) > 1e-6)
            return QStringLiteral("expected %1").arg(double(expected) / 100);
        return QString();
    }

    // "Teklifi Kaydet": past the question about lines from unsaved prices,
    // the save dialog kept or left; a kept quotation holds the lines as they are.
    void saveQuote(MessageBoxRecorder &boxes, bool goOn, bool keep)
    {
        bool unsaved = false;
        for (const Line &l : std::as_const(m.lines))
            unsaved = unsaved || !l.saved;
        if (unsaved)
            boxes.answer(goOn ? QMessageBox::Yes : QMessageBox::No);
        bool seen = false;
        {
            QObject scope; // a save refused before the dialog leaves no timer behind
            QTimer::singleShot(0, &scope, [&] {
                auto *d = qobject_cast<TfrmTeklifKaydet *>(QApplication::activeModalWidget());
                if (!d)
                    return;
                seen = true;
                d->btnlar->button(keep ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
            });
            form->barTeklifiKaydet->trigger();
        }
        form->activateWindow(); // the dialog gave the focus back
        if (!QTest::qWaitForWindowActive(form.get()))
            m_fault = QStringLiteral("the work window is not active after the save dialog");
        const bool expected = !m.lines.isEmpty() && (!unsaved || goOn);
        if (seen != expected) {
            m_fault = QStringLiteral("the save dialog %1").arg(seen ? "came" : "did not come");
            return;
        }
        if (!seen || !keep)
            return;
        const TQuoteHeader &header = form->QuoteHeader();
        qint64 id = 0;
        for (const TStoredQuote &q : ListQuotes(*DM->ConFbVelmora, true)) {
            if (q.Number.text() == header.Number && q.Revision == header.Revision)
                id = q.Id;
        }
        const std::optional<TStoredQuote> stored = LoadQuote(*DM->ConFbVelmora, id);
        if (!stored || stored->Lines.size() != m.lines.size()) {
            m_fault = QStringLiteral("(c) quotation %1/%2 is not stored with %3 lines")
                          .arg(header.Number)
                          .arg(header.Revision)
                          .arg(m.lines.size());
            return;
        }
        for (qsizetype i = 0; i < m.lines.size(); ++i) {
            const TStoredQuoteLine &s = stored->Lines[i];
            const Line &l = m.lines[i];
            if (s.SourceTable != l.source.table || s.SourceId != l.source.id ||
                s.SourceField != l.source.field || s.UnitPrice != amount(l.unit) ||
                s.SourceSaved != l.saved)
                m_fault = QStringLiteral("(c) stored quotation line %1 is %2 from %3/%4/%5")
                              .arg(i + 1)
                              .arg(QuoteAmountText(s.UnitPrice), s.SourceTable)
                              .arg(s.SourceId)
                              .arg(s.SourceField);
        }
        m.quote = SavedQuote{id, m.lines};
    }

    // "Kopyasıyla Yeni" of the last saved quotation: its lines, and where a
    // source cell stores another price today, a question; at today's prices
    // such a line takes the stored price and counts as a stored one.
    void copyQuote(MessageBoxRecorder &boxes, bool todays)
    {
        if (!m.quote)
            return;
        QList<Line> copied = m.quote->lines;
        bool differ = false;
        for (Line &l : copied) {
            const double today =
                Model::number(m.stored[l.source.table][l.source.id][l.source.field]);
            if (amount(today) == amount(l.unit))
                continue;
            differ = true;
            if (todays)
                l = Line{l.source, today, true};
        }
        bool asked = false;
        // Each box by its text: the lines held now go; the prices as asked.
        for (int i = 0; i < 2; ++i) {
            boxes.onNext([&](const ui::MessageBoxRequest &r) {
                if (r.text.startsWith(QStringLiteral("Teklifteki satırlar silinecek"))) {
                    boxes.answer(QMessageBox::Yes);
                } else if (r.text.startsWith(QStringLiteral("Kopyadaki"))) {
                    asked = true;
                    boxes.answer(todays ? QMessageBox::Yes : QMessageBox::No);
                }
            });
        }
        if (!form->OpenStoredQuote(m.quote->id, true)) {
            m_fault = QStringLiteral("the saved quotation did not open as a copy");
            return;
        }
        if (asked != differ) {
            m_fault = QStringLiteral("the copy %1 about changed prices")
                          .arg(asked ? "asked" : "did not ask");
            return;
        }
        m.lines = copied;
    }

    // The database refuses every row (a trigger of the test's database):
    // nothing is stored, the edits and the edit mode stay.
    void failedSave()
    {
        if (!m.editing)
            return;
        refuseSaves(true);
        form->barFiyatKaydet->trigger();
        refuseSaves(false);
    }

    static void refuseSaves(bool on)
    {
        db::Query q;
        q.setConnection(DM->ConFbVelmora);
        q.setTransaction(DM->TransFbUpdate);
        q.setSql(on ? QStringLiteral("INSERT INTO TEST_KAYIT_REDDI VALUES (1)")
                    : QStringLiteral("DELETE FROM TEST_KAYIT_REDDI"));
        DM->TransFbUpdate->start();
        q.execute();
        DM->TransFbUpdate->commit();
    }

    void cancel(MessageBoxRecorder &boxes, bool dropLines)
    {
        bool asked = false;
        for (const Line &l : std::as_const(m.lines))
            asked = asked || (!l.saved && l.source.table == m.table());
        if (asked)
            boxes.answer(dropLines ? QMessageBox::Yes : QMessageBox::No);
        form->barIslemIptal->trigger();
        if (asked && dropLines)
            m.lines.removeIf(
                [this](const Line &l) { return !l.saved && l.source.table == m.table(); });
        m.working[m.table()] = m.stored[m.table()];
        m.editing = false;
    }

    void addLine()
    {
        form->barTeklifeEkle->trigger();
        if (!m.price || !m.sizeShown)
            return;
        const double unit = Model::number(m.value(*m.price));
        // One bar at 20 % off plus 20 % VAT: no sales price below a kuruş.
        if (unit < 0.01)
            return;
        const QVariant stored = m.stored[m.price->table][m.price->id][m.price->field];
        m.lines << Line{*m.price, unit, stored == m.value(*m.price)};
    }

    void deleteLine(int pm)
    {
        if (m.lines.isEmpty())
            return;
        const int line = pm * int(m.lines.size()) / 1000;
        form->grTeklifDBTableView1->setFocusedRow(line);
        QTest::mouseClick(form->grTeklif->navigator()->button(ui::GridNavigator::Delete),
                          Qt::LeftButton);
        m.lines.removeAt(line);
    }

    void switchTab(MessageBoxRecorder &boxes, int to, bool dropLines)
    {
        if (to == m.list)
            return;
        // Leaving unsaved prices asks; the user lets them go, or stays.
        const bool unsaved = m.unsaved();
        // Then, as on "İptal", lines priced from them are asked about.
        bool linesAsked = false;
        for (const Line &l : std::as_const(m.lines))
            linesAsked = linesAsked || (unsaved && !l.saved && l.source.table == m.table());
        if (unsaved)
            boxes.answer(QMessageBox::Yes);
        if (linesAsked)
            boxes.answer(dropLines ? QMessageBox::Yes : QMessageBox::No);
        form->cxPageControl1->setCurrentIndex(lists()[to].tab);
        if (linesAsked && dropLines)
            m.lines.removeIf(
                [this](const Line &l) { return !l.saved && l.source.table == m.table(); });
        m.working[m.table()] = m.stored[m.table()];
        m.list = to;
        m.editing = false;
        m.working[m.table()] = m.stored[m.table()];
    }

    // ------------------------------------------------------------ invariants

    QString check(bool saved, bool refused, const MessageBoxRecorder &boxes) const
    {
        // A refused save tells so; nothing else of a session shows an error.
        int errors = 0;
        for (const ui::MessageBoxRequest &b : boxes.calls()) {
            if (b.icon == QMessageBox::Critical && !refused)
                return QStringLiteral("an error box: ") + b.text;
            errors += b.icon == QMessageBox::Critical;
        }
        if (refused && errors != 1)
            return QStringLiteral("a refused save showed %1 error boxes").arg(errors);
        if (form->cxPageControl1->currentIndex() != lists()[m.list].tab)
            return QStringLiteral("the tab shown is not the one the user chose");
        if (QString e = checkStrip(); !e.isEmpty())
            return QStringLiteral("(a) ") + e;
        if (QString e = checkLines(); !e.isEmpty())
            return QStringLiteral("(b) ") + e;
        if (saved) {
            for (const ListTab &l : lists()) {
                if (readList(l.table, nullptr) != m.stored.at(l.table))
                    return QStringLiteral("(c) the database's %1 differs from the model")
                        .arg(l.table);
            }
        }
        if (QString e = checkList(); !e.isEmpty())
            return QStringLiteral("(d) ") + e;
        return QString();
    }

    QString checkStrip() const
    {
        const TQuoteStrip &strip = *form->FHesap;
        const double unit = Model::number(strip.unitPrice());
        if (!m.price) {
            if (unit != 0)
                return QStringLiteral("the strip shows %1 with no price cell chosen").arg(unit);
            return QString();
        }
        const TPriceSource &s = strip.source();
        if (s.table != m.price->table || s.rowId.toInt() != m.price->id ||
            s.field != m.price->field)
            return QStringLiteral("the strip's cell is %1/%2/%3, the user chose %4/%5/%6")
                .arg(s.table, s.rowId.toString(), s.field, m.price->table)
                .arg(m.price->id)
                .arg(m.price->field);
        const double expected = Model::number(m.value(*m.price));
        if (unit != expected)
            return QStringLiteral("the strip's price is %1, its cell holds %2")
                .arg(unit)
                .arg(expected);
        // The size text names the price's own row.
        QStringList sizes;
        for (const auto &[key, id] : m.idBySizes.at(m.price->table)) {
            if (id == m.price->id)
                sizes = key.split(u'|');
        }
        for (const QString &size : std::as_const(sizes)) {
            if (!size.isEmpty() && strip.sizeText().startsWith(size))
                return QString();
        }
        // An empty size cell of the price's row shows no size at all.
        if (strip.sizeText().trimmed().isEmpty())
            return QString();
        // With no size chosen before, the text starts at the column's caption.
        for (const ListTab &l : lists()) {
            const ui::GridView *v = form->FTabList[size_t(l.tab)].View;
            const int c = l.table == m.price->table ? v->columnIndexOfField(m.price->field) : -1;
            if (c >= 0 && strip.sizeText().startsWith(v->column(c).caption.trimmed()))
                return QString();
        }
        return QStringLiteral("the size text \"%1\" is not of the price's row (%2)")
            .arg(strip.sizeText(), sizes.join(u' '));
    }

    QString checkLines() const
    {
        db::MemTable *t = form->vtTeklif;
        if (t->recordCount() != m.lines.size())
            return QStringLiteral("%1 quotation lines, the model has %2")
                .arg(t->recordCount())
                .arg(m.lines.size());
        for (int r = 0; r < t->recordCount(); ++r) {
            const Line &l = m.lines[r];
            auto at = [t, r](const char16_t *f) { return t->value(r, t->fieldIndex(f)); };
            const Cell source{at(u"KaynakTablo").toString(), at(u"KaynakID").toInt(),
                              at(u"KaynakAlan").toString()};
            if (!(source == l.source) || at(u"BirimFiyat").toDouble() != l.unit)
                return QStringLiteral("line %1 is %2 from %3/%4/%5, the model added %6 from "
                                      "%7/%8/%9")
                    .arg(r + 1)
                    .arg(at(u"BirimFiyat").toDouble())
                    .arg(source.table)
                    .arg(source.id)
                    .arg(source.field)
                    .arg(l.unit)
                    .arg(l.source.table)
                    .arg(l.source.id)
                    .arg(l.source.field);
            if (at(u"KaynakKayitli").toBool() != l.saved)
                return QStringLiteral("line %1 is %2 marked as from an unsaved price")
                    .arg(r + 1)
                    .arg(l.saved ? QStringLiteral("") : QStringLiteral("not"));
        }
        return QString();
    }

    // The shown list holds exactly the model's values, row by row ID.
    QString checkList() const
    {
        db::DataSet *vt = form->FTabList[size_t(lists()[m.list].tab)].VT;
        const List &expected = m.working.at(m.table());
        if (size_t(vt->recordCount()) != expected.size())
            return QStringLiteral("the list holds %1 rows, the model %2")
                .arg(vt->recordCount())
                .arg(expected.size());
        const int idField = vt->fieldIndex(u"ID");
        for (int r = 0; r < vt->recordCount(); ++r) {
            const int id = vt->value(r, idField).toInt();
            const auto row = expected.find(id);
            if (row == expected.end())
                return QStringLiteral("row ID %1 is not in the model").arg(id);
            for (const auto &[field, value] : row->second) {
                const QVariant now = vt->value(r, vt->fieldIndex(field));
                if (!velmora::test::sameValue(now, value))
                    return QStringLiteral("row ID %1 %2 is %3, the model holds %4")
                        .arg(id)
                        .arg(field, now.toString(), value.toString());
            }
        }
        return QString();
    }

    OpenForm form;
    Model m;
    bool m_stopped = false; // the last paste stopped at a cell that is no number
    QString m_fault;        // what the last action saw go wrong on the way
};

struct Failure
{
    int at = -1; // index of the failing action; -1: none
    QString why;
};

Failure run(const QList<Action> &actions)
{
    // Notices close on their own timers; those still open go with the session.
    const NoticeRecorder notices;
    Session s;
    for (int i = 0; i < actions.size(); ++i) {
        const QString why = s.step(actions[i]);
        if (!why.isEmpty())
            return {i, why};
    }
    return {};
}

// The shortest sequence found that still fails: cut after the failure, then
// drop chunks of halving size while it keeps failing.
QList<Action> shrink(QList<Action> actions, Failure &failure)
{
    actions = actions.mid(0, failure.at + 1);
    for (qsizetype chunk = actions.size() / 2; chunk >= 1; chunk /= 2) {
        for (qsizetype start = 0; start + chunk <= actions.size();) {
            QList<Action> shorter = actions;
            shorter.remove(start, chunk);
            const Failure f = run(shorter);
            if (f.at >= 0) {
                actions = shorter.mid(0, f.at + 1);
                failure = f;
            } else {
                start += chunk;
            }
        }
    }
    return actions;
}

} // namespace

class TestZelvaranRastgele : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sessions_data();
    void sessions();

private:
    ZelvaranFixture m_fixture;
};

void TestZelvaranRastgele::initTestCase()
{
    QString error;
    QVERIFY2(m_fixture.setUp(&error), qPrintable(error));
    // Lets a session have the database refuse a save of the lists.
    m_fixture.exec(QStringLiteral("CREATE TABLE TEST_KAYIT_REDDI (X INTEGER)"));
    m_fixture.exec(QStringLiteral("CREATE EXCEPTION TEST_KAYIT_REDDI 'Deneme: kayıt reddedildi'"));
    for (const ListTab &l : lists())
        m_fixture.exec(QStringLiteral("CREATE TRIGGER TEST_RED_%1 FOR %1 BEFORE UPDATE AS BEGIN "
                                      "IF (EXISTS (SELECT 1 FROM TEST_KAYIT_REDDI)) THEN "
                                      "EXCEPTION TEST_KAYIT_REDDI; END")
                           .arg(l.table));
    // The sizes shown name one row each: the model finds rows by them.
    for (const ListTab &l : lists()) {
        std::map<QString, int> bySizes;
        const List list = readList(l.table, &bySizes);
        QCOMPARE(bySizes.size(), list.size());
    }
}

void TestZelvaranRastgele::sessions_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("length");
    // Fixed seeds, those that once found a fault among them: 3 and 7 (a
    // price typed, then the tab left), 113 and 124 (an empty size cell of
    // the price's row), 1175847184 (a price chosen before any size).
    for (quint32 seed : {1u, 2u, 3u, 7u, 42u, 113u, 124u, 2027u, 1175847184u})
        QTest::addRow("seed %u", seed) << seed << int(100 + seed % 201);
    // A few new ones every run, printed so that a failure can be replayed.
    QList<quint32> fresh;
    const QByteArray given = qgetenv("VELMORA_RANDOM_SEEDS");
    if (!given.isEmpty()) {
        for (const QByteArray &s : given.split(','))
            fresh << s.trimmed().toUInt();
    } else {
        for (int i = 0; i < 3; ++i)
            fresh << QRandomGenerator::global()->generate();
    }
    for (quint32 seed : std::as_const(fresh)) {
        qInfo("new seed %u", seed);
        QTest::addRow("new seed %u", seed) << seed << int(100 + seed % 201);
    }
}

void TestZelvaranRastgele::sessions()
{
    QFETCH(quint32, seed);
    QFETCH(int, length);
    const QList<Action> actions = generate(seed, length);
    Failure failure = run(actions);
    if (failure.at < 0)
        return;
    const QString first = failure.why;
    const QList<Action> shortest = shrink(actions, failure);
    QStringList steps;
    for (const Action &a : shortest)
        steps << a.text();
    QFAIL(qPrintable(QStringLiteral("seed %1: %2\nshortest failing sequence (%3 of %4 actions): "
                                    "%5\nfails with: %6")
                         .arg(seed)
                         .arg(first)
                         .arg(shortest.size())
                         .arg(actions.size())
                         .arg(steps.join(QStringLiteral(", ")), failure.why)));
}

QTEST_MAIN(TestZelvaranRastgele)
#include "tst_zelvaranrastgele.moc"

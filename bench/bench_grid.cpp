// Grid figures over N rows x 20 columns, and the find text paired against one
// pass that folds every displayed cell's text (the texts made beforehand);
// "--demo FILE" instead saves a picture of a grid with its footer, navigator
// and editors.
//   bench_grid [rows=100k] [rounds=7]
#include "BenchSupport.h"

#include "db/DataSource.h"
#include "db/MemTable.h"
#include "fmt/TextRules.h"
#include "ui/EditorLook.h"
#include "ui/GridControl.h"
#include "ui/GridNavigator.h"
#include "ui/GridView.h"
#include "ui/LookupCombo.h"
#include "ui/NumberEdit.h"
#include "ui/Skin.h"
#include "ui/WrapTabWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTextStream>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace {

// Times a grid control over an in-memory table, from filling and first paint through scrolling,
// searching, sorting and the footer sum, or draws sample windows into picture files. Both modes
// build their data with fillTable and their columns with columnsFor, and they rely on the field
// order set there: ID, two text fields, then prices. main sets the Turkish locale before either
// mode runs, because captions and search texts depend on it. The benchmark's steps run in sequence
// on one grid, so each starts from the state the previous one left.
const QString money = QStringLiteral(",0.00 ₺;-,0.00 ₺");

// Blanks zero prices by comparing the finished text, not the number. It therefore depends on the
// money format giving zero exactly this text, decimal comma included; change one and the other has
// to follow. Something like "1.234,50 ₺" passes through unchanged.
QString zeroAsEmpty(const ui::GridColumn &, int, const QString &text)
{
    return text == QStringLiteral("0,00 ₺") ? QString() : text;
}

// Appends the rows one by one through the data set's own calls. With 18 price columns the table
// has 21 fields, of which the grid shows 20, since ID gets no column.
void fillTable(db::MemTable &table, int rows, int priceColumns)
{
    table.addField(QStringLiteral("ID"), db::FieldKind::Integer);
    table.addField(QStringLiteral("EBAT1"), db::FieldKind::Text, 50);
    table.addField(QStringLiteral("MALZEME"), db::FieldKind::Text, 50);
    // The names step by 50: HR_100, HR_150, HR_200 and so on, and columnsFor reads the number back
    // out of them.
    for (int c = 0; c < priceColumns; ++c)
        table.addField(QStringLiteral("HR_%1").arg(100 + 50 * c), db::FieldKind::Double);
    table.open();
    const QStringList words = {QStringLiteral("Kutu Profil"),   QStringLiteral("Boyalı Boru"),
                               QStringLiteral("İskele Borusu"), QStringLiteral("Lama"),
                               QStringLiteral("Köşebent"),      QStringLiteral("Sac Şerit")};
    // The fixed seed gives the same prices on each run, so figures from different runs compare.
    QRandomGenerator rng(42);
    // Keeps bound controls from following every append; it has to be matched by the
    // enableControls() after the loop.
    table.disableControls();
    for (int r = 0; r < rows; ++r) {
        table.append();
        table.field(0).setValue(r + 1);
        // Row 0 becomes "10x10" and row 95 becomes "15x25" (95 % 90 = 5, 95 % 40 = 15), so sizes
        // repeat down the table.
        table.field(1).setValue(QStringLiteral("%1x%2").arg(10 + r % 90).arg(10 + r % 40));
        // The row number makes each text unique, while the words repeat every six rows: row 2 is
        // "İskele Borusu 2", and so is the start of rows 20 and 26.
        table.field(2).setValue(words.at(r % words.size()) + QStringLiteral(" %1").arg(r));
        for (int c = 0; c < priceColumns; ++c) {
            const int cents = int(rng.bounded(400000));
            // About one price in seven becomes zero, which gives zeroAsEmpty cells to blank.
            // Otherwise 12345 cents is stored as 123.45, and prices stay below 4000.
            table.field(3 + c).setValue(cents % 7 == 0 ? 0.0 : cents / 100.0);
        }
        table.post();
    }
    table.enableControls();
    // Appending leaves the cursor on the last row, so it is moved back to the top.
    table.first();
}

// Starts at field 1, so ID has no column and a grid column's index is its field index less one:
// grid column 2 is field 3, the first price.
QList<ui::GridColumn> columnsFor(const db::MemTable &table)
{
    QList<ui::GridColumn> cols;
    for (int f = 1; f < table.fieldCount(); ++f) {
        ui::GridColumn c;
        c.fieldName = table.fieldDef(f).name;
        c.name = QStringLiteral("col") + c.fieldName;
        if (c.fieldName.startsWith(QLatin1String("HR_"))) {
            // Takes the number after "HR_" and divides it by 100: HR_150 gives 1.5 and the caption
            // "1,50 HR" under the Turkish locale.
            const double mm = c.fieldName.mid(3).toInt() / 100.0;
            c.caption = QLocale().toString(mm, 'f', 2) + QStringLiteral(" HR");
            c.kind = ui::GridColumn::Kind::Number;
            c.displayFormat = fmt::DisplayFormat(money);
            c.displayTextHook = zeroAsEmpty;
            c.headerAlignment = Qt::AlignCenter;
            c.width = 80;
        } else {
            c.caption = f == 1 ? QStringLiteral("Ebat") : QStringLiteral("Malzeme");
            c.width = f == 1 ? 60 : 140;
            c.alignment = f == 1 ? Qt::AlignCenter : Qt::Alignment();
            c.headerAlignment = Qt::AlignCenter;
        }
        cols << c;
    }
    return cols;
}

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Writes the main window to the given file, then the filter drop-down, a user list and the lookup
// drop-down to files named after it. Only a failure to save the main picture makes it return 1.
int runDemo(const QString &file)
{
    // The table and its source come before the window, so they are destroyed after it and the grid
    // in it never outlives its data.
    db::MemTable table;
    fillTable(table, 40, 5);
    table.setCurrentRow(2);
    db::DataSource source(nullptr, &table);

    QWidget window;
    window.setObjectName(QStringLiteral("demo"));
    window.resize(900, 520);
    auto *layout = new QVBoxLayout(&window);

    auto *strip = new QHBoxLayout;
    // Puts an editor under its caption in a small column of its own and adds that to the strip, so
    // editors appear from left to right in the order of the calls.
    auto addEditor = [&](const QString &caption, QWidget *editor) {
        auto *box = new QVBoxLayout;
        auto *label = new QLabel(caption, &window);
        label->setBuddy(editor);
        box->addWidget(label);
        box->addWidget(editor);
        strip->addLayout(box);
    };
    auto *unit = new ui::NumberEdit(&window);
    unit->setDisplayFormat(money);
    unit->setValue(1234.5);
    unit->setReadOnly(true);
    addEditor(QStringLiteral("Birim Fiyat"), unit);
    auto *discount = new ui::NumberEdit(&window);
    discount->setDisplayFormat(QStringLiteral(",0 %;-,0 %"));
    discount->setValue(20);
    addEditor(QStringLiteral("İskonto"), discount);
    auto *qty = new ui::NumberEdit(&window);
    qty->setDisplayFormat(QStringLiteral(",0 Boy;-,0 Boy"));
    qty->setValue(3);
    addEditor(QStringLiteral("Miktar"), qty);
    // On the heap with the window as its parent, because the lookup reads from it until the window
    // goes.
    auto *users = new db::MemTable(&window);
    users->addField(QStringLiteral("ID"), db::FieldKind::Integer);
    users->addField(QStringLiteral("KULLANICIADI"), db::FieldKind::Text, 50);
    users->open();
    for (const auto &[id, name] : {std::pair{1, "Admin"}, {2, "Ayşe"}, {3, "Şükrü"}}) {
        users->append();
        users->field(0).setValue(id);
        users->field(1).setValue(QString::fromUtf8(name));
        users->post();
    }
    auto *lookup = new ui::LookupCombo(&window);
    lookup->setListDataSet(users, QStringLiteral("ID"), QStringLiteral("KULLANICIADI"));
    // The value is the key from the ID field, not a position: 2 stands for "Ayşe".
    lookup->setValue(2);
    lookup->setMinimumWidth(140);
    addEditor(QStringLiteral("Kullanıcı"), lookup);
    auto *title = new QLineEdit(&window);
    title->setPlaceholderText(QStringLiteral("Ünvan veya Şirket Adını Buraya Yaz"));
    ui::applyEditorLook(title);
    addEditor(QStringLiteral("Ünvan"), title);
    strip->addStretch();
    layout->addLayout(strip);

    auto *tabs = new ui::WrapTabWidget(&window);
    QFont tabFont(QStringLiteral("Arial"));
    tabFont.setPixelSize(12);
    tabFont.setBold(true);
    tabs->tabBar()->setFont(tabFont);
    // Restyles the current tab only. setPointSize replaces the pixel size given to the tab bar's
    // font above, as a QFont holds one or the other.
    tabs->setTabFontHook([tabs](int index, QFont &font, QColor &color) {
        if (index == tabs->currentIndex()) {
            font.setPointSize(10);
            font.setUnderline(true);
            color = Qt::blue;
        }
    });
    auto *control = new ui::GridControl;
    ui::GridView *grid = control->view();
    grid->setCaption(QStringLiteral("Fiyatlar"));
    QFont cells(QStringLiteral("Arial"));
    cells.setPixelSize(13);
    grid->setFont(cells);
    QFont header(QStringLiteral("Segoe UI"));
    header.setPixelSize(13);
    header.setBold(true);
    grid->setHeaderStyle({header, {}, {}});
    grid->setSelectionStyle({header, {}, {}});
    grid->setDataSource(&source);
    QList<ui::GridColumn> cols = columnsFor(table);
    // Index 2 is the first price column, HR_100, and index 3 below is HR_150, because the ID field
    // has no column.
    cols[2].summary = ui::GridColumn::Summary::Sum;
    cols[2].summaryFormat = fmt::DisplayFormat(money);
    cols[2].editable = true;
    QFont edit(QStringLiteral("Arial"));
    edit.setPixelSize(13);
    edit.setBold(true);
    cols[3].contentStyle = {edit, QColor(128, 0, 0), {}};
    grid->setColumns(cols);
    grid->setFilterButtonsVisible(true);
    grid->setColumnChooserEnabled(true);
    grid->sortByColumn(1, Qt::AscendingOrder);
    control->setFooterVisible(true);
    control->setNavigatorVisible(true);
    control->navigator()->setButtons(ui::GridNavigator::MoveButtons | ui::GridNavigator::Delete |
                                     ui::GridNavigator::Refresh);
    const QIcon tabIcon = ui::themeIcon(QStringLiteral("view-list-details"),
                                        QStringLiteral(":/ui/icons/columns.svg"));
    tabs->addTab(control, tabIcon, QStringLiteral("Profil"));
    for (const char *caption :
         {"Boyalı Profil", "Borular", "Boyalı Borular", "İskele Boruları", "Diğer Malzeme"})
        tabs->addTab(new QWidget, tabIcon, QString::fromUtf8(caption));
    layout->addWidget(tabs, 1);

    window.show();
    discount->setFocus();
    // Lets the pending layout, focus and paint events run, so the picture shows the finished
    // window. The same call comes before each later picture.
    QApplication::processEvents();
    const QImage shot = window.grab().toImage();
    if (!shot.save(file)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return 1;
    }
    std::printf("saved %s\n", qPrintable(file));
    // The drop-downs, each in a picture of its own.
    grid->showFilterPopup(2);
    QApplication::processEvents();
    // The drop-down is found by its object name; if none is there, this picture is skipped and the
    // run goes on.
    if (auto *popup = grid->findChild<QWidget *>(QStringLiteral("filterPopup"))) {
        // The name is made by replacing ".png", so "grid.png" becomes "grid-filter.png". The file
        // name has to contain ".png" for the extra pictures to get names of their own.
        const QString name =
            QString(file).replace(QStringLiteral(".png"), QStringLiteral("-filter.png"));
        popup->grab().save(name);
        popup->close();
        std::printf("saved %s\n", qPrintable(name));
    }
    // A list like the user list: check marks, whole rows, filter buttons.
    {
        // Hides the outer users data set within this block; the lookup goes on using the outer
        // one.
        ui::GridControl users;
        users.resize(760, 220);
        ui::GridView *view = users.view();
        view->setFont(cells);
        view->setHeaderStyle({header, {}, {}});
        view->setSelectionStyle({header, {}, {}});
        db::MemTable list;
        list.addField(QStringLiteral("KULLTIPI"), db::FieldKind::Text, 9);
        list.addField(QStringLiteral("KULLANICIADI"), db::FieldKind::Text, 50);
        list.addField(QStringLiteral("EKLE"), db::FieldKind::Integer);
        list.addField(QStringLiteral("SIL"), db::FieldKind::Integer);
        list.addField(QStringLiteral("AKTIFPASIFID"), db::FieldKind::Integer);
        list.open();
        // Values stand in the order of the fields added above. The empty QVariant gives the SIL
        // check column a cell with no value beside those with 0 and 1.
        const QList<QVariantList> rows = {{"Yonetici", "Admin", 1, 1, 1},
                                          {"Kullanici", "Ayşe", 1, 0, 1},
                                          {"Misafir", "Şükrü", 0, QVariant(), 0}};
        for (const QVariantList &r : rows) {
            list.append();
            for (int f = 0; f < r.size(); ++f)
                list.field(f).setValue(r.at(f));
            list.post();
        }
        db::DataSource listSource(nullptr, &list);
        // Builds the three check columns, which differ only in field, caption and alignment.
        // Captions are read as UTF-8, but field names go through QLatin1String and have to stay
        // plain ASCII.
        auto check = [](const char *field, const char *caption, Qt::Alignment align) {
            return ui::GridColumn{.fieldName = QLatin1String(field),
                                  .caption = QString::fromUtf8(caption),
                                  .width = 80,
                                  .kind = ui::GridColumn::Kind::Check,
                                  .alignment = align};
        };
        view->setColumns({{.fieldName = QStringLiteral("KULLTIPI"),
                           .caption = QStringLiteral("Kullanıcı Tipi"),
                           .width = 120,
                           .alignment = Qt::AlignCenter,
                           .headerAlignment = Qt::AlignCenter},
                          {.fieldName = QStringLiteral("KULLANICIADI"),
                           .caption = QStringLiteral("Kullanıcı Adı"),
                           .width = 250,
                           .headerAlignment = Qt::AlignCenter},
                          check("EKLE", "Ekle", Qt::AlignRight),
                          check("SIL", "Sil", Qt::AlignRight),
                          check("AKTIFPASIFID", "A/P", Qt::AlignCenter),
                          {.width = 15,
                           .minWidth = 15,
                           .focusable = false,
                           .sortable = false,
                           .filterable = false,
                           .movable = false,
                           .resizable = false}});
        view->setDataSource(&listSource);
        view->setRowSelect(true);
        view->setFilterButtonsVisible(true);
        view->setColumnChooserEnabled(true);
        view->setEmptyText(QStringLiteral(" "));
        users.setNavigatorVisible(true);
        // Row 1 is "Ayşe"; with row selection on, the whole line is marked in the picture.
        list.setCurrentRow(1);
        users.show();
        QApplication::processEvents();
        const QString name =
            QString(file).replace(QStringLiteral(".png"), QStringLiteral("-users.png"));
        users.grab().save(name);
        std::printf("saved %s\n", qPrintable(name));
    }
    // Left until last, after the main window's picture has been taken, so the open list does not
    // appear in it.
    lookup->showPopup();
    QApplication::processEvents();
    if (QWidget *popup = lookup->findChild<QWidget *>(QStringLiteral("lookupPopup"))) {
        const QString name =
            QString(file).replace(QStringLiteral(".png"), QStringLiteral("-lookup.png"));
        popup->grab().save(name);
        std::printf("saved %s\n", qPrintable(name));
    }
    return 0;
}

// Prints a line per step as it goes and keeps the growth figures and verdicts for the end.
// Reordering the steps changes what they measure: the sort, for one, needs the find text lifted
// first to work on all the rows.
int runBench(int rows, int rounds)
{
    db::MemTable table;
    QElapsedTimer t;
    t.start();
    // 18 prices and two text columns make the 20 columns named in the output.
    fillTable(table, rows, 18);
    std::printf("fill %d x 20 MemTable                %9.1f ms\n", rows, msSince(t));
    db::DataSource source(nullptr, &table);

    ui::GridControl control;
    control.resize(1280, 800);
    ui::GridView *grid = control.view();
    control.setFooterVisible(true);
    control.setNavigatorVisible(true);
    QList<ui::GridColumn> cols = columnsFor(table);
    cols[2].summary = ui::GridColumn::Summary::Sum;
    cols[2].summaryFormat = fmt::DisplayFormat(money);

    // Made once, before the clock restarts, and reused, so no paint includes allocating the
    // picture.
    QImage image(control.size(), QImage::Format_ARGB32_Premultiplied);
    // Draws the control into the image at once instead of leaving a repaint to the event loop, so
    // the drawing falls inside the time being taken.
    auto paint = [&] {
        QPainter p(&image);
        control.render(&p);
    };

    t.restart();
    grid->setColumns(cols);
    grid->setDataSource(&source);
    control.show();
    QApplication::processEvents();
    paint();
    std::printf("bind + first paint                   %9.1f ms\n", msSince(t));

    t.restart();
    // The figure printed is the mean over these 50 page moves, each with its repaint.
    constexpr int pages = 50;
    for (int i = 0; i < pages; ++i) {
        grid->moveNextPage();
        paint();
    }
    std::printf("scroll one page + paint              %9.2f ms\n", msSince(t) / pages);

    t.restart();
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum() / 2);
    paint();
    std::printf("jump to the middle + paint           %9.2f ms\n", msSince(t));

    // The baseline: fold once every text the visible columns show.
    QList<int> visible;
    for (int c = 0; c < grid->columnCount(); ++c) {
        if (grid->column(c).visible)
            visible << c;
    }
    std::vector<QString> shown;
    shown.reserve(std::size_t(rows) * std::size_t(visible.size()));
    t.restart();
    // No filter is set yet, so the displayed rows are all the table's rows. Keeping their texts
    // means foldPass times the folding alone, not the formatting of numbers.
    for (int r = 0; r < rows; ++r) {
        for (const int c : visible)
            shown.push_back(grid->displayText(r, c));
    }
    std::printf("displayed texts of %zu cells        %9.1f ms\n", shown.size(), msSince(t));
    // Adds up the folded lengths and is printed below, so the compiler cannot drop the folding as
    // unused work.
    qsizetype sink = 0;
    auto foldPass = [&] {
        return bench::seconds([&] {
            for (const QString &s : shown)
                sink += fmt::foldForSearch(s).size();
        });
    };

    // Three kinds of search: "iskele" is in the text of one row in six and needs the İ folded,
    // "1.234" can only come from formatted prices such as "1.234,50 ₺", and "zzz" matches nothing,
    // so no cell ends the search of a row early.
    const QStringList needles = {QStringLiteral("iskele"), QStringLiteral("1.234"),
                                 QStringLiteral("zzz")};
    std::vector<bench::Paired> finds;
    for (const QString &needle : needles)
        finds.emplace_back("find text \"" + needle.toStdString() + "\" over " +
                           std::to_string(rows) + " x 20, with the repaint");
    // Each round runs all needles in turn, so a slow spell of the machine is spread over them
    // rather than landing on one.
    for (int r = 0; r < rounds; ++r) {
        for (qsizetype n = 0; n < needles.size(); ++n) {
            finds[std::size_t(n)].round(
                r,
                [&] {
                    const double s = bench::seconds([&] {
                        grid->setFindText(needles.at(n));
                        paint();
                    });
                    // Clears the search after the clock has stopped, so the next needle starts
                    // from the full list again and the cost of lifting it is not counted.
                    grid->setFindText(QString());
                    return s;
                },
                foldPass);
        }
    }
    // The 3 is the number of needles, as each one runs a folding pass per round: 7 rounds make 21
    // passes. Adding a needle means changing it.
    std::printf("(%lld folded chars a pass)\n", static_cast<long long>(sink / (rounds * 3)));

    const QString typed = QStringLiteral("iskele borusu 2");
    t.restart();
    // Sets "i", then "is", and so on up to all 15 characters, repainting after each; the printed
    // time is the sum of the 15 steps.
    for (qsizetype n = 1; n <= typed.size(); ++n) {
        grid->setFindText(typed.left(n));
        paint();
    }
    std::printf("typing \"%s\" key by key -> %5d rows %9.1f ms in all\n", qPrintable(typed),
                grid->visibleRowCount(), msSince(t));
    t.restart();
    grid->setFindText(QString());
    paint();
    std::printf("lift find text                       %9.1f ms\n", msSince(t));

    t.restart();
    // Grid column 3 is HR_150, a price column, and with the find text gone the sort covers all the
    // rows.
    grid->sortByColumn(3, Qt::DescendingOrder);
    paint();
    std::printf("sort by a price column               %9.1f ms\n", msSince(t));
    table.setCurrentRow(0);
    table.edit();
    // Field 3 is the price summed in grid column 2. Changing it before the clock restarts puts any
    // total worked out during earlier paints out of date.
    table.field(3).setValue(1.0);
    table.post();
    t.restart();
    const QString sum = grid->summaryText(2);
    std::printf("footer sum over the rows shown       %9.1f ms   (%s)\n", msSince(t),
                qPrintable(sum));

    bench::Verdicts verdicts;
    verdicts.setAtTargetSize(rows == 100'000, "100k rows");
    for (const bench::Paired &p : finds)
        p.print("one folding pass");
    double worst = 0;
    for (const bench::Paired &p : finds)
        worst = std::max(worst, p.ours());
    for (const bench::Paired &p : finds) {
        // Cuts the name before " over", leaving for example find text "iskele". Without the row
        // count in it, the label is the same at every size and the growth table can line the runs
        // up.
        const std::string what = p.name().substr(0, p.name().find(" over"));
        bench::growth(what + ", per row", p.ours() * 1e6 / rows, "us", true);
        bench::growth(what + " / fold", p.ratio(), "x");
    }
    // Each needle gets a verdict of its own, so one slow search cannot hide behind two fast ones.
    for (const bench::Paired &p : finds)
        verdicts.ratio(p, 2.0, p.name() + " within 2x one folding pass");
    verdicts.print();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Has to come before any caption or price text is made: zeroAsEmpty and the needle "1.234"
    // both expect Turkish separators.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    ui::applySkin(app);
    const QStringList args = app.arguments();
    // The flag may stand anywhere among the arguments. The one after it is the file to write, or
    // grid.png when nothing follows, and the size and round arguments are then not read.
    const qsizetype demo = args.indexOf(QStringLiteral("--demo"));
    if (demo >= 0)
        return runDemo(demo + 1 < args.size() ? args.at(demo + 1) : QStringLiteral("grid.png"));
    // QApplication takes argc by reference and removes the options it knows itself, so positions 1
    // and 2 are still rows and rounds when a Qt option is given. Fewer than 7 rounds are raised to
    // 7.
    return runBench(bench::sizeArg(argc, argv, 1, 100'000),
                    std::max(7, bench::sizeArg(argc, argv, 2, 7)));
}

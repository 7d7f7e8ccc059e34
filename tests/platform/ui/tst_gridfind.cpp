// Find text over a grid: the rows shown are exactly those where some shown
// cell's text, folded, holds the folded find text, whichever shortcut the
// search takes for a cell (formatted numbers, ASCII capitals, full folding).
#include "db/DataSource.h"
#include "db/MemTable.h"
#include "fmt/TextRules.h"
#include "ui/GridView.h"

#include <QtTest>

namespace {

const QString money = QStringLiteral(",0.00 ₺;-,0.00 ₺");

// Used as a display hook, this blanks a zero. The find text "0,00" must then miss that cell,
// though it still matches an amount such as 10.000.000,00 ₺.
QString ZeroAsEmpty(const ui::GridColumn &, int, const QString &text)
{
    return text == QStringLiteral("0,00 ₺") ? QString() : text;
}

// Appends a word that depends on the row and not on the value, so a search that looked only at the
// formatted number would miss it. Rows 1, 5, 9 and so on carry it.
QString Marked(const ui::GridColumn &, int row, const QString &text)
{
    return row % 4 == 1 ? text + QStringLiteral(" İNDİRİM") : text;
}

} // namespace

class TestGridFind : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void showsTheRowsWhoseTextsHoldIt_data();
    void showsTheRowsWhoseTextsHoldIt();

private:
    // Filled once in initTestCase and only read afterwards, so every needle searches the same 64
    // rows.
    db::MemTable m_table;
};

void TestGridFind::initTestCase()
{
    // The needles are written with Turkish separators, as in "1.234,50", so the default locale has
    // to be set before any number is formatted.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    m_table.addField(QStringLiteral("ID"), db::FieldKind::Integer);
    m_table.addField(QStringLiteral("MALZEME"), db::FieldKind::Text, 50);
    m_table.addField(QStringLiteral("HR_100"), db::FieldKind::Double);
    m_table.addField(QStringLiteral("HR_200"), db::FieldKind::Double);
    m_table.open();
    const QStringList names = {
        QStringLiteral("Kutu Profil 40x40"), QStringLiteral("İskele Borusu"),
        QStringLiteral("Boyalı Boru"), QStringLiteral("KÖŞEBENT"), QStringLiteral("Straße Şerit"),
        QStringLiteral("Cafe\u0301 Lama"), QStringLiteral("ılık ISI"), QString(),
        // Folding to more than one character, or through a compatibility
        // form, and characters beyond the first plane.
        QStringLiteral("\uFB01yat ﬂanş"), QStringLiteral("\u2126 direnç"),
        QStringLiteral("boru \U0001F529 vida"), QStringLiteral("\uD55C\uAE00 Ǆ")};
    // 0.125 is a rounding tie and 2.675 is stored slightly below one, so a shortcut that rounds
    // differently from displayText would give different rows for "0,13" or "2,68".
    const QList<QVariant> prices = {1234.5, 0.0, -1234.5, 11234.0, 0.125, 2.675, QVariant(), 1e7};
    // Twelve names and eight prices repeat together every 24 rows, so 64 rows hold every pairing
    // the two cycles produce.
    for (int r = 0; r < 64; ++r) {
        m_table.append();
        m_table.field(0).setValue(r + 1);
        // For the null name, at rows 7, 19 and so on, the field is left unset.
        if (!names.at(r % names.size()).isNull())
            m_table.field(1).setValue(names.at(r % names.size()));
        m_table.field(2).setValue(prices.at(r % prices.size()));
        // Dividing by 3 makes this column change every third row, so the two price columns mostly
        // differ within a row.
        m_table.field(3).setValue(prices.at((r / 3) % prices.size()));
        m_table.post();
    }
}

void TestGridFind::showsTheRowsWhoseTextsHoldIt_data()
{
    QTest::addColumn<QString>("needle");
    for (const char *needle :
         {"kutu",     "KUTU", "40X40",   "iskele",     "İSKELE",   "ISKELE", "boyali", "boyalı",
          "kösebent", "köşe", "strasse", "straße",     "şerit",    "serit",  "cafe",   "café",
          "ılık",     "isi",  "ısı",     "1.234",      "1.234,50", "-1.234", "234,5",  "0,13",
          "2,68",     "₺",    "0,00",    "10.000.000", "indirim",  "zzz",    " ",      "fiyat",
          "flanş",    "ω",    "Ω",       "🔩",          "vida",     "한",     "dž"})
        QTest::newRow(needle) << QString::fromUtf8(needle);
}

void TestGridFind::showsTheRowsWhoseTextsHoldIt()
{
    QFETCH(QString, needle);
    // The source is declared before the grid, so the grid is destroyed first and never outlives
    // what it is bound to.
    db::DataSource source(nullptr, &m_table);
    ui::GridView grid;
    QList<ui::GridColumn> columns;
    columns.append({.fieldName = QStringLiteral("MALZEME"), .caption = QStringLiteral("Malzeme")});
    ui::GridColumn hr100{.fieldName = QStringLiteral("HR_100"),
                         .caption = QStringLiteral("1,00 HR"),
                         .kind = ui::GridColumn::Kind::Number};
    hr100.displayFormat = fmt::DisplayFormat(money);
    hr100.displayTextHook = ZeroAsEmpty;
    columns.append(hr100);
    // The copy keeps the kind and the money format. Only the field and the hook differ, so the
    // same amounts are searched under both hooks.
    ui::GridColumn hr200 = hr100;
    hr200.fieldName = QStringLiteral("HR_200");
    hr200.displayTextHook = Marked;
    columns.append(hr200);
    grid.setColumns(columns);
    grid.setDataSource(&source);

    // By hand: fold every shown text and look for the folded needle.
    const QString folded = fmt::foldForSearch(fmt::trimControl(needle));
    QList<int> expected;
    for (int r = 0; r < m_table.recordCount(); ++r) {
        for (int c = 0; c < grid.columnCount(); ++c) {
            const QString text = grid.displayText(r, c);
            if (!text.isEmpty() && fmt::foldForSearch(text).contains(folded)) {
                expected << r;
                break;
            }
        }
    }
    grid.setFindText(needle);
    QList<int> shown;
    for (int v = 0; v < grid.visibleRowCount(); ++v)
        shown << grid.dataRowAt(v);
    // Only the set of rows matters here, so both lists are compared in ascending data row order.
    std::sort(shown.begin(), shown.end());
    // An empty needle has to show every row, but the scan above skips empty texts and would leave
    // out a row that has nothing else.
    if (folded.isEmpty())
        QCOMPARE(shown.size(), m_table.recordCount());
    else
        QCOMPARE(shown, expected);
}

QTEST_MAIN(TestGridFind)
#include "tst_gridfind.moc"

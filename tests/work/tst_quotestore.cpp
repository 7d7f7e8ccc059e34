// Kept quotations in the database: yearly numbers from the generator (also
// for two desks saving at the same moment), revisions, exact amounts read
// back as stored, deleting, and the upgrade of a file made without them.
#include "data/DatabaseBuilder.h"
#include "data/QuoteStore.h"
#include "data/SchemaAdditions.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/ScriptRunner.h"
#include "support/FbTestFolder.h"

#include <QProcess>
#include <QSet>
#include <QtTest>

#include <atomic>
#include <thread>

using velmora::test::FbTestFolder;

namespace {

// Amounts are integers in ten-thousandths, so 5760000 means 576.00. Unit price, discount and VAT
// are fixed and need not lead to the sales price passed in: the store is expected to keep each
// figure as given, not to work it out again. The discounted price takes the 20 % VAT back off the
// sales price, 5760000 * 10 / 12 = 4800000 (480.00), and the integer division drops any remainder.
TStoredQuoteLine line(const QString &size, TQuoteAmount sales, TQuoteAmount quantity,
                      TQuoteAmount net)
{
    TStoredQuoteLine l;
    l.Size = size;
    l.UnitPrice = 123456; // 12,3456
    l.Discount = 150000;  // 15 %
    l.Vat = 200000;       // 20 %
    l.DiscountedPrice = sales * 10 / 12;
    l.SalesPrice = sales;
    l.Quantity = quantity;
    l.NetAmount = net;
    return l;
}

// Builds an unsaved quotation with the save time derived from the date, so two calls with the same
// arguments give equal content to compare against. Number, revision and total are not set here,
// since the store works them out. Its one line is 576.00 x 3,0000 = 1728.00.
TStoredQuote quoteOn(const QDate &date, const QString &customer = QStringLiteral("ACME LTD"))
{
    TStoredQuote q;
    q.Date = date;
    q.SavedAt = QDateTime(date, QTime(10, 30, 0));
    q.ValidUntil = date.addDays(7);
    q.Customer = customer;
    q.User = QStringLiteral("Admin");
    q.Note = QStringLiteral("Fiyatlara KDV dahildir.");
    q.Lines = {line(QStringLiteral("40x40 2,00 HR Profil"), 5760000, 30000, 17280000)};
    return q;
}

// The script that made the delivered database before the quotations.
void makeOlderDatabase(db::Connection &connection)
{
    db::runScript(connection, SchemaScript());
    // The test is on the table name alone, so column additions that belong to the two quotation
    // tables are left out together with the tables. An addition altering a table that does not
    // exist would fail.
    for (const SchemaAddition &addition : SchemaAdditions()) {
        if (addition.table != QLatin1String(QuoteLineTable) &&
            addition.table != QLatin1String(QuoteTable))
            db::runScript(connection, addition.script);
    }
}

} // namespace

// Most tests share one database file and the connection m_con, and init() empties the quotation
// tables before each of them. Tests that need a different schema make their own FbTestFolder
// inside the test, so the shared file keeps the full schema. The tests may therefore run in any
// order or singly.
class TestQuoteStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void amountText_data();
    void amountText();
    void amountParseRefuses_data();
    void amountParseRefuses();
    void numberText_data();
    void numberText();

    void sequenceWithinYear();
    void yearChange();
    void numbersNeverReused();
    void twoConnectionsInterleaved();
    void twoConnectionsAtOnce();

    void amountColumnsAreExactDecimals();
    void storeAndReopenExactly();
    void extremeAmountsExactly();
    void revisions();
    void revisionsFromTwoDesks();
    void revisionOfDeletedQuote();
    void listAndDelete();
    void tooLongTextsRefused();

    void linesKeepTheirSource_data();
    void linesKeepTheirSource();
    void upgradeAddsQuotations();
    void upgradeCutShortRunsAgain();

private:
    // Declared before m_con on purpose: members are destroyed in reverse order, so the connection
    // closes before the folder holding its database goes away.
    FbTestFolder m_folder;
    std::unique_ptr<db::Connection> m_con;
};

// Builds the shared file the way a current one looks: the base script first, then each addition in
// list order, because later additions may alter tables made by earlier ones. If this fails, Qt
// Test does not run the test functions.
void TestQuoteStore::initTestCase()
{
    QVERIFY2(m_folder.create(), qPrintable(m_folder.errorString()));
    m_con = m_folder.connect();
    db::runScript(*m_con, SchemaScript());
    for (const SchemaAddition &addition : SchemaAdditions())
        db::runScript(*m_con, addition.script);
    QVERIFY(QuotationsAvailable(*m_con));
}

// The rows kept per year and the sequence are reset together, because many tests expect a year to
// begin at 0001 although an earlier test used the same year. The lines are not deleted by a
// statement of their own; they have to go with their quotation, and listAndDelete() counts the
// whole line table on that basis.
void TestQuoteStore::init()
{
    // Every test starts from no quotation and a fresh sequence.
    db::runScript(*m_con, QStringLiteral("DELETE FROM ZLV_TEKLIF;\n"
                                         "DELETE FROM ZLV_TEKLIFYIL;\n"
                                         "COMMIT;\n"
                                         "ALTER SEQUENCE ZLV_TEKLIFNO_GEN RESTART WITH 0;\n"));
}

void TestQuoteStore::amountText_data()
{
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "0.0000";
    QTest::newRow("cents") << qint64(12205500) << "1220.5500";
    QTest::newRow("one unit") << qint64(1) << "0.0001";
    // The whole part is 0 here, so the sign cannot come from it and has to be written separately.
    QTest::newRow("minus a cent") << qint64(-100) << "-0.0100";
    QTest::newRow("tenth") << qint64(1000) << "0.1000";
    QTest::newRow("highest") << std::numeric_limits<qint64>::max() << "922337203685477.5807";
    // The lowest qint64 has no positive counterpart, so code that negates the amount before
    // splitting it into digits would overflow on this row.
    QTest::newRow("lowest") << std::numeric_limits<qint64>::min() << "-922337203685477.5808";
}

// Each row is checked in both directions, so the text form loses nothing: formatting gives exactly
// four decimals with a point, and parsing that text returns the same integer.
void TestQuoteStore::amountText()
{
    QFETCH(qint64, amount);
    QFETCH(QString, text);
    QCOMPARE(QuoteAmountText(amount), text);
    QCOMPARE(ParseQuoteAmount(text), std::optional<TQuoteAmount>(amount));
}

// The texts here must give no value at all instead of a nearest guess. A fifth decimal is refused,
// not rounded, and the two range rows lie exactly one ten-thousandth beyond the limits that
// amountText_data() accepts.
void TestQuoteStore::amountParseRefuses_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("sign only") << "-";
    QTest::newRow("comma") << "1,5";
    QTest::newRow("five decimals") << "1.23456";
    QTest::newRow("two points") << "1.2.3";
    QTest::newRow("blank inside") << "1 000";
    QTest::newRow("too large") << "922337203685477.5808";
    QTest::newRow("too small") << "-922337203685477.5809";
    QTest::newRow("exponent") << "1e5";
}

void TestQuoteStore::amountParseRefuses()
{
    QFETCH(QString, text);
    QCOMPARE(ParseQuoteAmount(text), std::nullopt);
}

void TestQuoteStore::numberText_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("sequence");
    QTest::addColumn<QString>("text");
    QTest::newRow("first") << 2026 << 1 << "2026-0001";
    QTest::newRow("seventh") << 2026 << 7 << "2026-0007";
    QTest::newRow("four digits") << 2027 << 9999 << "2027-9999";
    // Four digits are a minimum width, not a limit: sequence 10000 prints in full and must parse
    // back.
    QTest::newRow("past four digits") << 2027 << 10000 << "2027-10000";
}

void TestQuoteStore::numberText()
{
    QFETCH(int, year);
    QFETCH(int, sequence);
    QFETCH(QString, text);
    const TQuoteNumber n{year, sequence};
    QCOMPARE(n.text(), text);
    QCOMPARE(TQuoteNumber::parse(text), std::optional<TQuoteNumber>(n));
    // The replacement works on a copy, as QString::replace() changes the string it is called on
    // and text is still the expected value.
    QCOMPARE(TQuoteNumber::parse(QString(text).replace(u'-', u'/')), std::nullopt);
    // A trailing letter must spoil the number. In the last row the text is 2027-10000x, where
    // nothing but the x is wrong, so a parser that stops at the first non-digit would be caught
    // there.
    QCOMPARE(TQuoteNumber::parse(QString::number(year) + QStringLiteral("-") +
                                 QString::number(sequence) + QStringLiteral("x")),
             std::nullopt);
}

// The three saves share a date and differ in nothing, so the numbers can come only from the order
// of saving.
void TestQuoteStore::sequenceWithinYear()
{
    QStringList numbers;
    for (int i = 0; i < 3; ++i)
        numbers << StoreNewQuote(*m_con, quoteOn(QDate(2026, 3, 1))).Number.text();
    QCOMPARE(numbers, QStringList({"2026-0001", "2026-0002", "2026-0003"}));
}

// Goes forward over a year end and then back again. The store takes the year from the quotation's
// date, not from the computer's clock, which is what lets the test play a desk that lags behind.
void TestQuoteStore::yearChange()
{
    QCOMPARE(StoreNewQuote(*m_con, quoteOn(QDate(2026, 12, 31))).Number.text(), "2026-0001");
    QCOMPARE(StoreNewQuote(*m_con, quoteOn(QDate(2026, 12, 31))).Number.text(), "2026-0002");
    // The new year starts at 1 again.
    QCOMPARE(StoreNewQuote(*m_con, quoteOn(QDate(2027, 1, 1))).Number.text(), "2027-0001");
    QCOMPARE(StoreNewQuote(*m_con, quoteOn(QDate(2027, 1, 1))).Number.text(), "2027-0002");
    // A desk whose clock is still in the old year goes on with that year's
    // numbers, past every one given, never over one.
    const TQuoteNumber late = StoreNewQuote(*m_con, quoteOn(QDate(2026, 12, 31))).Number;
    QCOMPARE(late.Year, 2026);
    // Only a value above 2 is asked for, since 0001 and 0002 of 2026 are taken. Gaps within a year
    // are allowed; a repeated number is not.
    QVERIFY(late.Sequence > 2);
    QCOMPARE(StoreNewQuote(*m_con, quoteOn(QDate(2027, 1, 2))).Number.Year, 2027);
    // ListQuotes() gives one entry per number, and the six saves above are all new quotations, so
    // six different texts must come out.
    QSet<QString> seen;
    for (const TStoredQuote &q : ListQuotes(*m_con)) {
        QVERIFY2(!seen.contains(q.Number.text()), qPrintable(q.Number.text()));
        seen.insert(q.Number.text());
    }
    QCOMPARE(seen.size(), 6);
}

// Follows the sequence through a delete and a failed save: 1 and 2 are stored, 2 is deleted, 3 is
// stored, 4 is lost with the refused save, and 5 is stored. A number once handed out stays used,
// whatever becomes of its quotation.
void TestQuoteStore::numbersNeverReused()
{
    const TStoredQuote first = StoreNewQuote(*m_con, quoteOn(QDate(2026, 5, 5)));
    const TStoredQuote second = StoreNewQuote(*m_con, quoteOn(QDate(2026, 5, 5)));
    QCOMPARE(second.Number.Sequence, 2);
    // The newest deleted: its number does not come back.
    QCOMPARE(DeleteQuote(*m_con, second.Number), 1);
    QCOMPARE(StoreNewQuote(*m_con, quoteOn(QDate(2026, 5, 5))).Number.Sequence, 3);
    // A save the database refuses after its number was taken (a size
    // longer than the column) stores nothing, and its number is gone too.
    TStoredQuote refused = quoteOn(QDate(2026, 5, 5));
    // A line's size is not checked before the number is taken, unlike the customer and note in
    // tooLongTextsRefused(). That makes it the way to get a failure after the number is already
    // spent.
    refused.Lines.first().Size = QString(60, u'X');
    QVERIFY_THROWS_EXCEPTION(db::Error, StoreNewQuote(*m_con, refused));
    // Numbers 1 and 3 are left: the deleted one is gone, and the refused save must not leave a
    // header without its lines.
    QCOMPARE(ListQuotes(*m_con).size(), 2);
    QCOMPARE(StoreNewQuote(*m_con, quoteOn(QDate(2026, 5, 5))).Number.Sequence, 5);
    QCOMPARE(LoadQuote(*m_con, first.Id)->Number.Sequence, 1);
}

void TestQuoteStore::twoConnectionsInterleaved()
{
    // Two desks: each takes its number before either has stored anything.
    std::unique_ptr<db::Connection> other = m_folder.connect();
    // TakeQuoteNumber() hands out a number without storing a quotation, so the three calls can be
    // interleaved in a fixed order. The second desk must see the first one's number as used
    // although no quotation row carries it yet.
    const TQuoteNumber a = TakeQuoteNumber(*m_con, 2026);
    const TQuoteNumber b = TakeQuoteNumber(*other, 2026);
    const TQuoteNumber c = TakeQuoteNumber(*m_con, 2026);
    QCOMPARE(QList<int>({a.Sequence, b.Sequence, c.Sequence}), QList<int>({1, 2, 3}));
    // And a first save of a new year on both at once settles on one base.
    const TQuoteNumber d = StoreNewQuote(*other, quoteOn(QDate(2031, 1, 1))).Number;
    const TQuoteNumber e = StoreNewQuote(*m_con, quoteOn(QDate(2031, 1, 1))).Number;
    QCOMPARE(d.text(), QStringLiteral("2031-0001"));
    QCOMPARE(e.text(), QStringLiteral("2031-0002"));
}

// Runs the number race for real, where twoConnectionsInterleaved() plays it in a fixed order. The
// threads only collect results; the checks follow after both have been joined.
void TestQuoteStore::twoConnectionsAtOnce()
{
    // Two desks saving as fast as they can at the same time, each through
    // its own attachment on its own thread.
    std::unique_ptr<db::Connection> first = m_folder.connect();
    std::unique_ptr<db::Connection> second = m_folder.connect();
    constexpr int perDesk = 25;
    // A save that throws is counted, because an exception leaving a thread function would end the
    // whole program, and the test macros belong in the test function itself.
    std::atomic<int> failures = 0;
    std::atomic<bool> go = false;
    // Each thread appends to its own list, so no lock is needed. Neither list may be read before
    // join().
    QList<QString> numbers[2];
    auto desk = [&](db::Connection *connection, QList<QString> *out) {
        // Both threads wait for the flag, so that starting the second thread does not give the
        // first one a head start and the first saves really meet.
        while (!go)
            std::this_thread::yield();
        for (int i = 0; i < perDesk; ++i) {
            try {
                // For the first save just Date moves to 2028 while SavedAt stays in 2026. The 2028
                // numbers expected below therefore also show that the year follows Date.
                TStoredQuote q = quoteOn(QDate(2026, 1, 1).addDays(i % 2));
                // Both desks start a new year at the same moment.
                if (i == 0)
                    q.Date = QDate(2028, 6, 1);
                *out << StoreNewQuote(*connection, q).Number.text();
            } catch (const std::exception &) {
                ++failures;
            }
        }
    };
    std::thread one(desk, first.get(), &numbers[0]);
    std::thread two(desk, second.get(), &numbers[1]);
    go = true;
    one.join();
    two.join();
    // Comes first, as a failed save would also upset the counts below and hide the cause.
    QCOMPARE(failures.load(), 0);
    QCOMPARE(numbers[0].size() + numbers[1].size(), 2 * perDesk);
    // A number given to both desks is named by the loop. A number given twice to the same desk
    // shrinks the set and shows up in the size check, which wants 50 different texts.
    QSet<QString> all(numbers[0].cbegin(), numbers[0].cend());
    for (const QString &n : std::as_const(numbers[1]))
        QVERIFY2(!all.contains(n), qPrintable(n + QStringLiteral(" given twice")));
    all.unite(QSet<QString>(numbers[1].cbegin(), numbers[1].cend()));
    QCOMPARE(all.size(), 2 * perDesk);
    // The new year starts at 0001 on one desk; the other gets a later number
    // of that year (a value lost in the race leaves a gap, never a double).
    QVERIFY(all.contains(QStringLiteral("2028-0001")));
    QCOMPARE(std::count_if(all.cbegin(), all.cend(),
                           [](const QString &n) { return n.startsWith(QStringLiteral("2028-")); }),
             2);
    // Within a desk the numbers of a year only grow.
    for (const QList<QString> &desk : numbers) {
        // The list starts with the 2028 number, so the 2026 ones are picked out before their order
        // is compared.
        QStringList year2026;
        for (const QString &n : desk) {
            if (n.startsWith(QStringLiteral("2026-")))
                year2026 << n;
        }
        // Sorting as text equals sorting by number here, because the sequence is padded to four
        // digits and 50 saves stay far below 10000.
        QStringList sorted = year2026;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(year2026, sorted);
    }
    // Read through a third connection, so the saves of both desks must have been committed.
    QCOMPARE(ListQuotes(*m_con).size(), 2 * perDesk);
}

// Reads the column types from Firebird's system tables, so a change in the schema script that
// brings in a floating-point amount is caught even if the stored test values happen to survive it.
void TestQuoteStore::amountColumnsAreExactDecimals()
{
    // Every amount column is NUMERIC(18,4): a scaled 64-bit integer.
    db::Query q;
    q.setConnection(m_con.get());
    // The condition picks columns with decimals and also the floating-point types 10 and 27. An
    // amount column turned into a double is thus still selected and fails the type check, where a
    // filter on the scale alone would pass over it. Names are trimmed because the system tables
    // pad them with blanks.
    q.setSql(QStringLiteral(
        "SELECT TRIM(rf.RDB$RELATION_NAME) || '.' || TRIM(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, "
        "f.RDB$FIELD_SCALE, f.RDB$FIELD_PRECISION FROM RDB$RELATION_FIELDS rf "
        "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
        "WHERE rf.RDB$RELATION_NAME IN ('ZLV_TEKLIF', 'ZLV_TEKLIFSATIR') "
        "AND (f.RDB$FIELD_SCALE <> 0 OR f.RDB$FIELD_TYPE IN (10, 27)) ORDER BY 1"));
    q.open();
    QStringList columns;
    for (int r = 0; r < q.recordCount(); ++r) {
        columns << q.value(r, 0).toString();
        QCOMPARE(q.value(r, 1).toInt(), 16);
        QCOMPARE(q.value(r, 2).toInt(), -4);
        QCOMPARE(q.value(r, 3).toInt(), 18);
    }
    // The list is in name order to match ORDER BY 1. A new amount column has to be entered here at
    // its place in that order.
    QCOMPARE(columns, QStringList({"ZLV_TEKLIF.TOPLAM", "ZLV_TEKLIFSATIR.BIRIMFIYAT",
                                   "ZLV_TEKLIFSATIR.ISKONTO", "ZLV_TEKLIFSATIR.ISKONTOLUFIYAT",
                                   "ZLV_TEKLIFSATIR.KDVORAN", "ZLV_TEKLIFSATIR.MIKTAR",
                                   "ZLV_TEKLIFSATIR.NETTUTAR", "ZLV_TEKLIFSATIR.SATISFIYAT"}));
}

void TestQuoteStore::storeAndReopenExactly()
{
    // Amounts whose binary form is not exact: summed as doubles the total
    // would be 0,30000000000000004 or miss a cent.
    TStoredQuote q = quoteOn(QDate(2026, 4, 2));
    // The lines cover plain cents, a quantity with decimals (1220.55 x 2.5 = 3051.375), a negative
    // line with Turkish letters, and the smallest amount, whose product with the smallest quantity
    // is 0 at four decimals.
    q.Lines = {line(QStringLiteral("A"), 1000, 10000, 1000),         // 0,10
               line(QStringLiteral("B"), 2000, 10000, 2000),         // 0,20
               line(QStringLiteral("C"), 12205500, 25000, 30513750), // 1.220,55 x 2,5
               line(QStringLiteral("Ç ı İ ş"), -7200000, 20000, -14400000),
               line(QStringLiteral("E"), 1, 1, 0)};
    q.Lines[2].UnitPrice = 1;     // 0,0001
    q.Lines[2].Discount = 333300; // 33,33 %
    q.Lines[3].DiscountedPrice = -6000000;
    const TStoredQuote stored = StoreNewQuote(*m_con, q);
    // The total is never set on q, so it has to be the store's own sum of the net amounts:
    // 16116750, or 1611.6750.
    QCOMPARE(stored.Total, TQuoteAmount(1000 + 2000 + 30513750 - 14400000));

    const std::optional<TStoredQuote> back = LoadQuote(*m_con, stored.Id);
    QVERIFY(back);
    // Compares the lists as a whole, so the lines must also come back in the order they were
    // entered.
    QCOMPARE(back->Lines, q.Lines);
    QCOMPARE(back->Total, stored.Total);
    QCOMPARE(back->Number, stored.Number);
    QCOMPARE(back->Revision, 0);
    QCOMPARE(back->Customer, q.Customer);
    QCOMPARE(back->Note, q.Note);
    QCOMPARE(back->User, q.User);
    QCOMPARE(back->Date, q.Date);
    QCOMPARE(back->ValidUntil, q.ValidUntil);
    QCOMPARE(back->SavedAt, q.SavedAt);

    // In the database itself the values are the exact decimals.
    db::Query check;
    check.setConnection(m_con.get());
    // The comparison is made by the database against a decimal literal, so an error that cancels
    // out between writing and reading would still show.
    check.setSql(QStringLiteral("SELECT COUNT(*) FROM ZLV_TEKLIF WHERE ID = :ID AND "
                                "TOPLAM = 1611.6750"));
    check.paramByName(u"ID").setValue(stored.Id);
    check.open();
    QCOMPARE(check.value(0, 0).toInt(), 1);
    check.close();
    // SIRA counts the lines from 1, so this adds the 0.10 and 0.20 of lines A and B. The text must
    // be 0.3 without the tail a sum of doubles would have.
    check.setSql(QStringLiteral("SELECT SUM(NETTUTAR) FROM ZLV_TEKLIFSATIR WHERE TEKLIFID = :ID "
                                "AND SIRA <= 2"));
    check.paramByName(u"ID").setValue(stored.Id);
    check.open();
    QCOMPARE(check.value(0, 0).toString(), QStringLiteral("0.3"));
}

void TestQuoteStore::extremeAmountsExactly()
{
    // Beyond where a double keeps every digit.
    TStoredQuote q = quoteOn(QDate(2026, 4, 3));
    TStoredQuoteLine big = line(QStringLiteral("Büyük"), 0, 0, 0);
    // The digit separator stands where the decimal point is, so this is 99999999999999.9999. Its
    // 18 digits fill NUMERIC(18,4), while a double is exact only up to 2^53, about 16 digits.
    big.SalesPrice = 99999999999999'9999;
    big.NetAmount = 12345678901234'5678;
    big.UnitPrice = -99999999999999'9999;
    // A quantity of 0.0001 does not lead to the net amount above, and is not meant to: the store
    // must keep both as they are.
    big.Quantity = 1;
    q.Lines = {big};
    const TStoredQuote stored = StoreNewQuote(*m_con, q);
    const std::optional<TStoredQuote> back = LoadQuote(*m_con, stored.Id);
    QVERIFY(back);
    QCOMPARE(back->Lines, q.Lines);
    QCOMPARE(back->Total, big.NetAmount);
}

void TestQuoteStore::revisions()
{
    TStoredQuote q = quoteOn(QDate(2026, 6, 1));
    const TStoredQuote first = StoreNewQuote(*m_con, q);
    // The copy keeps the number, the Id and revision 0 of the first save, as a desk would hold it
    // after reopening the quotation and editing it.
    TStoredQuote changed = first;
    changed.Lines << line(QStringLiteral("80x80 3,00 HR Profil"), 9000000, 10000, 9000000);
    changed.Note = QStringLiteral("İkinci");
    const TStoredQuote second = StoreQuoteRevision(*m_con, changed);
    QCOMPARE(second.Number, first.Number);
    QCOMPARE(second.Revision, 1);
    QVERIFY(second.Id != first.Id);
    // The same object, still carrying revision 0, is saved again and becomes revision 2. The next
    // revision is thus taken from the database and not from what the caller passes in.
    QCOMPARE(StoreQuoteRevision(*m_con, changed).Revision, 2);
    QCOMPARE(LatestQuoteRevision(*m_con, first.Number), std::optional<int>(2));

    // The first revision is still as it was stored.
    const std::optional<TStoredQuote> old = LoadQuote(*m_con, first.Id);
    // LatestRevision describes the number as a whole, so even the old revision reports 2. Its own
    // lines and note must not have followed the later saves.
    QCOMPARE(old->Lines, q.Lines);
    QCOMPARE(old->Note, q.Note);
    QCOMPARE(old->LatestRevision, 2);

    // The list shows the newest revision of each number, the full list all.
    const QList<TStoredQuote> latest = ListQuotes(*m_con);
    QCOMPARE(latest.size(), 1);
    QCOMPARE(latest.first().Revision, 2);
    // The count includes revision 0, so it is one more than the newest revision as long as none is
    // missing.
    QCOMPARE(latest.first().RevisionCount, 3);
    // Adds 1728.00 and 900.00 to 2628.00. value() would throw if QuoteLinesTotal() gave no result.
    QCOMPARE(latest.first().Total, QuoteLinesTotal(changed.Lines).value());
    // Listed quotations come without their lines; LoadQuote() has to be called to get them.
    QVERIFY(latest.first().Lines.isEmpty());
    const QList<TStoredQuote> all = ListQuotes(*m_con, true);
    QCOMPARE(all.size(), 3);
    QCOMPARE(all.at(0).Revision, 2);
    QCOMPARE(all.at(2).Revision, 0);
    QVERIFY(!all.at(2).isLatest());

    // "Farklı Kaydet": the same content under a new number.
    const TStoredQuote copy = StoreNewQuote(*m_con, changed);
    QCOMPARE(copy.Number.Sequence, first.Number.Sequence + 1);
    QCOMPARE(copy.Revision, 0);
    QCOMPARE(ListQuotes(*m_con).size(), 2);
}

void TestQuoteStore::revisionsFromTwoDesks()
{
    std::unique_ptr<db::Connection> other = m_folder.connect();
    const TStoredQuote first = StoreNewQuote(*m_con, quoteOn(QDate(2026, 6, 2)));
    // Both desks reopened revision 0; both saves stay, one after the other.
    const TStoredQuote a = StoreQuoteRevision(*m_con, first);
    // The second desk hands in the same outdated revision 0. It is neither refused nor allowed to
    // overwrite the first desk's save; it becomes the next revision.
    const TStoredQuote b = StoreQuoteRevision(*other, first);
    QCOMPARE(a.Revision, 1);
    QCOMPARE(b.Revision, 2);
    QCOMPARE(ListQuotes(*m_con, true).size(), 3);
}

// A desk may still hold a quotation that another one has deleted. Saving a revision of it must
// fail and store nothing, so that the number does not come back to life. The missing revision is
// reported as no value, which keeps it apart from revision 0.
void TestQuoteStore::revisionOfDeletedQuote()
{
    const TStoredQuote first = StoreNewQuote(*m_con, quoteOn(QDate(2026, 6, 3)));
    QCOMPARE(DeleteQuote(*m_con, first.Number), 1);
    QCOMPARE(LatestQuoteRevision(*m_con, first.Number), std::nullopt);
    QVERIFY_THROWS_EXCEPTION(db::Error, StoreQuoteRevision(*m_con, first));
    QVERIFY(ListQuotes(*m_con, true).isEmpty());
    QCOMPARE(LoadQuote(*m_con, first.Id), std::nullopt);
}

void TestQuoteStore::listAndDelete()
{
    const TStoredQuote a = StoreNewQuote(*m_con, quoteOn(QDate(2026, 7, 1), "A"));
    const TStoredQuote b = StoreNewQuote(*m_con, quoteOn(QDate(2026, 7, 2), "B"));
    // Makes A the last one saved, so the check that B comes first shows that the list goes by
    // number and not by time of saving.
    StoreQuoteRevision(*m_con, a);
    const QList<TStoredQuote> list = ListQuotes(*m_con);
    QCOMPARE(list.size(), 2);
    QCOMPARE(list.at(0).Number, b.Number); // newest number first
    QCOMPARE(list.at(1).Customer, QStringLiteral("A"));
    QCOMPARE(list.at(1).Revision, 1);
    // Deleting a number takes every revision and their lines.
    QCOMPARE(DeleteQuote(*m_con, a.Number), 2);
    QCOMPARE(DeleteQuote(*m_con, a.Number), 0);
    QCOMPARE(ListQuotes(*m_con, true).size(), 1);
    db::Query q;
    q.setConnection(m_con.get());
    // Counts the whole table without a condition, so lines left behind by A's two revisions would
    // be found. The one line expected is B's.
    q.setSql(QStringLiteral("SELECT COUNT(*) FROM ZLV_TEKLIFSATIR"));
    q.open();
    QCOMPARE(q.value(0, 0).toInt(), 1);
}

void TestQuoteStore::tooLongTextsRefused()
{
    // One character over the limit. The letter takes two bytes in UTF-8, so the accepted saves at
    // exactly the limit further down also show that characters are counted, not bytes.
    TStoredQuote q = quoteOn(QDate(2026, 8, 1), QString(QuoteTitleLength + 1, u'Ş'));
    QVERIFY_THROWS_EXCEPTION(db::Error, StoreNewQuote(*m_con, q));
    // The customer is brought back to the longest allowed length first, so the second refusal can
    // only be due to the note.
    q.Customer = QString(QuoteTitleLength, u'Ş');
    q.Note = QString(QuoteNoteLength + 1, u'ğ');
    QVERIFY_THROWS_EXCEPTION(db::Error, StoreNewQuote(*m_con, q));
    // Nothing was stored and no number was spent on the refusals.
    QVERIFY(ListQuotes(*m_con).isEmpty());
    q.Note = QString(QuoteNoteLength, u'ğ');
    const TStoredQuote stored = StoreNewQuote(*m_con, q);
    // Sequence 1 proves that both lengths are checked before a number is taken.
    QCOMPARE(stored.Number.Sequence, 1);
    QCOMPARE(LoadQuote(*m_con, stored.Id)->Customer, q.Customer);
    QCOMPARE(LoadQuote(*m_con, stored.Id)->Note, q.Note);
}

// Each line keeps the list cell it was priced from; a file made before that
// column addition stores and reads the same lines without it.
void TestQuoteStore::linesKeepTheirSource_data()
{
    QTest::addColumn<bool>("withSources");
    QTest::newRow("current file") << true;
    QTest::newRow("file without the source columns") << false;
}

// Uses a folder of its own for each row, because the schema differs between them and the shared
// file always has the columns.
void TestQuoteStore::linesKeepTheirSource()
{
    QFETCH(bool, withSources);
    FbTestFolder folder;
    QVERIFY2(folder.create(), qPrintable(folder.errorString()));
    auto connection = folder.connect();
    db::runScript(*connection, SchemaScript());
    for (const SchemaAddition &addition : SchemaAdditions()) {
        // An addition with an empty column makes tables; one with a column name extends a table.
        // The second row leaves out the column additions altogether, including the one for the
        // quotation table itself, and saving must still work.
        if (withSources || addition.column.isEmpty())
            db::runScript(*connection, addition.script);
    }
    QCOMPARE(QuoteLineSourcesAvailable(*connection), withSources);

    TStoredQuote q = quoteOn(QDate(2026, 5, 6));
    q.Lines << line(QStringLiteral("30x30 1,50 HR Profil"), 100000, 10000, 100000)
            << line(QStringLiteral("Elle"), 200000, 10000, 200000);
    // Three cases side by side: a source with its flag untouched, a source with SourceSaved
    // switched off, and a line without any source. A store that mixed up the lines or dropped the
    // flag would fail on one of them.
    q.Lines[0].SourceTable = QStringLiteral("ZLV_KPROFIL");
    q.Lines[0].SourceId = 17;
    q.Lines[0].SourceField = QStringLiteral("HR_200");
    q.Lines[1].SourceTable = QStringLiteral("ZLV_KPROFIL");
    q.Lines[1].SourceId = 2;
    q.Lines[1].SourceField = QStringLiteral("HR_150");
    q.Lines[1].SourceSaved = false;
    // Lines[2] has no source.
    const TStoredQuote stored = StoreNewQuote(*connection, q);
    const std::optional<TStoredQuote> back = LoadQuote(*connection, stored.Id);
    QVERIFY(back);
    QList<TStoredQuoteLine> expected = q.Lines;
    if (!withSources) {
        for (TStoredQuoteLine &l : expected) {
            // The blanks come from a default line, so the expectation follows the struct if its
            // defaults change. Everything except the source must still match.
            const TStoredQuoteLine none;
            l.SourceTable = none.SourceTable;
            l.SourceId = none.SourceId;
            l.SourceField = none.SourceField;
            l.SourceSaved = none.SourceSaved;
        }
    }
    QCOMPARE(back->Lines, expected);
}

// Runs the real upgrade program on an older file, twice: the first run adds the quotations, the
// second must find nothing to do and still end with exit code 0.
void TestQuoteStore::upgradeAddsQuotations()
{
    // A file of the release before: the price history, no quotations.
    FbTestFolder older;
    QVERIFY2(older.create(), qPrintable(older.errorString()));
    {
        // The inner block closes this connection before the upgrade program opens the file, so the
        // two do not get in each other's way.
        auto connection = older.connect();
        makeOlderDatabase(*connection);
        // A price row entered before the upgrade, read again at the end to show that existing data
        // is left alone.
        db::runScript(*connection, QStringLiteral("INSERT INTO ZLV_KPROFIL (EBAT1, HR_100) "
                                                  "VALUES ('40x40', 61.25);\nCOMMIT;\n"));
        QVERIFY(!QuotationsAvailable(*connection));
        // The quotation table is not named by itself, because the addition listed under the line
        // table creates both. The column additions follow as table.column.
        QCOMPARE(MissingSchemaAdditions(*connection),
                 (QStringList{QString::fromLatin1(QuoteLineTable),
                              QuoteLineTable + QStringLiteral(".") + QuoteLineSourceColumn,
                              QuoteTable + QStringLiteral(".") + QuoteCustomerColumn}));
    }
    // The program is looked for one folder above the test's own, so the build has to keep that
    // layout.
    const QString dbinit =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../velmora-dbinit");
    const QStringList args = {QStringLiteral("--upgrade"), QStringLiteral("--bundle"),
                              older.bundlePath(), older.databasePath()};
    for (int run = 0; run < 2; ++run) {
        QProcess process;
        process.start(dbinit, args);
        QVERIFY(process.waitForFinished(60000));
        const QString output = QString::fromUtf8(process.readAll());
        QCOMPARE(process.exitCode(), 0);
        if (run == 0)
            QVERIFY2(output.contains(QLatin1String(QuoteLineTable)), qPrintable(output));
        else
            QVERIFY2(output.contains(QStringLiteral("güncel")), qPrintable(output));
    }
    auto connection = older.connect();
    QVERIFY(QuotationsAvailable(*connection));
    QVERIFY(MissingSchemaAdditions(*connection).isEmpty());
    db::Query q;
    q.setConnection(connection.get());
    q.setSql(QStringLiteral("SELECT EBAT1, HR_100 FROM ZLV_KPROFIL"));
    q.open();
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.value(0, 1).toDouble(), 61.25);
    q.close();
    // The added tables work from the first number on.
    const TStoredQuote stored = StoreNewQuote(*connection, quoteOn(QDate(2026, 9, 9)));
    QCOMPARE(stored.Number.text(), QStringLiteral("2026-0001"));
    QCOMPARE(LoadQuote(*connection, stored.Id)->Lines, quoteOn(QDate(2026, 9, 9)).Lines);
}

// Stops the upgrade by running only the first part of the addition's script, then lets
// AddMissingSchemaAdditions() finish. The statements already run are met a second time, so the
// script has to cope with what it made before.
void TestQuoteStore::upgradeCutShortRunsAgain()
{
    // An upgrade that stopped before its last table: the next one runs the
    // whole addition again and ends with every table in place.
    FbTestFolder older;
    QVERIFY2(older.create(), qPrintable(older.errorString()));
    auto connection = older.connect();
    makeOlderDatabase(*connection);
    QString script;
    for (const SchemaAddition &addition : SchemaAdditions()) {
        // The column additions name the same table, so the empty column is needed to pick the
        // script that creates it.
        if (addition.table == QLatin1String(QuoteLineTable) && addition.column.isEmpty())
            script = addition.script;
    }
    // Must be above 0: -1 means the statement was not found, and 0 would leave nothing to run
    // before the cut.
    const qsizetype last = script.indexOf(QStringLiteral("CREATE TABLE ZLV_TEKLIFSATIR"));
    QVERIFY(last > 0);
    db::runScript(*connection, script.left(last));
    QVERIFY(TableExists(*connection, QString::fromLatin1(QuoteTable)));
    // The quotation table alone is not enough. If it were, the half-made file would count as
    // complete and never be finished.
    QVERIFY(!QuotationsAvailable(*connection));
    QCOMPARE(AddMissingSchemaAdditions(*connection),
             (QStringList{QString::fromLatin1(QuoteLineTable),
                          QuoteLineTable + QStringLiteral(".") + QuoteLineSourceColumn,
                          QuoteTable + QStringLiteral(".") + QuoteCustomerColumn}));
    QVERIFY(QuotationsAvailable(*connection));
    QCOMPARE(StoreNewQuote(*connection, quoteOn(QDate(2026, 9, 10))).Number.text(),
             QStringLiteral("2026-0001"));
}

// No window is needed, but an application object is, as the upgrade test asks it for the program
// folder. The .moc file is included below because the Q_OBJECT class is declared in this source
// file.
QTEST_GUILESS_MAIN(TestQuoteStore)
#include "tst_quotestore.moc"

/*
 * Reads the CHAR and VARCHAR lengths out of schema.sql and holds both ColumnLimits and two real
 * input fields against them. initTestCase fills m_schema before the other slots run, and they take
 * their expected numbers from that map, so no length is written down in the tests. If the schema
 * cannot be read or yields too few columns, Qt Test runs none of the later slots.
 */
#include "data/ColumnLimits.h"
#include "users/uUsersKayit.h"
#include "work/uDigerMalzKyt.h"

#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

// The lengths the inputs stop at are those of the schema the program is
// built with.
class TestColumnLimits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void matchesTheSchema();
    void inputsStopAtTheirColumn_data();
    void inputsStopAtTheirColumn();

private:
    // "TABLE.COLUMN" -> declared length of every VARCHAR/CHAR column.
    QMap<QString, int> m_schema;
};

void TestColumnLimits::initTestCase()
{
    QFile file(QStringLiteral(VELMORA_SOURCE_DIR "/src/data/schema.sql"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The body group runs on to the closing ");" and may not contain a semicolon, so the
    // parenthesis that ends a type such as VARCHAR(30) does not end the table early.
    static const QRegularExpression table(
        QStringLiteral(R"(CREATE\s+TABLE\s+(\w+)\s*\(([^;]*)\);)"),
        QRegularExpression::CaseInsensitiveOption);
    // Multiline mode lets ^ match at a line start. A line "ADI VARCHAR(30)," gives ADI and 30,
    // while an INTEGER column gives no match and stays out of the map.
    static const QRegularExpression column(
        QStringLiteral(R"(^\s*(\w+)\s+(?:VAR)?CHAR\s*\(\s*(\d+)\s*\))"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    for (auto t = table.globalMatch(text); t.hasNext();) {
        const auto tm = t.next();
        for (auto c = column.globalMatch(tm.captured(2)); c.hasNext();) {
            const auto cm = c.next();
            m_schema.insert(tm.captured(1).toUpper() + u'.' + cm.captured(1).toUpper(),
                            cm.captured(2).toInt());
        }
    }
    QVERIFY(m_schema.size() >= 10);
}

void TestColumnLimits::matchesTheSchema()
{
    QMap<QString, int> limits;
    for (const ColumnLimits::TColumnLimit &limit : ColumnLimits::All())
        limits.insert(limit.Table + u'.' + limit.Column, limit.Length);
    // Comparing whole maps catches a column missing on either side as well as a differing length.
    QCOMPARE(limits, m_schema);
    for (auto it = m_schema.begin(); it != m_schema.end(); ++it) {
        const QStringList parts = it.key().split(u'.');
        // The table name goes in as lower case to pin down that the lookup ignores its case.
        QCOMPARE(ColumnLimits::Length(parts.at(0).toLower(), parts.at(1)), it.value());
    }
    QCOMPARE(ColumnLimits::Length(QStringLiteral("ZLV_DIGERMALZ"), QStringLiteral("FIYATI")), 0);
}

void TestColumnLimits::inputsStopAtTheirColumn_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("column");
    QTest::newRow("user name") << "txtKullaniciAdi"
                               << "SIS_USERS.KULLANICIADI";
    QTest::newRow("material name") << "txtMalzemeAdi"
                                   << "ZLV_DIGERMALZ.MALZEMEADI";
}

void TestColumnLimits::inputsStopAtTheirColumn()
{
    QFETCH(QString, input);
    QFETCH(QString, column);
    std::unique_ptr<QWidget> window;
    // A name other than the first gets the material window, so a row for a third window needs a
    // branch of its own here.
    if (input == QLatin1String("txtKullaniciAdi"))
        window = std::make_unique<TfrmUsersKayit>(nullptr);
    else
        window = std::make_unique<TfrmDigerMalzKyt>(nullptr);
    auto *edit = window->findChild<QLineEdit *>(input);
    QVERIFY(edit);
    const int length = m_schema.value(column);
    QVERIFY(length > 0);
    QCOMPARE(edit->maxLength(), length);
    // Typing and pasting both stop there.
    QTest::keyClicks(edit, QString(length + 5, QLatin1Char('a')));
    QCOMPARE(edit->text().size(), length);
    // This letter is one QChar but two bytes in UTF-8, so the check shows that the limit counts
    // characters, not bytes.
    edit->setText(QString(length + 9, QChar(0x015F)));
    QCOMPARE(edit->text(), QString(length, QChar(0x015F)));
}

QTEST_MAIN(TestColumnLimits)
#include "tst_columnlimits.moc"

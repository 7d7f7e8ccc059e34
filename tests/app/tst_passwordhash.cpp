/*
 * Checks that passwords are normalised, hashed and verified by one and the same idea of equality.
 * Two data tables feed normalize() and compare(), and compare() runs each row twice: first with
 * the stored value as clear text, then with the hash of that value. Both passes must agree on
 * every row. The last two tests cover what the tables leave out: repeated hashing of one text, and
 * text that merely begins like a hash.
 */
#include "app/PasswordHash.h"

#include <QtTest>

class TestPasswordHash : public QObject
{
    Q_OBJECT

private slots:
    void normalize_data();
    void normalize();
    void compare_data();
    void compare();
    void hashesAreSalted();
    void malformedHashIsClearText();
};

void TestPasswordHash::normalize_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ascii folded") << "Gizli123"
                                  << "GIZLI123";
    // The control character 0x1f is trimmed along with tabs, line breaks and blanks, while the
    // blank between b and c stays.
    QTest::newRow("blanks and controls trimmed") << " \t\r\nab c\x1f "
                                                 << "AB C";
    QTest::newRow("inner blanks kept") << "a  b"
                                       << "A  B";
    QTest::newRow("dotless i kept") << "ışık"
                                    << "ışıK";
    QTest::newRow("dotted capital kept") << "İzmir"
                                         << "İZMIR";
    QTest::newRow("other letters kept") << "çöğüş"
                                        << "çöğüş";
    // QString::trimmed() would strip U+00A0 as well, so this row fails if the trimming is ever
    // replaced by it.
    QTest::newRow("non-breaking space kept")
        << QString(QChar(0xa0)) + "x" << QString(QChar(0xa0)) + "X";
    QTest::newRow("empty") << ""
                           << "";
}

void TestPasswordHash::normalize()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QCOMPARE(TPasswordHash::Normalize(typed), expected);
}

void TestPasswordHash::compare_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("same");
    QTest::newRow("same text") << "Parola1"
                               << "Parola1" << true;
    QTest::newRow("a-z case differs") << "parola"
                                      << "PAROLA" << true;
    QTest::newRow("leading and trailing blanks") << "  sifre"
                                                 << "sifre \t" << true;
    QTest::newRow("dotless i against I") << "ışık"
                                         << "IŞIK" << false;
    QTest::newRow("i against dotted I") << "izmir"
                                        << "İZMİR" << false;
    QTest::newRow("Turkish capital case differs") << "ŞİFRE"
                                                  << "şifre" << false;
    // A null stored value counts as an empty password: empty or blank input matches it, other text
    // does not.
    QTest::newRow("NULL stored, empty typed") << QString() << "" << true;
    QTest::newRow("NULL stored, blanks typed") << QString() << "   " << true;
    QTest::newRow("NULL stored, text typed") << QString() << "x" << false;
    QTest::newRow("different text") << "abc"
                                    << "abd" << false;
}

void TestPasswordHash::compare()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, same);

    // A row written before hashing: compared as clear text, asks for an upgrade.
    QCOMPARE(TPasswordHash::Verify(stored, typed),
             same ? TPasswordHash::MatchLegacy : TPasswordHash::Mismatch);

    // The same password stored as its hash.
    const QString hash = TPasswordHash::Hash(stored);
    // The hash has to absorb the row's differences too: the hash of "parola" must match a typed
    // "PAROLA".
    QVERIFY(TPasswordHash::IsHash(hash));
    QVERIFY(hash.startsWith(QLatin1String("$argon2id$")));
    QVERIFY(hash.size() <= 128);
    QCOMPARE(TPasswordHash::Verify(hash, typed),
             same ? TPasswordHash::Match : TPasswordHash::Mismatch);
}

void TestPasswordHash::hashesAreSalted()
{
    const QString a = TPasswordHash::Hash(QStringLiteral("aynı"));
    const QString b = TPasswordHash::Hash(QStringLiteral("aynı"));
    // Equal passwords give different strings, so stored hashes can't be compared with each other;
    // Verify() is needed.
    QVERIFY(a != b);
    QVERIFY(a.startsWith(QLatin1String("$argon2id$")));
    QCOMPARE(TPasswordHash::Verify(a, QStringLiteral("AYNı")), TPasswordHash::Match);
    QCOMPARE(TPasswordHash::Verify(b, QStringLiteral("AYNI")), TPasswordHash::Mismatch);
}

void TestPasswordHash::malformedHashIsClearText()
{
    const QString odd = QStringLiteral("$argon2id$bozuk");
    QVERIFY(!TPasswordHash::IsHash(odd));
    // The prefix alone is not enough. IsHash() refuses the string, so Verify() compares it as text
    // and reports a legacy match.
    QCOMPARE(TPasswordHash::Verify(odd, odd), TPasswordHash::MatchLegacy);
    QVERIFY(!TPasswordHash::IsHash(QStringLiteral("sifre")));
    QVERIFY(!TPasswordHash::IsHash(QString()));
}

QTEST_GUILESS_MAIN(TestPasswordHash)
#include "tst_passwordhash.moc"

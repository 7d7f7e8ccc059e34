/*
 * Checks the recovery text in both directions. One test writes a filled TRecoveryWork and reads it
 * back in memory; the other feeds ReadRecoveryText a table of texts, each meant to be refused. No
 * file on disk is touched, so the two functions can be tested without a window or a database.
 */
#include "work/RecoveryFile.h"

#include <QtTest>

// The recovery file's text: what is written reads back as the same work,
// value for value, and a damaged file reads as nothing at all.
class TestRecoveryFile : public QObject
{
    Q_OBJECT

private slots:
    void roundTripKeepsEveryValue();
    void damagedTextReadsAsNothing_data();
    void damagedTextReadsAsNothing();
};

void TestRecoveryFile::roundTripKeepsEveryValue()
{
    TRecoveryWork work;
    // The 250 milliseconds make sure the time is not cut to whole seconds.
    work.Written = QDateTime(QDate(2027, 1, 3), QTime(11, 30, 5, 250));
    // Tab and line break separate fields and records in the text, so a value holding them, or a
    // backslash, must be escaped. İ and Ş lie outside ASCII and test the encoding.
    work.Header = {{QStringLiteral("Unvan"), QStringLiteral("A\tB\\C\nD İŞ")},
                   {QStringLiteral("Not"), QString()}};
    work.Lines = {{{QStringLiteral("Ebat"), QStringLiteral("40x40 \\N")},
                   {QStringLiteral("SatisFiyat"), 0.1 + 0.2},
                   {QStringLiteral("Miktar"), QVariant()},
                   {QStringLiteral("Bos"), QStringLiteral("")}}};
    // The row number 4000000000 is above 2147483647, so it is lost if any step goes through a
    // 32-bit int. One edit lacks its old price and the other its new one.
    work.PriceEdits = {
        {QStringLiteral("ZLV_KPROFIL"), 4000000000LL, QStringLiteral("HR_200"), QVariant(), 1e-7},
        {QStringLiteral("ZLV_KBORU"), 7, QStringLiteral("HR_100"), 100.0, QVariant()}};
    const std::optional<TRecoveryWork> back = ReadRecoveryText(WriteRecoveryText(work));
    QVERIFY(back);
    QCOMPARE(back->Written, work.Written);
    QCOMPARE(back->Header, work.Header);
    QCOMPARE(back->Lines.size(), 1);
    const auto &line = back->Lines.first();
    QCOMPARE(line.size(), 4);
    QCOMPARE(line.at(0).second.toString(), QStringLiteral("40x40 \\N"));
    QCOMPARE(line.at(1).second.toDouble(), 0.1 + 0.2); // to the bit
    QVERIFY(line.at(2).second.isNull());
    // An empty text is not an empty (NULL) value.
    QVERIFY(!line.at(3).second.isNull());
    QCOMPARE(line.at(3).second.toString(), QString());
    QCOMPARE(back->PriceEdits.size(), 2);
    QCOMPARE(back->PriceEdits.at(0).RowId, 4000000000LL);
    QVERIFY(back->PriceEdits.at(0).Old.isNull());
    QCOMPARE(back->PriceEdits.at(0).New.toDouble(), 1e-7);
    QCOMPARE(back->PriceEdits.at(1).Old.toDouble(), 100.0);
    QVERIFY(back->PriceEdits.at(1).New.isNull());
    QVERIFY(!back->IsEmpty());
}

void TestRecoveryFile::damagedTextReadsAsNothing_data()
{
    QTest::addColumn<QByteArray>("text");
    // A valid start to which the rows below add their fault. Its first line is 19 bytes long with
    // the line break, so head.mid(19) is the ZAMAN line alone.
    const QByteArray head = "VELMORA-KURTARMA 1\nZAMAN\t2027-01-03T11:30:00.000\n";
    const QByteArray edit = "FIYAT\tZLV_KPROFIL\t7\tHR_200\td:100\td:123.45\n";
    // The record itself is whole; just the closing SON line is absent.
    QTest::newRow("no end mark: cut short") << head + edit;
    QTest::newRow("text after the end mark") << head + edit + "SON\nSATIR\tEbat=s:x\n";
    QTest::newRow("another program's file") << QByteArray("[General]\nA=1\n");
    QTest::newRow("a later format") << "VELMORA-KURTARMA 2\n" + head.mid(19) + "SON\n";
    QTest::newRow("no time") << QByteArray("VELMORA-KURTARMA 1\nSON\n\n");
    QTest::newRow("a price that is no number")
        << head + "FIYAT\tZLV_KPROFIL\t7\tHR_200\td:abc\td:1\nSON\n";
    QTest::newRow("an infinite price") << head + "FIYAT\tZLV_KPROFIL\t7\tHR_200\td:inf\td:1\nSON\n";
    QTest::newRow("a negative row") << head + "FIYAT\tZLV_KPROFIL\t-1\tHR_200\td:1\td:1\nSON\n";
    QTest::newRow("a table name with SQL in it")
        << head + "FIYAT\tZLV_KPROFIL;DROP\t7\tHR_200\td:1\td:1\nSON\n";
    QTest::newRow("an unknown record") << head + "SIL\tZLV_KPROFIL\nSON\n";
    // The bytes FF and FE occur in no valid UTF-8 text.
    QTest::newRow("not UTF-8") << head + "BASLIK\tUnvan\t\xff\xfe\nSON\n";
}

void TestRecoveryFile::damagedTextReadsAsNothing()
{
    QFETCH(QByteArray, text);
    QVERIFY(!ReadRecoveryText(text));
}

QTEST_APPLESS_MAIN(TestRecoveryFile)
#include "tst_recoveryfile.moc"

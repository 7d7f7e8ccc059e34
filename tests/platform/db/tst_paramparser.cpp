/*
 * Checks how named parameters in SQL become the positional marks the database expects.
 * parse_data() gives each statement with the expected text and names, and parse() compares both
 * results of parseParams(). The names are listed once per mark and in the same order, so a value
 * can be bound to each by position. distinctNames() separately checks how such a list is reduced
 * to its different names.
 */
#include "db/ParamParser.h"

#include <QTest>

class tst_ParamParser : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void distinctNames();
};

void tst_ParamParser::parse_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("positions");

    QTest::newRow("plain") << "SELECT * FROM T WHERE ID = :ID"
                           << "SELECT * FROM T WHERE ID = ?" << QStringList{"ID"};
    QTest::newRow("no space") << "dm.ID=:MID"
                              << "dm.ID=?" << QStringList{"MID"};
    // Each mark needs its own value, so a name used twice is listed twice.
    QTest::newRow("repeated name")
        << "( :APID IS NULL OR COALESCE(u.AKTIFPASIFID, 0) = :APID )"
        << "( ? IS NULL OR COALESCE(u.AKTIFPASIFID, 0) = ? )" << QStringList{"APID", "APID"};
    QTest::newRow("names keep their spelling")
        << "VALUES (:KullaniciAdi, :P0, :WHERE_VAL, :RET$1)"
        << "VALUES (?, ?, ?, ?)" << QStringList{"KullaniciAdi", "P0", "WHERE_VAL", "RET$1"};
    QTest::newRow("string literal") << "SELECT ':X' FROM T WHERE A = :A"
                                    << "SELECT ':X' FROM T WHERE A = ?" << QStringList{"A"};
    // A doubled quote does not close the literal. If it did, :X would be taken for a parameter.
    QTest::newRow("doubled quote in literal") << "SELECT 'it''s :X', :B FROM T"
                                              << "SELECT 'it''s :X', ? FROM T" << QStringList{"B"};
    // A q-string ends only at the closing brace followed by a quote, so the apostrophe in "it's"
    // is plain text.
    QTest::newRow("q-string literal")
        << "SELECT q'{it's :X}' FROM T WHERE A = :A"
        << "SELECT q'{it's :X}' FROM T WHERE A = ?" << QStringList{"A"};
    QTest::newRow("quoted identifier") << "SELECT \"A:B\" FROM T WHERE C = :C"
                                       << "SELECT \"A:B\" FROM T WHERE C = ?" << QStringList{"C"};
    QTest::newRow("line comment") << "SELECT 1 -- :X is not used\nFROM T WHERE A = :A"
                                  << "SELECT 1 -- :X is not used\nFROM T WHERE A = ?"
                                  << QStringList{"A"};
    QTest::newRow("block comment") << "SELECT /* :X,\n:Y */ 1 FROM T WHERE A=:A"
                                   << "SELECT /* :X,\n:Y */ 1 FROM T WHERE A=?" << QStringList{"A"};
    // Both colons are taken together; otherwise the second would make INTEGER a parameter.
    QTest::newRow("double colon kept") << "SELECT A::INTEGER, :B FROM T"
                                       << "SELECT A::INTEGER, ? FROM T" << QStringList{"B"};
    QTest::newRow("lone colon") << "SELECT A : B FROM T"
                                << "SELECT A : B FROM T" << QStringList{};
    // With no closing quote, the rest of the text counts as literal and is left unchanged.
    QTest::newRow("unterminated literal") << "SELECT 'abc :X"
                                          << "SELECT 'abc :X" << QStringList{};
    // Parameters exist only in the header, before AS. In the body a colon marks a PSQL variable,
    // so :X there must stay although the header has a parameter of the same name.
    QTest::newRow("execute block: header only")
        << "EXECUTE BLOCK (X INTEGER = :X, CASE_Y INTEGER = :Y) RETURNS (R INTEGER) AS\n"
           "DECLARE Z INTEGER;\nBEGIN\n  Z = :X + :Y;\n  R = :Z;\n  SUSPEND;\nEND"
        << "EXECUTE BLOCK (X INTEGER = ?, CASE_Y INTEGER = ?) RETURNS (R INTEGER) AS\n"
           "DECLARE Z INTEGER;\nBEGIN\n  Z = :X + :Y;\n  R = :Z;\n  SUSPEND;\nEND"
        << QStringList{"X", "Y"};
    // The colon names a parameter of the procedure itself, so the whole definition passes through
    // unchanged.
    const QString procedure =
        "CREATE PROCEDURE P (A INTEGER) AS BEGIN INSERT INTO T VALUES (:A); END";
    QTest::newRow("procedure") << procedure << procedure << QStringList{};
    // The leading comment has to be skipped before the statement can be recognised as a trigger.
    const QString trigger = "/* ids */ CREATE OR ALTER TRIGGER TR FOR T BEFORE INSERT AS\n"
                            "BEGIN IF (NEW.ID IS NULL) THEN NEW.ID = :X; END";
    QTest::newRow("trigger after a comment") << trigger << trigger << QStringList{};
    const QString function = "recreate function F (A INT) returns INT as begin return :A; end";
    QTest::newRow("function") << function << function << QStringList{};
    const QString package = "ALTER PACKAGE PK AS BEGIN PROCEDURE P(A INT); END";
    QTest::newRow("package") << package << package << QStringList{};
    // The table name contains both CREATE and PROCEDURE, but the statement starts with INSERT, so
    // its parameter is still replaced.
    QTest::newRow("create table is not psql")
        << "INSERT INTO CREATED_PROCEDURES VALUES (:A)"
        << "INSERT INTO CREATED_PROCEDURES VALUES (?)" << QStringList{"A"};
}

void tst_ParamParser::parse()
{
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    QFETCH(QStringList, positions);

    const db::ParsedSql parsed = db::parseParams(sql);
    QCOMPARE(parsed.sql, expected);
    QCOMPARE(parsed.positions, positions);
}

// Names are compared without regard to case. The first spelling and the order of first use are
// kept, so five names become three.
void tst_ParamParser::distinctNames()
{
    QCOMPARE(db::distinctParamNames({"APID", "B", "apid", "b", "C"}),
             (QStringList{"APID", "B", "C"}));
}

QTEST_MAIN(tst_ParamParser)
#include "tst_paramparser.moc"

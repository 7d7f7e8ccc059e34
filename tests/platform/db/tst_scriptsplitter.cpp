/*
 * Checks how splitScript() cuts a script into statements and commands. Each item found is turned
 * into one string with its kind, line and text, and the list is compared with the expected one
 * from split_data(). A wrong cut, a wrong kind and a wrong line number therefore all fail the same
 * comparison.
 */
#include "db/ScriptRunner.h"

#include <QTest>

namespace {

QString kindName(db::ScriptItem::Kind kind)
{
    switch (kind) {
    case db::ScriptItem::Kind::Statement:
        return "Statement";
    case db::ScriptItem::Kind::Commit:
        return "Commit";
    case db::ScriptItem::Kind::Rollback:
        return "Rollback";
    case db::ScriptItem::Kind::CreateDatabase:
        return "CreateDatabase";
    case db::ScriptItem::Kind::SetCommand:
        return "SetCommand";
    }
    // Reached only by a value outside the listed kinds; the empty name then shows up in the
    // comparison.
    return QString();
}

// "Kind@line: text", one per item, so a failure shows what differs.
QStringList describe(const QList<db::ScriptItem> &items)
{
    QStringList out;
    for (const db::ScriptItem &item : items)
        out.append(
            QStringLiteral("%1@%2: %3").arg(kindName(item.kind)).arg(item.line).arg(item.text));
    return out;
}

} // namespace

class tst_ScriptSplitter : public QObject
{
    Q_OBJECT

private slots:
    void split_data();
    void split();
};

void tst_ScriptSplitter::split_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("two statements") << "CREATE TABLE A (X INT);\nINSERT INTO A VALUES (1);"
                                    << QStringList{"Statement@1: CREATE TABLE A (X INT)",
                                                   "Statement@2: INSERT INTO A VALUES (1)"};
    QTest::newRow("terminator in literals and identifiers")
        << "INSERT INTO \"A;B\" VALUES ('a;b', q'[c;d]');"
        << QStringList{"Statement@1: INSERT INTO \"A;B\" VALUES ('a;b', q'[c;d]')"};
    QTest::newRow("comments before and inside")
        << "-- first; still a comment\n/* block;\n comment */ SELECT 1 /* ; */ FROM RDB$DATABASE;"
        << QStringList{"Statement@3: SELECT 1 /* ; */ FROM RDB$DATABASE"};
    QTest::newRow("set term")
        << "SET TERM ^ ;\n"
           "CREATE TRIGGER TR FOR A BEFORE INSERT AS\nBEGIN\n  NEW.X = 1;\nEND^\n"
           "SET TERM ; ^\n"
           "INSERT INTO A VALUES (2);"
        << QStringList{"Statement@2: CREATE TRIGGER TR FOR A BEFORE INSERT AS\nBEGIN\n  NEW.X = "
                       "1;\nEND",
                       "Statement@7: INSERT INTO A VALUES (2)"};
    QTest::newRow("multi-character terminator")
        << "set term !! ;\nEXECUTE BLOCK AS BEGIN END!!\nset term ; !!\nCOMMIT;"
        << QStringList{"Statement@2: EXECUTE BLOCK AS BEGIN END", "Commit@4: COMMIT"};
    // SET alone does not make a command: SET GENERATOR is a statement for the server.
    QTest::newRow("script commands")
        << "SET SQL DIALECT 3;\nSET NAMES UTF8;\nCREATE DATABASE 'x.fdb' PAGE_SIZE 8192;\n"
           "COMMIT WORK;\nROLLBACK;\nSET GENERATOR G TO 5;"
        << QStringList{"SetCommand@1: SET SQL DIALECT 3",
                       "SetCommand@2: SET NAMES UTF8",
                       "CreateDatabase@3: CREATE DATABASE 'x.fdb' PAGE_SIZE 8192",
                       "Commit@4: COMMIT WORK",
                       "Rollback@5: ROLLBACK",
                       "Statement@6: SET GENERATOR G TO 5"};
    // The end of the script closes the last statement, and the blanks around it are trimmed.
    QTest::newRow("last statement without terminator")
        << "DELETE FROM A;\n\n  SELECT 1 FROM RDB$DATABASE  \n"
        << QStringList{"Statement@1: DELETE FROM A", "Statement@3: SELECT 1 FROM RDB$DATABASE"};
    // Pieces with nothing but blanks or comments give no item.
    QTest::newRow("empty pieces") << ";; \n ; -- only a comment\n" << QStringList{};
    QTest::newRow("commit as a column is a statement")
        << "UPDATE A SET COMMIT_DATE = NULL;"
        << QStringList{"Statement@1: UPDATE A SET COMMIT_DATE = NULL"};
}

void tst_ScriptSplitter::split()
{
    QFETCH(QString, script);
    QFETCH(QStringList, expected);
    QCOMPARE(describe(db::splitScript(script)), expected);
}

QTEST_MAIN(tst_ScriptSplitter)
#include "tst_scriptsplitter.moc"

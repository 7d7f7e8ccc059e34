// db::sql: the one lexer behind the parameter parser and the script splitter.
#include "db/SqlLexer.h"

#include <QTest>

class TestSqlLexer : public QObject
{
    Q_OBJECT

private slots:
    void quotedLength_data();
    void quotedLength();
    void skipBlanksAndComments_data();
    void skipBlanksAndComments();
};

// Each row names a text, a position in it and the number of characters that the quoted stretch
// starting there takes; 0 means none starts there.
void TestSqlLexer::quotedLength_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("length");

    QTest::newRow("literal") << "x = 'a:b;c' AND" << 4 << 7;
    QTest::newRow("doubled quote inside") << "'it''s;' ;" << 0 << 8;
    QTest::newRow("quoted identifier") << "\"A;B\"\"C\".x" << 0 << 8;
    QTest::newRow("line comment to the line end") << "-- :P;\nSELECT" << 0 << 6;
    QTest::newRow("line comment at the end") << "x -- :P;" << 2 << 6;
    QTest::newRow("block comment") << "/* ; :P */ 1" << 0 << 10;
    // The apostrophe in it's does not close the literal; only the brace followed by a quote does,
    // which makes 13 characters.
    QTest::newRow("q-literal with braces") << "q'{it's; :P}' x" << 0 << 13;
    QTest::newRow("q-literal with its own delimiter") << "Q'#a'b#' x" << 0 << 8;
    QTest::newRow("q inside a name is no literal") << "iq'x'" << 1 << 0;
    QTest::newRow("open literal runs to the end") << "'abc; :P" << 0 << 8;
    QTest::newRow("open block comment runs to the end") << "/* ;" << 0 << 4;
    QTest::newRow("open q-literal runs to the end") << "q'(a;" << 0 << 5;
    QTest::newRow("plain text") << "SELECT 1" << 0 << 0;
    QTest::newRow("a single minus") << "1 - 2" << 2 << 0;
    QTest::newRow("a single slash") << "4 / 2" << 2 << 0;
}

// isCommentStart is checked from the same row: true only where the length is positive and the text
// at that position opens with two minuses or with slash and star. A lone minus or slash gives
// false.
void TestSqlLexer::quotedLength()
{
    QFETCH(QString, text);
    QFETCH(int, at);
    QFETCH(int, length);
    QCOMPARE(db::sql::quotedLength(text, at), qsizetype(length));
    QCOMPARE(db::sql::isCommentStart(text, at),
             length > 0 && (text.mid(at, 2) == u"--" || text.mid(at, 2) == u"/*"));
}

void TestSqlLexer::skipBlanksAndComments_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("result");

    QTest::newRow("nothing to skip") << "SELECT" << 0 << 6 << 0;
    // Two blanks, four comment characters, the line break, a blank, seven comment characters and a
    // tab add up to 16, the index of SELECT.
    QTest::newRow("blanks and both comments") << "  -- a\n /* b */\tSELECT" << 0 << 22 << 16;
    QTest::newRow("a literal is content") << " 'x'" << 0 << 4 << 1;
    QTest::newRow("only blanks") << "   " << 0 << 3 << 3;
    QTest::newRow("stops at the limit") << "      x" << 0 << 3 << 3;
    // The comment runs up to index 11, beyond the limit of 4, and the result is cut to the limit.
    QTest::newRow("a comment past the limit") << " /* long */ x" << 0 << 4 << 4;
    // The result is an index into the whole text, not a count from the start position: blanks at 2
    // and 3 give 4.
    QTest::newRow("from the middle") << "a;  b" << 2 << 5 << 4;
}

void TestSqlLexer::skipBlanksAndComments()
{
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, result);
    QCOMPARE(db::sql::skipBlanksAndComments(text, from, to), qsizetype(result));
}

QTEST_APPLESS_MAIN(TestSqlLexer)
#include "tst_sqllexer.moc"

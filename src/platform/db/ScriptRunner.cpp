/*
 * Cuts an isql-style script into pieces and runs them in order on one connection. splitScript()
 * goes through the text from front to back, jumping over quoted stretches, and has classify() pick
 * each piece's kind from its leading words. runScript() then walks the finished list with one
 * transaction and one query shared by all statements, so the whole script is split before its
 * first statement runs.
 */
#include "db/ScriptRunner.h"

#include "db/Connection.h"
#include "db/Error.h"
#include "db/ParamParser.h"
#include "db/Query.h"
#include "db/SqlLexer.h"
#include "db/Transaction.h"

#include <QRegularExpression>

namespace db {

namespace {

// Digits and punctuation only separate words: "SET SQL DIALECT 3" with a count of 3 gives SET, SQL
// and DIALECT. A text without letters or underscores gives an empty list.
QStringList firstWords(const QString &text, int count)
{
    static const QRegularExpression words(QStringLiteral("[A-Za-z_]+"));
    QStringList out;
    auto it = words.globalMatch(text);
    while (it.hasNext() && out.size() < count)
        out.append(it.next().captured().toUpper());
    return out;
}

// Words that make a SET an isql setting when they follow it directly. Another SET, such as SET
// GENERATOR, stays a Statement and reaches the engine.
const QStringList &isqlSettings()
{
    static const QStringList names = {
        QStringLiteral("AUTODDL"), QStringLiteral("BAIL"),          QStringLiteral("BLOBDISPLAY"),
        QStringLiteral("COUNT"),   QStringLiteral("ECHO"),          QStringLiteral("EXPLAIN"),
        QStringLiteral("HEADING"), QStringLiteral("LIST"),          QStringLiteral("NAMES"),
        QStringLiteral("PLAN"),    QStringLiteral("PLANONLY"),      QStringLiteral("ROWCOUNT"),
        QStringLiteral("SQL"),     QStringLiteral("SQLDA_DISPLAY"), QStringLiteral("STATS"),
        QStringLiteral("TIME"),    QStringLiteral("WARNINGS"),      QStringLiteral("WNG"),
        QStringLiteral("WIDTH"),
    };
    return names;
}

ScriptItem classify(const QString &text, int line)
{
    ScriptItem item;
    item.text = text;
    item.line = line;
    // A third word is read to tell the plain forms from longer ones: COMMIT WORK is a Commit,
    // while COMMIT WORK RETAIN has three words and stays a Statement.
    const QStringList w = firstWords(text, 3);
    if (w.isEmpty())
        return item;
    if ((w[0] == u"COMMIT" || w[0] == u"ROLLBACK") &&
        (w.size() == 1 || (w.size() == 2 && w[1] == u"WORK"))) {
        item.kind = w[0] == u"COMMIT" ? ScriptItem::Kind::Commit : ScriptItem::Kind::Rollback;
    } else if (w.size() >= 2 && w[0] == u"CREATE" && (w[1] == u"DATABASE" || w[1] == u"SCHEMA")) {
        item.kind = ScriptItem::Kind::CreateDatabase;
    } else if (w.size() >= 2 && w[0] == u"SET" && isqlSettings().contains(w[1])) {
        item.kind = ScriptItem::Kind::SetCommand;
    }
    return item;
}

} // namespace

QList<ScriptItem> splitScript(QStringView s)
{
    // Matched against a piece already cut at the old terminator: "SET TERM ^ ;" arrives as "SET
    // TERM ^" and captures "^".
    static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);

    QList<ScriptItem> items;
    QString terminator = QStringLiteral(";");
    const qsizetype n = s.size();
    qsizetype start = 0;
    qsizetype i = 0;
    int line = 1;      // line of position i
    int startLine = 1; // line of position start

    auto lineAt = [&](qsizetype from, int fromLine, qsizetype to) {
        int l = fromLine;
        for (qsizetype k = from; k < to; ++k) {
            if (s[k] == u'\n')
                ++l;
        }
        return l;
    };

    auto emitPiece = [&](qsizetype end) {
        // Leading blanks and comments are skipped before the line is counted, so the item carries
        // the line of its first word. A piece made of nothing else adds no item, and neither does
        // SET TERM.
        const qsizetype b = sql::skipBlanksAndComments(s, start, end);
        const QString text = s.mid(b, end - b).trimmed().toString();
        if (!text.isEmpty()) {
            const int l = lineAt(start, startLine, b);
            const auto m = setTerm.match(text);
            if (m.hasMatch())
                terminator = m.captured(1);
            else
                items.append(classify(text, l));
        }
    };

    while (i < n) {
        if (const qsizetype k = sql::quotedLength(s, i)) {
            // A terminator inside the stretch must not split the text. Its line breaks are counted
            // here because the step at the loop's end is not reached for them.
            line = lineAt(i, line, i + k);
            i += k;
            continue;
        }
        if (s.mid(i).startsWith(terminator)) {
            const qsizetype length = terminator.size(); // SET TERM changes it
            emitPiece(i);
            i += length;
            start = i;
            startLine = line;
            continue;
        }
        if (s[i] == u'\n')
            ++line;
        ++i;
    }
    emitPiece(n);
    return items;
}

int runScript(Connection &connection, QStringView script)
{
    const QList<ScriptItem> items = splitScript(script);
    Transaction transaction;
    transaction.setConnection(&connection);
    Query query;
    query.setObjectName(QStringLiteral("script"));
    query.setConnection(&connection);
    query.setTransaction(&transaction);
    query.setParamCheck(false);

    int count = 0;
    int line = 0;
    try {
        for (const ScriptItem &item : items) {
            line = item.line;
            switch (item.kind) {
            case ScriptItem::Kind::SetCommand:
                break;
            case ScriptItem::Kind::CreateDatabase:
                if (!connection.isConnected()) {
                    throw Error(QStringLiteral("CREATE DATABASE is not run from scripts; create "
                                               "the database first"));
                }
                break;
            case ScriptItem::Kind::Commit:
                if (transaction.isActive())
                    transaction.commit();
                break;
            case ScriptItem::Kind::Rollback:
                if (transaction.isActive())
                    transaction.rollback();
                break;
            case ScriptItem::Kind::Statement:
                // Started here so that the query finds it active. Otherwise the query would start
                // it and, with auto-commit on, commit right after the statement, leaving a later
                // ROLLBACK nothing to undo.
                if (!transaction.isActive())
                    transaction.start();
                query.setSql(item.text);
                query.execute();
                // Counted only after execute() has returned; settings, COMMIT and ROLLBACK do not
                // count.
                ++count;
                // DDL only takes effect, and only shows its errors, at commit.
                if (query.statementType() == Query::StatementType::Ddl) {
                    query.unprepare();
                    transaction.commit();
                }
                break;
            }
        }
        // If this commit fails, the error names the line of the last item, which line still holds.
        if (transaction.isActive())
            transaction.commit();
    } catch (const Error &e) {
        if (transaction.isActive()) {
            try {
                // A failing rollback is dropped so that the error that stopped the script is the
                // one reported.
                transaction.rollback();
            } catch (const Error &) {
            }
        }
        throw Error(QStringLiteral("Script line %1: %2").arg(line).arg(e.message()), e.className(),
                    e.gdsCode(), e.sqlCode());
    }
    return count;
}

} // namespace db

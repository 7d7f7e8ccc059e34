/*
 * Compares what a connected database holds with what the program's own scripts would create.
 * TablesOfScript turns CREATE and ALTER statements into upper-case table and column names,
 * ProgramSchemaShape collects them from the base script and the additions, and MissingSchemaParts
 * looks them up in the engine's system tables. Only names are compared, not types, keys or
 * indexes. HasActiveAdministrator is a separate question about the user table; both database
 * checks use a short read-only transaction of their own.
 */
#include "data/SchemaCheck.h"

#include "data/DatabaseBuilder.h"
#include "data/SchemaAdditions.h"

#include "db/Connection.h"
#include "db/Query.h"
#include "db/ScriptRunner.h"
#include "db/Transaction.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// The column pieces of a table body: split at the commas outside brackets.
QStringList bodyPieces(QStringView Body)
{
    // Depth counts open brackets, so the comma of a type stays inside its piece: "ID INTEGER,
    // TUTAR NUMERIC(18,4)" gives two pieces, not three.
    QStringList pieces;
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < Body.size(); ++i) {
        const QChar c = Body.at(i);
        if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        else if (c == u',' && depth == 0) {
            pieces << Body.mid(start, i - start).trimmed().toString();
            start = i + 1;
        }
    }
    pieces << Body.mid(start).trimmed().toString();
    return pieces;
}

// Comments inside a statement would hide the words after them.
QString withoutComments(const QString &Text)
{
    static const QRegularExpression line(QStringLiteral("--[^\n]*"));
    static const QRegularExpression block(QStringLiteral("/\\*.*?\\*/"),
                                          QRegularExpression::DotMatchesEverythingOption);
    QString out = Text;
    out.remove(block);
    out.remove(line);
    return out;
}

} // namespace

TTableColumns TablesOfScript(const QString &Script)
{
    static const QRegularExpression create(
        QStringLiteral("^\\s*(?:RE)?CREATE\\s+TABLE\\s+(\\w+)\\s*\\("),
        QRegularExpression::CaseInsensitiveOption);
    // ADD CONSTRAINT matches this pattern as well, with CONSTRAINT in the column's place; the word
    // set below filters it out.
    static const QRegularExpression alter(
        QStringLiteral("^\\s*ALTER\\s+TABLE\\s+(\\w+)\\s+ADD\\s+(\\w+)\\s"),
        QRegularExpression::CaseInsensitiveOption);
    static const QSet<QString> constraintWords = {
        QStringLiteral("CONSTRAINT"), QStringLiteral("PRIMARY"), QStringLiteral("UNIQUE"),
        QStringLiteral("FOREIGN"), QStringLiteral("CHECK")};
    TTableColumns tables;
    const QList<db::ScriptItem> items = db::splitScript(Script);
    for (const db::ScriptItem &item : items) {
        if (item.kind != db::ScriptItem::Kind::Statement)
            continue;
        const QString text = withoutComments(item.text);
        if (const auto m = alter.match(text); m.hasMatch()) {
            const QString column = m.captured(2).toUpper();
            if (!constraintWords.contains(column))
                tables[m.captured(1).toUpper()] << column;
            continue;
        }
        const auto m = create.match(text);
        if (!m.hasMatch())
            continue;
        // The create pattern ends with the opening bracket, so the body starts right after the
        // match and runs to the last closing bracket. With none, lastIndexOf gives -1 and the
        // statement is passed over.
        const qsizetype open = m.capturedEnd(0);
        const qsizetype close = text.lastIndexOf(u')');
        if (close < open)
            continue;
        QStringList &columns = tables[m.captured(1).toUpper()];
        const QStringList pieces = bodyPieces(QStringView(text).mid(open, close - open));
        for (const QString &piece : pieces) {
            const QString word =
                piece.section(QRegularExpression(QStringLiteral("\\s+")), 0, 0).toUpper();
            if (!word.isEmpty() && !constraintWords.contains(word))
                columns << word;
        }
    }
    return tables;
}

const TSchemaShape &ProgramSchemaShape()
{
    // Built on the first call and kept, so the scripts are parsed once per run. Markers are put in
    // upper case like the parsed names, because MissingSchemaParts compares them exactly.
    static const TSchemaShape shape = [] {
        TSchemaShape s;
        s.required = TablesOfScript(SchemaScript());
        for (const SchemaAddition &addition : SchemaAdditions())
            s.additions.append(
                {SchemaAdditionMarker(addition).toUpper(), TablesOfScript(addition.script)});
        return s;
    }();
    return shape;
}

QStringList MissingSchemaParts(db::Connection &Connection, const TSchemaShape &Shape)
{
    db::Transaction transaction;
    transaction.setConnection(&Connection);
    transaction.setReadOnly(true);
    transaction.start();
    db::Query query;
    query.setConnection(&Connection);
    query.setTransaction(&transaction);
    // Names in the system tables are padded with blanks, hence TRIM. The outer join keeps a table
    // with no field rows, and COALESCE counts a NULL system flag as a user table.
    query.setSql(QStringLiteral("SELECT TRIM(r.RDB$RELATION_NAME), TRIM(f.RDB$FIELD_NAME) "
                                "FROM RDB$RELATIONS r LEFT JOIN RDB$RELATION_FIELDS f "
                                "ON f.RDB$RELATION_NAME = r.RDB$RELATION_NAME "
                                "WHERE COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0"));
    query.open();
    QMap<QString, QSet<QString>> present;
    for (int row = 0; row < query.recordCount(); ++row) {
        QSet<QString> &columns = present[query.value(row, 0).toString()];
        const QString column = query.value(row, 1).toString();
        if (!column.isEmpty())
            columns.insert(column);
    }
    query.close();
    transaction.commit();

    QStringList missing;
    auto check = [&](const TTableColumns &Tables) {
        for (auto t = Tables.cbegin(); t != Tables.cend(); ++t) {
            const auto found = present.constFind(t.key());
            if (found == present.cend()) {
                missing << QStringLiteral("Tablo yok: %1").arg(t.key());
                // One line for the table is enough; its columns would all be missing too.
                continue;
            }
            for (const QString &column : t.value()) {
                if (!found->contains(column))
                    missing << QStringLiteral("Sütun yok: %1.%2").arg(t.key(), column);
            }
        }
    };
    check(Shape.required);
    // A marker TABLE.COLUMN stands for columns added to a table.
    auto has = [&present](const QString &Marker) {
        // ZLV_TEKLIFSATIR.KAYNAKTABLO splits at index 15 into table and column; a marker without a
        // dot is a table name.
        const qsizetype dot = Marker.indexOf(u'.');
        if (dot < 0)
            return present.contains(Marker);
        const auto table = present.constFind(Marker.left(dot));
        return table != present.cend() && table->contains(Marker.mid(dot + 1));
    };
    for (const auto &[marker, tables] : Shape.additions) {
        // An absent marker is normal for an older file and adds nothing to the list; once it is
        // there, the addition's tables and columns must be there too.
        if (has(marker))
            check(tables);
    }
    return missing;
}

bool HasActiveAdministrator(db::Connection &Connection)
{
    db::Transaction transaction;
    transaction.setConnection(&Connection);
    transaction.setReadOnly(true);
    transaction.start();
    db::Query query;
    query.setConnection(&Connection);
    query.setTransaction(&transaction);
    // NULL in one of the three columns makes its condition unknown, so such a user is not counted.
    // COUNT gives one row even for an empty table, so reading row 0 is valid.
    query.setSql(QStringLiteral("SELECT COUNT(*) FROM SIS_USERS WHERE KULLANICITIPI = 1 AND "
                                "AKTIFPASIFID <> 0 AND TRIM(KULLANICIADI) <> ''"));
    query.open();
    const bool found = query.value(0, 0).toInt() > 0;
    query.close();
    transaction.commit();
    return found;
}

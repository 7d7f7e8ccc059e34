// The SQL parameter parser: :NAME parameters outside literals, quoted
// identifiers and comments, PSQL bodies left alone.
#include "FuzzTarget.h"

#include "db/ParamParser.h"

// Feeds the input bytes, decoded as UTF-8, to the parser and checks what must hold for any SQL
// text, so an error in the SQL is no failure.
VELMORA_FUZZ_TARGET(sqlparams)
{
    using velmora::fuzz::check;
    const QString sql = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const db::ParsedSql parsed = db::parseParams(sql);
    for (const QString &name : parsed.positions) {
        bool plain = !name.isEmpty();
        for (QChar c : name)
            plain = plain && db::isNameChar(c);
        check("sqlparams.names", plain, name);
    }
    // At least, not exactly: a '?' already in the input, say inside a literal, can stand beside
    // the ones put in for names.
    check("sqlparams.markers", parsed.sql.count(u'?') >= parsed.positions.size(),
          QStringLiteral("%1 markers for %2 names")
              .arg(parsed.sql.count(u'?'))
              .arg(parsed.positions.size()));
    if (parsed.positions.isEmpty())
        check("sqlparams.unchanged", parsed.sql == sql, parsed.sql.left(200));
    const QStringList distinct = db::distinctParamNames(parsed.positions);
    // A repeated name fills several positions but is distinct once.
    check("sqlparams.distinct", distinct.size() <= parsed.positions.size());
    velmora::fuzz::outcome() = QStringLiteral("ok: %1 parameters").arg(parsed.positions.size());
    return 0;
}

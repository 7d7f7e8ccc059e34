/*
 * Stores, lists, loads and deletes quotations as numbered revisions with their lines. Amounts are
 * held as integers in ten-thousandths and travel to and from the database as decimal text, through
 * QuoteAmountText and ParseQuoteAmount. A new quote takes a number from a generator shared by the
 * desks, counted from a base recorded for its year; a revision keeps the number and takes the next
 * revision. Both end in insertRevision, which writes head and lines in one transaction. When desks
 * collide, isConflict separates the errors worth another attempt from those passed on to the
 * caller.
 */
#include "data/QuoteStore.h"

#include "data/SchemaAdditions.h"
#include "data/uDM.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Scopes.h"
#include "db/Transaction.h"

#include <QThread>

#include <limits>

namespace {

// Units per whole: 12.5 is held as 125000. It has to agree with QuoteAmountDecimals and with the
// four decimals of the NUMERIC(18,4) casts.
constexpr qint64 AmountScale = 10000;

// Another desk holds or has just written the same key: worth another round.
bool isConflict(const db::Error &e)
{
    // The engine's own code is checked first; the broader SQL code then catches conflicts that
    // carry a different engine code.
    switch (e.gdsCode()) {
    case 335544345: // lock conflict on no wait transaction
    case 335544336: // deadlock
    case 335544451: // update conflicts with concurrent update
    case 335544665: // violation of PRIMARY or UNIQUE KEY constraint
    case 335544349: // attempt to store duplicate value in a unique index
        return true;
    default:
        return e.sqlCode() == -803 || e.sqlCode() == -913;
    }
}

// A decimal text parameter the engine turns into NUMERIC(18,4) itself, so no
// binary floating point stands between the line and the column.
QString amountParam(const char *name)
{
    // The inner cast makes the parameter a text, the outer one leaves the conversion to the
    // engine. The longest text QuoteAmountText can give, -922337203685477.5808, has 21 characters
    // and fits the 32.
    return QStringLiteral("CAST(CAST(:%1 AS VARCHAR(32)) AS NUMERIC(18,4))")
        .arg(QLatin1String(name));
}

// The column read back as its decimal text.
QString amountColumn(const QString &name)
{
    return QStringLiteral("CAST(%1 AS VARCHAR(32))").arg(name);
}

QString amountColumn(const char *name)
{
    return amountColumn(QLatin1String(name));
}

// A NULL column arrives as an empty text, which does not parse, so it is reported as unreadable
// and not taken for zero. The second argument only names the column in the message.
TQuoteAmount amountValue(const QVariant &text, const char *what)
{
    const std::optional<TQuoteAmount> v = ParseQuoteAmount(text.toString().trimmed());
    if (!v) {
        throw db::Error(QStringLiteral("Teklifte okunamayan tutar (%1): %2")
                            .arg(QLatin1String(what), text.toString()));
    }
    return *v;
}

// Holds a read-only transaction open for the length of a block. Declare it before the queries that
// use it: locals are destroyed in reverse order, so the queries go before their transaction ends.
class TReadScope
{
public:
    explicit TReadScope(db::Connection &connection)
    {
        m_transaction.setConnection(&connection);
        m_transaction.setReadOnly(true);
        m_transaction.start();
    }
    ~TReadScope()
    {
        if (m_transaction.isActive()) {
            // An exception leaving a destructor would end the program, so a failed commit stops
            // here.
            try {
                m_transaction.commit();
            } catch (const std::exception &) {
                // A read has nothing to keep.
            }
        }
    }
    db::Transaction *get() { return &m_transaction; }

private:
    db::Transaction m_transaction;
};

// Sets up the caller's own query and hands back its address. Nothing is allocated, and the caller
// keeps both the query and the transaction alive.
db::Query *newQuery(db::Query &q, db::Connection &connection, db::Transaction *transaction,
                    const QString &sql)
{
    q.setConnection(&connection);
    q.setTransaction(transaction);
    q.setSql(sql);
    return &q;
}

// Returns nothing when the year has no row yet. Each call starts a new transaction, so
// TakeQuoteNumber can ask again and find a base that another desk has committed in the meantime.
std::optional<qint64> yearBase(db::Connection &connection, int year)
{
    TReadScope read(connection);
    db::Query q;
    newQuery(q, connection, read.get(),
             QStringLiteral("SELECT TABAN FROM ZLV_TEKLIFYIL WHERE YIL = :YIL"));
    q.paramByName(u"YIL").setValue(year);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return q.value(0, 0).toLongLong();
}

// A generator works outside transaction control: a drawn value is not given back on rollback. Two
// desks therefore do not draw the same value, at the price of gaps when one goes unused.
qint64 nextGeneratorValue(db::Connection &connection)
{
    db::Transaction write;
    write.setConnection(&connection);
    db::TransactionScope scope(write);
    db::Query q;
    // RDB$DATABASE holds exactly one row, so the generator advances once per call.
    newQuery(q, connection, &write,
             QStringLiteral("SELECT NEXT VALUE FOR ZLV_TEKLIFNO_GEN FROM RDB$DATABASE"));
    q.open();
    const qint64 value = q.value(0, 0).toLongLong();
    q.close();
    scope.commit();
    return value;
}

// Records that a year's numbers start after Base; false when another desk
// recorded the year first (or is doing so right now).
bool recordYearBase(db::Connection &connection, int year, qint64 base)
{
    db::Transaction write;
    write.setConnection(&connection);
    db::TransactionScope scope(write);
    db::Query q;
    newQuery(q, connection, &write,
             QStringLiteral("INSERT INTO ZLV_TEKLIFYIL (YIL, TABAN) VALUES (:YIL, :TABAN)"));
    q.paramByName(u"YIL").setValue(year);
    q.paramByName(u"TABAN").setValue(base);
    // The commit is inside the try as well, so a conflict reported only at that point also counts
    // as another desk being first. Other errors go on to the caller.
    try {
        q.execute();
        scope.commit();
    } catch (const db::Error &e) {
        if (isConflict(e))
            return false;
        throw;
    }
    return true;
}

// Sizes are counted in UTF-16 units, as QString does, so a character outside the basic plane
// counts as two.
void checkTexts(const TStoredQuote &quote)
{
    if (quote.Customer.size() > QuoteTitleLength) {
        throw db::Error(
            QStringLiteral("Ünvan en fazla %1 karakter olabilir.").arg(QuoteTitleLength));
    }
    if (quote.Note.size() > QuoteNoteLength)
        throw db::Error(QStringLiteral("Not en fazla %1 karakter olabilir.").arg(QuoteNoteLength));
}

// Inserts one revision and its lines in one transaction.
TStoredQuote insertRevision(db::Connection &connection, TStoredQuote quote)
{
    // Texts and total are checked before the transaction starts, so a refused quote writes
    // nothing.
    checkTexts(quote);
    const std::optional<TQuoteAmount> total = QuoteLinesTotal(quote.Lines);
    if (!total)
        throw db::Error(QStringLiteral("Teklifin toplamı hesaplanamıyor: tutarlar çok büyük."));
    // The stored total is the sum of the lines' net amounts; whatever total the caller had set is
    // replaced.
    quote.Total = *total;

    db::Transaction write;
    write.setConnection(&connection);
    db::TransactionScope scope(write);
    db::Query head;
    newQuery(head, connection, &write,
             QStringLiteral("INSERT INTO ZLV_TEKLIF (NUMARA, YIL, SIRANO, REVIZYON, TARIH, "
                            "KAYITZAMANI, GECERLILIK, UNVAN, KULLANICI, TOPLAM, ACIKLAMA) "
                            "VALUES (:NUMARA, :YIL, :SIRANO, :REVIZYON, :TARIH, :KAYITZAMANI, "
                            ":GECERLILIK, :UNVAN, :KULLANICI, %1, :ACIKLAMA) RETURNING ID")
                 .arg(amountParam("TOPLAM")));
    head.paramByName(u"NUMARA").setValue(quote.Number.text());
    head.paramByName(u"YIL").setValue(quote.Number.Year);
    head.paramByName(u"SIRANO").setValue(quote.Number.Sequence);
    head.paramByName(u"REVIZYON").setValue(quote.Revision);
    head.paramByName(u"TARIH").setValue(quote.Date);
    head.paramByName(u"KAYITZAMANI").setValue(quote.SavedAt);
    head.paramByName(u"GECERLILIK").setValue(quote.ValidUntil);
    head.paramByName(u"UNVAN").setValue(quote.Customer);
    head.paramByName(u"KULLANICI").setValue(quote.User);
    head.paramByName(u"TOPLAM").setValue(QuoteAmountText(quote.Total));
    head.paramByName(u"ACIKLAMA").setValue(quote.Note);
    head.execute();
    // The value of RETURNING ID comes back as the parameter RET_ID once the statement has run. The
    // lines below need it as their TEKLIFID.
    quote.Id = head.paramByName(u"RET_ID").asLargeInt();

    // A database without the source columns still takes the quote: the statement and the
    // parameters below both leave them out. The two places must follow the same flag, or a
    // parameter would be set that the SQL does not have.
    const bool sources = QuoteLineSourcesAvailable(connection);
    db::Query line;
    // Places 1 to 7 take the amount casts, in the order of the column names. Places 8 and 9 hold
    // the extra columns and their values, and are either both filled or both empty.
    newQuery(line, connection, &write,
             QStringLiteral("INSERT INTO ZLV_TEKLIFSATIR (TEKLIFID, SIRA, EBAT, BIRIMFIYAT, "
                            "ISKONTO, KDVORAN, ISKONTOLUFIYAT, SATISFIYAT, MIKTAR, NETTUTAR%8) "
                            "VALUES (:TEKLIFID, :SIRA, :EBAT, %1, %2, %3, %4, %5, %6, %7%9)")
                 .arg(amountParam("BIRIMFIYAT"), amountParam("ISKONTO"), amountParam("KDVORAN"),
                      amountParam("ISKONTOLUFIYAT"), amountParam("SATISFIYAT"),
                      amountParam("MIKTAR"), amountParam("NETTUTAR"),
                      sources ? QStringLiteral(", KAYNAKTABLO, KAYNAKID, KAYNAKALAN, "
                                               "KAYNAKKAYITLI")
                              : QString(),
                      sources ? QStringLiteral(", :KAYNAKTABLO, :KAYNAKID, :KAYNAKALAN, "
                                               ":KAYNAKKAYITLI")
                              : QString()));
    line.prepare();
    int order = 0;
    for (const TStoredQuoteLine &l : std::as_const(quote.Lines)) {
        line.paramByName(u"TEKLIFID").setValue(quote.Id);
        // Lines are numbered from 1 in list order, and LoadQuote sorts by this column to bring the
        // same order back.
        line.paramByName(u"SIRA").setValue(++order);
        line.paramByName(u"EBAT").setValue(l.Size);
        line.paramByName(u"BIRIMFIYAT").setValue(QuoteAmountText(l.UnitPrice));
        line.paramByName(u"ISKONTO").setValue(QuoteAmountText(l.Discount));
        line.paramByName(u"KDVORAN").setValue(QuoteAmountText(l.Vat));
        line.paramByName(u"ISKONTOLUFIYAT").setValue(QuoteAmountText(l.DiscountedPrice));
        line.paramByName(u"SATISFIYAT").setValue(QuoteAmountText(l.SalesPrice));
        line.paramByName(u"MIKTAR").setValue(QuoteAmountText(l.Quantity));
        line.paramByName(u"NETTUTAR").setValue(QuoteAmountText(l.NetAmount));
        if (sources) {
            // An empty source table means the line's origin is not known. All four columns then
            // become NULL, which LoadQuote recognises by the first of them.
            const bool known = !l.SourceTable.isEmpty();
            line.paramByName(u"KAYNAKTABLO").setValue(known ? QVariant(l.SourceTable) : QVariant());
            line.paramByName(u"KAYNAKID").setValue(known ? QVariant(l.SourceId) : QVariant());
            line.paramByName(u"KAYNAKALAN").setValue(known ? QVariant(l.SourceField) : QVariant());
            line.paramByName(u"KAYNAKKAYITLI")
                .setValue(known ? QVariant(l.SourceSaved ? 1 : 0) : QVariant());
        }
        line.execute();
    }
    // Until this commit other desks see neither the head nor the lines, so a revision does not
    // show up half written.
    scope.commit();
    quote.LatestRevision = quote.Revision;
    quote.RevisionCount = quote.Revision + 1;
    return quote;
}

// Finds the columns by name, so a query may add columns of its own, as ListQuotes does.
// LatestRevision and RevisionCount are not part of the row's own columns and are left to the
// caller.
TStoredQuote headerFromRow(const db::Query &q, int r)
{
    TStoredQuote quote;
    quote.Id = q.value(r, q.fieldIndex(u"ID")).toLongLong();
    quote.Number.Year = q.value(r, q.fieldIndex(u"YIL")).toInt();
    quote.Number.Sequence = q.value(r, q.fieldIndex(u"SIRANO")).toInt();
    quote.Revision = q.value(r, q.fieldIndex(u"REVIZYON")).toInt();
    quote.Date = q.value(r, q.fieldIndex(u"TARIH")).toDate();
    quote.SavedAt = q.value(r, q.fieldIndex(u"KAYITZAMANI")).toDateTime();
    quote.ValidUntil = q.value(r, q.fieldIndex(u"GECERLILIK")).toDate();
    quote.Customer = q.value(r, q.fieldIndex(u"UNVAN")).toString();
    quote.User = q.value(r, q.fieldIndex(u"KULLANICI")).toString();
    quote.Note = q.value(r, q.fieldIndex(u"ACIKLAMA")).toString();
    quote.Total = amountValue(q.value(r, q.fieldIndex(u"TOPLAM")), "TOPLAM");
    return quote;
}

// With the alias T this gives T.ID, T.YIL and so on, ending in CAST(T.TOPLAM AS VARCHAR(32)) AS
// TOPLAM. The cast would otherwise lose the column's name, which headerFromRow looks up.
QString headerColumns(const QString &alias)
{
    const QString a = alias.isEmpty() ? QString() : alias + u'.';
    return QStringLiteral("%1ID, %1YIL, %1SIRANO, %1REVIZYON, %1TARIH, %1KAYITZAMANI, "
                          "%1GECERLILIK, %1UNVAN, %1KULLANICI, %1ACIKLAMA, ")
               .arg(a) +
           amountColumn(a + QStringLiteral("TOPLAM")) + QStringLiteral(" AS TOPLAM");
}

} // namespace

// Writes a point and a fixed number of decimals whatever the locale: -12345 gives -1.2345 and 50
// gives 0.0050. The zero padding matters, since without it 50 would read as 0.50.
QString QuoteAmountText(TQuoteAmount amount)
{
    // Through the unsigned magnitude: the lowest value has no positive twin.
    const bool negative = amount < 0;
    const quint64 magnitude = negative ? quint64(0) - quint64(amount) : quint64(amount);
    return QStringLiteral("%1%2.%3")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(magnitude / quint64(AmountScale))
        .arg(magnitude % quint64(AmountScale), QuoteAmountDecimals, 10, QLatin1Char('0'));
}

// Accepts an optional sign, digits and at most one point; blanks, grouping marks and surplus
// decimals are refused, not rounded. For 12.5 the digits collect to 125 with one decimal counted,
// and three more factors of ten make 125000. Both .5 and 5. are valid, a lone sign or point is
// not.
std::optional<TQuoteAmount> ParseQuoteAmount(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    // The magnitude of the lowest value is one past the highest.
    const quint64 limit = quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
    quint64 units = 0;
    int digits = 0;
    int decimals = -1; // -1 until the point
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        // Only the first point is taken here; a second one falls through to the digit test and is
        // refused.
        if (c == u'.' && decimals < 0) {
            decimals = 0;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        if (decimals >= 0 && ++decimals > QuoteAmountDecimals)
            return std::nullopt;
        const quint64 digit = quint64(c.unicode() - u'0');
        // Tests before multiplying, so the step itself cannot overflow. With a limit of 25 and the
        // digit 7, (25 - 7) / 10 is 1: 1 may grow to 17, while 2 would become 27 and is refused.
        if (units > (limit - digit) / 10)
            return std::nullopt;
        units = units * 10 + digit;
        ++digits;
    }
    if (digits == 0)
        return std::nullopt;
    // Scales up for the decimals that were not written; a text without a point gets the full four
    // factors of ten.
    for (int d = decimals < 0 ? 0 : decimals; d < QuoteAmountDecimals; ++d) {
        if (units > limit / 10)
            return std::nullopt;
        units *= 10;
    }
    if (units > limit)
        return std::nullopt;
    // The negation is done on the unsigned value, so the lowest amount, whose magnitude does not
    // fit the signed type, converts as well.
    return negative ? TQuoteAmount(quint64(0) - units) : TQuoteAmount(units);
}

// Four digits are a minimum, not a limit: sequence 7 of year 2000 gives 2000-0007, sequence 12345
// gives 2000-12345.
QString TQuoteNumber::text() const
{
    return QStringLiteral("%1-%2").arg(Year).arg(Sequence, 4, 10, QLatin1Char('0'));
}

// Accepts only the exact spelling that text() produces. The comparison at the end refuses variants
// that toInt would let through, such as 2000-7 for 2000-0007.
std::optional<TQuoteNumber> TQuoteNumber::parse(QStringView text)
{
    const qsizetype dash = text.indexOf(u'-');
    if (dash <= 0)
        return std::nullopt;
    bool yearOk = false;
    bool sequenceOk = false;
    TQuoteNumber n;
    n.Year = text.left(dash).toInt(&yearOk);
    n.Sequence = text.mid(dash + 1).toInt(&sequenceOk);
    if (!yearOk || !sequenceOk || !n.isValid() || n.text() != text)
        return std::nullopt;
    return n;
}

// No lines give zero. The sum is checked after each line, so it yields nothing as soon as a
// partial sum leaves the 64-bit range, even if a later negative line would bring it back.
std::optional<TQuoteAmount> QuoteLinesTotal(const QList<TStoredQuoteLine> &lines)
{
    TQuoteAmount total = 0;
    for (const TStoredQuoteLine &l : lines) {
        if (__builtin_add_overflow(total, l.NetAmount, &total))
            return std::nullopt;
    }
    return total;
}

bool QuotationsAvailable(db::Connection &connection)
{
    // The lines' table is made last: with it, the whole addition is there.
    return TableExists(connection, QString::fromLatin1(QuoteLineTable));
}

bool QuotationsAvailable()
{
    return ProgramDatabaseHasTable(QString::fromLatin1(QuoteLineTable));
}

bool QuoteLineSourcesAvailable(db::Connection &connection)
{
    const QString table = QString::fromLatin1(QuoteLineTable);
    const QString column = QString::fromLatin1(QuoteLineSourceColumn);
    // The program's own attachment asks once; another connection every time.
    if (DM && DM->ConFbVelmora == &connection)
        return ProgramDatabaseHasColumn(table, column);
    return ColumnExists(connection, table, column);
}

QString QuoteUpgradeHint()
{
    return QStringLiteral(
        "Bu komut için veritabanında teklif tabloları yok. Veritabanı dosyasını "
        "\"velmora-dbinit --upgrade DOSYA\" ile güncelleyin (dosyanın yedeği alınır, "
        "var olan kayıtlara dokunulmaz).");
}

// The number is the generator's value less the year's base. If the first value drawn for a year is
// 120, the base becomes 119 and the number 1; 121 then gives 2. If one desk draws 150 and another
// 151, and the second records base 150 first, 151 becomes number 1; the first desk finds 150 not
// above the base, draws again, and 152 becomes number 2.
TQuoteNumber TakeQuoteNumber(db::Connection &connection, int year)
{
    if (year <= 0 || year > 9999)
        throw db::Error(QStringLiteral("Teklif numarası için geçersiz yıl: %1").arg(year));
    // Another desk may be recording the same new year at this moment: a few
    // rounds, each with a fresh value, settle it.
    for (int attempt = 0; attempt < 50; ++attempt) {
        const qint64 value = nextGeneratorValue(connection);
        std::optional<qint64> base = yearBase(connection, year);
        if (!base) {
            // When the insert loses to another desk, the base is read again. It can still be
            // absent if that desk has not committed yet, and the next round then tries once more.
            if (recordYearBase(connection, year, value - 1))
                base = value - 1;
            else
                base = yearBase(connection, year);
        }
        // A base recorded by another desk after this value was taken lies
        // above it: the value goes unused and the next one is taken.
        if (base && value > *base && value - *base <= std::numeric_limits<int>::max())
            return TQuoteNumber{year, int(value - *base)};
        QThread::msleep(10);
    }
    throw db::Error(QStringLiteral("Teklif numarası alınamadı; lütfen tekrar deneyin."));
}

// Texts and date are checked before a number is drawn, so a quote refused for them uses none up.
// The year of the number comes from the quote's own date, not from the day it is saved. Revisions
// start at 0.
TStoredQuote StoreNewQuote(db::Connection &connection, TStoredQuote quote)
{
    checkTexts(quote);
    if (!quote.Date.isValid())
        throw db::Error(QStringLiteral("Teklifin tarihi yok."));
    quote.Number = TakeQuoteNumber(connection, quote.Date.year());
    quote.Revision = 0;
    return insertRevision(connection, std::move(quote));
}

// Suppose two desks both read 2 as the latest revision and try to store 3. The one that meets the
// conflict reads again, finds 3 and stores 4. Each attempt passes a copy of the quote, so a failed
// one leaves nothing behind in it. After eleven conflicts in a row the error goes to the caller.
TStoredQuote StoreQuoteRevision(db::Connection &connection, TStoredQuote quote)
{
    if (!quote.Number.isValid())
        throw db::Error(QStringLiteral("Revizyon için teklif numarası yok."));
    // Two desks revising at once: the second takes the revision after the
    // first's, both stay stored.
    for (int attempt = 0;; ++attempt) {
        const std::optional<int> latest = LatestQuoteRevision(connection, quote.Number);
        // Deleting a quote elsewhere ends the revision here; storing it would bring back a number
        // without its earlier revisions.
        if (!latest) {
            throw db::Error(
                QStringLiteral("Teklif %1 artık kayıtlı değil.").arg(quote.Number.text()));
        }
        quote.Revision = *latest + 1;
        try {
            return insertRevision(connection, quote);
        } catch (const db::Error &e) {
            if (attempt >= 10 || !isConflict(e))
                throw;
        }
        QThread::msleep(10);
    }
}

// MAX over no rows still returns one row, holding NULL, so the first value can be read without
// testing for an empty result. NULL becomes no value, which keeps an unknown number apart from one
// whose latest revision is 0.
std::optional<int> LatestQuoteRevision(db::Connection &connection, const TQuoteNumber &number)
{
    TReadScope read(connection);
    db::Query q;
    newQuery(q, connection, read.get(),
             QStringLiteral("SELECT MAX(REVIZYON) FROM ZLV_TEKLIF WHERE YIL = :YIL AND "
                            "SIRANO = :SIRANO"));
    q.paramByName(u"YIL").setValue(number.Year);
    q.paramByName(u"SIRANO").setValue(number.Sequence);
    q.open();
    const QVariant v = q.value(0, 0);
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toInt();
}

// Gives heads only, with Lines left empty, newest number first and within a number the newest
// revision first.
QList<TStoredQuote> ListQuotes(db::Connection &connection, bool allRevisions)
{
    TReadScope read(connection);
    db::Query q;
    // Both subqueries refer to the outer row as T, so the main query must keep that alias. The
    // first serves twice: as a column and, unless all revisions are wanted, as the filter.
    const QString latest = QStringLiteral(
        "(SELECT MAX(R.REVIZYON) FROM ZLV_TEKLIF R WHERE R.YIL = T.YIL AND R.SIRANO = T.SIRANO)");
    const QString count = QStringLiteral(
        "(SELECT COUNT(*) FROM ZLV_TEKLIF R WHERE R.YIL = T.YIL AND R.SIRANO = T.SIRANO)");
    QString sql = QStringLiteral("SELECT %1, %2 AS SONREVIZYON, %3 AS REVIZYONSAYISI "
                                 "FROM ZLV_TEKLIF T")
                      .arg(headerColumns(QStringLiteral("T")), latest, count);
    if (!allRevisions)
        sql += QStringLiteral(" WHERE T.REVIZYON = ") + latest;
    sql += QStringLiteral(" ORDER BY T.YIL DESC, T.SIRANO DESC, T.REVIZYON DESC");
    newQuery(q, connection, read.get(), sql);
    q.open();
    QList<TStoredQuote> quotes;
    quotes.reserve(q.recordCount());
    for (int r = 0; r < q.recordCount(); ++r) {
        TStoredQuote quote = headerFromRow(q, r);
        quote.LatestRevision = q.value(r, q.fieldIndex(u"SONREVIZYON")).toInt();
        quote.RevisionCount = q.value(r, q.fieldIndex(u"REVIZYONSAYISI")).toInt();
        quotes << quote;
    }
    return quotes;
}

// Takes the row ID of one revision, not the quote's number, and returns nothing when that ID is
// not stored. An amount that cannot be read throws, so no partly filled quote is returned.
std::optional<TStoredQuote> LoadQuote(db::Connection &connection, qint64 id)
{
    TReadScope read(connection);
    db::Query head;
    newQuery(head, connection, read.get(),
             QStringLiteral("SELECT %1 FROM ZLV_TEKLIF WHERE ID = :ID").arg(headerColumns({})));
    head.paramByName(u"ID").setValue(id);
    head.open();
    if (head.isEmpty())
        return std::nullopt;
    TStoredQuote quote = headerFromRow(head, 0);

    const bool sources = QuoteLineSourcesAvailable(connection);
    db::Query lines;
    // The values are read by position below: 0 is the size, 1 to 7 the amounts, 8 to 11 the
    // sources. A new column placed among the first eight shifts the indexes after it.
    newQuery(lines, connection, read.get(),
             QStringLiteral("SELECT EBAT, %1, %2, %3, %4, %5, %6, %7%8 FROM ZLV_TEKLIFSATIR "
                            "WHERE TEKLIFID = :ID ORDER BY SIRA")
                 .arg(amountColumn("BIRIMFIYAT"), amountColumn("ISKONTO"), amountColumn("KDVORAN"),
                      amountColumn("ISKONTOLUFIYAT"), amountColumn("SATISFIYAT"),
                      amountColumn("MIKTAR"), amountColumn("NETTUTAR"),
                      sources ? QStringLiteral(", KAYNAKTABLO, KAYNAKID, KAYNAKALAN, "
                                               "KAYNAKKAYITLI")
                              : QString()));
    lines.paramByName(u"ID").setValue(id);
    lines.open();
    for (int r = 0; r < lines.recordCount(); ++r) {
        TStoredQuoteLine l;
        l.Size = lines.value(r, 0).toString();
        l.UnitPrice = amountValue(lines.value(r, 1), "BIRIMFIYAT");
        l.Discount = amountValue(lines.value(r, 2), "ISKONTO");
        l.Vat = amountValue(lines.value(r, 3), "KDVORAN");
        l.DiscountedPrice = amountValue(lines.value(r, 4), "ISKONTOLUFIYAT");
        l.SalesPrice = amountValue(lines.value(r, 5), "SATISFIYAT");
        l.Quantity = amountValue(lines.value(r, 6), "MIKTAR");
        l.NetAmount = amountValue(lines.value(r, 7), "NETTUTAR");
        // The flag must be tested first, since column 8 is selected only when the source columns
        // exist. A NULL there leaves the line's source fields at their defaults.
        if (sources && !lines.value(r, 8).isNull()) {
            l.SourceTable = lines.value(r, 8).toString();
            l.SourceId = lines.value(r, 9).toLongLong();
            l.SourceField = lines.value(r, 10).toString();
            l.SourceSaved = lines.value(r, 11).toInt() != 0;
        }
        quote.Lines << l;
    }

    // This runs in a transaction of its own, so another desk may have deleted the quote in the
    // meantime; the loaded revision then counts as the latest.
    const std::optional<int> latest = LatestQuoteRevision(connection, quote.Number);
    quote.LatestRevision = latest.value_or(quote.Revision);
    return quote;
}

// Removes the revisions stored under the number and returns how many heads that were; 0 means the
// number was not stored, which is not an error.
int DeleteQuote(db::Connection &connection, const TQuoteNumber &number)
{
    db::Transaction write;
    write.setConnection(&connection);
    db::TransactionScope scope(write);
    db::Query q;
    newQuery(q, connection, &write,
             QStringLiteral("DELETE FROM ZLV_TEKLIF WHERE YIL = :YIL AND SIRANO = :SIRANO"));
    q.paramByName(u"YIL").setValue(number.Year);
    q.paramByName(u"SIRANO").setValue(number.Sequence);
    q.execute();
    const int removed = int(q.rowsAffected());
    scope.commit();
    return removed;
}

// Removes a single revision by its row ID and returns 0 when there is no such row. Deleting the
// latest one frees its place: with 0, 1 and 2 stored, deleting 2 makes StoreQuoteRevision hand out
// 2 again.
int DeleteQuoteRevision(db::Connection &connection, qint64 id)
{
    db::Transaction write;
    write.setConnection(&connection);
    db::TransactionScope scope(write);
    db::Query q;
    newQuery(q, connection, &write, QStringLiteral("DELETE FROM ZLV_TEKLIF WHERE ID = :ID"));
    q.paramByName(u"ID").setValue(id);
    q.execute();
    const int removed = int(q.rowsAffected());
    scope.commit();
    return removed;
}

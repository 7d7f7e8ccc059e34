/*
 * Saves a tab's prices and deals with what happens when others save too. Run executes one update
 * per row and, with the check on, matches each row against the prices loaded earlier; rows that
 * did not match are read back and returned as conflicts. Changed cells are gathered on the way and
 * WriteHistory stores them as a single record of tab-separated lines, which ParsePriceHistoryText
 * reads back. Overwrite prepares a second Run after the user has decided on the conflicts. Run
 * neither commits nor rolls back, so the transaction stays with the caller. The last functions
 * tell this program's own price events from those of others.
 */
#include "work/PriceSave.h"

#include "common/uUtilCrud.h"
#include "common/uUtilKayitKontrol.h"
#include "db/Connection.h"
#include "db/Events.h"
#include "db/Param.h"
#include "db/Query.h"
#include "work/PriceColumns.h"
#include "work/uZelvaranDegisenHucreler.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <memory>

QString PriceUpdateText(const QString &TableName, const QStringList &FieldNames, bool Check,
                        bool Returning)
{
    // Checks the table and every price name before any text is built.
    const QString plain = SaveStatementText(TableName, FieldNames);
    // The comparisons are appended with AND, so they rely on the plain statement ending in its
    // WHERE clause. Without Check, Returning has no effect.
    if (plain.isEmpty() || !Check)
        return plain;
    QString compare;
    for (const QString &field : FieldNames) {
        if (!IsPriceField(field))
            continue;
        // IS NOT DISTINCT FROM counts two NULLs as equal. With a plain = a row holding an empty
        // price would never match and would look changed by someone else.
        compare +=
            QLatin1String(" AND ") + field + QLatin1String(" IS NOT DISTINCT FROM :OLD_") + field;
    }
    // On a server the written ID comes back with the execute itself (an
    // untouched row shows as a NULL): no second round trip per row for the
    // count. The embedded engine counts for free.
    return plain + compare + (Returning ? QLatin1String(" RETURNING ID") : QLatin1String(""));
}

QString PriceReadText(const QString &TableName, const QStringList &FieldNames)
{
    // Names cannot be passed as parameters and go into the text itself, so each is validated
    // first.
    ValidateIdentifier(TableName);
    QString columns = QStringLiteral("ID");
    for (const QString &field : FieldNames) {
        if (!IsPriceField(field))
            continue;
        ValidateIdentifier(field);
        columns += QLatin1String(", ") + field;
    }
    return QLatin1String("SELECT ") + columns + QLatin1String(" FROM ") + TableName +
           QLatin1String(" WHERE ID = :ID");
}

TFiyatKaydi::TFiyatKaydi(const QString &TableName, const QStringList &Fields, int IdField,
                         bool Check)
    : FTable(TableName)
    , FFields(Fields)
    , FIdField(IdField)
    , FCheck(Check)
{
    // Positions in Fields, kept in that order. PriceReadText lists its columns in the same order,
    // which Run depends on when it reads them back.
    for (int f = 0; f < Fields.size(); ++f) {
        if (IsPriceField(Fields.at(f)))
            FPrices.push_back(f);
    }
}

std::vector<TFiyatCakismasi> TFiyatKaydi::Run(db::Query &Update, db::Query &Read, int RowCount,
                                              const TValue &Current, const TValue &Loaded) const
{
    std::vector<TFiyatCakismasi> conflicts;
    if (FPrices.empty())
        return conflicts;
    const bool remote =
        Update.connection() && Update.connection()->option(QStringLiteral("Protocol")) == u"Remote";
    const bool returning = FCheck && remote;
    const QString updateText = PriceUpdateText(FTable, FFields, FCheck, returning);
    // The text is set again only when it differs, so one query object can serve several saves of
    // the same table.
    if (Update.sql() != updateText) {
        Update.close();
        Update.setSql(updateText);
    }

    struct TBinding
    {
        int field;
        db::Param *value;
        db::Param *old;
    };
    // Parameters are looked up by name once here, not again for every row.
    std::vector<TBinding> bindings;
    for (int f : FPrices) {
        const QString &name = FFields.at(f);
        db::Param &p = Update.paramByName(name);
        p.setDataType(db::FieldKind::Double);
        db::Param *old = nullptr;
        if (FCheck) {
            old = &Update.paramByName(QLatin1String("OLD_") + name);
            old->setDataType(db::FieldKind::Double);
        }
        bindings.push_back({f, &p, old});
    }
    db::Param &id = Update.paramByName(u"ID");
    id.setDataType(db::FieldKind::Integer);
    db::Param *written = nullptr;
    if (returning) {
        // The returned ID is read through the parameter RET_ID, which is looked up after the
        // prepare.
        Update.prepare();
        written = &Update.paramByName(u"RET_ID");
    }

    std::vector<int> missed;
    std::vector<TDegisim> changes;
    for (int row = 0; row < RowCount; ++row) {
        // Marks where this row's changes begin. If the update writes nothing, the list is cut back
        // to this length: with 5 entries before and 3 added, it returns to 5.
        const std::size_t before = changes.size();
        for (const TBinding &b : bindings) {
            const QVariant current = Current(row, b.field);
            b.value->setValue(current);
            // The loaded value is fetched only when the check or the history needs it.
            if (b.old || FHistory.Insert) {
                const QVariant loaded = Loaded(row, b.field);
                if (b.old)
                    b.old->setValue(loaded);
                // Cells with equal values are still part of the update but make no history entry.
                if (FHistory.Insert && !AyniDeger(current, loaded))
                    changes.push_back({row, b.field});
            }
        }
        id.setValue(Current(row, FIdField));
        Update.execute();
        if ((FCheck || FHistory.Insert) &&
            (written ? written->isNull() : Update.rowsAffected() == 0)) {
            // Nothing written, nothing to record.
            changes.resize(before);
            if (FCheck)
                missed.push_back(row);
        }
    }
    if (missed.empty()) {
        WriteHistory(changes, Current, Loaded);
        return conflicts;
    }

    // Rows not written: gone (no conflict, as without the check) or changed.
    Read.close();
    Read.setSql(PriceReadText(FTable, FFields));
    // The read-back runs in the same transaction as the updates.
    Read.setTransaction(Update.transaction());
    for (int row : missed) {
        Read.close();
        Read.paramByName(u"ID").setValue(Current(row, FIdField));
        Read.open();
        if (Read.recordCount() == 0)
            continue;
        for (std::size_t i = 0; i < FPrices.size(); ++i) {
            const int f = FPrices[i];
            // Column 0 is the ID, so price i stands in column i + 1.
            const QVariant stored = Read.value(0, int(i) + 1);
            const QVariant loaded = Loaded(row, f);
            // Only cells changed in the database since loading are conflicts. Loaded 10, stored 12
            // and 11 on screen gives one; a cell that only this user changed gives none.
            if (!AyniDeger(stored, loaded))
                conflicts.push_back({row, f, loaded, stored, Current(row, f)});
        }
    }
    Read.close();
    return conflicts;
}

namespace {

QString historyValue(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? QString::number(d, 'g', QLocale::FloatingPointShortest) : QString();
}

QVariant historyValue(QStringView text)
{
    // An empty text comes back as a null of type double, not as 0.
    if (text.isEmpty())
        return QVariant(QMetaType::fromType<double>());
    bool ok = false;
    const double d = text.toDouble(&ok);
    return ok ? QVariant(d) : QVariant(QMetaType::fromType<double>());
}

QString oneLine(QString text)
{
    // Tabs and line ends separate the fields and lines of the record, so one inside a text would
    // shift everything after it.
    for (QChar &c : text) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    }
    return text;
}

} // namespace

QString PriceHistoryInsertText()
{
    return QStringLiteral("INSERT INTO ZLV_FIYATGECMISI (LISTE, KULLANICI, ZAMAN, ADET, "
                          "DEGISIKLIKLER) VALUES (:LISTE, :KULLANICI, :ZAMAN, :ADET, "
                          ":DEGISIKLIKLER)");
}

// Row 7 going from no price to 12.5 gives "7", the column, an empty field, "12.5" and the size.
// The empty field must stay, as the parser goes by position.
QString PriceHistoryLine(int RowId, const QString &Column, const QVariant &Old, const QVariant &New,
                         const QString &Size)
{
    return QString::number(RowId) + u'\t' + oneLine(Column) + u'\t' + historyValue(Old) + u'\t' +
           historyValue(New) + u'\t' + oneLine(Size) + u'\n';
}

std::vector<TFiyatGecmisiHucresi> ParsePriceHistoryText(QStringView Text)
{
    std::vector<TFiyatGecmisiHucresi> cells;
    for (QStringView line : Text.split(u'\n', Qt::SkipEmptyParts)) {
        const QList<QStringView> parts = line.split(u'\t');
        // Shorter lines and lines whose first field is no whole number are skipped without an
        // error; fields after the fifth are ignored.
        if (parts.size() < 5)
            continue;
        bool ok = false;
        const int row = parts.at(0).toInt(&ok);
        if (!ok)
            continue;
        cells.push_back({row, parts.at(1).toString(), historyValue(parts.at(2)),
                         historyValue(parts.at(3)), parts.at(4).toString()});
    }
    return cells;
}

void TFiyatKaydi::WriteHistory(const std::vector<TDegisim> &Changes, const TValue &Current,
                               const TValue &Loaded) const
{
    if (!FHistory.Insert || Changes.empty())
        return;
    QString text;
    // About 40 characters per cell is only an estimate to save reallocations; longer text still
    // fits.
    text.reserve(int(Changes.size()) * 40);
    QString sizeRow;
    int sizeRowIndex = -1;
    for (const TDegisim &c : Changes) {
        // Run adds changes row by row, so a row's cells stand together and its size text is asked
        // for once.
        if (c.Row != sizeRowIndex) {
            sizeRowIndex = c.Row;
            sizeRow = FHistory.SizeText ? FHistory.SizeText(c.Row) : QString();
        }
        text += PriceHistoryLine(Current(c.Row, FIdField).toInt(), FFields.at(c.Field),
                                 Loaded(c.Row, c.Field), Current(c.Row, c.Field), sizeRow);
    }
    db::Query &insert = *FHistory.Insert;
    insert.close();
    insert.setSql(PriceHistoryInsertText());
    insert.paramByName(u"LISTE").setValue(FTable);
    insert.paramByName(u"KULLANICI").setValue(FHistory.User.left(50));
    insert.paramByName(u"ZAMAN").setValue(FHistory.Time.isValid() ? FHistory.Time
                                                                  : QDateTime::currentDateTime());
    // Counts changed cells, not rows.
    insert.paramByName(u"ADET").setValue(int(Changes.size()));
    insert.paramByName(u"DEGISIKLIKLER").setValue(text);
    insert.execute();
    insert.close();
}

// Replaces both callbacks so that the next Run compares with the values now stored. For loaded 10
// and stored 12, a cell the user left at 10 is sent as 12 and keeps the other user's price; one
// set to 11 is sent as 11. The history then shows 12 as the old value.
void TFiyatKaydi::Overwrite(const std::vector<TFiyatCakismasi> &Cells, TValue &Current,
                            TValue &Loaded)
{
    // Shared by both callbacks, which may outlive this call and the Cells passed in.
    auto stored = std::make_shared<QHash<quint64, TFiyatCakismasi>>();
    // Row in the upper 32 bits, field in the lower. The cast to quint32 comes first so that a
    // negative number cannot spill into the other half.
    for (const TFiyatCakismasi &c : Cells)
        stored->insert((quint64(quint32(c.Row)) << 32) | quint32(c.Field), c);
    const auto find = [stored](int row, int field) -> const TFiyatCakismasi * {
        const auto it = stored->constFind((quint64(quint32(row)) << 32) | quint32(field));
        return it == stored->cend() ? nullptr : &it.value();
    };
    // The capture copies the previous callback before the assignment replaces it; capturing a
    // reference would make the new one call itself.
    Current = [find, current = Current](int row, int field) {
        if (const TFiyatCakismasi *c = find(row, field); c && AyniDeger(c->Current, c->Loaded))
            return c->Stored;
        return current(row, field);
    };
    Loaded = [find, loaded = Loaded](int row, int field) {
        if (const TFiyatCakismasi *c = find(row, field))
            return c->Stored;
        return loaded(row, field);
    };
}

bool IsLockConflict(long GdsCode)
{
    return KilitCakismasi(GdsCode);
}

QString PriceEventName(const QString &TableName)
{
    return QStringLiteral("VELMORA_FIYAT_") + TableName;
}

QString PostPriceEventText(const QString &TableName)
{
    // The name becomes part of the statement text, so it is checked first.
    ValidateIdentifier(TableName);
    return db::postEventText(PriceEventName(TableName));
}

namespace {
QHash<QString, int> &ownPosts()
{
    // One table for the whole program, with no lock around it, so its users must stay on one
    // thread.
    static QHash<QString, int> posts;
    return posts;
}
} // namespace

void NoteOwnPriceEvent(const QString &Name)
{
    // A name not seen before starts at 0, so the first note makes it 1.
    ++ownPosts()[Name];
}

void ForgetOwnPriceEvents()
{
    ownPosts().clear();
}

int ForeignPriceEvents(const QString &Name, int Count)
{
    auto it = ownPosts().find(Name);
    if (it == ownPosts().end())
        return Count;
    // Own posts are used up as they are reported. With 1 noted and 3 reported, 2 are foreign; with
    // 2 noted and 1 reported, none is, and 1 stays for the next report.
    const int own = std::min(it.value(), Count);
    it.value() -= own;
    if (it.value() == 0)
        ownPosts().erase(it);
    return Count - own;
}

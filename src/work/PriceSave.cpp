/*
 * Writes a tab's changed prices to its table, notes them in a history record, and keeps count of
 * the change events this program posts itself. A checked Run collects the changed cells, sends
 * them in blocks, then reads one context variable; only when that is set does it read the table
 * back to sort rows into written, gone and conflicting. An unchecked Run updates row by row. In
 * both, the collected changes go to the history only when no conflict was found. Everything runs
 * in the caller's transaction, which is neither committed nor rolled back here.
 */
#include "work/PriceSave.h"

#include "common/uUtilCrud.h"
#include "common/uUtilKayitKontrol.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Events.h"
#include "db/Param.h"
#include "db/Query.h"
#include "work/PriceColumns.h"
#include "work/uZelvaranDegisenHucreler.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <memory>

// The comparison is appended to the end of the plain statement, so it relies on that text ending
// in its WHERE clause. The order of FieldNames decides the order of the conditions, and parameters
// are bound by name, with OLD_ before the field's name for the loaded value.
QString PriceUpdateText(const QString &TableName, const QStringList &FieldNames, bool Check)
{
    // Checks the table and every price name before any text is built.
    const QString plain = SaveStatementText(TableName, FieldNames);
    if (plain.isEmpty() || !Check)
        return plain;
    QString compare;
    for (const QString &field : FieldNames) {
        if (!IsPriceField(field))
            continue;
        // IS NOT DISTINCT FROM treats two NULLs as equal. With a plain = a cell loaded empty and
        // still empty would compare as unknown, and the row would never be updated.
        compare +=
            QLatin1String(" AND ") + field + QLatin1String(" IS NOT DISTINCT FROM :OLD_") + field;
    }
    return plain + compare;
}

QString PriceReadText(const QString &TableName, const QStringList &FieldNames)
{
    // Table and field names cannot be bound as parameters and go into the text itself, so each is
    // checked before it is added.
    ValidateIdentifier(TableName);
    // ID has to stay the first column and the prices have to follow in field order: RunChanged
    // reads the result by position, ID at 0 and the i-th price at i + 1.
    QString columns = QStringLiteral("ID");
    for (const QString &field : FieldNames) {
        if (!IsPriceField(field))
            continue;
        ValidateIdentifier(field);
        columns += QLatin1String(", ") + field;
    }
    return QLatin1String("SELECT ") + columns + QLatin1String(" FROM ") + TableName;
}

int TFiyatBlogu::RowsFor(int FieldCount, int ChangedRows)
{
    // A block has two parameters of its own, and each slot has two plus two per field. With 30
    // price fields that is (4200 - 2) / 62 = 67 slots; with 10 fields 190 would fit, so MaxRows
    // cuts it to 100. The outer max keeps one slot even for a very wide table.
    const int limit = std::max(1, std::min(MaxRows, (MaxParams - 2) / (2 + 2 * FieldCount)));
    int rows = 1;
    while (rows < ChangedRows && rows < limit)
        rows *= 2;
    // Doubling can pass the limit, so it is cut back here: 5 changed rows give 8 slots, and 70
    // rows under a limit of 100 go from 64 to 128 and end at 100. More rows than slots are spread
    // over several blocks by the caller.
    return std::min(rows, limit);
}

QString TFiyatBlogu::Text(const QString &TableName, const QStringList &PriceFields, int Rows)
{
    ValidateIdentifier(TableName);
    for (const QString &field : PriceFields)
        ValidateIdentifier(field);
    // Short names, numbered through the block: the text is prepared once per
    // shape, but still travels and is parsed.
    int next = 1;
    // The order in which parameters are declared here is the order RunChanged binds them by index:
    // K, N, then per slot the ID, the mask and a new and loaded value per field. Changing one side
    // without the other would put values into the wrong parameters.
    QString header = QStringLiteral("EXECUTE BLOCK (K VARCHAR(80)=:K,N INTEGER=:N");
    const auto param = [&](QLatin1String type) {
        // Base 36 keeps the names short: the 35th parameter is PZ and the 36th P10. The leading P
        // keeps them apart from K, N and the block's own variable M.
        const QString name = u'P' + QString::number(next++, 36).toUpper();
        header += u',' + name + u' ' + type + QLatin1String("=:") + name;
        return name;
    };
    QString body;
    for (int r = 0; r < Rows; ++r) {
        const QString id = param(QLatin1String("INTEGER"));
        const QString mask = param(QLatin1String("INTEGER"));
        QString set;
        QString check;
        for (qsizetype f = 0; f < PriceFields.size(); ++f) {
            const QString &field = PriceFields.at(f);
            const QString value = param(QLatin1String("DOUBLE PRECISION"));
            const QString loaded = param(QLatin1String("DOUBLE PRECISION"));
            // Tests the field's bit in the row's mask. Mask 5 (binary 101) marks fields 0 and 2,
            // so for field 1 the result is 0 and the field counts as unchanged.
            const QString bit =
                QLatin1String("BIN_AND(:") + mask + u',' + QString::number(1 << f) + u')';
            if (!set.isEmpty())
                set += u',';
            // All fields appear in the SET list whatever the row changed, so that one text serves
            // every row; where the bit is 0 the field is assigned its own stored value.
            set += field + QLatin1String("=IIF(") + bit + QLatin1String("=0,") + field +
                   QLatin1String(",:") + value + u')';
            // The bit test comes with the comparison because an unchanged field is bound with NULL
            // as its loaded value; compared without it, a stored price would make the row look
            // changed by another desk.
            check += QLatin1String(" AND (") + bit + QLatin1String("=0 OR ") + field +
                     QLatin1String(" IS NOT DISTINCT FROM :") + loaded + u')';
        }
        // ROW_COUNT tells only about the statement just run, so it is added to M directly after
        // each UPDATE. An unused slot has a NULL ID, which matches no row and adds 0.
        body += QLatin1String("UPDATE ") + TableName + QLatin1String(" SET ") + set +
                QLatin1String(" WHERE ID=:") + id + check + QLatin1String(";M=M+ROW_COUNT;");
    }
    // With N = 5 and one row changed elsewhere, M ends at 4 and the variable is set; with all five
    // written nothing is set and the caller reads NULL.
    return header + QLatin1String(") AS DECLARE M INTEGER=0; BEGIN ") + body +
           QLatin1String("IF (M<:N) THEN M=RDB$SET_CONTEXT('USER_TRANSACTION',:K,'1'); END");
}

QString PriceSkipKey()
{
    // The variable lives as long as its transaction, so a second save in the same transaction
    // needs a new name, or it would find the first save's mark.
    static int saves = 0;
    return QStringLiteral("VELMORA_ATLANAN_%1").arg(++saves);
}

TFiyatKaydi::TFiyatKaydi(const QString &TableName, const QStringList &Fields, int IdField,
                         bool Check)
    : FTable(TableName)
    , FFields(Fields)
    , FIdField(IdField)
    , FCheck(Check)
{
    // Indexes are stored in ascending field order. The position within FPrices, not the field
    // index, is the bit number and the parameter position in a block.
    for (int f = 0; f < Fields.size(); ++f) {
        if (IsPriceField(Fields.at(f)))
            FPrices.push_back(f);
    }
}

std::vector<TFiyatCakismasi> TFiyatKaydi::Run(db::Query &Update, db::Query &Read, int RowCount,
                                              const TValue &Current, const TValue &Loaded) const
{
    FStoppedAt = -1;
    std::vector<TFiyatCakismasi> conflicts;
    if (FPrices.empty())
        return conflicts;
    std::vector<TDegisim> changes;
    if (FCheck)
        conflicts = RunChanged(Update, Read, RowCount, Current, Loaded, changes);
    else
        RunAll(Update, RowCount, Current, Loaded, changes);
    // With conflicts the caller rolls back, so there is nothing to record. An engine error leaves
    // by exception before this point and writes no history either.
    if (conflicts.empty())
        WriteHistory(changes, Current, Loaded);
    return conflicts;
}

void TFiyatKaydi::RunAll(db::Query &Update, int RowCount, const TValue &Current,
                         const TValue &Loaded, std::vector<TDegisim> &Changes) const
{
    const QString updateText = PriceUpdateText(FTable, FFields, false);
    if (Update.sql() != updateText) {
        Update.close();
        Update.setSql(updateText);
    }
    // The parameters are looked up once and their addresses reused for all rows. This holds only
    // while the statement's text stays the same, so setSql must not move into the row loop.
    std::vector<std::pair<int, db::Param *>> bindings;
    for (int f : FPrices) {
        db::Param &p = Update.paramByName(FFields.at(f));
        p.setDataType(db::FieldKind::Double);
        bindings.emplace_back(f, &p);
    }
    db::Param &id = Update.paramByName(u"ID");
    id.setDataType(db::FieldKind::Integer);
    for (int row = 0; row < RowCount; ++row) {
        // Remembers where this row's entries begin, so they can be dropped again if the update
        // turns out to have hit no row.
        const std::size_t before = Changes.size();
        for (const auto &[field, param] : bindings) {
            const QVariant current = Current(row, field);
            param->setValue(current);
            if (FHistory.Insert && !AyniDeger(current, Loaded(row, field)))
                Changes.push_back({row, field});
        }
        id.setValue(Current(row, FIdField));
        // Set before the execute, so that if it throws, StoppedAt() names this row; after the loop
        // it goes back to -1.
        FStoppedAt = row;
        Update.execute();
        // A row that is gone wrote nothing to record.
        if (FHistory.Insert && Changes.size() > before && Update.rowsAffected() == 0)
            Changes.resize(before);
    }
    FStoppedAt = -1;
}

std::vector<TFiyatCakismasi> TFiyatKaydi::RunChanged(db::Query &Update, db::Query &Read,
                                                     int RowCount, const TValue &Current,
                                                     const TValue &Loaded,
                                                     std::vector<TDegisim> &Changes) const
{
    std::vector<TFiyatCakismasi> conflicts;
    std::vector<TSatirDegisimi> rows;
    for (int row = 0; row < RowCount; ++row) {
        TSatirDegisimi change{row, {}};
        for (int f : FPrices) {
            if (!AyniDeger(Current(row, f), Loaded(row, f)))
                change.Fields.push_back(f);
        }
        if (!change.Fields.empty())
            rows.push_back(std::move(change));
    }
    if (rows.empty())
        return conflicts;

    QStringList priceNames;
    // Maps a field index to its bit. With fields ID, HR_a, a text and HR_b, where the HR_ fields
    // are prices, FPrices is {1, 3}, so field 3 gets bit 1.
    std::vector<int> fieldBit(std::size_t(FFields.size()), 0);
    for (std::size_t i = 0; i < FPrices.size(); ++i) {
        priceNames << FFields.at(FPrices[i]);
        fieldBit[std::size_t(FPrices[i])] = int(i);
    }
    const int slotCount = TFiyatBlogu::RowsFor(int(FPrices.size()), int(rows.size()));
    const QString text = TFiyatBlogu::Text(FTable, priceNames, slotCount);
    if (Update.sql() != text) {
        Update.close();
        Update.setSql(text);
    }
    const QString key = PriceSkipKey();
    // Every block has the same slot count, the last one too, so the text does not change. For 150
    // rows and 100 slots the second block sets N to 50 and leaves 50 slots empty.
    for (std::size_t next = 0; next < rows.size(); next += std::size_t(slotCount)) {
        const std::size_t end = std::min(rows.size(), next + std::size_t(slotCount));
        int p = 0;
        Update.param(p++).setValue(key);
        db::Param &used = Update.param(p++);
        used.setDataType(db::FieldKind::Integer);
        used.setValue(int(end - next));
        for (std::size_t r = next; r < next + std::size_t(slotCount); ++r) {
            const TSatirDegisimi *change = r < end ? &rows[r] : nullptr;
            db::Param &id = Update.param(p++);
            id.setDataType(db::FieldKind::Integer);
            id.setValue(change ? Current(change->Row, FIdField) : QVariant());
            int bits = 0;
            if (change) {
                for (int f : change->Fields)
                    bits |= 1 << fieldBit[std::size_t(f)];
            }
            db::Param &mask = Update.param(p++);
            mask.setDataType(db::FieldKind::Integer);
            mask.setValue(bits);
            for (std::size_t i = 0; i < FPrices.size(); ++i) {
                const int f = FPrices[i];
                // An unused slot has no bits set, so write is false and the null change pointer is
                // not dereferenced below.
                const bool write = (bits >> i) & 1;
                db::Param &value = Update.param(p++);
                value.setDataType(db::FieldKind::Double);
                value.setValue(write ? Current(change->Row, f) : QVariant());
                db::Param &old = Update.param(p++);
                old.setDataType(db::FieldKind::Double);
                old.setValue(write ? Loaded(change->Row, f) : QVariant());
            }
        }
        // On a refusal the block's rows are tried singly, and the error of the refused one
        // normally leaves from FindRefusedRow. If each passes on its own, the block's error is
        // thrown again and its first row is named instead. Lock conflicts and lost connections
        // skip the search, and StoppedAt() stays -1.
        try {
            Update.execute();
        } catch (const db::Error &e) {
            // A held row or a lost connection is no fault of one row.
            if (IsLockConflict(e.gdsCode()) || IsConnectionLoss(e.gdsCode()))
                throw;
            FindRefusedRow(Update, rows, next, end, Current, Loaded);
            FStoppedAt = rows[next].Row;
            throw;
        }
    }

    Read.close();
    // The context variable is visible only in the transaction that set it, and the read back below
    // has to see this save's uncommitted rows, so Read must share Update's transaction.
    Read.setTransaction(Update.transaction());
    Read.setSql(QStringLiteral("SELECT RDB$GET_CONTEXT('USER_TRANSACTION', :K) FROM RDB$DATABASE"));
    Read.paramByName(u"K").setValue(key);
    Read.open();
    const bool skipped = Read.recordCount() > 0 && !Read.value(0, 0).isNull();
    Read.close();
    // The usual case ends here: all rows were written, and one small query was enough to know it.
    if (!skipped) {
        for (const TSatirDegisimi &change : rows) {
            for (int f : change.Fields)
                Changes.push_back({change.Row, f});
        }
        return conflicts;
    }

    // Some row was not written: gone (no conflict) or changed. In this
    // transaction a written row reads back as written, another desk's as
    // that desk committed it.
    Read.setSql(PriceReadText(FTable, FFields));
    Read.open();
    // Maps each stored ID to its row in the result, so the whole table is read once instead of
    // once per changed row.
    QHash<int, int> stored;
    stored.reserve(Read.recordCount());
    for (int r = 0; r < Read.recordCount(); ++r)
        stored.insert(Read.value(r, 0).toInt(), r);
    std::vector<int> column(std::size_t(FFields.size()), -1);
    for (std::size_t i = 0; i < FPrices.size(); ++i)
        column[std::size_t(FPrices[i])] = int(i) + 1;
    for (const TSatirDegisimi &change : rows) {
        const auto it = stored.constFind(Current(change.Row, FIdField).toInt());
        if (it == stored.cend())
            continue;
        const int r = it.value();
        // A row counts as written when all its changed fields now hold this tab's values. That
        // includes a row in which another desk stored the very same prices: loaded 10, both desks
        // 12, no conflict.
        const bool written = std::all_of(change.Fields.begin(), change.Fields.end(), [&](int f) {
            return AyniDeger(Read.value(r, column[std::size_t(f)]), Current(change.Row, f));
        });
        if (written) {
            for (int f : change.Fields)
                Changes.push_back({change.Row, f});
            continue;
        }
        const std::size_t before = conflicts.size();
        for (int f : change.Fields) {
            const QVariant now = Read.value(r, column[std::size_t(f)]);
            const QVariant loaded = Loaded(change.Row, f);
            if (!AyniDeger(now, loaded))
                conflicts.push_back({change.Row, f, loaded, now, Current(change.Row, f)});
        }
        // Changed and changed back meanwhile: still not written, so still asked.
        if (conflicts.size() == before) {
            const int f = change.Fields.front();
            conflicts.push_back({change.Row, f, Loaded(change.Row, f),
                                 Read.value(r, column[std::size_t(f)]), Current(change.Row, f)});
        }
    }
    Read.close();
    return conflicts;
}

// Uses a statement with just the row's own changed fields and their comparison. A row changed by
// another desk matches nothing here and raises no error, so the search goes on to the next. Update
// is left with a different text, which the next RunChanged notices and replaces.
void TFiyatKaydi::FindRefusedRow(db::Query &Update, const std::vector<TSatirDegisimi> &Rows,
                                 std::size_t From, std::size_t To, const TValue &Current,
                                 const TValue &Loaded) const
{
    // The block failed as one statement and wrote nothing; row by row, the
    // first statement the engine refuses names the row.
    for (std::size_t r = From; r < To; ++r) {
        const TSatirDegisimi &change = Rows[r];
        QStringList names;
        for (int f : change.Fields)
            names << FFields.at(f);
        Update.close();
        Update.setSql(PriceUpdateText(FTable, names, true));
        for (int f : change.Fields) {
            db::Param &value = Update.paramByName(FFields.at(f));
            value.setDataType(db::FieldKind::Double);
            value.setValue(Current(change.Row, f));
            db::Param &old = Update.paramByName(QLatin1String("OLD_") + FFields.at(f));
            old.setDataType(db::FieldKind::Double);
            old.setValue(Loaded(change.Row, f));
        }
        db::Param &id = Update.paramByName(u"ID");
        id.setDataType(db::FieldKind::Integer);
        id.setValue(Current(change.Row, FIdField));
        FStoppedAt = change.Row;
        Update.execute();
    }
}

namespace {

// Gives the shortest text that reads back as the same double, with a point as decimal sign in any
// locale. An empty cell, or a value that is no number, becomes an empty text.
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
    if (text.isEmpty())
        return QVariant(QMetaType::fromType<double>());
    bool ok = false;
    const double d = text.toDouble(&ok);
    return ok ? QVariant(d) : QVariant(QMetaType::fromType<double>());
}

// Tabs separate the parts of a history line and line feeds the lines, so inside a text they become
// spaces; otherwise the line would split into the wrong parts when read back.
QString oneLine(QString text)
{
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

// Row 17 with HR_a going from empty to 12.5 gives 17, HR_a, an empty part, 12.5 and the size,
// joined by tabs. The order is the one ParsePriceHistoryText reads.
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
        // Empty parts are kept here, unlike for the lines above, since an empty price is a valid
        // entry and dropping it would shift the parts after it.
        const QList<QStringView> parts = line.split(u'\t');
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
    text.reserve(int(Changes.size()) * 40);
    QString sizeRow;
    int sizeRowIndex = -1;
    for (const TDegisim &c : Changes) {
        // The changes of one row follow each other, so the size text is asked for once per row.
        // The start value -1 matches no row, as rows count from 0.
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
    insert.paramByName(u"ADET").setValue(int(Changes.size()));
    insert.paramByName(u"DEGISIKLIKLER").setValue(text);
    insert.execute();
    insert.close();
}

void TFiyatKaydi::Overwrite(const std::vector<TFiyatCakismasi> &Cells, TValue &Current,
                            TValue &Loaded)
{
    // The two functions built below outlive this call, so they share ownership of the lookup
    // table. Its key holds the row in the upper 32 bits and the field in the lower 32.
    auto stored = std::make_shared<QHash<quint64, TFiyatCakismasi>>();
    for (const TFiyatCakismasi &c : Cells)
        stored->insert((quint64(quint32(c.Row)) << 32) | quint32(c.Field), c);
    const auto find = [stored](int row, int field) -> const TFiyatCakismasi * {
        const auto it = stored->constFind((quint64(quint32(row)) << 32) | quint32(field));
        return it == stored->cend() ? nullptr : &it.value();
    };
    // The previous function is captured by value before being replaced; captured by reference, the
    // new one would call itself without end.
    Current = [find, current = Current](int row, int field) {
        if (const TFiyatCakismasi *c = find(row, field); c && AyniDeger(c->Current, c->Loaded))
            return c->Stored;
        return current(row, field);
    };
    // Example: loaded 10, stored 11, this tab 12. Loaded now answers 11 and Current still 12, so
    // the next Run compares with 11 and writes 12. Had this tab kept 10, both would answer 11 and
    // the cell would not count as changed.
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

bool IsConnectionLoss(long GdsCode)
{
    return db::isConnectionLoss(GdsCode);
}

QString PriceEventName(const QString &TableName)
{
    return QStringLiteral("VELMORA_FIYAT_") + TableName;
}

QString PostPriceEventText(const QString &TableName)
{
    // The name becomes part of the statement's text, and PriceEventName does not check it, so it
    // is checked here first.
    ValidateIdentifier(TableName);
    return db::postEventText(PriceEventName(TableName));
}

namespace {
QHash<QString, int> &ownPosts()
{
    static QHash<QString, int> posts;
    return posts;
}
} // namespace

void NoteOwnPriceEvent(const QString &Name)
{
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
    // With 1 own post noted and 3 delivered, 2 are foreign. With 2 noted and 1 delivered, the
    // result is 0 and one own post stays noted for the next delivery, so the count never goes
    // below zero.
    const int own = std::min(it.value(), Count);
    it.value() -= own;
    if (it.value() == 0)
        ownPosts().erase(it);
    return Count - own;
}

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

#include <algorithm>
#include <memory>

QString PriceUpdateText(const QString &TableName, const QStringList &FieldNames, bool Check,
                        bool Returning)
{
    // Checks the table and every price name before any text is built.
    const QString plain = SaveStatementText(TableName, FieldNames);
    if (plain.isEmpty() || !Check)
        return plain;
    QString compare;
    for (const QString &field : FieldNames) {
        if (!IsPriceField(field))
            continue;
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
        Update.prepare();
        written = &Update.paramByName(u"RET_ID");
    }

    std::vector<int> missed;
    for (int row = 0; row < RowCount; ++row) {
        for (const TBinding &b : bindings) {
            b.value->setValue(Current(row, b.field));
            if (b.old)
                b.old->setValue(Loaded(row, b.field));
        }
        id.setValue(Current(row, FIdField));
        Update.execute();
        if (FCheck && (written ? written->isNull() : Update.rowsAffected() == 0))
            missed.push_back(row);
    }
    if (missed.empty())
        return conflicts;

    // Rows not written: gone (no conflict, as without the check) or changed.
    Read.close();
    Read.setSql(PriceReadText(FTable, FFields));
    Read.setTransaction(Update.transaction());
    for (int row : missed) {
        Read.close();
        Read.paramByName(u"ID").setValue(Current(row, FIdField));
        Read.open();
        if (Read.recordCount() == 0)
            continue;
        for (std::size_t i = 0; i < FPrices.size(); ++i) {
            const int f = FPrices[i];
            const QVariant stored = Read.value(0, int(i) + 1);
            const QVariant loaded = Loaded(row, f);
            if (!AyniDeger(stored, loaded))
                conflicts.push_back({row, f, loaded, stored, Current(row, f)});
        }
    }
    Read.close();
    return conflicts;
}

void TFiyatKaydi::Overwrite(const std::vector<TFiyatCakismasi> &Cells, TValue &Current,
                            TValue &Loaded)
{
    auto stored = std::make_shared<QHash<quint64, TFiyatCakismasi>>();
    for (const TFiyatCakismasi &c : Cells)
        stored->insert((quint64(quint32(c.Row)) << 32) | quint32(c.Field), c);
    const auto find = [stored](int row, int field) -> const TFiyatCakismasi * {
        const auto it = stored->constFind((quint64(quint32(row)) << 32) | quint32(field));
        return it == stored->cend() ? nullptr : &it.value();
    };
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
    const int own = std::min(it.value(), Count);
    it.value() -= own;
    if (it.value() == 0)
        ownPosts().erase(it);
    return Count - own;
}

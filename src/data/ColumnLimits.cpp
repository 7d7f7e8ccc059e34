/*
 * Lists the text columns with their lengths and looks a length up by table and column name.
 */
#include "data/ColumnLimits.h"

namespace ColumnLimits {

const QList<TColumnLimit> &All()
{
    // Built once, on the first call, so the returned reference stays valid while the program runs.
    static const QList<TColumnLimit> limits = [] {
        QList<TColumnLimit> list{
            {QStringLiteral("SIS_USERS"), QStringLiteral("KULLANICIADI"), KULLANICIADI},
            {QStringLiteral("SIS_USERS"), QStringLiteral("SIFRE"), SIFRE},
            {QStringLiteral("SIS_USERS"), QStringLiteral("SIFRETEKRAR"), SIFRETEKRAR},
            {QStringLiteral("ZLV_DIGERMALZ"), QStringLiteral("MALZEMEADI"), MALZEMEADI},
        };
        // Two tables with three columns each give six entries; the loop below adds three more.
        for (const char *table : {"ZLV_KPROFIL", "ZLV_BKPROFIL"}) {
            for (const char *column : {"EBAT1", "EBAT2", "EBAT3"})
                list.append({QLatin1String(table), QLatin1String(column), EBAT});
        }
        for (const char *table : {"ZLV_KBORU", "ZLV_BKBORU", "ZLV_ISKELEBORU"})
            list.append({QLatin1String(table), QStringLiteral("EBAT"), EBAT});
        return list;
    }();
    return limits;
}

int Length(const QString &Table, const QString &Column)
{
    for (const TColumnLimit &limit : All()) {
        if (limit.Table.compare(Table, Qt::CaseInsensitive) == 0 &&
            limit.Column.compare(Column, Qt::CaseInsensitive) == 0)
            return limit.Length;
    }
    // 0 means "not listed", so a caller must not use it as a real limit.
    return 0;
}

} // namespace ColumnLimits

// The price lists the work-window benchmarks fill and paste: 17 wall
// thicknesses, sizes as the lists write them, every fifth price missing.
#pragma once

#include "data/uDM.h"
#include "db/Query.h"

#include <QLocale>
#include <QString>
#include <QStringList>

namespace bench {

constexpr int prices = 17;
inline const int thicknesses[prices] = {100, 120, 140, 150, 190, 200, 240, 250, 290,
                                        300, 400, 500, 600, 700, 800, 900, 1000};

// Runs a statement in the data module's update transaction.
inline void run(const QString &sql)
{
    db::Query q;
    q.setConnection(DM->ConFbVelmora);
    q.setTransaction(DM->TransFbUpdate);
    q.setParamCheck(false);
    q.setSql(sql);
    q.execute();
}

inline void fillPrices(const QString &table, int rows)
{
    QStringList columns{QStringLiteral("EBAT1"), QStringLiteral("EBAT2"), QStringLiteral("EBAT3")};
    QStringList values{QStringLiteral(":I || 'x' || MOD(:I, 90)"),
                       QStringLiteral("MOD(:I, 40) || 'x40'"),
                       QStringLiteral("CASE WHEN MOD(:I, 3) = 0 THEN NULL ELSE '2x' || :I END")};
    for (int p = 0; p < prices; ++p) {
        columns << QStringLiteral("HR_%1").arg(thicknesses[p]);
        values << QStringLiteral("CASE WHEN MOD(:I + %1, 5) = 0 THEN NULL ELSE (MOD(:I * 31 + %1, "
                                 "100000)) / 100.0 END")
                      .arg(p);
    }
    run(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                       "INSERT INTO %2 (%3) VALUES (%4); I = I + 1; END END")
            .arg(rows)
            .arg(table, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))));
}

// A block as a spreadsheet copies it: lines of 17 prices, tab-separated.
inline QString priceBlock(int lines, const QLocale &locale)
{
    QString text;
    text.reserve(qsizetype(lines) * prices * 9);
    for (int r = 0; r < lines; ++r) {
        for (int c = 0; c < prices; ++c) {
            if (c)
                text += u'\t';
            text += locale.toString(double((r * 37 + c * 11) % 100000) / 100.0, 'f', 2);
        }
        text += QLatin1String("\r\n");
    }
    return text;
}

} // namespace bench

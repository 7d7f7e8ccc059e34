#pragma once

#include "db/MemTable.h"

#include <QString>

#include <memory>

// Quote lines as the work window keeps them: Ebat text 50, SatisFiyat,
// Miktar, NetTutar doubles.
inline std::unique_ptr<db::MemTable> makeQuoteLines()
{
    auto t = std::make_unique<db::MemTable>();
    t->setObjectName(QStringLiteral("vtTeklif"));
    t->addField(QStringLiteral("Ebat"), db::FieldKind::Text, 50);
    t->addField(QStringLiteral("SatisFiyat"), db::FieldKind::Double);
    t->addField(QStringLiteral("Miktar"), db::FieldKind::Double);
    t->addField(QStringLiteral("NetTutar"), db::FieldKind::Double);
    t->open();
    return t;
}

inline void addQuoteLine(db::MemTable *t, const QString &size, double price, double quantity,
                         double net)
{
    t->append();
    t->fieldByName(u"Ebat").setValue(size);
    t->fieldByName(u"SatisFiyat").setValue(price);
    t->fieldByName(u"Miktar").setValue(quantity);
    t->fieldByName(u"NetTutar").setValue(net);
    t->post();
}

// count lines "40x40x<n>" priced so that every net amount differs.
inline std::unique_ptr<db::MemTable> makeQuoteLines(int count)
{
    auto t = makeQuoteLines();
    for (int i = 1; i <= count; ++i)
        addQuoteLine(t.get(), QStringLiteral("40x40x%1 Profil").arg(i), 100.0 + i, 2,
                     (100.0 + i) * 2);
    return t;
}

#pragma once

#include <QStringList>

// The price columns of the supplier's lists, in table order: one per wall
// thickness, HR_ followed by the thickness in hundredths of a millimetre.
const QStringList &ProfilePriceColumns();  // ZLV_KPROFIL, ZLV_BKPROFIL
const QStringList &PipePriceColumns();     // ZLV_KBORU, ZLV_BKBORU
const QStringList &ScaffoldPriceColumns(); // ZLV_ISKELEBORU

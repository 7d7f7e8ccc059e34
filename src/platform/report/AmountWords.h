#pragma once

#include <QString>

namespace report {

// An amount in Turkish words as commercial documents carry it, rounded to
// kuruş (halves away from zero): 17136.54 gives "Yalnız On Yedi Bin Yüz Otuz
// Altı Türk Lirası Elli Dört Kuruş". The lira part is left out when only
// kuruş remain ("Yalnız Beş Kuruş"); a negative amount reads "Yalnız Eksi …".
// Empty for NaN, infinities and amounts of a quintillion or more.
QString amountInWords(double amount);

// A whole number in words, "Sıfır" for 0 (from 0 to 10^18 - 1).
QString numberInWords(qint64 value);

} // namespace report

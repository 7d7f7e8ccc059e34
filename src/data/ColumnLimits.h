#pragma once

#include <QList>
#include <QString>

// The lengths of the text columns, in characters, as the schema the program
// is built with declares them; a text input stops at its column's length.
namespace ColumnLimits {

constexpr int KULLANICIADI = 50; // SIS_USERS
constexpr int SIFRE = 128;       // SIS_USERS: the stored hash, not the typed password
constexpr int SIFRETEKRAR = 128; // SIS_USERS
constexpr int EBAT = 10;         // every size column of the price lists
constexpr int MALZEMEADI = 20;   // ZLV_DIGERMALZ

struct TColumnLimit
{
    QString Table;
    QString Column;
    int Length;
};

// Every text column of the schema with its length.
const QList<TColumnLimit> &All();

// The length of Table.Column (names compare case-insensitively); 0 when the
// column is not a text column of the schema.
int Length(const QString &Table, const QString &Column);

} // namespace ColumnLimits

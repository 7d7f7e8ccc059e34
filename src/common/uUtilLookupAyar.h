#pragma once

#include <QLoggingCategory>
#include <QString>

namespace db {
class DataSet;
class DataSource;
} // namespace db
namespace ui {
class LookupCombo;
}

// Diagnostic output of the lookup helpers; every line starts with "[LookupAyar] ".
Q_DECLARE_LOGGING_CATEGORY(lcLookupAyar)

// Gives every lookup combo the same binding and behaviour: a fixed,
// resizable, sortable drop-down over a data set, a chosen row posted at
// once, no wheel changes, Delete clears, typing filters, the program's skin.
// Every operation does nothing when ALookup (or the data set / source it is
// handed) is null.
class TLookupAyar
{
public:
    TLookupAyar() = delete;

    // Over a data source of the lookup's own, freed when it is replaced or cleared.
    static void BaglaDataSet(ui::LookupCombo *ALookup, db::DataSet *ADataSet,
                             const QString &AKeyField, const QString &ADisplayField,
                             bool AOpenIfClosed = true);
    // Over the caller's data source, which stays the caller's; opens nothing.
    static void BaglaDataSource(ui::LookupCombo *ALookup, db::DataSource *ASource,
                                const QString &AKeyField, const QString &ADisplayField);
    static void Temizle(ui::LookupCombo *ALookup);
    static void StilUygula(ui::LookupCombo *ALookup, const QString &ASkinName);
    // Rereads the list when its data set is open; errors are only logged.
    static void ControllerYenile(ui::LookupCombo *ALookup);

private:
    static void CommonSetup(ui::LookupCombo *ALookup);
};

// True when the lookup holds a usable choice: a value that is not null, not
// blank and not 0.
bool SecimVar(const ui::LookupCombo *ALookup);
bool SecimYok(const ui::LookupCombo *ALookup);

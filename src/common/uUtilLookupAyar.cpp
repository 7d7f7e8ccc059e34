/*
 * Connects lookup combos to their list data, gives them common behaviour and tells whether a combo
 * holds a real choice. The binding methods clear the old list source, set the new one, apply the
 * common setup and refresh last. Errors while opening or refreshing are written to the debug log
 * and do not reach the caller.
 */
#include "common/uUtilLookupAyar.h"

#include "common/uHata.h"
#include "db/DataSet.h"
#include "db/DataSource.h"
#include "fmt/TextRules.h"
#include "ui/LookupCombo.h"
#include "ui/Skin.h"

Q_LOGGING_CATEGORY(lcLookupAyar, "velmora.lookup")

namespace {

void logLine(const QString &text, const QString &message)
{
    qCDebug(lcLookupAyar).noquote() << QStringLiteral("[LookupAyar] ") + text + message;
}

} // namespace

void TLookupAyar::CommonSetup(ui::LookupCombo *ALookup)
{
    ALookup->setDropDownResizable(true);
    ALookup->setDropDownSortable(true);
    StilUygula(ALookup, QStringLiteral("Lilian"));
}

// AKeyField supplies the stored value and ADisplayField the text shown. If opening fails, the
// combo stays bound to the closed data set, and a later ControllerYenile can fill it once the set
// is open.
void TLookupAyar::BaglaDataSet(ui::LookupCombo *ALookup, db::DataSet *ADataSet,
                               const QString &AKeyField, const QString &ADisplayField,
                               bool AOpenIfClosed)
{
    if (!ALookup || !ADataSet)
        return;
    ALookup->clearListSource();
    ALookup->setListDataSet(ADataSet, AKeyField, ADisplayField);
    CommonSetup(ALookup);
    if (AOpenIfClosed && !ADataSet->isActive()) {
        try {
            ADataSet->open();
        } catch (const std::exception &e) {
            logLine(QStringLiteral("DataSet açma hatası: "), ErrorText(e));
        }
    }
    // Runs after the opening attempt, because the refresh is skipped for a data set that is not
    // active.
    ControllerYenile(ALookup);
}

void TLookupAyar::BaglaDataSource(ui::LookupCombo *ALookup, db::DataSource *ASource,
                                  const QString &AKeyField, const QString &ADisplayField)
{
    if (!ALookup || !ASource)
        return;
    ALookup->clearListSource();
    ALookup->setListSource(ASource, AKeyField, ADisplayField);
    CommonSetup(ALookup);
    ControllerYenile(ALookup);
}

void TLookupAyar::Temizle(ui::LookupCombo *ALookup)
{
    if (!ALookup)
        return;
    ALookup->clearListSource();
    ALookup->setKeyField(QString());
    ALookup->setListField(QString());
    ControllerYenile(ALookup);
}

void TLookupAyar::StilUygula(ui::LookupCombo *ALookup, const QString &ASkinName)
{
    if (!ALookup)
        return;
    ALookup->setImmediatePost(true);
    // Scrolling over the combo must not alter the record's value, all the more as changes are
    // posted immediately.
    ALookup->setWheelChangesValue(false);
    ALookup->setDeleteClears(true);
    ALookup->setIncrementalFiltering(true);
    ui::applySkin(ALookup, ASkinName);
}

void TLookupAyar::ControllerYenile(ui::LookupCombo *ALookup)
{
    if (!ALookup)
        return;
    try {
        const db::DataSource *source = ALookup->listSource();
        // The source may be missing or have no data set yet; each link is tested before the next
        // is used.
        if (source && source->dataSet() && source->dataSet()->isActive())
            ALookup->refresh();
    } catch (const std::exception &e) {
        logLine(QStringLiteral("ControllerYenile hatası: "), ErrorText(e));
    }
}

// Null, blank text and zero all mean no choice. The value 7 or the text "A12" is a choice, while 0
// and the text "0" are not, since the text converts to the number 0. A negative number counts as a
// choice.
bool SecimVar(const ui::LookupCombo *ALookup)
{
    if (!ALookup)
        return false;
    const QVariant value = ALookup->value();
    if (!value.isValid() || value.isNull())
        return false;
    if (fmt::trimControl(value.toString()).isEmpty())
        return false;
    bool numeric = false;
    const double number = value.toDouble(&numeric);
    // A key that is not a number at all is a choice; a numeric 0 is not.
    return !numeric || number != 0;
}

// The exact opposite of SecimVar, so a null combo counts as having no choice.
bool SecimYok(const ui::LookupCombo *ALookup)
{
    return !SecimVar(ALookup);
}

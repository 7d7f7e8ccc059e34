/*
 * Detects that a stored record has changed since a form was filled from it. KayitYuklendi stores
 * field names and values in a child object of the form; KayitDegismediMi later reads the same
 * fields from the table, in the same order, and compares them by position. The call order is
 * therefore load, then check, then write, with the check and the write in one transaction.
 */
#include "common/uUtilKayitKontrol.h"

#include "common/uHata.h"
#include "common/uUtilCrud.h"
#include "db/DataSet.h"
#include "db/Error.h"
#include "db/Query.h"

#include <QObject>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <iterator>

namespace {

// The kept values live on the form itself, so they die with it.
class TYuklenenKayit : public QObject
{
public:
    // Passing Form as parent gives it ownership, so nothing here deletes the object.
    explicit TYuklenenKayit(QObject *Form)
        : QObject(Form)
    {
        setObjectName(QStringLiteral("YuklenenKayit"));
    }
    // Parallel lists: Values at index i belongs to the field at index i.
    QStringList Fields;
    QVariantList Values;
};

TYuklenenKayit *kept(const QObject *Form)
{
    if (!Form)
        return nullptr;
    for (QObject *child : Form->children()) {
        // The class has no Q_OBJECT macro, so qobject_cast could not identify it.
        if (auto *k = dynamic_cast<TYuklenenKayit *>(child))
            return k;
    }
    return nullptr;
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    // Two nulls are equal, and a null against any set value is a change, even against 0 or an
    // empty string.
    if (an || bn)
        return an == bn;
    // Numbers of different types compare by value, so int 5 equals double 5.0. Values that cannot
    // be ordered against each other are not Equivalent and count as changed.
    return QVariant::compare(a, b) == QPartialOrdering::Equivalent;
}

} // namespace

void KayitYuklendi(QObject *Form, const db::DataSet &Source, int Row)
{
    // An invalid row leaves whatever was kept before in place.
    if (!Form || Row < 0 || Row >= Source.recordCount())
        return;
    TYuklenenKayit *k = kept(Form);
    if (!k)
        k = new TYuklenenKayit(Form);
    // Loading again replaces the earlier values, so a form has one set at a time.
    k->Fields.clear();
    k->Values.clear();
    for (int f = 0; f < Source.fieldCount(); ++f) {
        const db::FieldDef &def = Source.fieldDef(f);
        if (def.readOnly || def.name.compare(u"ID", Qt::CaseInsensitive) == 0)
            continue;
        // These names are later joined into SQL text, where they cannot be sent as parameters.
        ValidateIdentifier(def.name);
        k->Fields << def.name;
        k->Values << Source.value(Row, f);
    }
}

void KayitDegismediMi(QObject *Form, db::Query &Qry, const QString &Table, const QVariant &Id)
{
    const TYuklenenKayit *k = kept(Form);
    if (!k || k->Fields.isEmpty())
        return;
    ValidateIdentifier(Table);
    // Read and locked in the save's transaction: nobody changes it between
    // this check and the UPDATE.
    Qry.close();
    Qry.setSql(QStringLiteral("SELECT %1 FROM %2 WHERE ID = :ID WITH LOCK")
                   .arg(k->Fields.join(QStringLiteral(", ")), Table));
    Qry.paramByName(u"ID").setValue(Id);
    try {
        Qry.open();
    } catch (const db::Error &e) {
        if (!KilitCakismasi(e.gdsCode()))
            throw;
        throw EHata(QStringLiteral("Bu kayıt şu anda başka bir bilgisayarda kaydediliyor. Biraz "
                                   "sonra yeniden kaydedin; değişiklikleriniz pencerede duruyor."));
    }
    if (Qry.recordCount() == 0) {
        Qry.close();
        return;
    }
    QStringList changed;
    for (int i = 0; i < k->Fields.size(); ++i) {
        // Column i of the result is field i because the SELECT list was joined from the same
        // Fields list.
        if (!sameValue(Qry.value(0, i), k->Values.at(i)))
            changed << k->Fields.at(i);
    }
    // Closed before the outcome is decided, so the query is closed whether the method returns or
    // throws.
    Qry.close();
    if (changed.isEmpty())
        return;
    throw EHata(QStringLiteral("Bu kayıt siz açtıktan sonra başka bir bilgisayarda "
                               "değiştirildi (%1). Değişiklikleriniz kaydedilmedi; pencereyi "
                               "kapatıp kaydı yeniden açın.")
                    .arg(changed.join(QStringLiteral(", "))));
}

bool KilitCakismasi(long GdsCode)
{
    static const long codes[] = {335544345L, 335544336L, 335544451L, 335544878L};
    return std::find(std::begin(codes), std::end(codes), GdsCode) != std::end(codes);
}

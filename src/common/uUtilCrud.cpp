/*
 * Turns names, field lists and values into parameterised SQL and runs it on the query the caller
 * passes in. The text builders only validate and join strings. The running methods call a builder
 * first, then close the query, set the new text, bind through SetParamValue and execute or open.
 * Names such as WHERE_VAL, VAL, EXC, CNT and P0 are written by a builder and repeated as literals
 * in its runner, so both sides must change together. Nothing is kept between calls.
 */
#include "common/uUtilCrud.h"

#include "common/uHata.h"
#include "db/Query.h"
#include "db/Scopes.h"
#include "fmt/TextRules.h"

namespace {

bool isNullValue(const QVariant &value)
{
    // A string that is empty but set is not null here and is bound as an ordinary value.
    return !value.isValid() || value.isNull();
}

bool isBlank(const QString &text)
{
    return fmt::trimControl(text).isEmpty();
}

// Fields and values are paired by index, so the loops that bind them rely on this check to stay
// inside both lists.
void checkLengths(const QStringList &fields, const QVariantList &values)
{
    if (fields.size() != values.size())
        throw EHata(QStringLiteral("Alan ve değer sayısı eşit olmalıdır."));
}

} // namespace

// The parameter must already exist in the statement, so the SQL text is set before this is called.
void SetParamValue(db::Query &Qry, const QString &ParamName, const QVariant &Value)
{
    db::Param &param = Qry.paramByName(ParamName);
    if (isNullValue(Value)) {
        // NULL carries no type of its own, so an untyped parameter is given one before it is
        // cleared; a type already known is kept.
        if (param.dataType() == db::FieldKind::Unknown)
            param.setDataType(db::FieldKind::Text);
        param.clear();
    } else {
        param.setValue(Value);
    }
}

// Each field name doubles as its parameter name: table T, key ID and fields AD, SOYAD give "INSERT
// INTO T (AD, SOYAD) VALUES (:AD, :SOYAD) RETURNING ID". InsertRecord binds by those same names.
QString TCrudUtils::InsertSql(const QString &TableName, const QString &IDField,
                              const QStringList &Fields)
{
    ValidateIdentifier(TableName);
    ValidateIdentifier(IDField);
    QStringList params;
    for (const QString &field : Fields) {
        ValidateIdentifier(field);
        params << u':' + field;
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
        .arg(TableName, Fields.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")),
             IDField);
}

// Fields AD and SOYAD with WhereField ID give "UPDATE T SET AD = :AD, SOYAD = :SOYAD WHERE ID =
// :WHERE_VAL". The condition has a parameter name of its own, so WhereField may also be among the
// fields being set, with its old and new value bound apart.
QString TCrudUtils::UpdateSql(const QString &TableName, const QStringList &Fields,
                              const QString &WhereField)
{
    ValidateIdentifier(TableName);
    ValidateIdentifier(WhereField);
    QStringList assignments;
    for (const QString &field : Fields) {
        ValidateIdentifier(field);
        assignments << field + QStringLiteral(" = :") + field;
    }
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :WHERE_VAL")
        .arg(TableName, assignments.join(QStringLiteral(", ")), WhereField);
}

QString TCrudUtils::DeleteSql(const QString &TableName, const QString &WhereField)
{
    ValidateIdentifier(TableName);
    ValidateIdentifier(WhereField);
    return QStringLiteral("DELETE FROM %1 WHERE %2 = :WHERE_VAL").arg(TableName, WhereField);
}

QString TCrudUtils::SelectSql(const QString &TableName, const QString &WhereField)
{
    ValidateIdentifier(TableName);
    ValidateIdentifier(WhereField);
    return QStringLiteral("SELECT * FROM %1 WHERE %2 = :WHERE_VAL").arg(TableName, WhereField);
}

// With AD and an ExcludeField of ID the text ends in "WHERE AD = :VAL AND ID <> :EXC"; with a
// blank ExcludeField it stops after :VAL and has no EXC parameter to bind.
QString TCrudUtils::ExistsSql(const QString &TableName, const QString &FieldName,
                              const QString &ExcludeField)
{
    ValidateIdentifier(TableName);
    ValidateIdentifier(FieldName);
    QString sql =
        QStringLiteral("SELECT COUNT(*) AS CNT FROM %1 WHERE %2 = :VAL").arg(TableName, FieldName);
    if (!isBlank(ExcludeField)) {
        ValidateIdentifier(ExcludeField);
        sql += QStringLiteral(" AND %1 <> :EXC").arg(ExcludeField);
    }
    return sql;
}

// Conditions are joined with AND and their parameters numbered by position: fields A and B give "A
// = :P0 AND B = :P1". Numbering keeps the parameters apart even when one field is listed twice.
QString TCrudUtils::SelectWhereSql(const QString &TableName, const QStringList &WhereFields)
{
    // Without this check an empty list would leave a WHERE with nothing behind it.
    if (WhereFields.isEmpty())
        throw EHata(QStringLiteral("En az bir WHERE koşulu gereklidir."));
    ValidateIdentifier(TableName);
    QStringList conditions;
    for (qsizetype i = 0; i < WhereFields.size(); ++i) {
        ValidateIdentifier(WhereFields.at(i));
        conditions << QStringLiteral("%1 = :P%2").arg(WhereFields.at(i)).arg(i);
    }
    return QStringLiteral("SELECT * FROM %1 WHERE %2")
        .arg(TableName, conditions.join(QStringLiteral(" AND ")));
}

int TCrudUtils::InsertRecord(db::Query &Qry, const QString &TableName, const QString &IDField,
                             const QStringList &Fields, const QVariantList &Values)
{
    checkLengths(Fields, Values);
    const QString sql = InsertSql(TableName, IDField, Fields);
    Qry.close();
    Qry.setSql(sql);
    for (qsizetype i = 0; i < Fields.size(); ++i)
        SetParamValue(Qry, Fields.at(i), Values.at(i));
    Qry.prepare();
    Qry.execute();
    // The key is read while the statement is still open and kept in a local, so the close that
    // follows cannot affect the result.
    const int key = Qry.paramByName(QStringLiteral("RET_") + IDField).asInteger();
    Qry.close();
    return key;
}

void TCrudUtils::UpdateRecord(db::Query &Qry, const QString &TableName, const QStringList &Fields,
                              const QVariantList &Values, const QString &WhereField,
                              const QVariant &WhereValue)
{
    checkLengths(Fields, Values);
    const QString sql = UpdateSql(TableName, Fields, WhereField);
    Qry.close();
    Qry.setSql(sql);
    for (qsizetype i = 0; i < Fields.size(); ++i)
        SetParamValue(Qry, Fields.at(i), Values.at(i));
    SetParamValue(Qry, QStringLiteral("WHERE_VAL"), WhereValue);
    Qry.execute();
}

// A null WhereValue is bound as SQL NULL, and "=" is not true for NULL, so such a call deletes no
// rows, not even those where the field is NULL. The same comparison applies in UpdateRecord and
// SelectRecord.
void TCrudUtils::DeleteRecord(db::Query &Qry, const QString &TableName, const QString &WhereField,
                              const QVariant &WhereValue)
{
    const QString sql = DeleteSql(TableName, WhereField);
    Qry.close();
    Qry.setSql(sql);
    SetParamValue(Qry, QStringLiteral("WHERE_VAL"), WhereValue);
    Qry.execute();
}

bool TCrudUtils::SelectRecord(db::Query &Qry, const QString &TableName, const QString &WhereField,
                              const QVariant &WhereValue)
{
    const QString sql = SelectSql(TableName, WhereField);
    Qry.close();
    Qry.setSql(sql);
    SetParamValue(Qry, QStringLiteral("WHERE_VAL"), WhereValue);
    Qry.open();
    return !Qry.isEmpty();
}

// Typical use is a duplicate check while editing: excluding the record's own key keeps it from
// counting as its own duplicate. A null FieldValue matches no row, so the answer is then false.
bool TCrudUtils::RecordExists(db::Query &Qry, const QString &TableName, const QString &FieldName,
                              const QVariant &FieldValue, const QString &ExcludeField,
                              const QVariant &ExcludeValue)
{
    // Decided once and used for both the text and the binding, so EXC is bound exactly when the
    // statement contains it.
    const bool exclude = !isBlank(ExcludeField) && !isNullValue(ExcludeValue);
    // Validates the table and the field before the exclusion is looked at.
    const QString sql = ExistsSql(TableName, FieldName, exclude ? ExcludeField : QString());
    Qry.close();
    Qry.setSql(sql);
    SetParamValue(Qry, QStringLiteral("VAL"), FieldValue);
    if (exclude)
        SetParamValue(Qry, QStringLiteral("EXC"), ExcludeValue);
    Qry.open();
    // COUNT(*) without grouping returns one row even when nothing matches, so the field can be
    // read without testing for an empty result.
    const int count = Qry.fieldByName(QStringLiteral("CNT")).asInteger();
    Qry.close();
    return count > 0;
}

// Loads the detail rows of a parent by reusing the SelectSql text with the parent field as the
// condition.
void TCrudUtils::OpenByParentID(db::Query &Qry, const QString &TableName,
                                const QString &ParentField, const QVariant &ParentValue)
{
    const QString sql = SelectSql(TableName, ParentField);
    // Lives until the method returns or throws, so it spans the close, the change of SQL and the
    // reopening.
    const db::ControlsDisabled suspended(Qry);
    Qry.close();
    Qry.setSql(sql);
    SetParamValue(Qry, QStringLiteral("WHERE_VAL"), ParentValue);
    Qry.open();
}

void TCrudUtils::OpenByParamOnly(db::Query &Qry, const QString &ParamName,
                                 const QVariant &ParamValue)
{
    if (isBlank(Qry.sql()))
        throw EHata(QStringLiteral("Qry.SQL.Text boş — önce SQL atanmalıdır."));
    const db::ControlsDisabled suspended(Qry);
    Qry.close();
    // A statement without this parameter is still closed and reopened, which simply reads it
    // again.
    if (Qry.hasParam(ParamName))
        SetParamValue(Qry, ParamName, ParamValue);
    Qry.open();
}

bool TCrudUtils::SelectWhere(db::Query &Qry, const QString &TableName,
                             const QStringList &WhereFields, const QVariantList &WhereValues)
{
    // Tested before the sizes are compared, because two empty lists have equal sizes and would
    // pass that test.
    if (WhereFields.isEmpty())
        throw EHata(QStringLiteral("En az bir WHERE koşulu gereklidir."));
    if (WhereFields.size() != WhereValues.size())
        throw EHata(QStringLiteral("WHERE alan ve değer sayısı eşit olmalıdır."));
    const QString sql = SelectWhereSql(TableName, WhereFields);
    Qry.close();
    Qry.setSql(sql);
    // The index gives the name SelectWhereSql wrote, so the second value goes to P1. Binding by
    // field name would fail here, as the statement does not use field names as parameters.
    for (qsizetype i = 0; i < WhereValues.size(); ++i)
        SetParamValue(Qry, QStringLiteral("P%1").arg(i), WhereValues.at(i));
    Qry.open();
    return !Qry.isEmpty();
}

#pragma once

#include "common/Identifier.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace db {
class Query;
}

// Builds and runs simple parameterised statements against one table, so that
// record windows write no SQL by hand. Table and column names must pass
// ValidateIdentifier; values always travel as parameters. Transactions are
// the caller's; errors reach the caller, and every check runs before the
// query is touched, so a rejected call leaves it as it was.
class TCrudUtils
{
public:
    TCrudUtils() = delete;

    // Returns the key the database assigned (RETURNING IDField, read back as
    // the output parameter RET_ + IDField). The query is closed afterwards.
    static int InsertRecord(db::Query &Qry, const QString &TableName, const QString &IDField,
                            const QStringList &Fields, const QVariantList &Values);
    static void UpdateRecord(db::Query &Qry, const QString &TableName, const QStringList &Fields,
                             const QVariantList &Values, const QString &WhereField,
                             const QVariant &WhereValue);
    static void DeleteRecord(db::Query &Qry, const QString &TableName, const QString &WhereField,
                             const QVariant &WhereValue);
    // True when a row was found; the query stays open on it.
    static bool SelectRecord(db::Query &Qry, const QString &TableName, const QString &WhereField,
                             const QVariant &WhereValue);
    // True when a row has the value, ignoring rows whose ExcludeField equals
    // ExcludeValue; the exclusion applies only when both are given.
    static bool RecordExists(db::Query &Qry, const QString &TableName, const QString &FieldName,
                             const QVariant &FieldValue, const QString &ExcludeField = QString(),
                             const QVariant &ExcludeValue = QVariant());
    static void OpenByParentID(db::Query &Qry, const QString &TableName, const QString &ParentField,
                               const QVariant &ParentValue);
    // Reopens the query's own statement; sets ParamName only when it has it.
    static void OpenByParamOnly(db::Query &Qry, const QString &ParamName,
                                const QVariant &ParamValue);
    static bool SelectWhere(db::Query &Qry, const QString &TableName,
                            const QStringList &WhereFields, const QVariantList &WhereValues);

    // The statement texts, validating every name as the operations do.
    static QString InsertSql(const QString &TableName, const QString &IDField,
                             const QStringList &Fields);
    static QString UpdateSql(const QString &TableName, const QStringList &Fields,
                             const QString &WhereField);
    static QString DeleteSql(const QString &TableName, const QString &WhereField);
    static QString SelectSql(const QString &TableName, const QString &WhereField);
    static QString ExistsSql(const QString &TableName, const QString &FieldName,
                             const QString &ExcludeField);
    static QString SelectWhereSql(const QString &TableName, const QStringList &WhereFields);
};

// Sets a parameter; a null or invalid value becomes SQL NULL, typed as text
// when the parameter has no type yet.
void SetParamValue(db::Query &Qry, const QString &ParamName, const QVariant &Value);

#pragma once

#include "db/DataSet.h"

#include <QString>
#include <QVariant>

namespace db {

// A named statement parameter. Its value travels to the engine converted to
// the type the statement expects at each position; dataType() is the type
// the caller gave or the one inferred from the first value assigned.
// Output parameters (RET_ + column of a RETURNING clause) are filled by
// Query::execute().
class Param
{
public:
    explicit Param(QString name, bool output = false);
    Param(const Param &) = delete;
    Param &operator=(const Param &) = delete;

    const QString &name() const { return m_name; }
    bool isOutput() const { return m_output; }

    const QVariant &value() const { return m_value; }
    void setValue(const QVariant &value);
    void clear() { m_value = QVariant(); }
    bool isNull() const { return !m_value.isValid() || m_value.isNull(); }

    FieldKind dataType() const { return m_dataType; }
    void setDataType(FieldKind kind) { m_dataType = kind; }

    int asInteger() const;
    qlonglong asLargeInt() const;
    double asFloat() const;
    QString asString() const;
    void setAsInteger(int value) { setValue(QVariant(value)); }
    void setAsFloat(double value) { setValue(QVariant(value)); }
    void setAsString(const QString &value) { setValue(QVariant(value)); }

    static FieldKind kindOf(const QVariant &value);

private:
    friend class Query;
    void setOutputValue(const QVariant &value, FieldKind kind)
    {
        m_value = value;
        m_dataType = kind;
    }

    QString m_name;
    QVariant m_value;
    FieldKind m_dataType = FieldKind::Unknown;
    bool m_output = false;
};

} // namespace db

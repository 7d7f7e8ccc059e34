/*
 * Stores a statement parameter's value together with its field kind. setValue() infers the kind
 * through kindOf() while none is known, and the typed getters leave conversion to QVariant.
 */
#include "db/Param.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace db {

Param::Param(QString name, bool output)
    : m_name(std::move(name))
    , m_output(output)
{}

FieldKind Param::kindOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return FieldKind::SmallInt;
    case QMetaType::Int:
    case QMetaType::UInt:
        return FieldKind::Integer;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        return FieldKind::BigInt;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldKind::Double;
    case QMetaType::QString:
    case QMetaType::QChar:
        return FieldKind::Text;
    case QMetaType::Bool:
        return FieldKind::Boolean;
    case QMetaType::QDate:
        return FieldKind::Date;
    case QMetaType::QTime:
        return FieldKind::Time;
    case QMetaType::QDateTime:
        return FieldKind::Timestamp;
    case QMetaType::QByteArray:
        return FieldKind::Blob;
    default:
        // Leaves the kind open, so a later value of a listed type can still settle it.
        return FieldKind::Unknown;
    }
}

void Param::setValue(const QVariant &value)
{
    m_value = value;
    // The first non-null value of a known type fixes the kind: after 5 it is Integer, and a later
    // 2.5 changes the value but not the kind. The value is stored first because isNull() looks at
    // the member.
    if (m_dataType == FieldKind::Unknown && !isNull())
        m_dataType = kindOf(value);
}

int Param::asInteger() const
{
    return m_value.toInt();
}

qlonglong Param::asLargeInt() const
{
    return m_value.toLongLong();
}

double Param::asFloat() const
{
    return m_value.toDouble();
}

QString Param::asString() const
{
    return isNull() ? QString() : m_value.toString();
}

} // namespace db

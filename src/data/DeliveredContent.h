#pragma once

#include <QList>
#include <QStringList>
#include <QVariant>

// The rows the delivered database starts with: the size rows of the five price
// lists with their initial prices (NULL where a size is not made in a wall
// thickness), the default rates and a few other materials. SIS_USERS stays
// empty; the first start seeds "Admin".
struct ContentTable
{
    QString table;
    QStringList columns;
    QList<QVariantList> rows;
};

QList<ContentTable> DeliveredContent();

// Price per metre of a hollow section from its steel weight; exposed for tests.
double RectangularProfileKgPerMetre(double a, double b, double wall);
double RoundPipeKgPerMetre(double diameter, double wall);

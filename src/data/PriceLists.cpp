/*
 * Builds the price column names from wall thicknesses, so 250 becomes HR_250. Each list is made on
 * its first call and then returned by reference to the same object, in the order its numbers are
 * written.
 */
#include "data/PriceLists.h"

namespace {
QStringList columns(std::initializer_list<int> hundredths)
{
    QStringList out;
    for (const int h : hundredths)
        out << QStringLiteral("HR_%1").arg(h);
    return out;
}
} // namespace

const QStringList &ProfilePriceColumns()
{
    static const QStringList c = columns(
        {100, 120, 140, 150, 190, 200, 240, 250, 290, 300, 400, 500, 600, 700, 800, 900, 1000});
    return c;
}

const QStringList &PipePriceColumns()
{
    static const QStringList c =
        columns({100, 120, 150, 200, 240, 250, 290, 300, 400, 500, 600, 700, 800, 1000, 1200});
    return c;
}

const QStringList &ScaffoldPriceColumns()
{
    static const QStringList c = columns({250, 300, 320, 360, 400, 500});
    return c;
}

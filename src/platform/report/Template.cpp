/*
 * Supplies the logic behind the template's plain structs: the print order of bands, page geometry,
 * lookup by name and the starting template. Lengths are whole micrometres here and become
 * millimetres only where Qt's page classes are involved. The order in allBandTypes() drives
 * bandTypeRank(), which in turn decides where insertionIndex() puts a band. Paper sizes are held
 * in portrait and turned when read.
 */
#include "report/Template.h"

#include <QPageSize>

namespace report {

const QList<BandType> &allBandTypes()
{
    // The order of this list is the print order. A type left out of it would get rank -1 and sort
    // before the others.
    static const QList<BandType> types = {BandType::ReportTitle,  BandType::PageHeader,
                                          BandType::ColumnHeader, BandType::MasterData,
                                          BandType::Footer,       BandType::PageFooter};
    return types;
}

QString bandTypeKey(BandType type)
{
    switch (type) {
    case BandType::ReportTitle:
        return QStringLiteral("ReportTitle");
    case BandType::PageHeader:
        return QStringLiteral("PageHeader");
    case BandType::ColumnHeader:
        return QStringLiteral("ColumnHeader");
    case BandType::MasterData:
        return QStringLiteral("MasterData");
    case BandType::Footer:
        return QStringLiteral("Footer");
    case BandType::PageFooter:
        return QStringLiteral("PageFooter");
    }
    // Reached only by a value outside the enumeration. Having no default case lets the compiler
    // warn when a new type lacks a key.
    return QString();
}

int bandTypeRank(BandType type)
{
    return int(allBandTypes().indexOf(type));
}

namespace {

QPageSize::PageSizeId pageSizeId(Paper paper)
{
    switch (paper) {
    case Paper::A3:
        return QPageSize::A3;
    case Paper::A4:
        return QPageSize::A4;
    case Paper::A5:
        return QPageSize::A5;
    case Paper::A6:
        return QPageSize::A6;
    case Paper::B5:
        return QPageSize::B5;
    case Paper::Letter:
        return QPageSize::Letter;
    case Paper::Legal:
        return QPageSize::Legal;
    case Paper::Custom:
        break;
    }
    return QPageSize::Custom;
}

QPageSize pageSize(const PageSettings &page)
{
    if (page.paper == Paper::Custom) {
        // ExactMatch keeps a custom size that is merely close to a standard one from being taken
        // for it.
        return QPageSize(
            QSizeF(page.customSize.width() / 1000.0, page.customSize.height() / 1000.0),
            QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    }
    return QPageSize(pageSizeId(page.paper));
}

} // namespace

// Landscape swaps the sides at the end, for standard and custom paper alike: A4 gives 210,000 ×
// 297,000 µm upright and 297,000 × 210,000 turned.
QSize PageSettings::paperSize() const
{
    QSize size = customSize;
    if (paper != Paper::Custom) {
        const QSizeF s = QPageSize(pageSizeId(paper)).size(QPageSize::Millimeter);
        size = QSize(mm(s.width()), mm(s.height()));
    }
    if (orientation == Orientation::Landscape)
        size.transpose();
    return size;
}

// A4 upright with 10 mm margins leaves 190,000 × 277,000 µm. Margins wider than the paper give a
// size of 0, not a negative one.
QRect PageSettings::contentRect() const
{
    const QSize size = paperSize();
    return QRect(marginLeft, marginTop, std::max(0, size.width() - marginLeft - marginRight),
                 std::max(0, size.height() - marginTop - marginBottom));
}

QPageLayout PageSettings::pageLayout() const
{
    QPageLayout layout(pageSize(*this),
                       orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                             : QPageLayout::Portrait,
                       QMarginsF(marginLeft / 1000.0, marginTop / 1000.0, marginRight / 1000.0,
                                 marginBottom / 1000.0),
                       QPageLayout::Millimeter);
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

void PageSettings::setFromPageLayout(const QPageLayout &layout)
{
    const QPageSize size = layout.pageSize();
    // Custom stands unless one of the listed sizes matches by id. A2, for example, is not listed
    // and becomes a custom 420,000 × 594,000 µm.
    paper = Paper::Custom;
    for (Paper p :
         {Paper::A3, Paper::A4, Paper::A5, Paper::A6, Paper::B5, Paper::Letter, Paper::Legal}) {
        if (size.id() == pageSizeId(p))
            paper = p;
    }
    // The short side is stored as the width because paperSize() does the turning for landscape;
    // customSize is left alone when a standard paper matched.
    if (paper == Paper::Custom) {
        const QSizeF s = size.size(QPageSize::Millimeter);
        customSize =
            QSize(mm(std::min(s.width(), s.height())), mm(std::max(s.width(), s.height())));
    }
    orientation = layout.orientation() == QPageLayout::Landscape ? Orientation::Landscape
                                                                 : Orientation::Portrait;
    // Asked for in millimetres whatever unit the layout uses, then rounded to the nearest
    // micrometre by mm().
    const QMarginsF m = layout.margins(QPageLayout::Millimeter);
    marginLeft = mm(m.left());
    marginTop = mm(m.top());
    marginRight = mm(m.right());
    marginBottom = mm(m.bottom());
}

TextObject *Template::findObject(QStringView name)
{
    // std::as_const picks the const overload, without which this would call itself for ever.
    // Casting the result back is allowed because the template is not const here.
    return const_cast<TextObject *>(std::as_const(*this).findObject(name));
}

const TextObject *Template::findObject(QStringView name) const
{
    // Bands are searched in order, so the first of several objects with the same name wins. The
    // pointer leads into the vectors and is invalid once they reallocate.
    for (const Band &band : bands) {
        for (const TextObject &object : band.objects) {
            if (name.compare(object.name, Qt::CaseInsensitive) == 0)
                return &object;
        }
    }
    return nullptr;
}

Band *Template::findBand(QStringView name)
{
    return const_cast<Band *>(std::as_const(*this).findBand(name));
}

const Band *Template::findBand(QStringView name) const
{
    for (const Band &band : bands) {
        if (name.compare(band.name, Qt::CaseInsensitive) == 0)
            return &band;
    }
    return nullptr;
}

// Objects and bands share one set of names, and case is ignored: with Text1 taken by an object and
// text2 by a band, the prefix "Text" gives Text3.
QString Template::uniqueName(const QString &prefix) const
{
    for (int n = 1;; ++n) {
        const QString name = prefix + QString::number(n);
        if (!findObject(name) && !findBand(name))
            return name;
    }
}

// Relies on the bands already being in rank order. It stops at the first band of a higher rank, so
// a new band goes after those of its own type. With a title, master data and page footer (ranks 0,
// 3, 5), a Footer of rank 4 gets index 2.
int Template::insertionIndex(BandType type) const
{
    int index = 0;
    for (const Band &band : bands) {
        if (bandTypeRank(band.type) > bandTypeRank(type))
            break;
        ++index;
    }
    return index;
}

Template newTemplate(const QString &dataSet)
{
    Template t;
    t.page = PageSettings();
    Band title;
    title.type = BandType::ReportTitle;
    title.name = QStringLiteral("ReportTitle1");
    title.height = mm(10);
    Band master;
    master.type = BandType::MasterData;
    master.name = QStringLiteral("MasterData1");
    master.height = mm(6);
    master.dataSet = dataSet;
    master.stretch = true;
    Band pageFooter;
    pageFooter.type = BandType::PageFooter;
    pageFooter.name = QStringLiteral("PageFooter1");
    pageFooter.height = mm(5);
    // Listed in print order, as insertionIndex() needs. The fixed names can't clash, since the
    // template holds nothing else.
    t.bands = {title, master, pageFooter};
    return t;
}

} // namespace report

/*
 * Keeps the one set of texts in use and finds band captions in it. texts() hands out a reference
 * to that object, so strings fetched after setTexts() are the new ones.
 */
#include "report/Texts.h"

namespace report {

namespace {
Texts &current()
{
    // Built on first use, so even a caller running during static initialisation finds the
    // defaults.
    static Texts t;
    return t;
}
} // namespace

const Texts &texts()
{
    return current();
}

void setTexts(const Texts &texts)
{
    current() = texts;
}

QString Texts::bandTypeName(BandType type) const
{
    switch (type) {
    case BandType::ReportTitle:
        return bandReportTitle;
    case BandType::PageHeader:
        return bandPageHeader;
    case BandType::ColumnHeader:
        return bandColumnHeader;
    case BandType::MasterData:
        return bandMasterData;
    case BandType::Footer:
        return bandFooter;
    case BandType::PageFooter:
        return bandPageFooter;
    }
    return QString();
}

} // namespace report

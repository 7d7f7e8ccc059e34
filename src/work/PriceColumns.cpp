/*
 * Decides from field names what a column is, and derives captions, the calculator's texts and the
 * save statement from that. PriceTabs is the central table: FindPriceTab searches it,
 * ColumnCaption uses it for one special view, and TransferCell takes an entry to learn how a
 * clicked cell is turned into text. SaveStatementText uses the same price field test as the
 * captions. Nothing here touches the database or a window; apart from the tab list, built once, no
 * state is kept.
 */
#include "work/PriceColumns.h"

#include "common/Identifier.h"
#include "data/PriceLists.h"
#include "work/PasteParser.h"

namespace {

// Field names are ASCII identifiers; the prefixes are compared as ASCII
// upper case so that no locale's casing rules come into it.
bool StartsWithUpper(QStringView name, QStringView upperPrefix)
{
    // Also keeps name.at(i) in range below, since the loop runs over the length of the prefix.
    if (name.size() < upperPrefix.size())
        return false;
    for (qsizetype i = 0; i < upperPrefix.size(); ++i) {
        char16_t c = name.at(i).unicode();
        // Only a to z are folded, so "ebat1" matches "EBAT", while a letter such as "ı" stays as
        // it is and doesn't match. The prefix itself is not folded and must be given in upper
        // case.
        if (c >= u'a' && c <= u'z')
            c -= u'a' - u'A';
        if (c != upperPrefix.at(i).unicode())
            return false;
    }
    return true;
}

bool EqualsUpper(QStringView name, QStringView upper)
{
    // With equal lengths a matching prefix is the whole name, so "EBAT1" doesn't equal "EBAT".
    return name.size() == upper.size() && StartsWithUpper(name, upper);
}

} // namespace

bool IsSizeField(QStringView fieldName)
{
    return StartsWithUpper(fieldName, u"EBAT");
}

bool IsPriceField(QStringView fieldName)
{
    return StartsWithUpper(fieldName, u"HR_");
}

QString PriceCaption(QStringView fieldName)
{
    const QStringView digits = IsPriceField(fieldName) ? fieldName.sliced(3) : QStringView();
    // Nine digits give at most 999999999, which fits an int; ten could overflow. A bare "HR_" has
    // no digits and keeps its name too.
    if (digits.isEmpty() || digits.size() > 9)
        return fieldName.toString();
    int hundredths = 0;
    for (QChar c : digits) {
        const char16_t u = c.unicode();
        if (u < u'0' || u > u'9')
            return fieldName.toString();
        hundredths = hundredths * 10 + (u - u'0');
    }
    // The second number is padded to two places: HR_705 gives 7 and 05, so "7,05 HR", and HR_5
    // gives "0,05 HR". Building the text from integers keeps the comma independent of the locale.
    return QStringLiteral("%1,%2 HR")
        .arg(hundredths / 100)
        .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

const QList<TPriceTab> &PriceTabs()
{
    // Built on the first call and never changed afterwards, so references to the list and pointers
    // from FindPriceTab stay valid while the program runs.
    static const QList<TPriceTab> tabs = [] {
        const QStringList profileSizes{QStringLiteral("EBAT1"), QStringLiteral("EBAT2"),
                                       QStringLiteral("EBAT3")};
        const QStringList pipeSizes{QStringLiteral("EBAT")};
        const QStringList &profilePrices = ProfilePriceColumns();
        const QStringList &pipePrices = PipePriceColumns();
        const QStringList &scaffoldPrices = ScaffoldPriceColumns();
        // Derives the object names from one stem: "Profil" gives tsProfil, grProfil,
        // grProfilDBTableView1, Zlv_Profil, vtProfil and DsProfil. Captions and suffixes are read
        // as UTF-8 because they hold Turkish letters.
        auto tab = [](const char *stem, const char *caption, const char *table,
                      const QStringList &sizes, const QStringList &prices, const char *suffix,
                      const char *icon) {
            const QString s = QLatin1String(stem);
            TPriceTab t;
            t.tabSheet = QStringLiteral("ts") + s;
            t.tabCaption = QString::fromUtf8(caption);
            t.viewName = QStringLiteral("gr") + s + QStringLiteral("DBTableView1");
            t.tableName = QLatin1String(table);
            t.sizeFields = sizes;
            t.priceFields = prices;
            t.suffix = QString::fromUtf8(suffix);
            // A tab without price columns has no thickness to put into a size text, so its price
            // cells leave that text alone.
            t.composesSizeText = !prices.isEmpty();
            t.gridName = QStringLiteral("gr") + s;
            t.queryName = QStringLiteral("Zlv_") + s;
            t.memTableName = QStringLiteral("vt") + s;
            t.sourceName = QStringLiteral("Ds") + s;
            t.icon = QLatin1String(icon);
            return t;
        };
        QList<TPriceTab> tabs{
            tab("Profil", "Profil", "ZLV_KPROFIL", profileSizes, profilePrices, " Profil",
                "profil"),
            tab("BProfil", "Boyalı Profil", "ZLV_BKPROFIL", profileSizes, profilePrices,
                " Boyalı Profil", "boyali-profil"),
            tab("Borular", "Borular", "ZLV_KBORU", pipeSizes, pipePrices, " Boru", "boru"),
            tab("BBorular", "Boyalı Borular", "ZLV_BKBORU", pipeSizes, pipePrices, " Boyalı Boru",
                "boyali-boru"),
            tab("IskBorular", "İskele Boruları", "ZLV_ISKELEBORU", pipeSizes, scaffoldPrices,
                " İskele Borusu", "iskele-borusu"),
            tab("DigerMalz", "Diğer Malzeme", "ZLV_DIGERMALZ",
                QStringList{QStringLiteral("MALZEMEADI")}, QStringList(), "", "diger-malzeme"),
        };
        // Refers to the other-materials tab by its position. A new tab must be added before it, or
        // this flag lands on the wrong one.
        tabs.last().showsQuery = true;
        return tabs;
    }();
    return tabs;
}

// The three kinds of name are compared case-sensitively against each tab, and the first match
// wins. Callers must allow for nullptr, as ColumnCaption does.
const TPriceTab *FindPriceTab(QStringView name)
{
    for (const TPriceTab &tab : PriceTabs()) {
        if (name == tab.tabSheet || name == tab.viewName || name == tab.tableName)
            return &tab;
    }
    return nullptr;
}

QString ColumnCaption(QStringView viewOrTable, const QString &fieldName)
{
    if (IsPriceField(fieldName)) {
        // The painted-pipe view's 7,00 column has always had a leading blank;
        // the size text of its cells keeps two blanks because of it.
        const TPriceTab *tab = FindPriceTab(viewOrTable);
        if (tab && tab->tableName == u"ZLV_BKBORU" && EqualsUpper(fieldName, u"HR_700"))
            return QStringLiteral(" 7,00 HR");
        return PriceCaption(fieldName);
    }
    static const struct
    {
        QStringView field;
        QStringView caption;
    } fixed[] = {
        {u"EBAT", u"Ebat"},    {u"EBAT1", u"Ebat 1"},           {u"EBAT2", u"Ebat 2"},
        {u"EBAT3", u"Ebat 3"}, {u"MALZEMEADI", u"Malzeme Adı"}, {u"FIYATI", u"Fiyatı"},
    };
    // These names are compared whole rather than by prefix, so "EBAT" and "EBAT1" get different
    // captions. Upper or lower case makes no difference.
    for (const auto &f : fixed) {
        if (EqualsUpper(fieldName, f.field))
            return f.caption.toString();
    }
    return fieldName;
}

// Judges the formatted text, not the number, so it depends on the display format: "0.00" with a
// point is not a zero text and stays visible.
bool IsZeroPriceText(QStringView text)
{
    return text == u"0" || text == u"0,00" || text == u"0,00 " || text == u"0,00 ₺" ||
           text == u"0 ₺" || text == u"0,0 %";
}

QString PriceDisplayText(const QString &text)
{
    return IsZeroPriceText(text) ? QString() : text;
}

QString SizeTextForPriceCell(const QString &rememberedSize, const QString &columnCaption,
                             const QString &suffix)
{
    // The trim comes before the suffix is added, so the suffix keeps its leading blank: "20x20",
    // "1,50 HR" and " Profil" give "20x20 1,50 HR Profil". Blanks inside the joined text are not
    // touched.
    const QString joined = rememberedSize + u' ' + columnCaption;
    return TrimBlanks(joined).toString() + suffix;
}

TCellTransfer TransferCell(const TPriceTab &tab, bool isSizeColumn, const QVariant &value,
                           const QString &columnCaption, const QString &rememberedSize,
                           const QString &currentSizeText)
{
    TCellTransfer t;
    // A size cell leaves unitPriceSet false, which tells the caller to keep the unit price it has.
    if (isSizeColumn) {
        t.sizeCell = true;
        t.rememberedSize = value.isNull() ? QString() : value.toString();
        t.sizeText = t.rememberedSize;
        return t;
    }
    // A price cell passes the remembered size on unchanged, so several prices of one row can be
    // taken after a single click on its size.
    t.rememberedSize = rememberedSize;
    t.unitPriceSet = true;
    t.unitPrice = (!value.isNull() && !value.toString().isEmpty()) ? value.toDouble() : 0.0;
    t.sizeText = tab.composesSizeText
                     ? SizeTextForPriceCell(rememberedSize, columnCaption, tab.suffix)
                     : currentSizeText;
    return t;
}

QString SaveStatementText(const QString &tableName, const QStringList &fieldNames)
{
    // Table and field names can't be bound as parameters and go into the statement as text, so
    // each one is validated first. The table is checked before the fields, so a bad table name
    // throws even when there is no price field.
    ValidateIdentifier(tableName);
    QString assignments;
    for (const QString &field : fieldNames) {
        if (!IsPriceField(field))
            continue;
        ValidateIdentifier(field);
        if (!assignments.isEmpty())
            assignments += QLatin1String(", ");
        // Each parameter has the name of its field, so the caller can bind by field name. ID,
        // EBAT1, HR_100 and HR_120 give "SET HR_100 = :HR_100, HR_120 = :HR_120".
        assignments += field + QLatin1String(" = :") + field;
    }
    // Without this a list with no price field would give an UPDATE with an empty SET, which is not
    // valid SQL. The caller has to check for the empty text.
    if (assignments.isEmpty())
        return QString();
    return QLatin1String("UPDATE ") + tableName + QLatin1String(" SET ") + assignments +
           QLatin1String(" WHERE ID = :ID");
}

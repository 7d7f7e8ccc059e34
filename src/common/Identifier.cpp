/*
 * Checks a name in one pass and throws at the first character outside the allowed set, naming both
 * the character and the whole name.
 */
#include "common/Identifier.h"

#include "common/uHata.h"
#include "fmt/TextRules.h"

namespace {

// Compares codes because QChar::isLetter would also accept letters such as "ş".
bool isIdentifierChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') ||
           u == u'_';
}

} // namespace

void ValidateIdentifier(const QString &Name)
{
    if (fmt::trimControl(Name).isEmpty())
        throw EHata(QStringLiteral("Tanımlayıcı (tablo/alan adı) boş olamaz."));
    for (qsizetype i = 0; i < Name.size(); ++i) {
        if (isIdentifierChar(Name.at(i)))
            continue;
        // A character outside the BMP is named whole, not by half of its pair.
        const qsizetype length =
            Name.at(i).isHighSurrogate() && i + 1 < Name.size() && Name.at(i + 1).isLowSurrogate()
                ? 2
                : 1;
        // One arg call fills both places, so a "%2" inside the name stays text.
        throw EHata(QStringLiteral("Geçersiz tanımlayıcı karakter: \"%1\" → \"%2\"")
                        .arg(Name.mid(i, length), Name));
    }
}

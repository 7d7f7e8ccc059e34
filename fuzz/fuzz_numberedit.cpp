// The number editor's text reading and writing under a few regional
// settings. Input: a locale byte, a decimals byte, eight bytes of a double,
// then text (UTF-8) typed into the editor.
#include "FuzzTarget.h"

#include "ui/NumberEdit.h"

#include <QLocale>

#include <cmath>
#include <cstring>

namespace numberedit_fuzz {

bool showsDigits(const QString &text)
{
    for (QChar c : text) {
        if (c.isDigit())
            return true;
    }
    return false;
}

bool same(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a.toDouble() == b.toDouble();
}

} // namespace numberedit_fuzz

VELMORA_FUZZ_TARGET(numberedit)
{
    using namespace numberedit_fuzz;
    using velmora::fuzz::check;
    if (size < 10)
        return 0;
    static const QLocale locales[] = {QLocale(QLocale::Turkish, QLocale::Turkey),
                                      QLocale(QLocale::English, QLocale::UnitedStates),
                                      QLocale(QLocale::German, QLocale::Germany),
                                      QLocale(QLocale::Arabic, QLocale::Egypt),
                                      QLocale(QLocale::Persian, QLocale::Iran)};
    const QLocale &locale = locales[data[0] % 5];
    static const int decimalChoices[] = {-1, 0, 2, 4};
    const int decimals = decimalChoices[data[1] % 4];
    double value = 0;
    std::memcpy(&value, data + 2, sizeof value);
    const QString typed =
        QString::fromUtf8(reinterpret_cast<const char *>(data + 10), qsizetype(size - 10));
    QLocale::setDefault(locale);

    // What it writes, it reads: within the 15 integer digits the editors
    // hold, and not for the denormal doubles next to 0.
    const bool inRange = (value == 0 || std::isnormal(value)) && std::fabs(value) < 1e15;
    if (inRange) {
        const QString written = ui::NumberEdit::plainText(value, locale);
        const QVariant read = ui::parsePlainNumber(written, locale);
        check("numberedit.reads-what-it-writes", !read.isNull() && read.toDouble() == value,
              QStringLiteral("%1 written as \"%2\" under %3")
                  .arg(QString::number(value, 'g', 17), written, locale.name()));
    }

    ui::NumberEdit edit;
    edit.setDecimals(decimals);
    if (inRange) {
        edit.setValue(value);
        check("numberedit.shows-its-value",
              same(ui::parsePlainNumber(edit.text(), locale), edit.value()),
              QStringLiteral("\"%1\" under %2").arg(edit.text(), locale.name()));
    }

    // What it shows, it holds: text typed into the empty editor.
    edit.setValue(QVariant());
    edit.insert(typed);
    const QString shown = edit.text();
    if (showsDigits(shown)) {
        check("numberedit.holds-what-it-shows", !edit.value().isNull(),
              QStringLiteral("\"%1\" under %2 holds no value").arg(shown.left(80), locale.name()));
    }
    check("numberedit.holds-what-it-shows", same(edit.value(), ui::parsePlainNumber(shown, locale)),
          QStringLiteral("\"%1\" under %2").arg(shown.left(80), locale.name()));
    velmora::fuzz::outcome() =
        QStringLiteral("ok: \"%1\" holds %2")
            .arg(shown.left(40), edit.value().isNull() ? QStringLiteral("nothing")
                                                       : QString::number(edit.number(), 'g', 17));
    QLocale::setDefault(QLocale::c());
    return 0;
}

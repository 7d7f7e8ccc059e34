// The language file (Tumu.ini): any bytes as the file, then every language
// selected and a few of Qt's own texts translated.
#include "FuzzTarget.h"

#include "ui/Localizer.h"

#include <QTemporaryDir>

// Writes the input to a temporary file, loads it through the localizer and holds the result to one
// of two contracts. A refused file must leave no languages and give a reason; an accepted one must
// let each index tried be selected and refuse the index just past the last.
VELMORA_FUZZ_TARGET(languagefile)
{
    using velmora::fuzz::check;
    static QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Tumu.ini");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    ui::Localizer localizer;
    if (!localizer.loadFile(path)) {
        check("languagefile.nothing-kept-on-failure", localizer.languages().isEmpty(),
              localizer.errorString());
        check("languagefile.says-why", !localizer.errorString().isEmpty());
        velmora::fuzz::outcome() = QStringLiteral("refused: ") + localizer.errorString();
        return 0;
    }
    const int count = int(localizer.languages().size());
    check("languagefile.out-of-range-refused", !localizer.selectLanguage(count));
    // Index -1 must be selectable too, even with no languages. The cap bounds the work: 20
    // languages give indexes -1 to 7.
    for (int i = -1; i < qMin(count, 8); ++i) {
        check("languagefile.select", localizer.selectLanguage(i), QString::number(i));
        localizer.translate("QPlatformTheme", "&Yes");
        localizer.translate("QPrintDialog", "Print", "disambiguation");
        localizer.translate("", "");
    }
    velmora::fuzz::outcome() = QStringLiteral("ok: %1 languages").arg(count);
    return 0;
}

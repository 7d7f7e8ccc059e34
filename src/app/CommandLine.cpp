/*
 * Answers --version and --help straight from the argument array: the text is built as a QString,
 * turned into UTF-8 and written to the caller's stream. The returned number is the exit code to
 * end with, and an empty result means start-up goes on. The help text takes the program's name
 * from the version text.
 */
#include "app/CommandLine.h"

#include "VelmoraVersion.h"

#include <cstring>

QString VersionText()
{
    return QStringLiteral("Tarvenis %1").arg(QLatin1String(VELMORA_VERSION));
}

namespace {

QString helpText()
{
    return QStringLiteral(
               "Kullanım: Velmora [--help | --version]\n"
               "%1: çelik profil ve boru fiyat listeleri, fiyat hesabı ve teklif.\n"
               "\n"
               "  -h, --help     bu yardımı yazar ve çıkar\n"
               "  -v, --version  sürümü yazar ve çıkar\n"
               "\n"
               "Seçeneksiz başlatıldığında giriş penceresini açar. Veri tabanı program\n"
               "klasöründeki datalar/VELMORA.FDB dosyasıdır; kurulu programda her kullanıcının\n"
               "kendi kopyası ~/.local/share/Kestrav/Velmora/datalar/VELMORA.FDB dosyasıdır.\n"
               "Ayarlar: ~/.config/Kestrav/Velmora.conf\n")
        .arg(VersionText());
}

} // namespace

std::optional<int> AnswerInfoOption(int Argc, const char *const *Argv, std::FILE *Out)
{
    // Argv[0] is the program itself. The first known option wins: "-x -v -h" skips -x, prints the
    // version and returns.
    for (int i = 1; i < Argc; ++i) {
        const char *arg = Argv[i];
        QString text;
        if (std::strcmp(arg, "--version") == 0 || std::strcmp(arg, "-v") == 0)
            text = VersionText() + u'\n';
        else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0)
            text = helpText();
        else
            continue;
        const QByteArray bytes = text.toUtf8();
        // fwrite may only fill the buffer, so a full disk can show up first in fflush.
        const bool written =
            std::fwrite(bytes.constData(), 1, size_t(bytes.size()), Out) == size_t(bytes.size()) &&
            std::fflush(Out) == 0;
        return written ? 0 : 1;
    }
    return std::nullopt;
}

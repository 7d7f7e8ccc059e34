/*
 * Keeps the program's settings in a per-user text file and hands them out with defaults. Getters
 * read from one shared QSettings object, and setters go through writeKey(), which saves at once.
 * QSettings parses and writes the file through readPlain() and writePlain(), registered by
 * FileFormat(), so the escaping of one must match the unescaping of the other. The file can be
 * edited by hand, so getters with a limited choice or range check what they read. Settings kept
 * per list build their keys from checked parts.
 */
#include "data/Settings.h"

#include "os/PrivateFiles.h"

#include <QByteArray>
#include <QIODevice>
#include <QRegularExpression>
#include <QSettings>
#include <QStringList>

#include <optional>

namespace {

// A settings file is a few short lines; anything bigger is not ours.
constexpr qint64 kMaxFileSize = 256 * 1024;

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

QString unescapeValue(QStringView raw)
{
    QString text = raw.trimmed().toString();
    // The quotes come off before the escapes are read. The size test keeps a single quote mark
    // from counting as both ends.
    const bool quoted = text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"');
    if (quoted)
        text = text.mid(1, text.size() - 2);
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar next = text.at(++i);
        switch (next.unicode()) {
        case 'n':
            out += u'\n';
            break;
        case 't':
            out += u'\t';
            break;
        case 'r':
            out += u'\r';
            break;
        case 'x': {
            // \xHHHH: one UTF-16 unit, at most four hex digits.
            qsizetype end = i + 1;
            // Here i stands on the x, so the digits can lie at i + 1 to i + 4. "\x131z" reads 131,
            // stops at the z and gives U+0131 followed by z.
            while (end < text.size() && end < i + 5 && isHexDigit(text.at(end)))
                ++end;
            bool ok = false;
            const uint code = text.mid(i + 1, end - i - 1).toUInt(&ok, 16);
            if (ok)
                out += QChar(char16_t(code));
            // The loop's own step then lands on the first unread character. With no hex digit
            // after it the x is dropped: "\xyz" gives "yz".
            i = end - 1;
            break;
        }
        default:
            out += next;
        }
    }
    return out;
}

// Values come back as text only. The toolkit's "@Variant(...)" and the other
// "@" forms are never decoded: a crafted one could ask for gigabytes.
bool readPlain(QIODevice &device, QSettings::SettingsMap &map)
{
    if (device.size() > kMaxFileSize)
        return false;
    const QString content = QString::fromUtf8(device.read(kMaxFileSize + 1));
    QString section;
    for (QStringView line : QStringView(content).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = QString::fromUtf8(
                QByteArray::fromPercentEncoding(line.mid(1, line.size() - 2).toUtf8()));
            // Keys of [General] carry no section, the counterpart of writePlain(), which files
            // keys without a slash there.
            if (section.compare(u"General", Qt::CaseInsensitive) == 0)
                section.clear();
            continue;
        }
        // Only the first equals sign splits the line, so a value may hold more of them; a line
        // without one, or with nothing before it, is skipped.
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            continue;
        QString key =
            QString::fromUtf8(QByteArray::fromPercentEncoding(line.first(eq).trimmed().toUtf8()));
        // The toolkit's format writes deeper groups with a backslash, writePlain() with a slash;
        // both end up as the same key, ZLV_KPROFIL\Step as ZLV_KPROFIL/Step.
        key.replace(u'\\', u'/');
        QString value = unescapeValue(line.sliced(eq + 1));
        // escapeValue() doubles a leading @, so one is taken off. "@String(abc)" has 12
        // characters; without the 8 of the prefix and the closing bracket the 3 of "abc" remain.
        if (value.startsWith(u'@')) {
            if (value.startsWith(QLatin1String("@@")))
                value.remove(0, 1);
            else if (value.startsWith(QLatin1String("@String(")) && value.endsWith(u')'))
                value = value.mid(8, value.size() - 9);
            else
                continue; // a serialised value: left to its default
        }
        // A key given twice keeps the value of the later line.
        map.insert(section.isEmpty() ? key : section + u'/' + key, value);
    }
    return true;
}

QByteArray escapeKey(const QString &key)
{
    // An equals sign or a bracket in a key becomes %XX and cannot break the line; the slash stays
    // as it is. The result is plain ASCII, which fromLatin1() in writePlain() relies on.
    return key.toUtf8().toPercentEncoding("/-_.");
}

QString escapeValue(const QString &value)
{
    QString out;
    // Unquoted outer blanks would be lost, as unescapeValue() trims first.
    bool quote = value != value.trimmed();
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        // An unquoted comma would make the toolkit's own format read a list.
        case ',':
        case ';':
        case '=':
        case '#':
            quote = true;
            out += c;
            break;
        default:
            out += c;
        }
    }
    // Without the second @, readPlain() would take the text for a serialised value and drop it:
    // "@home" is written "@@home".
    if (out.startsWith(u'@'))
        out.prepend(u'@');
    return quote ? u'"' + out + u'"' : out;
}

bool writePlain(QIODevice &device, const QSettings::SettingsMap &map)
{
    QMap<QString, QStringList> sections;
    for (auto it = map.begin(); it != map.end(); ++it) {
        // Only the first slash splits: PriceChange/ZLV_KPROFIL/Step goes under [PriceChange] as
        // ZLV_KPROFIL/Step.
        const qsizetype slash = it.key().indexOf(u'/');
        const QString section = slash < 0 ? QStringLiteral("General") : it.key().left(slash);
        const QString key = slash < 0 ? it.key() : it.key().mid(slash + 1);
        sections[section] << QString::fromLatin1(escapeKey(key)) + u'=' +
                                 escapeValue(it.value().toString());
    }
    QByteArray out;
    for (auto it = sections.begin(); it != sections.end(); ++it) {
        if (!out.isEmpty())
            out += '\n';
        out += '[' + escapeKey(it.key()) + "]\n";
        for (const QString &line : it.value())
            out += line.toUtf8() + '\n';
    }
    return device.write(out) == out.size();
}

QSettings &store()
{
    // One object for the whole run, so a getter sees a setter's value at once. QSettings is not
    // thread-safe, so calls must not overlap. Passing FileFormat() here registers the format
    // before the file is opened.
    static QSettings s(Settings::FileFormat(), QSettings::UserScope, QStringLiteral("Kestrav"),
                       QStringLiteral("Velmora"));
    return s;
}

QString read(const char *key, const QString &fallback)
{
    // The fallback serves a key that is absent or was left out by readPlain(); a key stored empty
    // comes back empty.
    return store().value(QLatin1String(key), fallback).toString();
}

void writeKey(const QString &key, const QString &value)
{
    store().setValue(key, value);
    // The file may hold the server's password.
    const os::PrivateFileScope privateFiles;
    // Saves now, while the scope above is alive; left to itself QSettings would save later,
    // outside it.
    store().sync();
}

void write(const char *key, const QString &value)
{
    writeKey(QLatin1String(key), value);
}

} // namespace

namespace Settings {

QSettings::Format FileFormat()
{
    // The same file, name and layout as the toolkit's own text format.
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("conf"), readPlain, writePlain);
    return format;
}

QString DatabasePassword()
{
    // The embedded engine does not check it; kept as a setting so a server
    // set-up can use a real one.
    return read("Database/Password", QStringLiteral("masterkey"));
}

void SetDatabasePassword(const QString &value)
{
    write("Database/Password", value);
}

QString DatabaseLocation()
{
    // The environment variable wins even when empty, and while it is set a stored location is not
    // looked at.
    if (qEnvironmentVariableIsSet("VELMORA_DATABASE_LOCATION"))
        return qEnvironmentVariable("VELMORA_DATABASE_LOCATION").trimmed();
    return read("Database/Location", QString()).trimmed();
}

void SetDatabaseLocation(const QString &value)
{
    write("Database/Location", value.trimmed());
}

QString DatabaseUser()
{
    return read("Database/User", QStringLiteral("SYSDBA"));
}

void SetDatabaseUser(const QString &value)
{
    write("Database/User", value);
}

QString DatabaseServerPassword()
{
    // Until a server password of its own is stored, this follows DatabasePassword() and its
    // default; once one is stored, even empty, changes there no longer reach it.
    return read("Database/ServerPassword", DatabasePassword());
}

void SetDatabaseServerPassword(const QString &value)
{
    write("Database/ServerPassword", value);
}

QString VendorWebAddress()
{
    return read("Vendor/WebAddress", QStringLiteral("https://www.kestravyazilim.com.tr"));
}

void SetVendorWebAddress(const QString &value)
{
    write("Vendor/WebAddress", value);
}

QString SeedInitialPassword()
{
    return read("Users/SeedInitialPassword", QString());
}

void SetSeedInitialPassword(const QString &value)
{
    write("Users/SeedInitialPassword", value);
}

QString VendorNotice()
{
    return read("Vendor/Notice", QStringLiteral("KESTRAV YAZILIM"));
}

QString VendorPhone1()
{
    return read("Vendor/Phone1", QStringLiteral("0 (212) 555 47 10"));
}

QString VendorPhone2()
{
    return read("Vendor/Phone2", QStringLiteral("0 (532) 555 47 11"));
}

QString VendorEmail()
{
    return read("Vendor/Email", QStringLiteral("destek@kestravyazilim.com.tr"));
}

QString AutomaticBackup()
{
    // Case and outer blanks are forgiven, so " Weekly " reads as weekly; anything unknown means
    // daily. The setter stores its text unchecked, so the choice is settled here.
    const QString value = read("Backup/Automatic", QStringLiteral("daily")).trimmed().toLower();
    if (value == u"off" || value == u"weekly")
        return value;
    return QStringLiteral("daily");
}

void SetAutomaticBackup(const QString &value)
{
    write("Backup/Automatic", value);
}

int BackupKeepCount()
{
    bool ok = false;
    const int value = read("Backup/Keep", QStringLiteral("7")).trimmed().toInt(&ok);
    // A number outside the range is moved to its nearest end, 0 to 1 and 1000 to 365; text that is
    // no whole number gives 7.
    return ok ? qBound(1, value, 365) : 7;
}

void SetBackupKeepCount(int value)
{
    write("Backup/Keep", QString::number(qBound(1, value, 365)));
}

int QuoteValidityDays()
{
    bool ok = false;
    const int value = read("Quotation/ValidityDays", QStringLiteral("7")).trimmed().toInt(&ok);
    return ok ? qBound(1, value, 365) : 7;
}

void SetQuoteValidityDays(int value)
{
    write("Quotation/ValidityDays", QString::number(qBound(1, value, 365)));
}

QString LastAutomaticBackup()
{
    return read("Backup/LastAutomatic", QString());
}

void SetLastAutomaticBackup(const QString &value)
{
    write("Backup/LastAutomatic", value);
}

QString FirmName()
{
    return read("Firm/Name", QString());
}

void SetFirmName(const QString &value)
{
    write("Firm/Name", value);
}

QString FirmAddress()
{
    return read("Firm/Address", QString());
}

void SetFirmAddress(const QString &value)
{
    write("Firm/Address", value);
}

QString FirmTaxOffice()
{
    return read("Firm/TaxOffice", QString());
}

void SetFirmTaxOffice(const QString &value)
{
    write("Firm/TaxOffice", value);
}

QString FirmTaxNumber()
{
    return read("Firm/TaxNumber", QString());
}

void SetFirmTaxNumber(const QString &value)
{
    write("Firm/TaxNumber", value);
}

QString FirmPhones()
{
    return read("Firm/Phones", QString());
}

void SetFirmPhones(const QString &value)
{
    write("Firm/Phones", value);
}

QString FirmEmail()
{
    return read("Firm/Email", QString());
}

void SetFirmEmail(const QString &value)
{
    write("Firm/Email", value);
}

QString FirmLogoFile()
{
    return read("Firm/LogoFile", QString());
}

void SetFirmLogoFile(const QString &value)
{
    write("Firm/LogoFile", value);
}

QString DefaultQuoteTerms()
{
    // One term per line. Stored terms keep their line breaks as escapes, so they still take a
    // single line of the file.
    return QStringLiteral(
        "Birim fiyatlara KDV dahil değildir; KDV toplamlarda ayrıca gösterilmiştir.\n"
        "Teklif, belirtilen geçerlilik tarihine kadar geçerlidir.\n"
        "Ödeme: sipariş onayında peşin.\n"
        "Teslim: depo teslimi; nakliye ve sigorta alıcıya aittir.\n"
        "Boy uzunlukları ve ağırlıklar üretici toleranslarına tabidir.");
}

QString QuoteTerms()
{
    // Terms stored empty stay empty; the default serves only while nothing is stored.
    return read("Quotation/Terms", DefaultQuoteTerms());
}

void SetQuoteTerms(const QString &value)
{
    write("Quotation/Terms", value);
}

QString QuotePdfFolder()
{
    return read("Quotation/PdfFolder", QString());
}

void SetQuotePdfFolder(const QString &value)
{
    write("Quotation/PdfFolder", value);
}

QString QuotePdfTemplate()
{
    const QString value = read("Quotation/PdfTemplate", QStringLiteral("formal")).trimmed();
    // Here the case counts, unlike in AutomaticBackup(): "Slip" gives formal.
    return value == u"slip" ? value : QStringLiteral("formal");
}

void SetQuotePdfTemplate(const QString &value)
{
    write("Quotation/PdfTemplate", value == u"slip" ? value : QStringLiteral("formal"));
}

namespace {

// "PriceChange/ZLV_KPROFIL/Step": a list's name is a table name; anything
// else would address another key, so it gets none.
std::optional<QString> priceChangeKey(const QString &list, const char *name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z0-9_]{1,31}$"));
    if (!identifier.match(list).hasMatch())
        return std::nullopt;
    // Keys are case-sensitive in this format; upper case gives a list one key however its name is
    // typed.
    return QStringLiteral("PriceChange/%1/%2").arg(list.toUpper(), QLatin1String(name));
}

bool isRoundingName(const QString &value)
{
    return value == u"up" || value == u"nearest" || value == u"down";
}

} // namespace

int PriceChangeStep(const QString &list)
{
    const std::optional<QString> key = priceChangeKey(list, "Step");
    if (!key)
        return 1;
    bool ok = false;
    const int value = store().value(*key, QStringLiteral("1")).toString().trimmed().toInt(&ok);
    // Unlike the backup count, a stored step out of range is not moved to the nearest end: 0 and
    // 250000 both give 1.
    return ok && value >= 1 && value <= 100000 ? value : 1;
}

void SetPriceChangeStep(const QString &list, int cents)
{
    // Here the value is moved to the nearest end, 250000 to 100000; a list name that fails the
    // check stores nothing.
    if (const std::optional<QString> key = priceChangeKey(list, "Step"))
        writeKey(*key, QString::number(qBound(1, cents, 100000)));
}

QString PriceChangeRounding(const QString &list, bool raise)
{
    const QString fallback = raise ? QStringLiteral("up") : QStringLiteral("down");
    const std::optional<QString> key =
        priceChangeKey(list, raise ? "RaiseRounding" : "CutRounding");
    if (!key)
        return fallback;
    const QString value = store().value(*key, fallback).toString().trimmed();
    return isRoundingName(value) ? value : fallback;
}

void SetPriceChangeRounding(const QString &list, bool raise, const QString &value)
{
    const std::optional<QString> key =
        priceChangeKey(list, raise ? "RaiseRounding" : "CutRounding");
    // An unknown rounding name or a refused list name is ignored, and the stored choice stays.
    if (key && isRoundingName(value))
        writeKey(*key, value);
}

namespace {

// "SupplierImport/ZLV_KPROFIL/<layout>": both parts are checked, so neither
// can address another key.
std::optional<QString> supplierImportKey(const QString &list, const QString &layout)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z0-9_]{1,31}$"));
    // Upper-case hex digits are refused, not folded, so a layout must come in lower case.
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{1,40}$"));
    if (!identifier.match(list).hasMatch() || !hex.match(layout).hasMatch())
        return std::nullopt;
    return QStringLiteral("SupplierImport/%1/%2").arg(list.toUpper(), layout);
}

} // namespace

std::optional<TImportMapping> SupplierImportMapping(const QString &list, const QString &layout)
{
    const std::optional<QString> key = supplierImportKey(list, layout);
    if (!key)
        return std::nullopt;
    // With nothing stored, MappingFromText() gets an empty text, and it alone decides what counts
    // as a mapping.
    return MappingFromText(store().value(*key).toString().trimmed());
}

void SetSupplierImportMapping(const QString &list, const QString &layout,
                              const TImportMapping &mapping)
{
    if (const std::optional<QString> key = supplierImportKey(list, layout))
        writeKey(*key, MappingText(mapping));
}

} // namespace Settings

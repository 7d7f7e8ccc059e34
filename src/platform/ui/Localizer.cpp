/*
 * Turns a UTF-8 text file of bracketed sections into translation tables and serves them to Qt as a
 * QTranslator. loadFile parses the file into one table per section and a list of language names;
 * selectLanguage then points m_current at the table whose section bears the chosen name, and
 * translate reads only through that pointer. Loading clears the selection, so a language has to be
 * selected after each load. setActive keeps m_active in step with whether the object is installed
 * in the application.
 */
#include "ui/Localizer.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QStringDecoder>

namespace ui {

namespace {

const QString languagesSection = QStringLiteral("Languages");

// Splits at the first unescaped separator; -1 when there is none.
qsizetype findUnescaped(const QString &text, QChar separator, qsizetype from = 0)
{
    // A backslash also skips the character after it, so in "a\=b=c" a search for '=' returns 4,
    // not 2. A start position must not fall inside an escape.
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text.at(i) == u'\\')
            ++i;
        else if (text.at(i) == separator)
            return i;
    }
    return -1;
}

// Only the backslash is special here: a bare '=' or '|' is copied as it stands, so "k|s=a=b"
// yields the translation "a=b". On false, out holds the part decoded so far.
bool unescape(const QString &text, QString *out)
{
    out->clear();
    out->reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\\') {
            out->append(c);
            continue;
        }
        if (++i == text.size())
            return false;
        switch (text.at(i).unicode()) {
        case u'n':
            out->append(u'\n');
            break;
        case u't':
            out->append(u'\t');
            break;
        case u'\\':
        case u'=':
        case u'|':
            out->append(text.at(i));
            break;
        default:
            return false;
        }
    }
    return true;
}

} // namespace

Localizer::Localizer(QObject *parent)
    : QTranslator(parent)
{}

Localizer::~Localizer()
{
    setActive(false);
}

// Storing and lookup must both build keys here. The U+001F separators keep "ab" + "c" distinct
// from "a" + "bc".
QString Localizer::key(const QString &context, const QString &source, const QString &disambiguation)
{
    QString k;
    k.reserve(context.size() + source.size() + disambiguation.size() + 2);
    k += context;
    k += QChar(0x1f);
    k += source;
    k += QChar(0x1f);
    k += disambiguation;
    return k;
}

bool Localizer::loadFile(const QString &fileName)
{
    // Uninstalled while the tables are rebuilt; only a load that succeeds installs it again.
    const bool wasActive = m_active;
    setActive(false);
    m_fileName = fileName;
    m_error.clear();
    m_languages.clear();
    m_sections.clear();
    // m_current points into m_sections, so it cannot outlive the clearing above.
    m_current = nullptr;
    m_language = -1;

    auto fail = [this](const QString &message) {
        m_error = message;
        m_languages.clear();
        m_sections.clear();
        return false;
    };

    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("%1: %2").arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(QStringLiteral("%1: %2").arg(fileName, file.errorString()));

    QStringDecoder decode(QStringDecoder::Utf8);
    // The conversion runs on assignment to a QString, so hasError() is meaningful only after this
    // line.
    QString text = decode(bytes);
    if (decode.hasError())
        return fail(QStringLiteral("%1: not valid UTF-8 text").arg(fileName));
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);

    // Sorted by number, so the check after the loop sees the languages in ascending order whatever
    // their order in the file.
    QMap<int, QString> numbered;
    bool sawLanguages = false;
    QString section;
    const QStringList lines = text.split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = lines.at(n);
        // The translation is cut from the untrimmed line, so a CR left here would end up in the
        // displayed text.
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = line.trimmed();
        const auto where = [&](const QString &what) {
            return QStringLiteral("%1, line %2: %3").arg(fileName).arg(n + 1).arg(what);
        };
        if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#'))
            continue;
        if (trimmed.startsWith(u'[')) {
            if (!trimmed.endsWith(u']') || trimmed.size() < 3)
                return fail(where(QStringLiteral("malformed section header")));
            section = trimmed.mid(1, trimmed.size() - 2).trimmed();
            // This section never enters m_sections, which is why no language may bear its name. It
            // may appear more than once; its entries add up.
            if (section == languagesSection)
                sawLanguages = true;
            else if (m_sections.contains(section))
                return fail(where(QStringLiteral("section [%1] appears twice").arg(section)));
            else
                m_sections.insert(section, {});
            continue;
        }
        if (section.isEmpty())
            return fail(where(QStringLiteral("entry outside a section")));
        // Zero or less covers both a missing '=' and an empty key. Spaces count in entries: "A|B =
        // C" has the source "B " and the translation " C".
        const qsizetype eq = findUnescaped(line, u'=');
        if (eq <= 0)
            return fail(where(QStringLiteral("expected key=value")));
        if (section == languagesSection) {
            bool ok = false;
            const int index = line.left(eq).trimmed().toInt(&ok);
            const QString name = line.mid(eq + 1).trimmed();
            if (!ok || index < 0)
                return fail(where(QStringLiteral("a language number must be 0 or more")));
            if (name.isEmpty() || name == languagesSection)
                return fail(where(QStringLiteral("a language needs a name")));
            if (numbered.contains(index))
                return fail(where(QStringLiteral("language %1 is listed twice").arg(index)));
            numbered.insert(index, name);
            continue;
        }
        const QString rawKey = line.left(eq);
        const qsizetype bar1 = findUnescaped(rawKey, u'|');
        if (bar1 <= 0)
            return fail(where(QStringLiteral("expected context|source=text")));
        const qsizetype bar2 = findUnescaped(rawKey, u'|', bar1 + 1);
        QString context, source, disambiguation, translation;
        // For "Dlg|Open|menu" the bars are at 3 and 8, so the source is mid(4, 4), "Open", and the
        // disambiguation is "menu". Without a second bar, the length -1 takes the rest of the key.
        const bool ok = unescape(rawKey.left(bar1), &context) &&
                        unescape(rawKey.mid(bar1 + 1, bar2 < 0 ? -1 : bar2 - bar1 - 1), &source) &&
                        (bar2 < 0 || unescape(rawKey.mid(bar2 + 1), &disambiguation)) &&
                        unescape(line.mid(eq + 1), &translation);
        if (!ok)
            return fail(where(QStringLiteral("unknown escape sequence")));
        if (source.isEmpty())
            return fail(where(QStringLiteral("empty source text")));
        // A repeated key silently replaces the earlier translation.
        m_sections[section].insert(key(context, source, disambiguation), translation);
    }

    if (!sawLanguages)
        return fail(QStringLiteral("%1: no [%2] section").arg(fileName, languagesSection));
    // Numbers must run from 0 without gaps, because a name's position in m_languages serves as its
    // number. With 0, 1 and 3 listed, the third pass expects 2 and reports it missing.
    int expected = 0;
    for (auto it = numbered.cbegin(); it != numbered.cend(); ++it, ++expected) {
        if (it.key() != expected)
            return fail(QStringLiteral("%1: language %2 is missing").arg(fileName).arg(expected));
        if (m_languages.contains(it.value()))
            return fail(
                QStringLiteral("%1: language name %2 is used twice").arg(fileName, it.value()));
        m_languages << it.value();
    }
    if (wasActive)
        setActive(true);
    return true;
}

// -1 selects no language, which leaves the source texts showing. An index out of range changes
// nothing.
bool Localizer::selectLanguage(int index)
{
    if (index < -1 || index >= m_languages.size())
        return false;
    m_language = index;
    m_current = nullptr;
    if (index >= 0) {
        const auto it = m_sections.constFind(m_languages.at(index));
        // A listed language without a section of its own is still accepted; m_current stays null
        // and nothing is translated.
        if (it != m_sections.cend())
            m_current = &it.value();
    }
    if (m_active) {
        // Re-installing sends the language-change event to every widget.
        QCoreApplication::removeTranslator(this);
        QCoreApplication::installTranslator(this);
    }
    return true;
}

void Localizer::setActive(bool active)
{
    // Keeps a repeated call from installing the translator a second time.
    if (active == m_active)
        return;
    m_active = active;
    if (active)
        QCoreApplication::installTranslator(this);
    else
        QCoreApplication::removeTranslator(this);
}

// A null result lets Qt try other translators and then the source text. The plural count is
// ignored, so each text has one form for all numbers.
QString Localizer::translate(const char *context, const char *sourceText,
                             const char *disambiguation, int) const
{
    if (!m_current || !sourceText)
        return QString();
    const QString ctx = QString::fromUtf8(context);
    const QString src = QString::fromUtf8(sourceText);
    // An entry with the exact disambiguation wins; failing that, the lookup falls back to the
    // entry without one.
    if (disambiguation && *disambiguation) {
        const auto it = m_current->constFind(key(ctx, src, QString::fromUtf8(disambiguation)));
        if (it != m_current->cend())
            return it.value();
    }
    return m_current->value(key(ctx, src, QString()));
}

// The base class judges by loaded .qm data, which this class does not use, so emptiness has to be
// answered from the selected table.
bool Localizer::isEmpty() const
{
    return !m_current || m_current->isEmpty();
}

} // namespace ui

#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTranslator>

namespace ui {

// A translator for Qt's own texts (dialog buttons, context menus, print and
// file dialogs) read from a language file of our own:
//
//   ; comment
//   [Languages]
//   0=English
//   1=Türkçe
//
//   [Türkçe]
//   QPlatformTheme|&Yes=&Evet
//   QPrintDialog|Print|disambiguation=Yazdır
//
// [Languages] numbers the languages from 0; each language's entries live in
// the section named after it, one "context|source[|disambiguation]=text" per
// line. Whitespace is kept as written; "\\", "\n", "\t", "\=" and "\|" are
// escapes. A language without a section translates nothing.
class Localizer : public QTranslator
{
    Q_OBJECT

public:
    explicit Localizer(QObject *parent = nullptr);
    ~Localizer() override;

    // Reads the whole file; on failure nothing of it is kept and
    // errorString() tells why (with the line number where one applies).
    bool loadFile(const QString &fileName);
    QString fileName() const { return m_fileName; }
    QString errorString() const { return m_error; }

    QStringList languages() const { return m_languages; }
    // -1 selects none; an index outside the list is refused.
    bool selectLanguage(int index);
    int language() const { return m_language; }

    // Installs the translator in the application (or removes it); installing
    // again after a language change makes open windows retranslate.
    void setActive(bool active);
    bool isActive() const { return m_active; }

    QString translate(const char *context, const char *sourceText,
                      const char *disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override;

private:
    static QString key(const QString &context, const QString &source,
                       const QString &disambiguation);

    QString m_fileName;
    QString m_error;
    QStringList m_languages;
    QHash<QString, QHash<QString, QString>> m_sections;
    const QHash<QString, QString> *m_current = nullptr;
    int m_language = -1;
    bool m_active = false;
};

} // namespace ui

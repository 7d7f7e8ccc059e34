/*
 * Looks up texts through QCoreApplication::translate() with Qt's Turkish catalogue installed, with
 * and without the language file on top of it, and again where no catalogue is found. The catalogue
 * goes in first and the language file after it, because Qt asks the translator installed last
 * before the earlier ones. Translators act on the whole application, so both are held in members
 * and cleanup() takes them away after each data row.
 */
#include "ui/Localizer.h"
#include "ui/QtTranslations.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

// Qt's own Turkish catalogue under the program's language file: a text the
// language file has is the language file's; any other comes from Qt.
class TestQtTranslations : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void languageFileWins_data();
    void languageFileWins();
    void noCatalogueLeavesQtsEnglish_data();
    void noCatalogueLeavesQtsEnglish();

private:
    // Stays null when installQtTranslations() finds no catalogue, which cleanup() allows for.
    QTranslator *m_qt = nullptr;
    ui::Localizer *m_file = nullptr;
};

// Qt Test calls this after each data row, even when a failed QVERIFY has left the test function
// early, so no row sees a translator of the row before.
void TestQtTranslations::cleanup()
{
    delete m_file;
    m_file = nullptr;
    if (m_qt)
        QCoreApplication::removeTranslator(m_qt);
    delete m_qt;
    m_qt = nullptr;
}

void TestQtTranslations::languageFileWins_data()
{
    QTest::addColumn<bool>("withLanguageFile");
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");

    // Both have "Abort" and "Discard", worded differently.
    QTest::newRow("both: the language file's") << true << "QPlatformTheme"
                                               << "Abort"
                                               << "Durdur";
    QTest::newRow("both: the language file's, again") << true << "QPlatformTheme"
                                                      << "Discard"
                                                      << "Vazgeç";
    QTest::newRow("only Qt has it") << true << "QPrintDialog"
                                    << "&Options >>"
                                    << "&Seçenekler >>";
    // The same sources as in the first two rows: "Abort" gives "İptal Et" here and "Durdur" there,
    // so both translators know the text and the order between them decides.
    QTest::newRow("no language file: Qt's") << false << "QPlatformTheme"
                                            << "Abort"
                                            << "İptal Et";
    QTest::newRow("no language file: Qt's, again") << false << "QPlatformTheme"
                                                   << "Discard"
                                                   << "Gözardı Et";
    // translate() hands back the source text when no translator knows it, hence expected equals
    // source.
    QTest::newRow("a text nobody has stays") << true << "QPlatformTheme"
                                             << "Xyzzy"
                                             << "Xyzzy";
}

void TestQtTranslations::languageFileWins()
{
    QFETCH(bool, withLanguageFile);
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, expected);

    m_qt = ui::installQtTranslations(QCoreApplication::instance(),
                                     QLocale(QLocale::Turkish, QLocale::Turkey));
    QVERIFY2(m_qt, "qtbase_tr.qm not found (package qt6-translations-l10n)");
    if (withLanguageFile) {
        m_file = new ui::Localizer;
        QVERIFY2(m_file->loadFile(QStringLiteral(VELMORA_SOURCE_DIR "/appfolder/Tumu.ini")),
                 qPrintable(m_file->errorString()));
        // Loading the file and choosing a language come before setActive(), so the lookup below
        // meets a filled translator.
        QVERIFY(m_file->selectLanguage(1));
        m_file->setActive(true);
    }
    // The byte arrays made by toUtf8() live until the whole expression ends, so the pointers stay
    // valid during the lookup.
    QCOMPARE(QCoreApplication::translate(context.toUtf8().constData(), source.toUtf8().constData()),
             expected);
}

void TestQtTranslations::noCatalogueLeavesQtsEnglish_data()
{
    QTest::addColumn<bool>("emptyFolder");
    QTest::addColumn<int>("language");

    QTest::newRow("folder without catalogues") << true << int(QLocale::Turkish);
    // The language travels as a plain int, a type QFETCH knows without registration, and is cast
    // back for QLocale.
    QTest::newRow("a language Debian has no catalogue for") << false << int(QLocale::Yoruba);
}

void TestQtTranslations::noCatalogueLeavesQtsEnglish()
{
    QFETCH(bool, emptyFolder);
    QFETCH(int, language);
    QTemporaryDir empty;
    const QString where = emptyFolder ? empty.path() : QString();
    m_qt = ui::installQtTranslations(QCoreApplication::instance(),
                                     QLocale(QLocale::Language(language)), where);
    QVERIFY(!m_qt);
    // With no translator installed the English source text comes back; a translator left over from
    // another row would show up here.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Abort"), QStringLiteral("Abort"));
}

QTEST_GUILESS_MAIN(TestQtTranslations)
#include "tst_qttranslations.moc"

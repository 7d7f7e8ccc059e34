/*
 * Tests ui::Localizer and the language file Tumu.ini, both directly and through TfrmMain, which
 * loads the file from the folder passed to it. Broken content must be rejected as a whole with an
 * error that tells the place or cause; in the main window that becomes one message box and a start
 * with untranslated texts. Whether a language is in effect is read from the captions Qt gives its
 * own buttons and menus. That effect spans the whole application while the main window lives, so
 * the tests keep the window local.
 */
#include "app/uMain.h"
#include "ui/Localizer.h"

#include "AppTestUtil.h"
#include "support/MessageBoxRecorder.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using velmora::test::MessageBoxRecorder;

namespace {

// A failed QVERIFY returns from this helper alone: the test is marked as failed, but the caller
// still runs on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QString shippedFile()
{
    return QStringLiteral(VELMORA_SOURCE_DIR "/appfolder/Tumu.ini");
}

// Builds a new box on each call because a standard button gets its caption when it is created.
// Calling this before and after a step shows whether the step changed the translation in effect.
QString yesText()
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("c"), QStringLiteral("t"),
                    QMessageBox::Yes | QMessageBox::No);
    return box.button(QMessageBox::Yes)->text();
}

} // namespace

class TestLanguageFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void invalidFiles_data();
    void invalidFiles();
    void languageChoice_data();
    void languageChoice();
    void escapesAndDisambiguation();
    void missingFileIsSilent();
    void invalidFileReportedAndStartGoesOn();
    void shippedFileTranslatesQtTexts();

private:
    QTemporaryDir m_settings;
};

void TestLanguageFile::initTestCase()
{
    velmora::test::sandboxSettings(m_settings);
}

void TestLanguageFile::invalidFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("error");
    // A section named after a language is not enough; without the [Languages] list the file is
    // refused.
    QTest::newRow("no languages section")
        << QByteArray("[Türkçe]\nQPlatformTheme|OK=Tamam\n") << "no [Languages] section";
    // Lines are counted from 1, and here the first line already fails, before [Languages] is
    // reached.
    QTest::newRow("entry outside a section")
        << QByteArray("a|b=c\n[Languages]\n0=x\n") << "line 1: entry outside a section";
    QTest::newRow("not key=value")
        << QByteArray("[Languages]\n0=English\n[English]\nfoo\n") << "line 4: expected key=value";
    QTest::newRow("no context") << QByteArray("[Languages]\n0=English\n[English]\nOK=Tamam\n")
                                << "line 4: expected context|source=text";
    // Numbers must run from 0 without a gap: 0 and 2 are listed, so 1 is reported.
    QTest::newRow("language gap") << QByteArray("[Languages]\n0=English\n2=Türkçe\n")
                                  << "language 1 is missing";
    QTest::newRow("bad number") << QByteArray("[Languages]\nbir=Türkçe\n")
                                << "line 2: a language number must be 0 or more";
    QTest::newRow("number twice") << QByteArray("[Languages]\n0=A\n0=B\n")
                                  << "line 3: language 0 is listed twice";
    // The file holds a backslash followed by q. The escapes accepted in escapesAndDisambiguation
    // are those for =, |, n, t and the backslash itself.
    QTest::newRow("bad escape") << QByteArray("[Languages]\n0=A\n[A]\nC|x\\q=y\n")
                                << "line 4: unknown escape sequence";
    QTest::newRow("broken header")
        << QByteArray("[Languages\n0=A\n") << "line 1: malformed section header";
    // The bytes FC and E7 do not form valid UTF-8 here. The letter e is written as \x65 because a
    // hex escape takes in the hex digits that follow, so \xe7e would be read as one escape.
    QTest::newRow("not UTF-8") << QByteArray("[Languages]\n0=T\xfcrk\xe7\x65\n")
                               << "not valid UTF-8";
}

void TestLanguageFile::invalidFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tumu.ini"));
    writeFile(path, content);
    ui::Localizer localizer;
    QVERIFY(!localizer.loadFile(path));
    QVERIFY2(localizer.errorString().contains(error), qPrintable(localizer.errorString()));
    QVERIFY(localizer.languages().isEmpty());
    QVERIFY(localizer.isEmpty());
}

void TestLanguageFile::languageChoice_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("okText");
    QTest::newRow("two languages: number 1")
        << QByteArray("[Languages]\n0=Bir\n1=Iki\n[Bir]\nQPlatformTheme|OK=Birinci\n"
                      "[Iki]\nQPlatformTheme|OK=Ikinci\n")
        << "Ikinci";
    // The numbers may be listed out of order, and 1 is taken although 2 exists. Bir has no section
    // of its own, which is no error.
    QTest::newRow("three languages: number 1")
        << QByteArray("[Languages]\n2=Uc\n1=Iki\n0=Bir\n[Iki]\nQPlatformTheme|OK=Ikinci\n"
                      "[Uc]\nQPlatformTheme|OK=Ucuncu\n")
        << "Ikinci";
    // There is no number 1 in this file, so the choice falls back to the one language listed.
    QTest::newRow("single language: that one")
        << QByteArray("[Languages]\n0=Tek\n[Tek]\nQPlatformTheme|OK=Tamam\n") << "Tamam";
    // An empty list is valid and selects nothing: the button keeps Qt's own OK although the
    // section Tek offers a text.
    QTest::newRow("no languages: none")
        << QByteArray("[Languages]\n[Tek]\nQPlatformTheme|OK=Tamam\n") << "OK";
}

void TestLanguageFile::languageChoice()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, okText);
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("Tumu.ini")), content);
    MessageBoxRecorder boxes;
    // Has to stay alive until the caption is read below, since the translation ends with the main
    // window.
    TfrmMain main(nullptr, dir.path());
    QCOMPARE(boxes.count(), 0);
    QMessageBox box(QMessageBox::Information, QStringLiteral("c"), QStringLiteral("t"),
                    QMessageBox::Ok);
    QCOMPARE(box.button(QMessageBox::Ok)->text(), okText);
}

void TestLanguageFile::escapesAndDisambiguation()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.ini"));
    writeFile(path, "\xef\xbb\xbf; comment\n"
                    "[Languages]\r\n0=T\r\n[T]\r\n"
                    "Ctx|a\\=b\\|c\\nd=e\\tf\\\\\r\n"
                    "Ctx|Type=Genel\r\n"
                    "Ctx|Type|file kind=Tür\r\n");
    ui::Localizer localizer;
    QVERIFY2(localizer.loadFile(path), qPrintable(localizer.errorString()));
    QVERIFY(localizer.selectLanguage(0));
    // Number 0 is the single language, so 1 is refused. The translations below still work, so a
    // refused choice keeps the earlier one.
    QVERIFY(!localizer.selectLanguage(1));
    QCOMPARE(localizer.translate("Ctx", "a=b|c\nd"), QStringLiteral("e\tf\\"));
    QCOMPARE(localizer.translate("Ctx", "Type", "file kind"), QStringLiteral("Tür"));
    // A disambiguation without an entry of its own falls back to the plain entry, Genel. An
    // unknown context gives an empty string instead of borrowing a text from Ctx.
    QCOMPARE(localizer.translate("Ctx", "Type", "other"), QStringLiteral("Genel"));
    QCOMPARE(localizer.translate("Other", "Type"), QString());
}

void TestLanguageFile::missingFileIsSilent()
{
    QTemporaryDir dir;
    MessageBoxRecorder boxes;
    // Taken before the main window exists, so that the comparison at the end shows the captions
    // are untouched.
    const QString before = yesText();
    TfrmMain main(nullptr, dir.path());
    QCOMPARE(boxes.count(), 0);
    QVERIFY(!main.cxLocalizer1->isActive());
    QCOMPARE(yesText(), before);
}

void TestLanguageFile::invalidFileReportedAndStartGoesOn()
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("Tumu.ini")), "[Languages]\n0=A\nbozuk satır\n");
    MessageBoxRecorder boxes;
    TfrmMain main(nullptr, dir.path());
    QCOMPARE(boxes.count(), 1);
    QVERIFY(boxes.last().text.startsWith(QStringLiteral("Dil dosyası yüklenemedi: ")));
    QVERIFY(boxes.last().text.contains(QStringLiteral("line 3")));
    QVERIFY(!main.cxLocalizer1->isActive());
    // The title proves that the constructor went on after the message, and the caption below that
    // no part of the broken file took effect.
    QCOMPARE(main.windowTitle(), QStringLiteral("VELMORA -  Tarvenis"));
    QCOMPARE(yesText(), QStringLiteral("&Yes"));

    // A file that cannot be read at all.
    QTemporaryDir unreadable;
    // A directory by that name exists but cannot be opened as a file. Unlike removed read
    // permission, this also fails for a user with full rights.
    QVERIFY(QDir(unreadable.path()).mkdir(QStringLiteral("Tumu.ini")));
    // The first window's message is dropped, so the count below belongs to the second window
    // alone.
    boxes.clear();
    TfrmMain other(nullptr, unreadable.path());
    QCOMPARE(boxes.count(), 1);
    QVERIFY(boxes.last().text.startsWith(QStringLiteral("Dil dosyası yüklenemedi: ")));
}

void TestLanguageFile::shippedFileTranslatesQtTexts()
{
    QTemporaryDir dir;
    QVERIFY(QFile::copy(shippedFile(), dir.filePath(QStringLiteral("Tumu.ini"))));
    MessageBoxRecorder boxes;
    {
        // Lives in an inner block so that it is destroyed before the last check, which expects the
        // English caption again.
        TfrmMain main(nullptr, dir.path());
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(main.cxLocalizer1->languages(),
                 QStringList({QStringLiteral("English"), QStringLiteral("Türkçe")}));
        QCOMPARE(main.cxLocalizer1->language(), 1);

        QMessageBox box(QMessageBox::Question, QStringLiteral("c"), QStringLiteral("t"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
        // The & that marks the shortcut letter is removed for Yes and No, so these two checks hold
        // wherever the translation puts it. OK and Cancel are compared as they stand.
        QCOMPARE(box.button(QMessageBox::Yes)->text().remove(u'&'), QStringLiteral("Evet"));
        QCOMPARE(box.button(QMessageBox::No)->text().remove(u'&'), QStringLiteral("Hayır"));
        QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("Tamam"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("İptal"));
        QDialogButtonBox buttons(QDialogButtonBox::Close | QDialogButtonBox::Save);
        QCOMPARE(buttons.button(QDialogButtonBox::Close)->text(), QStringLiteral("Kapat"));
        QCOMPARE(buttons.button(QDialogButtonBox::Save)->text(), QStringLiteral("Kaydet"));

        QLineEdit edit(QStringLiteral("abc"));
        // The caller owns this menu. It is declared after the line edit and is therefore destroyed
        // before it.
        std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QStringList captions;
        for (QAction *a : menu->actions()) {
            // Separators carry no caption. In the other actions a shortcut may follow a tab, so
            // "Cut", tab, "Ctrl+X" is cut down to the part before the tab; the captions are then
            // compared in menu order.
            if (!a->isSeparator())
                captions << a->text().section(u'\t', 0, 0);
        }
        QCOMPARE(captions, QStringList({"&Geri Al", "&Yinele", "Kes", "&Kopyala", "Yapıştır", "Sil",
                                        "Tümünü Seç"}));
    }
    // The translator leaves with the main window.
    QCOMPARE(yesText(), QStringLiteral("&Yes"));
}

QTEST_MAIN(TestLanguageFile)
#include "tst_languagefile.moc"

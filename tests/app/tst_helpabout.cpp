/*
 * Pins what the help and about windows show: their texts, sizes, fonts, colours, pictures and
 * cursors. It also checks the lifetime of help windows, which are made anew on request and go away
 * when closed or when their owner is deleted. The settings are sandboxed once at the start, and
 * the web address that the last test writes there must come back in the about window.
 */
#include "app/uHakkimizda.h"
#include "app/uYardim.h"
#include "data/Settings.h"

#include "AppTestUtil.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

class TestHelpAbout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void helpTextExactly();
    void helpWindowsOpenAnewAndDieWithOwner();
    void aboutShowsSettings();

private:
    QTemporaryDir m_settings;
};

void TestHelpAbout::initTestCase()
{
    velmora::test::sandboxSettings(m_settings);
}

void TestHelpAbout::helpTextExactly()
{
    QWidget owner;
    TfrmYardim help(&owner);
    // Compared character for character, so blanks at the ends of lines count. Each empty string
    // stands for one blank line, because toPlainText() separates paragraphs with a newline.
    const QStringList expected = {
        "Programın Kullanımı;",
        "",
        "1. Hangi grup profilin fiyatı verilecekse önce ilgili grup sekmesine tıklanır.",
        "",
        "2. Liseteden istenen EBAT seçeneğini tıklanır. Devamında FİYAT seçeneği tıklanır. ",
        "Üst bölümde seçilen EBAT ve FİYAT bilgileri kontrol edilir.",
        "",
        "3. İSKONTO oranı belirlenir. İstenirse yanındaki kaydet butonuna tıklanarak sonraki ",
        "işlemler için İskonto Oranı kaydedilir.",
        "",
        "4. KDV oranı belirlenir. İstenirse yanındaki kaydet butonuna tıklanarak sonraki ",
        "işlemler için KDV oranı kaydedilir.",
        "",
        "5. Miktar kutusunda istenen profil sayısı belirlenir.",
        "",
        "6. TEKLİFE EKLE butonu ile teklif listesine eklenir. İstenirse teklif isteyen ",
        "müşterinin adı üstteki kutuya yazılır. bu bilgi raporda çıkacaktır.",
        "",
        "7. Bu işlenler istenen malzemeler bitene kadar tekrar edilir. TEKLİFİ YAZDIR ",
        "butonu ile teklif yazdırılabilir.",
        "",
        "8. Yeni teklif için YENİ TEKLİF butonu kullanılarak işlemler sıfırlanır.",
    };
    QCOMPARE(help.reYardim->toPlainText().split(u'\n'), expected);
    QCOMPARE(help.windowTitle(), QStringLiteral("Program Kullanımı Hakkında"));
    QCOMPARE(help.size(), QSize(500, 500));
    QCOMPARE(help.reYardim->font().pixelSize(), 13);
    QVERIFY(!help.reYardim->font().bold());
    QVERIFY(!help.reYardim->isReadOnly());
    QCOMPARE(help.reYardim->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

// A second call must give a second window instead of raising the first. The QPointers turn null
// when their windows are deleted, which lets the test see a deletion without touching freed
// memory.
void TestHelpAbout::helpWindowsOpenAnewAndDieWithOwner()
{
    auto *owner = new QWidget;
    QPointer<TfrmYardim> first = TfrmYardim::OpenNew(owner);
    QPointer<TfrmYardim> second = TfrmYardim::OpenNew(owner);
    QVERIFY(first && second && first != second);
    QVERIFY(first->isVisible() && first->isWindow());
    second->close();
    // The deletion may come through the event loop, so the check retries while events are
    // processed.
    QTRY_VERIFY(second.isNull());
    QVERIFY(first);
    // The help window is a top-level window but still a QObject child of its owner, so this delete
    // takes it along at once and no waiting is needed.
    delete owner;
    QVERIFY(first.isNull());
}

void TestHelpAbout::aboutShowsSettings()
{
    // Written before the window is built, so the label must show the setting and not a fixed text.
    Settings::SetVendorWebAddress(QStringLiteral("https://ornek.example"));
    QWidget owner;
    TfrmHakkimizda about(&owner);
    QCOMPARE(about.windowTitle(), QStringLiteral("Hakkımızda"));
    QCOMPARE(about.size(), QSize(600, 420));
    QCOMPARE(about.lblBaslik->text(), Settings::VendorNotice());
    // The two literals are joined by the compiler, which works only while the version macro is
    // itself a string literal.
    QCOMPARE(about.lblSurum->text(), QStringLiteral("Tarvenis " VELMORA_PROJECT_VERSION));
    QCOMPARE(about.lblIletisim->text(), QStringLiteral("İletişim için"));
    QVERIFY(about.lblIletisim->font().underline());
    QCOMPARE(about.lblIletisim->font().pixelSize(), 24);
    QCOMPARE(about.lblBaslik->font().pixelSize(), 27);
    const QList<QPair<QLabel *, QString>> rows = {
        {about.lblTelefon1, Settings::VendorPhone1()},
        {about.lblTelefon2, Settings::VendorPhone2()},
        {about.lblEposta, Settings::VendorEmail()},
        {about.lblWeb, QStringLiteral("https://ornek.example")},
    };
    for (const auto &[label, text] : rows) {
        QCOMPARE(label->text(), text);
        QCOMPARE(label->font().pixelSize(), 19);
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    }
    for (QLabel *picture : {about.imgTelefon1, about.imgTelefon2, about.imgEposta, about.imgWeb}) {
        // A picture that could not be loaded would leave a null pixmap, while the label could
        // still have the right size.
        QVERIFY(!picture->pixmap().isNull());
        QCOMPARE(picture->size(), QSize(57, 56));
    }
    QCOMPARE(about.lblWeb->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(about.imgWeb->cursor().shape(), Qt::PointingHandCursor);
}

QTEST_MAIN(TestHelpAbout)
#include "tst_helpabout.moc"

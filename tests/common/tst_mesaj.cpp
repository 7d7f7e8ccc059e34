/*
 * Tests the timed notices and the modal message boxes that report on saving, deleting and missing
 * rights. Notices are real windows: a test shows one, finds it again through openNotices() and
 * reads its timer and label as named child objects. Three box tests set up a MessageBoxRecorder
 * before the call, queue an answer where one is wanted and then compare the recorded request;
 * another goes without it to get a real modal box. The main window set for notices is shared
 * state, so cleanup() resets it and deletes leftover notices after every test and data row.
 */
#include "common/uHata.h"
#include "common/uUtilMesaj.h"
#include "common/uUtilOtomatikMesaj.h"
#include "support/MessageBoxRecorder.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <functional>

using velmora::test::MessageBoxRecorder;

namespace {

// Searches all top-level windows of the application, because the functions that show a notice are
// not asked for a pointer to it. Hidden notices are left out, such as one already closed but not
// yet deleted.
QList<TfrmOtomatikMesaj *> openNotices()
{
    QList<TfrmOtomatikMesaj *> out;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        if (auto *notice = qobject_cast<TfrmOtomatikMesaj *>(w); notice && notice->isVisible())
            out << notice;
    }
    return out;
}

} // namespace

class TestMesaj : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void notices_data();
    void notices();
    void noticeClosesWhileABoxIsOpen();
    void noticeLook();
    void noticeCentredOnTheMainWindow_data();
    void noticeCentredOnTheMainWindow();
    void createMsgIsHiddenAndOwned();
    void silmeOnayi_data();
    void silmeOnayi();
    void yetkiYok_data();
    void yetkiYok();
    void mesajKutusuPassesTheBoxOn();
};

void TestMesaj::cleanup()
{
    // noticeCentredOnTheMainWindow() passes in a widget from its own stack, which is gone by the
    // time this runs; later notices must not be placed by it.
    TfrmOtomatikMesaj::SetMainWindow(nullptr);
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Notices shown for 60000 ms would outlive their test, and the next openNotices().value(0)
    // could pick up the wrong one.
    for (QWidget *w : windows) {
        if (qobject_cast<TfrmOtomatikMesaj *>(w))
            delete w;
    }
}

void TestMesaj::notices_data()
{
    QTest::addColumn<std::function<void()>>("show");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("delayMs");
    // The explicit std::function is needed because the type of a cell must match its column
    // exactly; a bare function name would be stored as a pointer. Success notices stay for 500 ms,
    // failure notices for 2000 ms.
    QTest::newRow("MesajSilindi") << std::function<void()>(MesajSilindi)
                                  << QStringLiteral("✔  Kayıt Silindi") << 500;
    QTest::newRow("MesajSilinmedi")
        << std::function<void()>(MesajSilinmedi) << QStringLiteral("✘  Kayıt Silinmedi") << 2000;
    QTest::newRow("MesajEklendi") << std::function<void()>(MesajEklendi)
                                  << QStringLiteral("✔  Eklendi / Kaydedildi") << 500;
    QTest::newRow("MesajGuncellendi") << std::function<void()>(MesajGuncellendi)
                                      << QStringLiteral("✔  Güncellendi / Kaydedildi") << 500;
    QTest::newRow("MesajKaydedilmedi")
        << std::function<void()>(MesajKaydedilmedi) << QStringLiteral("✘  Kaydedilmedi") << 2000;
}

void TestMesaj::notices()
{
    QFETCH(std::function<void()>, show);
    QFETCH(QString, text);
    QFETCH(int, delayMs);

    show();
    const QList<TfrmOtomatikMesaj *> shown = openNotices();
    QCOMPARE(shown.size(), 1);
    // A QPointer turns null when the notice is deleted, so the checks after the timeout never
    // touch a dead object.
    QPointer<TfrmOtomatikMesaj> notice = shown.first();
    QCOMPARE(notice->Text(), text);

    // The notice's own timer closes it: read its delay rather than the clock.
    auto *timer = notice->findChild<QTimer *>(QStringLiteral("FTimer"));
    QVERIFY(timer);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), delayMs);
    // Qt's default coarse timer may be off by about 5 percent, so the precise type is part of what
    // is checked.
    QCOMPARE(timer->timerType(), Qt::PreciseTimer);
    QVERIFY(notice->isVisible());
    // Fires the signal by name, which runs the connected slots right away and spares the test the
    // real delay.
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
    // Closing has to take effect at once, whereas deletion may wait for the event loop;
    // QTRY_VERIFY below keeps processing events until it happens.
    QVERIFY(notice.isNull() || !notice->isVisible());
    QTRY_VERIFY(notice.isNull());
}

void TestMesaj::noticeClosesWhileABoxIsOpen()
{
    // No responder: a real modal box runs its own event loop until a timer
    // closes it, well after the failure notice's two seconds.
    MesajKaydedilmedi();
    QPointer<TfrmOtomatikMesaj> notice = openNotices().value(0);
    QVERIFY(notice);
    bool goneWhileBoxOpen = false;
    bool boxWasOpen = false;
    // 2600 ms leaves 600 ms beyond the notice's 2000. The lambda only records what it sees, since
    // a QVERIFY inside it would return from the lambda and not from the test.
    QTimer::singleShot(2600, this, [&] {
        QWidget *box = QApplication::activeModalWidget();
        boxWasOpen = box != nullptr;
        goneWhileBoxOpen = notice.isNull() || !notice->isVisible();
        // ShowErrorBox() below blocks until its box closes, so without this the test would hang.
        if (box)
            box->close();
    });
    ShowErrorBox(QStringLiteral("Kayıt hatası: deneme"));
    QVERIFY(boxWasOpen);
    QVERIFY(goneWhileBoxOpen);
}

void TestMesaj::noticeLook()
{
    const QString text = QStringLiteral("Çok uzun bir bildirim metni, bir satıra sığmadığı için "
                                        "kelime sınırlarında alt satıra geçer");
    // A minute is long enough that the notice cannot close itself during the checks.
    OtomatikMesajGoster(text, 60000);
    TfrmOtomatikMesaj *notice = openNotices().value(0);
    QVERIFY(notice);
    QCOMPARE(notice->size(), QSize(320, 80));
    const Qt::WindowFlags flags = notice->windowFlags();
    // Window types share bits, Qt::Tool being made of Popup and Dialog, so the masked value is
    // compared whole instead of testing one flag.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(flags & Qt::FramelessWindowHint);
    QVERIFY(flags & Qt::WindowStaysOnTopHint);
    QCOMPARE(notice->windowOpacity(), 235.0 / 255.0);

    const QRegion mask = notice->mask();
    // The mask rounds the corners: the outermost pixels of the 320 by 80 window are cut off, while
    // (8, 1) on the top edge and the centre remain.
    QVERIFY(!mask.contains(QPoint(0, 0)));
    QVERIFY(!mask.contains(QPoint(319, 79)));
    QVERIFY(mask.contains(QPoint(8, 1)));
    QVERIFY(mask.contains(QPoint(160, 40)));

    auto *label = notice->findChild<QLabel *>(QStringLiteral("FLabel"));
    QVERIFY(label);
    QCOMPARE(label->text(), text);
    QVERIFY(label->wordWrap());
    QCOMPARE(label->alignment(), Qt::AlignCenter);
    QVERIFY(label->font().bold());
    QCOMPARE(label->font().pointSize(), 11);
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::white));
    QVERIFY(notice->rect().contains(label->geometry()));
    // The height the wrapped text needs at this width must fit the label, or the last line would
    // be clipped.
    QVERIFY(label->heightForWidth(label->width()) <= label->height());

    const QImage image = notice->grab().toImage();
    QCOMPARE(image.pixelColor(160, 2), QColor(0x2D, 0x2D, 0x2D));
}

void TestMesaj::noticeCentredOnTheMainWindow_data()
{
    QTest::addColumn<bool>("viaHook");
    QTest::newRow("first visible main window") << false;
    QTest::newRow("set by the main window") << true;
}

void TestMesaj::noticeCentredOnTheMainWindow()
{
    QFETCH(bool, viaHook);
    QMainWindow decoy;
    QWidget hooked;
    // In the hook row this window is visible too and would be picked if the hook were ignored. The
    // centres lie far apart, about (390, 310) here against (500, 350) for hooked, so the 2 pixel
    // tolerance cannot confuse them.
    QMainWindow &main = decoy;
    QWidget &target = viaHook ? hooked : static_cast<QWidget &>(main);
    main.setGeometry(40, 60, 700, 500);
    main.show();
    if (viaHook) {
        hooked.setGeometry(300, 200, 400, 300);
        hooked.show();
        TfrmOtomatikMesaj::SetMainWindow(&hooked);
    }
    OtomatikMesajGoster(QStringLiteral("✔  Eklendi / Kaydedildi"), 60000);
    TfrmOtomatikMesaj *notice = openNotices().value(0);
    QVERIFY(notice);
    const QPoint delta = notice->frameGeometry().center() - target.frameGeometry().center();
    // Centres are whole pixels, so rounding may shift them slightly.
    QVERIFY2(delta.manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(delta.x()).arg(delta.y())));
}

void TestMesaj::createMsgIsHiddenAndOwned()
{
    auto *owner = new QWidget;
    QPointer<TfrmOtomatikMesaj> notice =
        TfrmOtomatikMesaj::CreateMsg(owner, QStringLiteral("x"), 60000);
    QVERIFY(!notice->isVisible());
    QVERIFY(notice->isWindow());
    QCOMPARE(notice->parentWidget(), owner);
    auto *timer = notice->findChild<QTimer *>(QStringLiteral("FTimer"));
    // The countdown starts on creation, even though the notice has not been shown.
    QVERIFY(timer && timer->isActive());
    QCOMPARE(timer->interval(), 60000);

    // A plain QObject cannot be a parent widget, yet the notice must still die with it, and at
    // once: no events are processed between reset() and the check.
    QScopedPointer<QObject> plainOwner(new QObject);
    QPointer<TfrmOtomatikMesaj> second =
        TfrmOtomatikMesaj::CreateMsg(plainOwner.data(), QStringLiteral("y"), 60000);
    QVERIFY(!second->parentWidget());
    plainOwner.reset();
    QVERIFY(second.isNull());

    delete owner;
    QVERIFY(notice.isNull());
}

void TestMesaj::silmeOnayi_data()
{
    QTest::addColumn<bool>("answered");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("expected");
    // Nothing is queued in this row, so the 0 is never used; the result must still be false.
    QTest::newRow("Enter at once") << false << 0 << false;
    QTest::newRow("Yes") << true << int(QMessageBox::Yes) << true;
    QTest::newRow("No") << true << int(QMessageBox::No) << false;
}

void TestMesaj::silmeOnayi()
{
    QFETCH(bool, answered);
    QFETCH(int, answer);
    QFETCH(bool, expected);
    MessageBoxRecorder boxes;
    if (answered)
        boxes.answer(QMessageBox::StandardButton(answer));
    QCOMPARE(SilmeOnayi(), expected);
    QCOMPARE(boxes.count(), 1);
    const ui::MessageBoxRequest &box = boxes.last();
    QCOMPARE(box.text, QStringLiteral("Kayıt SİSTEMDEN TAMAMEN SİLİNECEKTİR. Silinsin mi?"));
    QCOMPARE(box.caption, QStringLiteral("Sistemden Silme"));
    QCOMPARE(box.icon, QMessageBox::Question);
    QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
    // No is the default, so pressing Enter without reading does not delete the record.
    QCOMPARE(box.defaultButton, QMessageBox::No);
}

void TestMesaj::yetkiYok_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    QTest::newRow("add") << 0 << QStringLiteral("Kayıt EKLEME yetkisine sahip değilsiniz.")
                         << QStringLiteral("Kayıt Ekleme");
    QTest::newRow("edit") << 1 << QStringLiteral("Kayıt DÜZENLEME yetkisine sahip değilsiniz.")
                          << QStringLiteral("Kayıt Düzenleme");
    QTest::newRow("delete") << 2 << QStringLiteral("Kayıt SİLME yetkisine sahip değilsiniz.")
                            << QStringLiteral("Kayıt Silme");
}

void TestMesaj::yetkiYok()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    MessageBoxRecorder boxes;
    boxes.answer(QMessageBox::Ok);
    // Refusal is the result for all three kinds: 0 add, 1 edit, 2 delete.
    QCOMPARE(YetkiYok(kind), false);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, text);
    QCOMPARE(boxes.last().caption, caption);
    QCOMPARE(boxes.last().icon, QMessageBox::Warning);
    QCOMPARE(boxes.last().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

void TestMesaj::mesajKutusuPassesTheBoxOn()
{
    MessageBoxRecorder boxes;
    // Retry differs from the default Cancel, so the returned value must be the queued answer and
    // not the default.
    boxes.answer(QMessageBox::Retry);
    const auto pressed =
        MesajKutusu(QStringLiteral("Metin"), QStringLiteral("Başlık"), QMessageBox::Information,
                    QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Cancel);
    QCOMPARE(pressed, QMessageBox::Retry);
    QCOMPARE(boxes.last().text, QStringLiteral("Metin"));
    QCOMPARE(boxes.last().caption, QStringLiteral("Başlık"));
    QCOMPARE(boxes.last().icon, QMessageBox::Information);
    QCOMPARE(boxes.last().buttons, QMessageBox::Retry | QMessageBox::Cancel);
    QCOMPARE(boxes.last().defaultButton, QMessageBox::Cancel);
}

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(TestMesaj)
#include "tst_mesaj.moc"

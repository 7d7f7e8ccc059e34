/*
 * Checks that a name can be held by one program at a time and that a later copy asks the holder to
 * come forward. Two tests run a helper program in separate processes, to see the real exit code
 * and the effect of a crash. The third holds the name in this process and sends raw bytes to its
 * local socket.
 */
#include "os/SingleInstance.h"

#include <QLocalSocket>
#include <QMessageBox>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <csignal>

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void secondCopyWarnsRaisesFirstAndExitsZero();
    void crashedHolderFreesTheLock();
    void holderIgnoresOtherRequests();

private:
    QString probe() const
    {
        return QCoreApplication::applicationDirPath() + QStringLiteral("/probe_singleinstance");
    }
    // The process id and a random number keep a test from meeting a name held by another run.
    QString uniqueName() const
    {
        return QStringLiteral("VelmoraTest%1-%2")
            .arg(QCoreApplication::applicationPid())
            .arg(QRandomGenerator::global()->generate());
    }
    // Returns once the helper has printed "ready". Going on earlier would let the next copy take
    // the name first.
    void startHolder(QProcess &p, const QString &name)
    {
        p.start(probe(), {QStringLiteral("hold"), name});
        QVERIFY(p.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(p.canReadLine(), 10000);
        QCOMPARE(p.readLine().trimmed(), QByteArray("ready"));
    }
};

void TestSingleInstance::secondCopyWarnsRaisesFirstAndExitsZero()
{
    const QString name = uniqueName();
    QProcess first;
    startHolder(first, name);

    QProcess second;
    second.start(probe(), {QStringLiteral("second"), name});
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    const QString out = QString::fromUtf8(second.readAllStandardOutput());
    QCOMPARE(out.trimmed(),
             QStringLiteral("box:Tarvenis|Program zaten çalışıyor!\nLütfen görev çubuğundaki "
                            "simgeye tıklayarak mevcut uygulamayı açın.|%1")
                 .arg(int(QMessageBox::Warning)));

    // The holder ends by itself once raised, so its exit also shows that the request arrived.
    QVERIFY(first.waitForFinished(10000));
    QVERIFY(first.readAllStandardOutput().contains("raised"));
}

void TestSingleInstance::crashedHolderFreesTheLock()
{
    const QString name = uniqueName();
    QProcess first;
    startHolder(first, name);
    ::kill(pid_t(first.processId()), SIGKILL);
    // SIGKILL gives the holder no chance to clean up, so the name must become free through the end
    // of the process alone. That end is awaited before the next try.
    QVERIFY(first.waitForFinished(5000));

    QProcess next;
    startHolder(next, name);
    next.kill();
    next.waitForFinished();
}

void TestSingleInstance::holderIgnoresOtherRequests()
{
    const QString name = QStringLiteral("Global\\") + uniqueName();
    os::SingleInstance holder(name);
    QVERIFY(holder.tryAcquire());
    QVERIFY(!os::SingleInstance(name).tryAcquire());
    QSignalSpy raised(&holder, &os::SingleInstance::raiseRequested);

    auto send = [&](const QByteArray &data) {
        QLocalSocket peer;
        // Without this option the peer would look for a socket file instead of the abstract name.
        peer.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
        peer.connectToServer(name);
        QVERIFY(peer.waitForConnected(1000));
        peer.write(data);
        QVERIFY(peer.waitForBytesWritten(1000));
        // Runs the event loop, so that the holder in this same process can read while the peer
        // still exists.
        QTest::qWait(100);
    };
    send("hello\n");
    send(QByteArray(64, 'r'));
    // Neither a complete wrong line nor 64 bytes without a line end may raise the window.
    QCOMPARE(raised.count(), 0);
    send(os::SingleInstance::raiseRequest());
    QTRY_COMPARE(raised.count(), 1);
}

QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"

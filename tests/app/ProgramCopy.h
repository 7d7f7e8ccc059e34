#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace velmora::test {

// A copy of the real program (probe_velmora) on a program folder, in a
// network namespace of its own so that its single-instance lock meets no
// other run; its settings live in a folder of their own.
class ProgramCopy
{
public:
    // Empty when no namespace can be made here.
    static QString unshare()
    {
        const QString path = QStandardPaths::findExecutable(QStringLiteral("unshare"));
        if (path.isEmpty())
            return path;
        QProcess probe;
        probe.start(path, {QStringLiteral("-n"), QStringLiteral("true")});
        return probe.waitForFinished(10000) && probe.exitCode() == 0 ? path : QString();
    }

    // mode: "login" (logs in as Admin) or "wait" (stays at the login).
    // Returns what the copy printed up to its "ready" line (or its end).
    QByteArray start(const QString &folder, const QString &mode)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_data.path());
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(unshare(),
                      {QStringLiteral("-n"),
                       QCoreApplication::applicationDirPath() + QStringLiteral("/probe_velmora"),
                       folder, mode});
        output.clear();
        process.waitForStarted();
        while (!output.contains("ready") && process.state() == QProcess::Running) {
            process.waitForReadyRead(60000);
            output += process.readAll();
        }
        return output;
    }

    // The copy's own data folder ($XDG_DATA_HOME), the same for every start.
    QString dataHome() const { return m_data.path(); }

    QProcess process;
    QByteArray output;

private:
    QTemporaryDir m_config;
    QTemporaryDir m_data;
};

} // namespace velmora::test

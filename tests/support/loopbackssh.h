#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QProcess;

// An sshd of the test's own on 127.0.0.1, its keys and configuration in a
// folder of the test's, that lets the current user in by a key made for it
// under each of the given host names: other machines, played by this one.
// isReady() is false where sshd cannot run here, and the test skips with why().
namespace bw::test {

class LoopbackSsh {
public:
    LoopbackSsh(const QString& folder, const QStringList& hosts);
    ~LoopbackSsh();
    LoopbackSsh(const LoopbackSsh&) = delete;
    LoopbackSsh& operator=(const LoopbackSsh&) = delete;

    bool isReady() const { return m_ready; }
    QString why() const { return m_why; }
    // The ssh command that logs in there, as GNU parallel's PARALLEL_SSH takes it.
    QString sshCommand() const;

private:
    bool makeKeys();
    bool startServer();
    bool logsIn();

    QString m_folder;
    QStringList m_hosts;
    QString m_ssh;
    QString m_why;
    std::unique_ptr<QProcess> m_server;
    bool m_ready = false;
};

} // namespace bw::test

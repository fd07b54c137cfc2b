#include "tests/support/loopbackssh.h"

#include "tests/support/files.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace bw::test {

namespace {

#ifdef Q_OS_UNIX
// A port of 127.0.0.1 that nothing listens on now; 0 when none could be had.
int freePort()
{
    // Binding to port 0 lets the kernel pick an unused port, and getsockname reads which one it
    // picked. The socket is closed before returning, so another program can take the port before
    // sshd binds it; startServer retries for that case.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

QString userName()
{
    // The effective user's name goes into ssh_config's User line; it is empty when the password
    // database has no entry.
    const passwd* entry = ::getpwuid(::geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
}
#endif

QString quoted(const QString& path)
{
    // Double quotes keep a path with spaces as one value in the ssh and sshd configuration files.
    return QLatin1Char('"') + path + QLatin1Char('"');
}

} // namespace

LoopbackSsh::LoopbackSsh(const QString& folder, const QStringList& hosts)
    : m_folder(folder), m_hosts(hosts)
{
#ifdef Q_OS_UNIX
    m_ssh = QStandardPaths::findExecutable(QStringLiteral("ssh"));
    // Both client tools must be on the PATH; otherwise m_why names the package and isReady() stays
    // false.
    if (m_ssh.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("ssh-keygen")).isEmpty()) {
        m_why =
            QStringLiteral("ssh and ssh-keygen are not installed (Debian package openssh-client)");
        return;
    }
    // Each step runs only if the one before it succeeded.
    m_ready = makeKeys() && startServer() && logsIn();
#else
    m_why = QStringLiteral("the test's own sshd runs on Unix only");
#endif
}

LoopbackSsh::~LoopbackSsh()
{
    // terminate() asks sshd to end and gives it ten seconds; after that it is killed, and the
    // second wait lets it finish.
    if (m_server && m_server->state() != QProcess::NotRunning) {
        m_server->terminate();
        if (!m_server->waitForFinished(10000))
            m_server->kill();
        m_server->waitForFinished(10000);
    }
}

QString LoopbackSsh::sshCommand() const
{
    // ssh_config has one Host entry for all the given names, so this command reaches the test's
    // sshd under any of them.
    return m_ssh + QStringLiteral(" -F ") + m_folder + QStringLiteral("/ssh_config");
}

bool LoopbackSsh::makeKeys()
{
    QDir().mkpath(m_folder);
    for (const char* name : {"host_key", "client_key"}) {
        QProcess keygen;
        keygen.setProcessChannelMode(QProcess::MergedChannels);
        // -N with an empty string makes a key without a passphrase, so BatchMode logins need no
        // prompt; ssh-keygen writes the public half beside it as <name>.pub.
        keygen.start(QStringLiteral("ssh-keygen"),
                     {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"),
                      QStringLiteral("-N"), QString(), QStringLiteral("-C"),
                      QStringLiteral("brindlewick-test"), QStringLiteral("-f"),
                      m_folder + QLatin1Char('/') + QLatin1String(name)});
        // A run still going after 30 seconds fails like a nonzero exit; merged channels make
        // readAll() return its error text as well.
        if (!keygen.waitForFinished(30000) || keygen.exitCode() != 0) {
            m_why = QStringLiteral("ssh-keygen could not make a key: ") +
                    QString::fromLocal8Bit(keygen.readAll());
            return false;
        }
    }
    // The client's public key is the only way in, since sshd_config turns off password and
    // keyboard-interactive logins.
    if (!QFile::copy(m_folder + QStringLiteral("/client_key.pub"),
                     m_folder + QStringLiteral("/authorized_keys"))) {
        m_why = QStringLiteral("authorized_keys could not be written");
        return false;
    }
    return true;
}

bool LoopbackSsh::startServer()
{
#ifdef Q_OS_UNIX
    // The sbin folders are searched first because they are often not on a user's PATH; the PATH is
    // the fallback.
    QString sshd = QStandardPaths::findExecutable(
        QStringLiteral("sshd"),
        {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin"), QStringLiteral("/sbin")});
    if (sshd.isEmpty())
        sshd = QStandardPaths::findExecutable(QStringLiteral("sshd"));
    if (sshd.isEmpty()) {
        m_why = QStringLiteral("sshd is not installed (Debian package openssh-server)");
        return false;
    }
    bool madePrivsepFolder = false;
    // At most three ports are tried, and the privilege-separation retry below does not use up an
    // attempt.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int port = freePort();
        if (port == 0) {
            m_why = QStringLiteral("no free port on 127.0.0.1 for sshd");
            return false;
        }
        // PAM needs root and a service file; StrictModes would refuse a key
        // file below /tmp, which everyone may write.
        const QString config =
            QStringLiteral("ListenAddress 127.0.0.1\nPort %1\nHostKey %2\nAuthorizedKeysFile %3\n"
                           "PidFile none\nUsePAM no\nStrictModes no\nPasswordAuthentication no\n"
                           "KbdInteractiveAuthentication no\nPermitRootLogin prohibit-password\n")
                .arg(port)
                .arg(quoted(m_folder + QStringLiteral("/host_key")),
                     quoted(m_folder + QStringLiteral("/authorized_keys")));
        // The known_hosts file in the folder, together with StrictHostKeyChecking no, accepts the
        // fresh host key without a prompt and leaves the user's own known_hosts alone.
        const QString client =
            QStringLiteral("Host %1\n    HostName 127.0.0.1\n    Port %2\n    User %3\n"
                           "    IdentityFile %4\n    IdentitiesOnly yes\n    BatchMode yes\n"
                           "    StrictHostKeyChecking no\n    UserKnownHostsFile %5\n"
                           "    GlobalKnownHostsFile /dev/null\n    LogLevel ERROR\n")
                .arg(m_hosts.join(QLatin1Char(' ')))
                .arg(port)
                .arg(userName(), quoted(m_folder + QStringLiteral("/client_key")),
                     quoted(m_folder + QStringLiteral("/known_hosts")));
        // Both files are written again on each attempt, because the port changes.
        if (!writeFile(m_folder + QStringLiteral("/sshd_config"), config.toLocal8Bit()) ||
            !writeFile(m_folder + QStringLiteral("/ssh_config"), client.toLocal8Bit())) {
            m_why = QStringLiteral("the configuration of ssh could not be written");
            return false;
        }
        m_server = std::make_unique<QProcess>();
        m_server->setProcessChannelMode(QProcess::MergedChannels);
        // -D stays in the foreground, -e logs to standard error.
        m_server->start(sshd, {QStringLiteral("-D"), QStringLiteral("-e"), QStringLiteral("-f"),
                               m_folder + QStringLiteral("/sshd_config")});
        // Output is gathered until sshd reports that it is listening, for 30 seconds at most in
        // all. The loop also ends when no output comes in the remaining time or the process ends.
        QByteArray log;
        const QDeadlineTimer deadline(30000);
        while (!log.contains("Server listening on") && !deadline.hasExpired() &&
               m_server->waitForReadyRead(int(deadline.remainingTime())))
            log += m_server->readAll();
        if (log.contains("Server listening on"))
            return true;
        // A server that never reported listening is killed, and its last output is read to find
        // the reason.
        m_server->kill();
        m_server->waitForFinished(10000);
        log += m_server->readAll();
        const QString said = QString::fromLocal8Bit(log).trimmed();
        // Run as root, sshd wants its privilege separation folder, which its
        // service makes when it starts.
        const QRegularExpressionMatch privsep =
            QRegularExpression(QStringLiteral("Missing privilege separation directory: (\\S+)"))
                .match(said);
        // Only as root, and only once, the folder named in the message is made with mode 0755. A
        // folder that already exists counts as made, and the same attempt runs again.
        if (privsep.hasMatch() && ::geteuid() == 0 && !madePrivsepFolder) {
            const QByteArray folder = QFile::encodeName(privsep.captured(1));
            madePrivsepFolder = true;
            if (::mkdir(folder.constData(), 0755) == 0 || errno == EEXIST) {
                --attempt;
                continue;
            }
        }
        // m_why keeps the latest reason, so it still holds one when the loop ends after three bind
        // failures.
        m_why = QStringLiteral("sshd cannot run here: ") +
                (said.isEmpty() ? QStringLiteral("it did not start listening") : said);
        // Another program may have taken the port in the meantime.
        if (!said.contains(QLatin1String("Bind to port")))
            return false;
    }
    return false;
#else
    return false;
#endif
}

bool LoopbackSsh::logsIn()
{
    QProcess ssh;
    ssh.setProcessChannelMode(QProcess::MergedChannels);
    // Running `true` on the first host name checks keys, configuration and account end to end;
    // exit code 0 means the login worked.
    ssh.start(m_ssh, {QStringLiteral("-F"), m_folder + QStringLiteral("/ssh_config"),
                      m_hosts.value(0), QStringLiteral("true")});
    if (ssh.waitForFinished(30000) && ssh.exitStatus() == QProcess::NormalExit &&
        ssh.exitCode() == 0)
        return true;
    // sshd's log says why, such as a locked account.
    m_server->waitForReadyRead(1000);
    m_why = QStringLiteral("sshd does not let the test log in: ") +
            QString::fromLocal8Bit(ssh.readAll()).trimmed() + QStringLiteral("; sshd: ") +
            QString::fromLocal8Bit(m_server->readAll()).trimmed();
    return false;
}

} // namespace bw::test

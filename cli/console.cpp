/*
 * Writes the command line's output: standard output as exact path bytes through stdio, with
 * OutLines gathering lines into 64 KiB blocks, and standard error as escaped text flushed after
 * each write. The first failing errno of each stream is kept in a file-wide variable, and once it
 * is set every later write to that stream is dropped; outError and errError report it.
 * ignoreClosedPipes has to run before any write to a pipe, so that endsByClosedPipe can tell a
 * reader that has gone from a failure worth saying.
 */
#include "cli/console.h"

#include "frame/pathbytes.h"

#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <utility>

#ifdef Q_OS_WIN
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace bw::console {

// On Windows this is the local code page; elsewhere it is pathbytes::encode, so a name read from
// the system is written back with the bytes it had.
QByteArray bytesOf(const QString& text)
{
#ifdef Q_OS_WIN
    return text.toLocal8Bit();
#else
    return pathbytes::encode(text);
#endif
}

namespace {

int g_outError = 0;
int g_errError = 0;
bool g_pipesIgnoredAtStart = false;

// A lone low surrogate U+DC80..U+DCFF stands for one byte that is not UTF-8. After a high
// surrogate, the same code unit is the second half of a real character instead.
bool isKeptByte(char16_t c, QChar before)
{
    return c >= 0xdc80 && c <= 0xdcff && !before.isHighSurrogate();
}

// One byte becomes a backslash and three octal digits, e.g. 27 gives \033 and 233 gives \351.
void octal(QString& to, unsigned byte)
{
    to += QLatin1Char('\\');
    to += QString::number(byte, 8).rightJustified(3, QLatin1Char('0'));
}

} // namespace

void out(const QByteArray& bytes)
{
    if (g_outError != 0 || bytes.isEmpty())
        return;
    // errno is cleared first so that a stale value is not taken for this write's; a short write
    // that leaves errno at 0 counts as EIO.
    errno = 0;
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()))
        g_outError = errno != 0 ? errno : EIO;
}

void out(const QString& text)
{
    out(bytesOf(text));
}

void outLine(const QString& text)
{
    out(bytesOf(text) + '\n');
}

void flushOut()
{
    if (g_outError != 0)
        return;
    errno = 0;
    if (std::fflush(stdout) != 0)
        g_outError = errno != 0 ? errno : EIO;
}

int outError()
{
    return g_outError;
}

int errError()
{
    return g_errError;
}

QString escaped(const QString& text, bool keepLineBreaks, bool escapeBackslash)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // For a kept byte, the code unit minus 0xdc00 is the byte, e.g. U+DCE9 gives \351.
        if (isKeptByte(c, i > 0 ? text.at(i - 1) : QChar()))
            octal(shown, unsigned(c - 0xdc00));
        else if (c == u'\n' && keepLineBreaks)
            shown += QLatin1Char('\n');
        else if (c == u'\\' && escapeBackslash)
            shown += QLatin1String("\\\\");
        else if (c < 0x20 || c == 0x7f) {
            // Indexed by c - 7, from \a (7) to \r (13). Any other control character, such as ESC
            // (27), goes out as octal \033.
            static const char letters[] = "abtnvfr";
            if (c >= 7 && c <= 13)
                shown += QLatin1String("\\") + QLatin1Char(letters[c - 7]);
            else
                octal(shown, c);
        } else if (c >= 0x80 && c <= 0x9f) {
            // C1 controls are shown by their UTF-8 bytes, e.g. U+0085 gives \302\205.
            for (const char byte : QString(QChar(c)).toUtf8())
                octal(shown, uchar(byte));
        } else
            shown += QChar(c);
    }
    return shown;
}

QString shown(const QString& name)
{
#ifdef Q_OS_WIN
    return escaped(name, false, false);
#else
    return escaped(name, false, true);
#endif
}

void errRaw(const QString& text)
{
    if (g_errError != 0)
        return;
    const QByteArray bytes = bytesOf(text);
    errno = 0;
    // Flushed at once so that a message appears before the run goes on; a failed flush counts like
    // a failed write.
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr) != size_t(bytes.size()) ||
        std::fflush(stderr) != 0)
        g_errError = errno != 0 ? errno : EIO;
}

void err(const QString& text)
{
    errRaw(escaped(text, true, false));
}

void errLine(const QString& text)
{
    err(text + QLatin1Char('\n'));
}

OutLines::~OutLines()
{
    // Without this flush, lines still in the buffer when the object goes would never reach
    // standard output.
    flush();
}

OutLines& OutLines::operator<<(const QString& text)
{
    // Most names are ASCII: copied as they are.
    const qsizetype start = m_buffer.size();
    // The buffer is grown first and filled byte by byte. The first character at or above 0x80
    // abandons that and appends the text's full encoding instead, so "a/é" goes through bytesOf
    // while "a/b" takes the direct path.
    m_buffer.resize(start + text.size());
    char* to = m_buffer.data() + start;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            m_buffer.truncate(start);
            m_buffer += bytesOf(text);
            maybeFlush();
            return *this;
        }
        *to++ = char(c.unicode());
    }
    maybeFlush();
    return *this;
}

OutLines& OutLines::operator<<(const QByteArray& bytes)
{
    m_buffer += bytes;
    maybeFlush();
    return *this;
}

OutLines& OutLines::operator<<(char c)
{
    m_buffer += c;
    maybeFlush();
    return *this;
}

void OutLines::maybeFlush()
{
    if (m_buffer.size() >= 64 * 1024)
        flush();
}

void OutLines::flush()
{
    out(m_buffer);
    m_buffer.truncate(0);
    flushOut();
}

bool errIsTerminal()
{
    return isatty(fileno(stderr)) != 0;
}

void ignoreClosedPipes()
{
#ifndef Q_OS_WIN
    static bool asked = false; // how the program started, not how it was left
    struct sigaction start {};
    // Only the first call reads the disposition (a null new action makes sigaction only read it),
    // since a later call would see the SIG_IGN set just below.
    if (!std::exchange(asked, true))
        g_pipesIgnoredAtStart =
            ::sigaction(SIGPIPE, nullptr, &start) == 0 && start.sa_handler == SIG_IGN;
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

bool endsByClosedPipe()
{
#ifdef Q_OS_WIN
    return false;
#else
    // The EPIPE here is the one kept by out or flushOut.
    return g_outError == EPIPE && !g_pipesIgnoredAtStart;
#endif
}

QString withoutWarningWord(const QString& text)
{
    // MultilineOption lets ^ match at each line's start, so every line loses its "Warning:" and
    // the spaces after it.
    static const QRegularExpression word(QStringLiteral("^Warning: *"),
                                         QRegularExpression::MultilineOption);
    return QString(text).remove(word);
}

} // namespace bw::console

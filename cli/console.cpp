#include "cli/console.h"

#include "app/pathbytes.h"

#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace bw::console {

QByteArray bytesOf(const QString& text)
{
#ifdef Q_OS_WIN
    return text.toLocal8Bit();
#else
    return pathbytes::encode(text);
#endif
}

void out(const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

void out(const QString& text)
{
    out(bytesOf(text));
}

void outLine(const QString& text)
{
    out(text);
    std::fputc('\n', stdout);
}

void flushOut()
{
    std::fflush(stdout);
}

void err(const QString& text)
{
    const QByteArray bytes = bytesOf(text);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

void errLine(const QString& text)
{
    err(text + QLatin1Char('\n'));
}

OutLines::~OutLines()
{
    flush();
}

OutLines& OutLines::operator<<(const QString& text)
{
    // Most names are ASCII: copied as they are.
    const qsizetype start = m_buffer.size();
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
    std::fflush(stdout);
}

bool errIsTerminal()
{
    return isatty(fileno(stderr)) != 0;
}

} // namespace bw::console

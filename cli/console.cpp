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

namespace {

QByteArray bytesOf(const QString& text)
{
#ifdef Q_OS_WIN
    return text.toLocal8Bit();
#else
    return pathbytes::encode(text);
#endif
}

} // namespace

void out(const QString& text)
{
    const QByteArray bytes = bytesOf(text);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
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

bool errIsTerminal()
{
    return isatty(fileno(stderr)) != 0;
}

} // namespace bw::console

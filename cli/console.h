#pragma once

#include <QString>

// What the command line prints. Text goes out with the exact bytes of the
// paths in it (see pathbytes.h), for the scripts that read it. Standard
// output is buffered, so that a list of 100,000 lines costs a few writes,
// not 100,000; standard error is written at once, line by line.
namespace bw::console {

void out(const QString& text);
void out(const QByteArray& bytes); // as they are
// The bytes of the text as out() writes them.
QByteArray bytesOf(const QString& text);
void outLine(const QString& text);
// Standard output's buffer, written out; done at exit too.
void flushOut();

void err(const QString& text);
void errLine(const QString& text);

bool errIsTerminal();

// Lines for standard output gathered in one buffer and written in blocks,
// with no allocation per line: a dry run of 100,000 lines spends its time in
// the walk, not here.
class OutLines {
public:
    ~OutLines();
    OutLines& operator<<(const QString& text);
    OutLines& operator<<(const QByteArray& bytes);
    OutLines& operator<<(char c);
    void flush();

private:
    void maybeFlush();
    QByteArray m_buffer;
};

} // namespace bw::console

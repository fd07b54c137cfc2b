#pragma once

#include <QString>

// What the command line prints. Standard output goes out with the exact
// bytes of the paths in it (see pathbytes.h), for the scripts that read it,
// buffered, so that a list of 100,000 lines costs a few writes, not 100,000.
// Standard error is for people: written at once, line by line, with control
// characters and bytes that are not UTF-8 escaped as ls escapes them, so that
// a name can neither drive the terminal nor hide a character. Every write is
// checked; the first failure of each stream is kept.
namespace bw::console {

void out(const QString& text);
void out(const QByteArray& bytes); // as they are
// The bytes of the text as out() writes them.
QByteArray bytesOf(const QString& text);
void outLine(const QString& text);
// Standard output's buffer, written out.
void flushOut();

void err(const QString& text);
void errLine(const QString& text);
// As it is, for the progress bar's own carriage returns.
void errRaw(const QString& text);

// The text with every control character and every byte that is not UTF-8
// shown as \t, \r, \033, \351 and so on. With keepLineBreaks, "\n" stays.
// escapeBackslash doubles a backslash too, so that a name shown says exactly
// which bytes it holds.
QString escaped(const QString& text, bool keepLineBreaks, bool escapeBackslash);
// A name for a message: everything escaped, line breaks and backslashes too
// (on Windows, where the separator is one, backslashes stay).
QString shown(const QString& name);

// errno of the first failed write to standard output (or standard error); 0 when none.
int outError();
int errError();

bool errIsTerminal();

// SIGPIPE ignored, so that a write to a pipe whose reader has gone fails with
// EPIPE and the run can clean up before it ends; whether the program was
// started with it ignored is kept.
void ignoreClosedPipes();
// Standard output's reader has gone (EPIPE) and SIGPIPE was not ignored when
// the program started: it ends quietly by SIGPIPE, as every Unix tool does
// under `| head`. Started with SIGPIPE ignored, the failure is said instead.
bool endsByClosedPipe();

// ExifTool's words without the "Warning: " each of its lines begins with,
// for a line that says "Warning:" itself.
QString withoutWarningWord(const QString& text);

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

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// How arguments reach ExifTool through the "-stay_open True -@ -" stream:
// one argument per line, values as HTML entities under -E, every command
// framed so that its end shows on both standard output and standard error.
namespace bw::exiftoolargs {

// The value with "&", "<", ">", '"', control characters and leading or
// trailing spaces as HTML entities, so that ExifTool with -E stores it
// verbatim whatever it holds. For a field stored as UTF-16 (the Windows XP
// fields) every surrogate goes as an entity of its own: ExifTool cuts a
// character beyond U+FFFF to its low 16 bits, but passes surrogates through.
QString encodeValue(const QString& value, bool utf16Field = false);

// ExifTool's words as they were before -E escaped them ("Can&#39;t" is
// "Can't"): numeric entities and the five named ones. Anything else stays.
QString decodeEntities(const QString& text);

// False when the argument cannot travel as one line of the stream (it holds
// a line break), or is a line ExifTool would read as something else: empty,
// "-", "--", starting with "#" or white space.
bool fitsOnLine(const QString& argument);

// Arguments given once when a session starts.
QStringList sessionArguments();
// Arguments every write command needs, in a session or in a process of its
// own: values as entities (-E), and a "======== FILE" line as each file
// starts (-progress), printed at once (-v0).
QStringList commonArguments();

// The command line of a process of its own for one command, and what it
// reads on standard input. The arguments travel as UTF-8 lines there, as in
// a session and with the same file name encoding, when every one fits on a
// line; otherwise on the command line.
QStringList processArguments(const QStringList& arguments, QByteArray* input);

// The lines of one command: the arguments, then the markers "-echo4
// {post<id> ${status}}" and "-execute<id>". Every argument must fit on a line.
// Arguments go as UTF-8, file names with their exact bytes (see pathbytes.h).
QByteArray commandBlock(const QStringList& arguments, int id);

// How the lines that end command <id> begin: "{ready<id>}" on standard
// output, "{post<id> <status>}" on standard error.
QByteArray readyMarkerPrefix(int id);
QByteArray postMarkerPrefix(int id);

// The first command of a session: "-ver", answered by "{ready<id>}" alone.
QByteArray helloBlock(int id);

// The lines that end a session.
QByteArray endSessionBlock();

} // namespace bw::exiftoolargs

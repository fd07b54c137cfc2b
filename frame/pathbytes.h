#pragma once

#include <QByteArray>
#include <QString>

// File names as the file system holds them. On Linux a name is bytes, and an
// old archive may hold names that are not valid UTF-8 ("caf\xe9.jpg"). Qt's own
// decoding turns each such byte into U+FFFD, which cannot be turned back, and
// may then name another file. Here every byte that is not part of valid UTF-8
// becomes one of the unpaired surrogates U+DC80 to U+DCFF, which valid text
// never holds, and is turned back into the same byte: the round trip is exact.
// On Windows names are UTF-16 already and pass unchanged.
namespace bw::pathbytes {

QString decode(const char* bytes, qsizetype size);
QString decode(const QByteArray& bytes);
QByteArray encode(const QString& path);

// False when the text holds a byte kept from a name that is not valid UTF-8.
bool isValidText(const QString& text);

// The text for people to read: every kept byte shown as U+FFFD.
QString displayed(const QString& text);

} // namespace bw::pathbytes

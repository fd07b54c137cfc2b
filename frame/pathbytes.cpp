/*
 * Converts between file-name bytes and QString so that the round trip on POSIX is exact. decode
 * turns valid UTF-8 into text and each other byte into an escape code unit, and encode writes each
 * escape back as the same byte. isValidText, displayed and encode all find escapes the same way: a
 * code unit in the escape range right after a high surrogate is text, not a kept byte. On Windows
 * decode and encode are plain UTF-8 conversions.
 */
#include "frame/pathbytes.h"

namespace bw::pathbytes {

namespace {

// A byte b at or above 0x80 that is not part of valid UTF-8 is kept as U+DC00 + b, so byte 0xA0
// becomes U+DCA0. Bytes below 0x80 are never escaped, hence isEscape's range.
constexpr char16_t kEscapeBase = 0xDC00;

bool isEscape(char16_t c)
{
    return c >= 0xDC80 && c <= 0xDCFF;
}

// The length of the valid UTF-8 sequence at bytes[i], or 0 when it is not one
// (overlong forms, surrogates and values beyond U+10FFFF included).
int validSequence(const unsigned char* bytes, qsizetype size, qsizetype i, char32_t* code)
{
    const unsigned char b = bytes[i];
    int length = 0;
    char32_t value = 0;
    char32_t least = 0;
    // Lead bytes 0xC0, 0xC1 and 0xF5 upward can only start overlong or out-of-range forms and are
    // rejected at once. The least value catches the other overlong forms: E0 80 80 decodes to 0,
    // which is below 0x800.
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        value = b & 0x1F;
        least = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        value = b & 0x0F;
        least = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        value = b & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the name is not valid, so only its lead byte is escaped.
    if (i + length > size)
        return 0;
    for (int k = 1; k < length; ++k) {
        const unsigned char next = bytes[i + k];
        if ((next & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (next & 0x3F);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *code = value;
    return length;
}

} // namespace

QString decode(const char* bytes, qsizetype size)
{
#ifdef Q_OS_WIN
    return QString::fromUtf8(bytes, size);
#else
    const auto* data = reinterpret_cast<const unsigned char*>(bytes);
    qsizetype i = 0;
    // A name made of ASCII bytes only takes the Latin-1 path, which gives the same text.
    while (i < size && data[i] < 0x80)
        ++i;
    if (i == size)
        return QString::fromLatin1(bytes, size); // most names: ASCII only
    QString text = QString::fromLatin1(bytes, i);
    text.reserve(size);
    while (i < size) {
        if (data[i] < 0x80) {
            text += QChar(char16_t(data[i++]));
            continue;
        }
        char32_t code = 0;
        const int length = validSequence(data, size, i, &code);
        if (length == 0) {
            // Only the one byte is escaped and decoding goes on at the next one, so a valid
            // sequence right after it is still read as text.
            text += QChar(char16_t(kEscapeBase + data[i++]));
            continue;
        }
        // A code point above U+FFFF, such as U+1F600, needs a surrogate pair in UTF-16.
        if (code > 0xFFFF) {
            text += QChar(QChar::highSurrogate(code));
            text += QChar(QChar::lowSurrogate(code));
        } else {
            text += QChar(char16_t(code));
        }
        i += length;
    }
    return text;
#endif
}

QString decode(const QByteArray& bytes)
{
    return decode(bytes.constData(), bytes.size());
}

QByteArray encode(const QString& path)
{
#ifdef Q_OS_WIN
    return path.toUtf8();
#else
    // Valid text holds no escapes, so plain UTF-8 is already exact.
    if (isValidText(path))
        return path.toUtf8();
    QByteArray bytes;
    // Each UTF-16 code unit gives at most three UTF-8 bytes, so this reserve always suffices.
    bytes.reserve(path.size() * 3);
    qsizetype start = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t c = path.at(i).unicode();
        const bool paired = i > 0 && QChar::isHighSurrogate(path.at(i - 1).unicode());
        if (!isEscape(c) || paired)
            continue;
        // The text between escapes is converted in runs, and each escape becomes its single
        // original byte.
        bytes += QStringView(path).mid(start, i - start).toUtf8();
        bytes += char(c - kEscapeBase);
        start = i + 1;
    }
    bytes += QStringView(path).mid(start).toUtf8();
    return bytes;
#endif
}

bool isValidText(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (isEscape(c) && !(i > 0 && QChar::isHighSurrogate(text.at(i - 1).unicode())))
            return false;
    }
    return true;
}

QString displayed(const QString& text)
{
    if (isValidText(text))
        return text;
    QString shown = text;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (isEscape(shown.at(i).unicode()) &&
            !(i > 0 && QChar::isHighSurrogate(shown.at(i - 1).unicode())))
            shown[i] = QChar::ReplacementCharacter;
    }
    return shown;
}

} // namespace bw::pathbytes

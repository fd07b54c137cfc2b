/*
 * Builds the argument lists and byte blocks that drive ExifTool, either as a "-stay_open" session
 * fed one line per argument on standard input or as a process of its own for one command.
 * encodeValue and decodeEntities escape and unescape values for -E. fitsOnLine decides whether an
 * argument can travel as a line, and both processArguments and commandBlock rely on it.
 * commandBlock ends each command with a status echo and an execute that share one id, whose marker
 * lines the prefix helpers let a reader find. helloBlock and endSessionBlock open and close a
 * session.
 */
#include "exiftool/exiftoolargs.h"

#include "frame/pathbytes.h"

#include <QRegularExpression>

#include <algorithm>

namespace bw::exiftoolargs {

namespace {

QString entity(char16_t c)
{
    // A decimal numeric entity: a space (code 32) becomes "&#32;" and a tab "&#9;".
    return QStringLiteral("&#%1;").arg(int(c));
}

bool isControl(char16_t c)
{
    return c < 0x20 || c == 0x7f;
}

// Arguments are UTF-8; without this, Windows file names would be read in the ANSI code page.
QStringList fileNameEncoding()
{
#ifdef Q_OS_WIN
    return {QStringLiteral("-charset"), QStringLiteral("filename=utf8")};
#else
    return {};
#endif
}

} // namespace

QString encodeValue(const QString& value, bool utf16Field)
{
    // Spaces count as leading or trailing only outside the non-space core.
    qsizetype first = 0;
    while (first < value.size() && value.at(first) == QLatin1Char(' '))
        ++first;
    // For "  a b " the loops give first 2 and last 5, so the two leading spaces and the one
    // trailing space become "&#32;" while the inner space at index 3 stays as it is.
    qsizetype last = value.size();
    // For a value of spaces only, first reaches the end and last stops there, so every space is
    // encoded.
    while (last > first && value.at(last - 1) == QLatin1Char(' '))
        --last;

    QString encoded;
    encoded.reserve(value.size() + 16);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t c = value.at(i).unicode();
        switch (c) {
        case u'&':
            encoded += QLatin1String("&amp;");
            break;
        case u'<':
            encoded += QLatin1String("&lt;");
            break;
        case u'>':
            encoded += QLatin1String("&gt;");
            break;
        case u'"':
            encoded += QLatin1String("&quot;");
            break;
        case u' ':
            if (i < first || i >= last)
                encoded += entity(c);
            else
                encoded += QLatin1Char(' ');
            break;
        default:
            // For a UTF-16 field, each half of a surrogate pair becomes its own decimal entity,
            // one per 16-bit unit.
            if (isControl(c) || (utf16Field && QChar::isSurrogate(c)))
                encoded += entity(c);
            else
                encoded += QChar(c);
        }
    }
    return encoded;
}

QString decodeEntities(const QString& text)
{
    // Group 1 is a decimal entity of up to 7 digits, group 2 a hex one of up to 6, and group 3 one
    // of the five names.
    static const QRegularExpression entity(
        QStringLiteral("&(?:#(\\d{1,7})|#[xX]([0-9A-Fa-f]{1,6})|(amp|lt|gt|quot|apos));"));
    // Without any "&" the text is returned as it is, with no copy built.
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString decoded;
    qsizetype from = 0;
    for (const QRegularExpressionMatch& match : entity.globalMatch(text)) {
        char32_t code = 0;
        // Named entities: the name's position in the list picks the character at the same position
        // in "&<>\"'", so "lt" at index 1 gives '<'; the pattern admits only these five names.
        if (match.hasCaptured(1))
            code = char32_t(match.captured(1).toUInt());
        else if (match.hasCaptured(2))
            code = char32_t(match.captured(2).toUInt(nullptr, 16));
        else
            code = QStringLiteral("&<>\"'").at(
                QStringList{"amp", "lt", "gt", "quot", "apos"}.indexOf(match.captured(3))).unicode();
        // Zero, anything above U+10FFFF and surrogate codes are skipped without moving `from`, so
        // "&#0;" is copied unchanged together with the next slice.
        if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
            continue; // not a character: left as written
        // Copies the text between the end of the last decoded entity and the start of this one.
        decoded += QStringView(text).sliced(from, match.capturedStart() - from);
        decoded += QString::fromUcs4(&code, 1);
        from = match.capturedEnd();
    }
    // Appends whatever follows the last decoded entity.
    return decoded.append(QStringView(text).sliced(from));
}

bool fitsOnLine(const QString& argument)
{
    // The isEmpty test comes first, so at(0) below always has a character to read.
    if (argument.isEmpty() || argument == QLatin1String("-") || argument == QLatin1String("--"))
        return false;
    if (argument.startsWith(QLatin1Char('#')) || argument.at(0).isSpace())
        return false;
    return !argument.contains(QLatin1Char('\n')) && !argument.contains(QLatin1Char('\r'));
}

QStringList commonArguments()
{
    // With -E the value's entities are decoded, so any text arrives verbatim.
    return {QStringLiteral("-E"), QStringLiteral("-v0"), QStringLiteral("-progress")};
}

QStringList sessionArguments()
{
    // "-@ -" makes ExifTool read its arguments from standard input. On Windows, "-common_args"
    // applies the file name charset to every command of the session.
    QStringList arguments{QStringLiteral("-stay_open"), QStringLiteral("True"),
                          QStringLiteral("-@"), QStringLiteral("-")};
    const QStringList encoding = fileNameEncoding();
    if (!encoding.isEmpty())
        arguments << QStringLiteral("-common_args") << encoding;
    return arguments;
}

QStringList processArguments(const QStringList& arguments, QByteArray* input)
{
    // Cleared first, so when some argument has a line break the input stays empty and the caller
    // writes nothing.
    input->clear();
    // Only a path with a line break does not fit, and no Windows path holds one.
    if (!std::all_of(arguments.cbegin(), arguments.cend(), fitsOnLine))
        return arguments;
    // Each argument becomes one UTF-8 line, file names with their exact bytes.
    for (const QString& argument : arguments)
        *input += pathbytes::encode(argument) + '\n';
    // The real arguments now travel on standard input, and the command line only says to read them
    // from there.
    return fileNameEncoding() << QStringLiteral("-@") << QStringLiteral("-");
}

QByteArray commandBlock(const QStringList& arguments, int id)
{
    QByteArray block;
    for (const QString& argument : arguments) {
        // Checked only in debug builds; a line break here would split one argument into two lines.
        Q_ASSERT(fitsOnLine(argument));
        block += pathbytes::encode(argument);
        block += '\n';
    }
    const QByteArray n = QByteArray::number(id);
    // For id 7 this appends "-echo4\n{post7 ${status}}\n-execute7\n".
    block += "-echo4\n{post" + n + " ${status}}\n-execute" + n + '\n';
    return block;
}

QByteArray readyMarkerPrefix(int id)
{
    return "{ready" + QByteArray::number(id);
}

QByteArray postMarkerPrefix(int id)
{
    // The trailing space keeps "{post1 " from matching the marker "{post12 0}".
    return "{post" + QByteArray::number(id) + ' ';
}

QByteArray helloBlock(int id)
{
    // The session waits for "{ready<id>}" on standard output after this block before it takes any
    // command.
    return "-ver\n-execute" + QByteArray::number(id) + '\n';
}

QByteArray endSessionBlock()
{
    // Switches stay_open off, so the session exits after what it was already given.
    return "-stay_open\nFalse\n";
}

} // namespace bw::exiftoolargs

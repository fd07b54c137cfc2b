/*
 * Finds a PNG's text chunks (tEXt, iTXt, zTXt) by keyword, and its tIME chunk, by walking the
 * chunk list with a cap on both the number of chunks and the text size. walk hands each chunk's
 * type, data offset and length to a callback until IEND or the file's end. findText and findTime
 * count matching chunks in their callbacks and fill a Found. settle then turns the walk's outcome
 * and that count into the readable and askTool flags.
 */
#include "tagwrite/pngtext.h"

#include "tagwrite/isoboxes.h"

#include <QIODevice>
#include <QtEndian>

#include <functional>

namespace bw::exifread::png {

namespace {

// Past this many chunks, walk returns TooLong, which settle turns into askTool.
constexpr int kMaxChunks = 65536;
constexpr qint64 kMaxText = 16 << 20; // no value of the thirteen tags is larger

using boxes::readAt;

enum class Walk { Done, Broken, TooLong };

// Visits each chunk's type, start of data and size until IEND or the file's end.
Walk walk(QIODevice& file, const std::function<bool(QByteArrayView, qint64, qint64)>& visit)
{
    // Chunks start after the 8-byte signature. Each one is a 4-byte length, a 4-byte type, the
    // data and a 4-byte CRC, so the next lies 12 + size further on: at 33 with size 13, the next
    // is at 58.
    qint64 at = 8;
    QByteArray header;
    for (int step = 0; step < kMaxChunks; ++step) {
        if (at == file.size())
            return Walk::Done;
        if (!readAt(file, at, 8, &header))
            return Walk::Broken;
        const qint64 size = qFromBigEndian<quint32>(header.constData());
        const QByteArrayView type = QByteArrayView(header).sliced(4, 4);
        if (type == "IEND")
            return Walk::Done;
        if (!visit(type, at + 8, size))
            return Walk::Broken;
        at += 12 + size;
    }
    return Walk::TooLong;
}

// Broken clears readable and outranks the rest; otherwise a cut-short walk, or two or more
// matching chunks, leaves the choice to the tool.
Found settle(Walk walked, Found found, int matches)
{
    if (walked == Walk::Broken)
        found.readable = false;
    else if (walked == Walk::TooLong || matches > 1)
        found.askTool = true;
    return found;
}

} // namespace

Found findText(QIODevice& file, QByteArrayView keyword)
{
    Found found;
    int matches = 0;
    const Walk walked = walk(file, [&](QByteArrayView type, qint64 data, qint64 size) {
        const bool latin1 = type == "tEXt";
        if (!latin1 && type != "iTXt" && type != "zTXt")
            return true;
        QByteArray head;
        // Reads only the keyword and its NUL, e.g. 6 bytes for "Title", to compare before loading
        // the whole chunk; a shorter chunk returns fewer bytes and fails the size check below.
        if (!readAt(file, data, qMin<qint64>(size, keyword.size() + 1), &head))
            return false;
        if (head.size() != keyword.size() + 1 || !head.startsWith(keyword) || !head.endsWith('\0'))
            return true;
        ++matches;
        // Counted as a match, but the text is left unset and the tool is asked.
        if (type == "zTXt" || size > kMaxText) {
            found.askTool = true;
            return true;
        }
        QByteArray bytes;
        if (!readAt(file, data, size, &bytes))
            return false;
        bytes.remove(0, keyword.size() + 1);
        if (latin1) {
            found.text = QString::fromLatin1(bytes);
            return true;
        }
        // iTXt: compression flag and method, then language and translated
        // keyword, each ending in a NUL, then the UTF-8 text.
        const qsizetype language = bytes.indexOf('\0', 2);
        // The search for the language's NUL starts at 2 to skip the compression flag and method
        // bytes; a missing NUL ends the walk as Broken.
        const qsizetype translated = language < 0 ? -1 : bytes.indexOf('\0', language + 1);
        if (bytes.size() < 2 || translated < 0)
            return false;
        if (bytes.at(0) != 0)
            found.askTool = true;
        else
            found.text = QString::fromUtf8(bytes.mid(translated + 1));
        return true;
    });
    return settle(walked, found, matches);
}

Found findTime(QIODevice& file)
{
    Found found;
    int matches = 0;
    const Walk walked = walk(file, [&](QByteArrayView type, qint64 data, qint64 size) {
        if (type != "tIME")
            return true;
        ++matches;
        QByteArray bytes;
        // Two big-endian bytes of year, then one byte each for month, day, hour, minute and
        // second; any other size ends the walk as Broken. E.g. 07 DD 0B 07 0E 1E 00 gives
        // "2013:11:07 14:30:00".
        if (size != 7 || !readAt(file, data, 7, &bytes))
            return false;
        const auto part = [&](int at) { return int(uchar(bytes.at(at))); };
        found.text = QStringLiteral("%1:%2:%3 %4:%5:%6")
                         .arg(qFromBigEndian<quint16>(bytes.constData()), 4, 10, QLatin1Char('0'))
                         .arg(part(2), 2, 10, QLatin1Char('0'))
                         .arg(part(3), 2, 10, QLatin1Char('0'))
                         .arg(part(4), 2, 10, QLatin1Char('0'))
                         .arg(part(5), 2, 10, QLatin1Char('0'))
                         .arg(part(6), 2, 10, QLatin1Char('0'));
        return true;
    });
    return settle(walked, found, matches);
}

} // namespace bw::exifread::png

#include "tagwrite/readback.h"

#include "tagtable/tagtable.h"
#include "tagwrite/tagplace.h"

#include <QXmlStreamReader>

#include <map>

namespace bw {

QStringList readBackArguments(const TagSet& tags, TagMask mask, const QStringList& copies)
{
    // -X gives each file an entry of its own, the value as XML text or, when
    // it is not valid text, base64: nothing is lost, and no value can pass
    // for the end of another. The file's type says where a tag counts.
    QStringList arguments{QStringLiteral("-X"), QStringLiteral("-b"),
                          QStringLiteral("-File:FileType")};
    for (int i = 0; i < int(tags.size()); ++i) {
        if (!(mask & (TagMask(1) << i)))
            continue;
        const WrittenTag& tag = tags[size_t(i)];
        arguments << QLatin1Char('-') + tag.exifToolName;
        if (!tag.option)
            arguments << QLatin1Char('-') + tag.exifToolName + QLatin1Char('#');
    }
    return arguments + copies;
}

namespace {

// The file names in rdf:about keep whatever bytes they have, which would not
// be XML; and an XML reader would turn a carriage return of a value into a
// line feed. Neither comes through as printed.
QByteArray parseable(QByteArray printed)
{
    static const QByteArray about = "rdf:about='";
    for (qsizetype at = printed.indexOf(about); at >= 0; at = printed.indexOf(about, at)) {
        const qsizetype end = printed.indexOf('\'', at + about.size());
        if (end < 0)
            break;
        printed.remove(at, end + 1 - at);
    }
    return printed.replace("\r", "&#13;");
}

} // namespace

std::vector<ReadBack> readBackValues(QByteArray printed, qsizetype copies)
{
    std::vector<ReadBack> values;
    QXmlStreamReader xml(parseable(std::move(printed)));
    if (xml.readNextStartElement() && xml.qualifiedName() == QLatin1String("rdf:RDF")) {
        while (xml.readNextStartElement()) {
            if (xml.qualifiedName() != QLatin1String("rdf:Description")) {
                xml.skipCurrentElement();
                continue;
            }
            ReadBack read;
            while (xml.readNextStartElement()) {
                const QString name = xml.qualifiedName().toString();
                const bool base64 = xml.attributes()
                                        .value(QLatin1String("rdf:datatype"))
                                        .endsWith(QLatin1String("#base64Binary"));
                const QString text =
                    xml.readElementText(QXmlStreamReader::IncludeChildElements);
                if (name == QLatin1String("File:FileType"))
                    read.kind = kindOfFileType(text);
                else
                    read.values.emplace(
                        name, base64 ? QByteArray::fromBase64(text.trimmed().toLatin1())
                                     : text.toUtf8());
            }
            values.push_back(std::move(read));
        }
    }
    if (xml.hasError() || qsizetype(values.size()) != copies)
        return {};
    return values;
}

namespace {

constexpr const char* kExifDirectories[] = {"IFD0", "IFD1", "ExifIFD", "GPS", "InteropIFD"};

bool isExifDirectory(QStringView group)
{
    for (const char* directory : kExifDirectories) {
        if (group == QLatin1String(directory))
            return true;
    }
    return false;
}

// Whether ExifTool's family-1 group (as -X names it) is one the asked group
// names: itself, an XMP namespace of "XMP", an EXIF directory of "EXIF".
bool groupAllows(const QString& asked, QStringView group)
{
    if (asked.isEmpty() || group.compare(asked, Qt::CaseInsensitive) == 0)
        return true;
    if (asked.compare(QLatin1String("XMP"), Qt::CaseInsensitive) == 0)
        return group.startsWith(QLatin1String("XMP-"));
    if (asked.compare(QLatin1String("EXIF"), Qt::CaseInsensitive) == 0)
        return isExifDirectory(group);
    return false;
}

QByteArray withoutTrailingSpace(QByteArray bytes)
{
    while (!bytes.isEmpty() && QChar::isSpace(uchar(bytes.back())))
        bytes.chop(1);
    return bytes;
}

} // namespace

const QByteArray* readBackValue(const ReadBack& read, const WrittenTag& tag, TagPlace* place)
{
    if (tag.option) {
        *place = placeOf(*tag.option, read.kind);
        const auto at = read.values.find(readBackName(*tag.option, *place));
        return at == read.values.end() ? nullptr : &at->second;
    }
    const qsizetype colon = tag.exifToolName.indexOf(QLatin1Char(':'));
    const QString group = colon < 0 ? QString() : tag.exifToolName.left(colon);
    const QString name = tag.exifToolName.mid(colon + 1);
    const QByteArray wanted = tag.value.toUtf8();
    const QByteArray* first = nullptr;
    for (const auto& [key, value] : read.values) {
        const qsizetype at = key.indexOf(QLatin1Char(':'));
        const QStringView found = QStringView(key).left(qMax<qsizetype>(at, 0));
        if (QStringView(key).sliced(at + 1).compare(name, Qt::CaseInsensitive) != 0 ||
            !groupAllows(group, found))
            continue;
        // ExifTool's reader drops an EXIF text's trailing white space; XMP,
        // IPTC and the rest are compared as printed.
        const TagPlace where = isExifDirectory(found) ? TagPlace::Exif : TagPlace::Xmp;
        const bool same = where == TagPlace::Exif
                              ? withoutTrailingSpace(value) == withoutTrailingSpace(wanted)
                              : value == wanted;
        if (same || !first) {
            *place = where;
            first = &value;
        }
        if (same)
            return &value;
    }
    return first;
}

} // namespace bw

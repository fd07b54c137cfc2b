#include "tagwrite/readback.h"

#include "tagtable/tagtable.h"
#include "tagwrite/tagplace.h"

#include <QXmlStreamReader>

#include <map>

namespace bw {

QStringList readBackArguments(const TagOption& tag, const QStringList& copies)
{
    // -X gives each file an entry of its own, the value as XML text or, when
    // it is not valid text, base64: nothing is lost, and no value can pass
    // for the end of another. The file's type says where the tag counts.
    return QStringList{QStringLiteral("-X"), QStringLiteral("-b"), QStringLiteral("-File:FileType"),
                       QLatin1Char('-') + QLatin1String(tag.tag)} +
           copies;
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

std::vector<ReadBack> readBackValues(QByteArray printed, const TagOption& tag, qsizetype copies)
{
    std::vector<ReadBack> values;
    QXmlStreamReader xml(parseable(std::move(printed)));
    if (xml.readNextStartElement() && xml.qualifiedName() == QLatin1String("rdf:RDF")) {
        while (xml.readNextStartElement()) {
            if (xml.qualifiedName() != QLatin1String("rdf:Description")) {
                xml.skipCurrentElement();
                continue;
            }
            // Every group's namesake comes; only the place the kind holds it counts.
            QString fileType;
            std::map<QString, QByteArray> found;
            while (xml.readNextStartElement()) {
                const QString name = xml.qualifiedName().toString();
                const bool base64 = xml.attributes()
                                        .value(QLatin1String("rdf:datatype"))
                                        .endsWith(QLatin1String("#base64Binary"));
                const QString text =
                    xml.readElementText(QXmlStreamReader::IncludeChildElements);
                if (name == QLatin1String("File:FileType"))
                    fileType = text;
                else
                    found.try_emplace(name, base64 ? QByteArray::fromBase64(text.trimmed().toLatin1())
                                                   : text.toUtf8());
            }
            ReadBack value{placeOf(tag, kindOfFileType(fileType)), std::nullopt};
            const auto at = found.find(readBackName(tag, value.place));
            if (at != found.end())
                value.value = at->second;
            values.push_back(std::move(value));
        }
    }
    if (xml.hasError() || qsizetype(values.size()) != copies)
        return {};
    return values;
}

} // namespace bw

#include "tagwrite/readback.h"

#include "tagtable/tagtable.h"

#include <QXmlStreamReader>

namespace bw {

QStringList readBackArguments(const TagOption& tag, const QStringList& copies)
{
    // -X gives each file an entry of its own, the value as XML text or, when
    // it is not valid text, base64: nothing is lost, and no value can pass
    // for the end of another.
    return QStringList{QStringLiteral("-X"), QStringLiteral("-b"),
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

std::vector<std::optional<QByteArray>> readBackValues(QByteArray printed, const TagOption& tag,
                                                      qsizetype copies)
{
    // Only the EXIF field the run wrote counts, not a namesake in XMP.
    const QString wanted =
        QLatin1String(tag.ifd == TagIfd::Ifd0 ? "IFD0:" : "ExifIFD:") + QLatin1String(tag.tag);
    std::vector<std::optional<QByteArray>> values;
    QXmlStreamReader xml(parseable(std::move(printed)));
    if (xml.readNextStartElement() && xml.qualifiedName() == QLatin1String("rdf:RDF")) {
        while (xml.readNextStartElement()) {
            if (xml.qualifiedName() != QLatin1String("rdf:Description")) {
                xml.skipCurrentElement();
                continue;
            }
            std::optional<QByteArray> value;
            while (xml.readNextStartElement()) {
                if (xml.qualifiedName() != wanted || value) {
                    xml.skipCurrentElement();
                    continue;
                }
                const bool base64 = xml.attributes()
                                        .value(QLatin1String("rdf:datatype"))
                                        .endsWith(QLatin1String("#base64Binary"));
                const QString text = xml.readElementText();
                value = base64 ? QByteArray::fromBase64(text.trimmed().toLatin1()) : text.toUtf8();
            }
            values.push_back(std::move(value));
        }
    }
    if (xml.hasError() || qsizetype(values.size()) != copies)
        return {};
    return values;
}

} // namespace bw

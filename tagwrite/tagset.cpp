/*
 * Turns a run's tags into ExifTool "-NAME=VALUE" arguments in set order; a value is encoded as
 * UTF-16LE only when its table row says so, and never for a tag without a row.
 */
#include "tagwrite/tagset.h"

#include "exiftool/exiftoolargs.h"
#include "tagtable/tagtable.h"

namespace bw {

QStringList tagArguments(const TagSet& tags)
{
    QStringList arguments;
    for (const WrittenTag& tag : tags) {
        const bool utf16 = tag.option && tag.option->storage == TagStorage::Utf16Le;
        arguments << QLatin1Char('-') + tag.exifToolName + QLatin1Char('=') +
                         exiftoolargs::encodeValue(tag.value, utf16);
    }
    return arguments;
}

} // namespace bw

/*
 * Tells staging folders by their fixed name prefix alone.
 */
#include "tagwrite/stagingfolder.h"

namespace bw {

bool StagingFolder::isStagingName(const QString& name)
{
    return name.startsWith(QLatin1String(".brindlewick-"));
}

} // namespace bw

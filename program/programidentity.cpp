#include "program/programidentity.h"

#include "frame/pathtext.h"

#include <QCoreApplication>

namespace bw {

void nameTheProgram()
{
    QCoreApplication::setApplicationName(QStringLiteral("Brindlewick"));
    QCoreApplication::setOrganizationName(QStringLiteral("Quorvant"));
    // The one place that knows the version; the build gives it to this file only.
    QCoreApplication::setApplicationVersion(QStringLiteral(BRINDLEWICK_VERSION));
}

QString programFolder()
{
    // Qt answers with "/" on every platform.
    return pathtext::toNative(QCoreApplication::applicationDirPath());
}

} // namespace bw

#include "tagwrite/outputfiles.h"

#include "frame/fileops.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <qt_windows.h>

#include <iterator>

namespace bw {

namespace {

// Where the held folder is now, moved or not; empty when unknown.
QString heldPath(qintptr folder)
{
    wchar_t buffer[32768];
    const DWORD length = ::GetFinalPathNameByHandleW(
        reinterpret_cast<HANDLE>(folder), buffer, DWORD(std::size(buffer)), FILE_NAME_NORMALIZED);
    if (length == 0 || length >= std::size(buffer))
        return {};
    return QString::fromWCharArray(buffer, int(length));
}

} // namespace

bool moveWithoutReplacing(qintptr from, const QString& fromName, qintptr to, const QString& toName,
                          QString* why, bool* taken)
{
    if (taken)
        *taken = false;
    // By the paths the held folders have now: each level of the target is
    // held without sharing delete, so the path leads where it was checked.
    const QString fromFolder = heldPath(from);
    const QString toFolder = heldPath(to);
    DWORD error = ERROR_PATH_NOT_FOUND;
    if (!fromFolder.isEmpty() && !toFolder.isEmpty()) {
        const QString source = fromFolder + QStringLiteral("\\") + fromName;
        const QString target = toFolder + QStringLiteral("\\") + toName;
        // Without MOVEFILE_REPLACE_EXISTING the move fails when the name is in use.
        if (::MoveFileExW(reinterpret_cast<const wchar_t*>(source.utf16()),
                          reinterpret_cast<const wchar_t*>(target.utf16()), 0))
            return true;
        error = ::GetLastError();
    }
    if (taken)
        *taken = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
    if (why)
        *why = fileops::errorText(int(error));
    return false;
}

bool copyPermissions(const QString&, qintptr, const QString&, QString*)
{
    // A copy takes the output folder's access rules, as every new file there does.
    return true;
}

bool probeFolder(const QString& folder, qint64 bytes, QString* why)
{
    const QString path = QDir::toNativeSeparators(
        folder + QStringLiteral("/.brindlewick-probe-%1")
                     .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0')));
    QFile probe(path);
    if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (why)
            *why = probe.errorString();
        return false;
    }
    const QByteArray block(64 * 1024, '\0');
    bool ok = true;
    for (qint64 left = qMax<qint64>(bytes, 1); left > 0 && ok; left -= block.size())
        ok = probe.write(block.constData(), qMin<qint64>(left, block.size())) > 0;
    ok = ok && probe.flush();
    if (!ok && why)
        *why = probe.errorString();
    probe.close();
    probe.remove();
    return ok;
}

} // namespace bw

#include "tagwrite/preflight.h"

#include "exiftool/exiftoollocator.h"
#include "frame/fileops.h"
#include "frame/pathbytes.h"
#include "frame/pathtext.h"
#include "tagtable/tagtable.h"
#include "tagwrite/batchrun.h"
#include "tagwrite/failurereasons.h"
#include "tagwrite/outputfiles.h"
#include "tagwrite/stagedcopies.h"
#include "tagwrite/stagingfolder.h"
#include "tagwrite/tagprobe.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QTime>

#include <cerrno>
#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace bw {

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(bw::Preflight)
};

// What testing the folder writes: enough to catch a disk that is full.
constexpr qint64 kProbeBytes = 64 * 1024;

} // namespace

bool isExifDate(const QString& value)
{
    const QRegularExpressionMatch match = exifDateForm().match(value);
    if (!match.hasMatch())
        return false;
    auto number = [&](int group) { return match.captured(group).toInt(); };
    if (!QDate::isValid(number(2), number(3), number(4)) || number(2) == 0)
        return false;
    if (!QTime::isValid(number(5), number(6), number(7)))
        return false;
    if (match.capturedLength(10) > 0 && (number(10) > 14 || number(11) > 59))
        return false;
    return true;
}

QString textProblem(const QString& value)
{
    if (!pathbytes::isValidText(value))
        return Text::tr("The value is not valid UTF-8 text.");
    // Every reader, ExifTool's too, ends the text at a NUL.
    if (value.contains(QChar(u'\0')))
        return Text::tr("The value holds a NUL character, where every reader would end it. "
                        "Remove it.");
    return {};
}

QString valueProblem(const TagOption& tag, const QString& value)
{
    const QString problem = textProblem(value);
    if (!problem.isEmpty() || value.isEmpty() || !tag.isDate || isExifDate(value))
        return problem;
    return Text::tr("\"%1\" is not a date and time that %2 can hold. Type it as "
                    "YYYY:MM:DD HH:MM:SS, for example 2013:11:07 14:30:00, with a real "
                    "date and time.")
        .arg(value, tagLabel(tag));
}

QString folderProblem(const QString& folder)
{
#ifdef Q_OS_WIN
    Q_UNUSED(folder);
    return {};
#else
    // The nearest folder that is there must let the run make the rest and write.
    QString path = pathtext::withoutTrailingSeparator(folder);
    for (;;) {
        const fileops::Status status = fileops::status(path);
        if (status.exists) {
            if (!status.isDir)
                return outputFolderProblem(pathbytes::displayed(path), fileops::errorText(ENOTDIR));
            if (::access(pathbytes::encode(path).constData(), W_OK | X_OK) != 0)
                return outputFolderProblem(pathbytes::displayed(path), fileops::errorText(errno));
            return {};
        }
        if (status.error != ENOENT)
            return outputFolderProblem(pathbytes::displayed(path),
                                       fileops::errorText(status.error));
        const qsizetype cut = path.lastIndexOf(pathtext::separator());
        if (cut <= 0)
            return {};
        path.truncate(cut);
    }
#endif
}

namespace {

// ExifTool's tags of the file itself, not of the picture: each moves, names,
// links, dates or chowns the copy (FileName=../x.jpg writes outside the
// output folder) or reads a file named by the value (Geotag). "All" is
// every tag at once. None of them is a run's to write.
bool isFileTag(const QString& name)
{
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    const QString group = colon < 0 ? QString() : name.left(colon);
    const QString tag = name.mid(colon + 1);
    for (const char* own : {"File", "System"}) {
        if (group.compare(QLatin1String(own), Qt::CaseInsensitive) == 0)
            return true;
    }
    for (const char* prefix : {"MDItem", "XAttr"}) {
        if (tag.startsWith(QLatin1String(prefix), Qt::CaseInsensitive))
            return true;
    }
    for (const char* own : {"All", "Directory", "FileName", "HardLink", "SymLink", "TestName",
                            "FileModifyDate", "FileCreateDate", "FileAccessDate",
                            "FileInodeChangeDate", "FilePermissions", "FileUserID", "FileGroupID",
                            "FileAttributes", "Geotag", "Geosync", "Geotime", "Geolocate"}) {
        if (tag.compare(QLatin1String(own), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The request's tags, each resolved and its value checked; on a problem,
// *problem says which and why.
TagSet resolveTags(const BatchRequest& request, Preflight* problem)
{
    QList<TagAssignment> asked;
    if (!request.tagKey.isEmpty() || request.moreTags.isEmpty())
        asked << TagAssignment{request.tagKey, request.value, false};
    asked += request.moreTags;
    const auto fail = [&](Preflight::Problem kind, const QString& message) {
        problem->problem = kind;
        problem->message = message;
        return TagSet{};
    };
    if (asked.size() > kMaxTags)
        return fail(Preflight::Problem::BadValue,
                    Text::tr("A run can write at most %1 tags.").arg(kMaxTags));
    TagSet tags;
    for (const TagAssignment& assignment : std::as_const(asked)) {
        WrittenTag tag{nullptr, assignment.tag, assignment.tag, assignment.value};
        tag.option = assignment.byExifToolName ? findExifToolTag(assignment.tag)
                                               : findTagOption(assignment.tag);
        if (!tag.option && !assignment.byExifToolName)
            return fail(Preflight::Problem::UnknownTag,
                        Text::tr("The tag \"%1\" is not one of the thirteen tags.")
                            .arg(assignment.tag));
        if (tag.option)
            tag.exifToolName = QLatin1String(tag.option->tag);
        else if (isFileTag(tag.name))
            return fail(Preflight::Problem::BadValue,
                        Text::tr("%1 is a tag of the file itself (its name, folder, links, "
                                 "dates or owner), not of the picture: a run does not write it.")
                            .arg(tag.name));
        const QString why =
            tag.option ? valueProblem(*tag.option, tag.value) : textProblem(tag.value);
        if (!why.isEmpty())
            return fail(Preflight::Problem::BadValue,
                        asked.size() > 1 ? failedTagReason(tag.name, why) : why);
        for (const WrittenTag& before : tags) {
            if (before.exifToolName.compare(tag.exifToolName, Qt::CaseInsensitive) == 0)
                return fail(Preflight::Problem::BadValue,
                            Text::tr("The tag %1 is given twice: a run writes one value "
                                     "into each tag.")
                                .arg(tag.name));
        }
        tags.push_back(std::move(tag));
    }
    return tags;
}

} // namespace

Preflight checkRequest(const BatchRequest& request, const QString& program,
                       const QString& programFolder)
{
    Preflight result;
    result.tags = resolveTags(request, &result);
    if (!result.ok())
        return result;
    // A program named by the caller is taken as it is: one that cannot be
    // started fails the run with the system's reason.
    if (!program.isEmpty()) {
        result.program = program;
    } else {
        const ExifToolLocation tool = locateExifTool(programFolder);
        if (!tool.found()) {
            result.problem = Preflight::Problem::ToolMissing;
            result.message = exifToolNotFoundMessage(tool);
            return result;
        }
        result.program = tool.program;
    }
    result.message = exifToolRefusal(result.program, result.tags);
    if (!result.message.isEmpty())
        result.problem = Preflight::Problem::BadValue;
    return result;
}

std::unique_ptr<StagingFolder> prepareOutputFolder(const QString& folder, int* leftoversRemoved,
                                                   QString* problem)
{
    // Made and tried with a file before any copy is made, so that a folder
    // that cannot take them is reported once, with its reason.
    const QString shown = pathbytes::displayed(folder);
    QString why;
    if (!makeOutputFolder(folder, &why)) {
        *problem = outputFolderProblem(shown, why);
        return nullptr;
    }
    std::unique_ptr<StagingFolder> staging = StagingFolder::create(folder, &why);
    if (!staging || !probeFolder(staging->path(), kProbeBytes, &why)) {
        *problem = Text::tr("The output folder \"%1\" cannot take the copies: %2.").arg(shown, why);
        return nullptr;
    }
    // Through the run's own handle of the folder, which holds its own lock.
    *leftoversRemoved = staging->removeAbandoned();
    return staging;
}

} // namespace bw

#pragma once

#include <QString>
#include <QStringList>

// Finds the ExifTool program: beside Brindlewick first, then on the PATH.
namespace bw {

struct ExifToolLocation {
    QString program;      // absolute path; empty when not found
    QStringList searched; // the places looked at, in order, for the "not found" message
    bool found() const { return !program.isEmpty(); }
};

ExifToolLocation locateExifTool(const QString& programFolder);

// Says that ExifTool was not found, where it was looked for and how to install it.
QString exifToolNotFoundMessage(const ExifToolLocation& location);

} // namespace bw

#pragma once

#include <QImage>
#include <QPoint>
#include <QString>

#include <optional>

namespace bw {

struct CursorPicture {
    QImage image;
    QPoint hotSpot;
};

// A Windows cursor file (.cur): an icon file of type 2 whose first directory
// entry holds the hot spot. Qt's icon reader gives the image; the hot spot is
// read here. Nothing when the file is no cursor or its image cannot be read.
std::optional<CursorPicture> readCursorFile(const QString& path);

} // namespace bw

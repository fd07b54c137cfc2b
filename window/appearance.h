#pragma once

#include <QCursor>
#include <QIcon>
#include <QString>

#include <optional>

class QWidget;

// The window's looks beyond its fixed layout: the optional skin file, the
// optional hand pointer and the program's icon. A file that is missing or
// cannot be used changes nothing; start-up goes on with the layout's looks.
namespace bw {

// With "x/o.cjs" beside the program, the window and its group boxes, labels,
// check boxes and option buttons take the palette's button colour, and the
// file's text becomes the window's style sheet. True when applied.
bool ApplySkin(QWidget* window, const QString& programFolder);

// The hand from "HAND-M.CUR" beside the program, with its own hot spot.
std::optional<QCursor> LoadHandCursor(const QString& programFolder);

// The program's icon: 32, 48, 128 and 256 pixels.
QIcon programIcon();

} // namespace bw

/*
 * Looks for an optional style sheet and an optional cursor file beside the program, and builds the
 * icon from four bundled PNG sizes. A missing file returns false or nothing without a word. A file
 * that is present but too large, unreadable or no cursor is logged under the
 * brindlewick.appearance category, then skipped.
 */
#include "window/appearance.h"

#include "window/cursorfile.h"
#include "frame/besideprogram.h"
#include "frame/helpers.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLoggingCategory>
#include <QPixmap>
#include <QRadioButton>
#include <QWidget>

namespace bw {

namespace {

Q_LOGGING_CATEGORY(lcAppearance, "brindlewick.appearance")

// A style sheet beyond this is no skin of ours; reading it would only slow the start.
constexpr qint64 kLargestSkinFile = 1 << 20;

void fillWith(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    // autoFillBackground makes Qt paint this colour instead of letting the parent show through.
    palette.setColor(widget->backgroundRole(), colour); // a check box fills with Button
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

bool ApplySkin(QWidget* window, const QString& programFolder)
{
    const QString path = besideProgram(programFolder, QStringLiteral("x/o.cjs"));
    if (!FileExists(path))
        return false;
    QFile file(path);
    // The size is checked before opening, so an oversized file is refused without reading any of
    // it.
    if (file.size() > kLargestSkinFile || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qCWarning(lcAppearance) << "The skin file" << path << "cannot be used; it is skipped.";
        return false;
    }
    const QString sheet = QString::fromUtf8(file.readAll());

    // Read once from the window before anything is refilled, so every filled widget gets the same
    // colour.
    const QColor buttonFace = window->palette().color(QPalette::Active, QPalette::Button);
    fillWith(window, buttonFace);
    // findChildren searches recursively, so labels and buttons nested inside group boxes are
    // filled too.
    for (QWidget* child : window->findChildren<QWidget*>()) {
        if (qobject_cast<QGroupBox*>(child) || qobject_cast<QLabel*>(child) ||
            qobject_cast<QCheckBox*>(child) || qobject_cast<QRadioButton*>(child))
            fillWith(child, buttonFace);
    }
    window->setStyleSheet(sheet);
    return true;
}

std::optional<QCursor> LoadHandCursor(const QString& programFolder)
{
    const QString path = besideProgram(programFolder, QStringLiteral("HAND-M.CUR"));
    if (!FileExists(path))
        return std::nullopt;
    const auto picture = readCursorFile(path);
    if (!picture) {
        qCWarning(lcAppearance) << "The pointer file" << path
                                << "is no usable cursor; it is skipped.";
        return std::nullopt;
    }
    // readCursorFile already bounds the hot spot to the image, so QCursor always gets a point
    // inside the pixmap.
    return QCursor(QPixmap::fromImage(picture->image), picture->hotSpot.x(), picture->hotSpot.y());
}

QIcon programIcon()
{
    QIcon icon;
    for (int size : {32, 48, 128, 256})
        icon.addFile(QStringLiteral(":/icons/brindlewick-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace bw

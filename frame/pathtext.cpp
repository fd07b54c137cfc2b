/*
 * Pure text functions that build and check paths under Windows or POSIX rules, chosen by the Style
 * argument so both sets of rules can be exercised on any platform. join glues its parts without
 * looking at them, and repairRoot undoes the doubled separator that joining onto a root folder
 * leaves.
 */
#include "frame/pathtext.h"

#include <QStringBuilder>

namespace bw::pathtext {

Style nativeStyle()
{
#ifdef Q_OS_WIN
    return Style::Windows;
#else
    return Style::Posix;
#endif
}

QChar separator(Style style)
{
    return style == Style::Windows ? QLatin1Char('\\') : QLatin1Char('/');
}

QString join(const QString& folder, const QString& name, Style style)
{
    // The folder is not checked for a separator at its end: joining "/" and "a" gives "//a", which
    // joinRepaired turns back into "/a".
    return QString(folder % separator(style) % name);
}

QString repairRoot(const QString& path, Style style)
{
    if (style == Style::Windows) {
        QString repaired = path;
        // "D:\" joined with "a" gives "D:\\a", which becomes "D:\a". Every such occurrence is
        // replaced, and a "\\server" path has no colon, so it is left untouched.
        repaired.replace(QStringLiteral(":\\\\"), QStringLiteral(":\\"));
        return repaired;
    }
    if (path.startsWith(QLatin1String("//")))
        return path.mid(1);
    return path;
}

QString joinRepaired(const QString& folder, const QString& name, Style style)
{
    return repairRoot(join(folder, name, style), style);
}

bool endsWithSeparator(const QString& path, Style style)
{
    return path.endsWith(separator(style));
}

QString withTrailingSeparator(const QString& folder, Style style)
{
    return endsWithSeparator(folder, style) ? folder : folder + separator(style);
}

QString withoutTrailingSeparator(const QString& folder, Style style)
{
    // A root shrinks too: "/" gives empty text and "D:\" gives "D:".
    return endsWithSeparator(folder, style) ? folder.chopped(1) : folder;
}

bool isAbsolute(const QString& path, Style style)
{
    if (style == Style::Posix)
        return path.startsWith(QLatin1Char('/'));
    const auto isSlash = [](QChar c) { return c == QLatin1Char('\\') || c == QLatin1Char('/'); };
    if (path.size() >= 2 && isSlash(path.at(0)) && isSlash(path.at(1)))
        return true;
    // A drive letter needs a slash after its colon, so "C:a" and a bare "C:" are not absolute.
    return path.size() >= 3 && path.at(0).isLetter() && path.at(1) == QLatin1Char(':') &&
           isSlash(path.at(2));
}

QString toNative(const QString& path, Style style)
{
    if (style == Style::Posix)
        return path;
    QString native = path;
    native.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return native;
}

} // namespace bw::pathtext

#include "filelistwidgets/openfilesdialog.h"

#include "frame/helpers.h"

#include <QDir>
#include <QRegularExpression>

namespace bw {

namespace {

QString caselessPattern(const QString& pattern)
{
    QString result;
    for (const QChar c : pattern) {
        const QChar lower = c.toLower(), upper = c.toUpper();
        // QFileDialog takes only ASCII inside a filter's parentheses.
        if (lower != upper && c.unicode() < 128)
            result += QLatin1Char('[') + lower + upper + QLatin1Char(']');
        else
            result += c;
    }
    return result;
}

} // namespace

OpenFilesDialog::OpenFilesDialog(QWidget* parent, const QString& caption, const QString& filters)
    : QFileDialog(parent, caption)
{
    // The widget dialog keeps the filters' behaviour the same everywhere.
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::HideNameFilterDetails);
    setAcceptMode(QFileDialog::AcceptOpen);
    // Several files at once; a name that is no file is refused here rather
    // than failing in the run.
    setFileMode(QFileDialog::ExistingFiles);
    setDirectory(dialogStartFolder());

    QStringList caseless;
    for (const QString& filter : filters.split(QStringLiteral(";;"), Qt::SkipEmptyParts))
        caseless << caselessFilter(filter);
    setNameFilters(caseless);
}

QString OpenFilesDialog::caselessFilter(const QString& filter)
{
    static const QRegularExpression patternsAtEnd(QStringLiteral("\\(([^()]*)\\)\\s*$"));
    const QRegularExpressionMatch match = patternsAtEnd.match(filter);
    if (!match.hasMatch())
        return filter;
    QStringList patterns;
    static const QRegularExpression separators(QStringLiteral("[; ]"));
    for (const QString& pattern : match.captured(1).split(separators, Qt::SkipEmptyParts)) {
        if (pattern == QLatin1String("*.*") || pattern == QLatin1String("*")) {
            patterns << QStringLiteral("*");
            continue;
        }
        patterns << caselessPattern(pattern);
        if (pattern.endsWith(QLatin1String(".*")))
            patterns << caselessPattern(pattern.chopped(2));
    }
    // The dialog shows the text before the last parentheses: the filter as given.
    return filter.trimmed() + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
           QLatin1Char(')');
}

QStringList OpenFilesDialog::choose(QWidget* parent, const QString& caption, const QString& filters)
{
    static QString lastFilter;
    OpenFilesDialog dialog(parent, caption, filters);
    if (!lastFilter.isEmpty())
        dialog.selectNameFilter(lastFilter);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    lastFilter = dialog.selectedNameFilter();
    QStringList files = dialog.selectedFiles();
    for (QString& file : files)
        file = QDir::toNativeSeparators(file);
    return files;
}

} // namespace bw

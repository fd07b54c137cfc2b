/*
 * Decides whether a file name fits a wildcard pattern, comparing letters without regard to case,
 * and builds the pattern for a typed extension. matchesWildcard takes shortcuts for an
 * all-matching pattern and for "*" before plain text. Otherwise it runs the backtracking matcher,
 * and it retries once without a trailing ".*" when the name has no dot.
 */
#include "filelist/wildcard.h"

namespace bw {

namespace {

char16_t asciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

bool sameLetter(QChar a, QChar b)
{
    if (a == b)
        return true;
    // ASCII pairs are compared by a plain shift of A-Z, which spares the Unicode case fold: 'J'
    // and 'j' both become 'j'.
    if (a.unicode() < 128 && b.unicode() < 128)
        return asciiLower(a.unicode()) == asciiLower(b.unicode());
    return a.toCaseFolded() == b.toCaseFolded();
}

// "*" followed by plain text, the common "*.jpg": only the name's end counts.
bool endsWithLetters(QStringView name, QStringView tail)
{
    if (name.size() < tail.size())
        return false;
    const QStringView end = name.last(tail.size());
    for (qsizetype i = 0; i < tail.size(); ++i) {
        if (!sameLetter(tail[i], end[i]))
            return false;
    }
    return true;
}

// Iterative matcher with one backtrack point per "*": linear in practice.
bool matches(QStringView name, QStringView pattern)
{
    qsizetype n = 0, p = 0;
    qsizetype starAt = -1, resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == QLatin1Char('?') || sameLetter(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (starAt >= 0) {
            // A mismatch after a star lets the star take one more character and restarts the
            // pattern just past the star: "ab.jpg" against "*.jpg" fails at 'a' and at 'b', then
            // matches from n = 2.
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

} // namespace

bool matchesWildcard(const QString& name, const QString& pattern)
{
    if (pattern == QLatin1String("*") || pattern == QLatin1String("*.*"))
        return true;
    if (pattern.startsWith(QLatin1Char('*'))) {
        const QStringView tail = QStringView(pattern).sliced(1);
        if (!tail.contains(QLatin1Char('*')) && !tail.contains(QLatin1Char('?')))
            return endsWithLetters(name, tail);
    }
    if (matches(name, pattern))
        return true;
    // For example, "photo*.*" fails on "photo1", and then "photo*" matches it.
    if (pattern.endsWith(QLatin1String(".*")) && !name.contains(QLatin1Char('.')))
        return matches(name, QStringView(pattern).chopped(2));
    return false;
}

QString extensionPattern(const QString& typed)
{
    QString extension = typed;
    // ".JPG" gives "*.JPG"; an empty remainder or a "*" remainder gives "*.*".
    if (extension.startsWith(QLatin1String("*.")))
        extension.remove(0, 2);
    else if (extension.startsWith(QLatin1Char('.')))
        extension.remove(0, 1);
    if (extension.isEmpty() || extension == QLatin1String("*"))
        return QStringLiteral("*.*");
    return QStringLiteral("*.") + extension;
}

} // namespace bw

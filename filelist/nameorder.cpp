#include "filelist/nameorder.h"

#include <algorithm>

namespace bw {

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

char16_t folded(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return (u >= 'A' && u <= 'Z') ? char16_t(u + 32) : u;
    return c.toCaseFolded().unicode();
}

// Negative, zero or positive as a sorts before, with or after b.
int compareNames(const QString& a, const QString& b)
{
    const QChar* p = a.constData();
    const QChar* q = b.constData();
    const QChar* pe = p + a.size();
    const QChar* qe = q + b.size();
    while (p < pe && q < qe) {
        if (isDigit(*p) && isDigit(*q)) {
            // Leading zeros do not count; then the longer run is the larger
            // number, and runs of one length compare digit by digit.
            while (p < pe && *p == QLatin1Char('0'))
                ++p;
            while (q < qe && *q == QLatin1Char('0'))
                ++q;
            const QChar* ps = p;
            const QChar* qs = q;
            while (p < pe && isDigit(*p))
                ++p;
            while (q < qe && isDigit(*q))
                ++q;
            if (p - ps != q - qs)
                return int(p - ps) - int(q - qs);
            for (; ps < p; ++ps, ++qs) {
                if (*ps != *qs)
                    return ps->unicode() - qs->unicode();
            }
            continue;
        }
        const char16_t x = folded(*p);
        const char16_t y = folded(*q);
        if (x != y)
            return int(x) - int(y);
        ++p;
        ++q;
    }
    return int(pe - p) - int(qe - q);
}

} // namespace

bool nameLess(const QString& a, const QString& b)
{
    const int order = compareNames(a, b);
    return order != 0 ? order < 0 : a < b;
}

void sortByName(QStringList& names)
{
    std::sort(names.begin(), names.end(), nameLess);
}

} // namespace bw

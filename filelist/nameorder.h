#pragma once

#include <QString>
#include <QStringList>

// The order in which a file manager shows names: letters without regard to
// case, runs of digits by their number (img2 before img10). Written here
// rather than with QCollator so that the order is the same whatever the
// user's locale and whether or not Qt was built with ICU, and fast enough
// for folders of 100,000 files; names equal in that order fall back to their
// exact text, so the order is total and every walk the same.
namespace bw {

bool nameLess(const QString& a, const QString& b);
void sortByName(QStringList& names);

} // namespace bw

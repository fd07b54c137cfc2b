/*
 * A flat list model over a QStringList of paths, with rows only at the top level. The display,
 * edit and tooltip roles all give the full path. Each change is wrapped in the matching begin and
 * end calls so that views attached to the model update.
 */
#include "filelist/filelistmodel.h"

namespace bw {

FileListModel::FileListModel(QObject* parent) : QAbstractListModel(parent) {}

QString FileListModel::headerText()
{
    return tr("JPG File(s)");
}

int FileListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent means a row asked for children, and rows have none.
    return parent.isValid() ? 0 : count();
}

QVariant FileListModel::data(const QModelIndex& index, int role) const
{
    // An out-of-range row gives an empty value rather than failing.
    if (!index.isValid() || index.row() >= count())
        return {};
    // The tooltip shows the whole path, however narrow the column.
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::ToolTipRole)
        return m_paths.at(index.row());
    return {};
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section == 0 && role == Qt::DisplayRole)
        return headerText();
    return QAbstractListModel::headerData(section, orientation, role);
}

void FileListModel::append(const QString& path)
{
    beginInsertRows({}, count(), count());
    m_paths.append(path);
    endInsertRows();
}

void FileListModel::append(const QStringList& paths)
{
    // An empty list would make the last row one less than the first, an invalid range for
    // beginInsertRows.
    if (paths.isEmpty())
        return;
    // With 5 rows and 3 paths, rows 5 to 7 are inserted.
    beginInsertRows({}, count(), count() + int(paths.size()) - 1);
    m_paths.append(paths);
    endInsertRows();
}

bool FileListModel::remove(int row)
{
    if (row < 0 || row >= count())
        return false;
    beginRemoveRows({}, row, row);
    m_paths.removeAt(row);
    endRemoveRows();
    return true;
}

void FileListModel::clear()
{
    if (m_paths.isEmpty())
        return;
    // Clearing everything is reported as one reset rather than a removal of every row.
    beginResetModel();
    m_paths.clear();
    endResetModel();
}

} // namespace bw

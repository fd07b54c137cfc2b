#pragma once

#include <QAbstractListModel>
#include <QStringList>

// The files a run works on: one path text per row, in the order added.
// Rows are never sorted, never checked and never compared with each other,
// so the same file added twice gives two rows.
namespace bw {

class FileListModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit FileListModel(QObject* parent = nullptr);

    static QString headerText();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    int count() const { return int(m_paths.size()); }
    const QStringList& paths() const { return m_paths; }

    void append(const QString& path);
    // One insertion for many rows, so that large walks stay cheap to show.
    void append(const QStringList& paths);
    // False when the row does not exist.
    bool remove(int row);
    void clear();

private:
    QStringList m_paths;
};

} // namespace bw

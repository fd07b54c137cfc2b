#pragma once

#include <QString>

// A small tmpfs of the test's own, to make a disk full, out of inodes or
// read-only for real. Needs root; isMounted() is false where it cannot be had,
// and the test skips with why().
namespace bw::test {

class ScratchMount {
public:
    // tmpfs options such as "size=256k", "nr_inodes=5"; readOnly mounts it so.
    ScratchMount(const QString& where, const QString& options, bool readOnly = false);
    ~ScratchMount();
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;

    bool isMounted() const { return m_mounted; }
    QString why() const { return m_why; }
    QString path() const { return m_where; }

private:
    QString m_where;
    QString m_why;
    bool m_mounted = false;
};

} // namespace bw::test

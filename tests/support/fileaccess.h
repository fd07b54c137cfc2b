#pragma once

#include <QString>

class QProcess;

// Tests of unreadable folders run as root too: while an instance lives, the
// calling thread loses the right to read past file permissions.
namespace bw::test {

class WithoutAccessOverride {
public:
    WithoutAccessOverride();
    ~WithoutAccessOverride();
    WithoutAccessOverride(const WithoutAccessOverride&) = delete;
    WithoutAccessOverride& operator=(const WithoutAccessOverride&) = delete;

private:
    bool m_dropped = false;
};

// A program this process starts cannot read past file permissions either. As
// root, starting a program would otherwise give the right back.
void startWithoutAccessOverride(QProcess& process);

// A tree under root with top.jpg, open/ok.jpg and a folder "locked" (with
// in.jpg and below/deep.jpg) that nobody may read, until the instance goes.
class TreeWithLockedFolder {
public:
    explicit TreeWithLockedFolder(const QString& root);
    ~TreeWithLockedFolder();
    TreeWithLockedFolder(const TreeWithLockedFolder&) = delete;
    TreeWithLockedFolder& operator=(const TreeWithLockedFolder&) = delete;

    bool isReady() const { return m_ready; }
    QString locked() const { return m_locked; }

private:
    QString m_locked;
    bool m_ready = false;
};

} // namespace bw::test

#pragma once

#include "tagwrite/writeplan.h"

#include <deque>
#include <functional>
#include <set>
#include <vector>

// The files of a run waiting their turn. There is one queue per output file
// (outputs a file system may take for one share a queue), so that no two
// files ever write one output at once, and the first listed of a queue goes
// first: it is the one written, as in a run of one file after another.
namespace bw {

class JobQueue {
public:
    void reset(const QList<WriteJob>& jobs);

    // The first file after `after`, in list order, that heads its queue and
    // that `wanted` takes; -1 when there is none. Its queue then waits until
    // the file is finished or put back.
    int takeNext(const std::function<bool(int job)>& wanted, int after = -1);
    // The file is settled: the next of its queue may go.
    void finish(int job);
    // The file goes back, first of its queue, as if never taken.
    void putBack(int job);

    bool anyReady(const std::function<bool(int job)>& wanted) const;

private:
    std::vector<int> m_queueOf;
    std::vector<std::deque<int>> m_queues;
    std::set<std::pair<int, int>> m_ready; // (first file, queue) of the queues free to go
};

} // namespace bw

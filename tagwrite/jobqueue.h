#pragma once

#include "tagwrite/writeplan.h"

#include <functional>
#include <vector>

// The files of a run waiting their turn. There is one queue per output file
// (outputs a file system may take for one share a queue), so that no two
// files ever write one output at once, and the first listed of a queue goes
// first: it is the one written, as in a run of one file after another.
namespace bw {

class JobQueue {
public:
    void reset(const WriteJobs& jobs);

    // The first file after `after`, in list order, that heads its queue and
    // that `wanted` takes; -1 when there is none. Its queue then waits until
    // the file is finished or put back.
    int takeNext(const std::function<bool(int job)>& wanted, int after = -1);
    // The file is settled: the next of its queue may go. Answers that next
    // file, or -1.
    int finish(int job);
    // The file goes back, first of its queue, as if never taken.
    void putBack(int job);

    bool anyReady(const std::function<bool(int job)>& wanted) const;

private:
    // The files that head a queue free to go, as bits in list order, with a
    // bit a word that says whether the word holds any: the next one after a
    // file is found 4,096 files a step. Kept for memory: a std::set of them
    // and a std::deque a queue took 690 bytes a file, 69 MB of a run of
    // 100,000 listed files (heaptrack); these and m_next take 4.2.
    class ReadyFiles {
    public:
        void reset(size_t files);
        void insert(int file);
        void erase(int file);
        // The first at or after `from`; -1 when there is none.
        int next(int from) const;

    private:
        std::vector<quint64> m_bits;
        std::vector<quint64> m_words; // bit w: m_bits[w] is not 0
    };

    // A queue is its files linked in list order: the next of each file in
    // its queue, or -1. While a file is taken its queue waits, so finishing
    // it frees its next.
    std::vector<int> m_next;
    ReadyFiles m_ready;
};

} // namespace bw

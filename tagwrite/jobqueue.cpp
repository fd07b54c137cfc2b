/*
 * Sorts a run's jobs into one queue per output key and hands them out so that only the head of
 * each queue can be taken. reset links each job to the next one with the same key hash in m_next,
 * and marks the first job of each key as ready in ReadyFiles, a two-level bitset. takeNext removes
 * a ready head from the set, finish marks that job's successor ready, and putBack marks the job
 * ready again. reset must come first: the other calls index vectors that it sizes.
 */
#include "tagwrite/jobqueue.h"

#include <QHash>
#include <QtAlgorithms>

namespace bw {

namespace {

constexpr int kWordBits = 64;

quint64 bit(int at)
{
    return quint64(1) << (at % kWordBits);
}

// The bits of the word from `at`'s place on.
quint64 from(int at)
{
    return ~quint64(0) << (at % kWordBits);
}

} // namespace

void JobQueue::ReadyFiles::reset(size_t files)
{
    // One bit per file, and one summary bit per word of those: 100,000 files take 1,563 words, and
    // those 1,563 bits take 25 summary words.
    const size_t words = (files + kWordBits - 1) / kWordBits;
    m_bits.assign(words, 0);
    m_words.assign((words + kWordBits - 1) / kWordBits, 0);
}

void JobQueue::ReadyFiles::insert(int file)
{
    const int word = file / kWordBits;
    m_bits[size_t(word)] |= bit(file);
    m_words[size_t(word / kWordBits)] |= bit(word);
}

void JobQueue::ReadyFiles::erase(int file)
{
    const int word = file / kWordBits;
    m_bits[size_t(word)] &= ~bit(file);
    // The summary bit stays set while any other file of the word is still ready.
    if (m_bits[size_t(word)] == 0)
        m_words[size_t(word / kWordBits)] &= ~bit(word);
}

int JobQueue::ReadyFiles::next(int at) const
{
    at = qMax(at, 0);
    int word = at / kWordBits;
    if (size_t(word) >= m_bits.size())
        return -1;
    // Masks off bits below `at` within its own word: for at = 70, word 1 is checked from its bit 6
    // on.
    if (const quint64 here = m_bits[size_t(word)] & from(at))
        return word * kWordBits + int(qCountTrailingZeroBits(here));
    ++word;
    const int firstGroup = word / kWordBits;
    for (int group = firstGroup; size_t(group) < m_words.size(); ++group) {
        // Only the first group skips the words before `word`. Each later group is taken whole.
        const quint64 words = m_words[size_t(group)] & (group == firstGroup ? from(word) : ~0ULL);
        if (words) {
            const int found = group * kWordBits + int(qCountTrailingZeroBits(words));
            // A set summary bit means that word is not 0, so its lowest bit is the first ready
            // file in that word.
            return found * kWordBits + int(qCountTrailingZeroBits(m_bits[size_t(found)]));
        }
    }
    return -1;
}

void JobQueue::reset(const WriteJobs& jobs)
{
    // By a hash of the key: two keys that share one only put their files in
    // one queue, which costs them nothing but their turn.
    QHash<size_t, int> lastOfKey;
    m_next.assign(size_t(jobs.size()), -1);
    m_ready.reset(size_t(jobs.size()));
    for (int job = 0; job < int(jobs.size()); ++job) {
        const size_t key = qHash(jobs.groupKey(job));
        const auto last = lastOfKey.find(key);
        if (last == lastOfKey.end()) {
            m_ready.insert(job);
            lastOfKey.insert(key, job);
        } else {
            // The job joins the end of its key's chain and is not ready until the job before it is
            // finished.
            m_next[size_t(*last)] = job;
            *last = job;
        }
    }
}

int JobQueue::takeNext(const std::function<bool(int)>& wanted, int after)
{
    // Ready heads that `wanted` refuses stay ready, to be offered on a later call.
    for (int job = m_ready.next(after + 1); job >= 0; job = m_ready.next(job + 1)) {
        if (wanted(job)) {
            m_ready.erase(job);
            return job;
        }
    }
    return -1;
}

int JobQueue::finish(int job)
{
    // The job itself was already taken out of the ready set by takeNext, so only its successor is
    // added here.
    const int next = m_next[size_t(job)];
    if (next >= 0)
        m_ready.insert(next);
    return next;
}

void JobQueue::putBack(int job)
{
    m_ready.insert(job);
}

bool JobQueue::anyReady(const std::function<bool(int)>& wanted) const
{
    for (int job = m_ready.next(0); job >= 0; job = m_ready.next(job + 1)) {
        if (wanted(job))
            return true;
    }
    return false;
}

} // namespace bw

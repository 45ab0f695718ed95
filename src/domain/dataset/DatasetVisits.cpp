/*
 * Keeps visits in chunks with two lookup tables beside them: m_ends, the running total after each
 * chunk, and m_blockChunks, the chunk in which each block of 512 positions starts. locate() turns
 * a position into a chunk and an offset through both, and reading, changing, inserting and
 * removing rely on it. An edit that changes a chunk's size must therefore bring m_ends up to date
 * first and then m_blockChunks, which follows from it. No chunk may be left empty, as the iterator
 * expects a visit at the start of each chunk it enters.
 */
#include "domain/dataset/DatasetVisits.h"

#include <algorithm>

namespace {

// Small enough that a chunk's copy comes from memory the allocator keeps, not a fresh mapping.
constexpr qsizetype chunkSize = 512;
// A visit is found from its block's chunk in a step or two, as chunks hold about a block.
constexpr qsizetype blockSize = 512;

} // namespace

DatasetVisits::DatasetVisits(const QList<DatasetVisit> &visits)
{
    m_chunks.reserve(visits.size() / chunkSize + 1);
    m_ends.reserve(visits.size() / chunkSize + 1);
    // 1300 visits give chunks of 512, 512 and 276 and ends of 512, 1024 and 1300.
    for (qsizetype start = 0; start < visits.size(); start += chunkSize) {
        m_chunks.append(visits.mid(start, chunkSize));
        m_size += m_chunks.constLast().size();
        m_ends.append(m_size);
    }
    indexBlocks();
}

DatasetVisits::DatasetVisits(std::initializer_list<DatasetVisit> visits)
    : DatasetVisits(QList<DatasetVisit>(visits))
{
}

const DatasetVisit &DatasetVisits::at(qsizetype i) const
{
    Q_ASSERT(i >= 0 && i < m_size);
    const Place place = locate(i);
    return m_chunks.at(place.chunk).at(place.offset);
}

DatasetVisits::const_iterator DatasetVisits::begin() const
{
    if (m_chunks.isEmpty())
        return {};
    return {m_chunks.constData(), m_chunks.constData() + m_chunks.size()};
}

DatasetVisits::const_iterator DatasetVisits::end() const
{
    if (m_chunks.isEmpty())
        return {};
    const_iterator end(m_chunks.constData() + m_chunks.size() - 1,
                       m_chunks.constData() + m_chunks.size());
    // The iterator's ++ stops behind the last chunk's last visit, so a full walk arrives exactly
    // here.
    end.m_visit = end.m_chunkEnd;
    return end;
}

QList<DatasetVisit> DatasetVisits::toList() const
{
    QList<DatasetVisit> visits;
    visits.reserve(m_size);
    for (const QList<DatasetVisit> &chunk : m_chunks)
        visits.append(chunk);
    return visits;
}

void DatasetVisits::append(DatasetVisit &&visit)
{
    if (m_chunks.isEmpty() || m_chunks.constLast().size() >= chunkSize) {
        m_chunks.append(QList<DatasetVisit>());
        m_chunks.last().reserve(chunkSize);
        m_ends.append(m_size);
    }
    m_chunks.last().append(std::move(visit));
    ++m_ends.last();
    // A new block starts at this position, so the table grows by one entry without a rebuild.
    if (m_size % blockSize == 0)
        m_blockChunks.append(m_chunks.size() - 1);
    ++m_size;
}

void DatasetVisits::append(DatasetVisits &&other)
{
    for (QList<DatasetVisit> &chunk : other.m_chunks) {
        m_size += chunk.size();
        m_chunks.append(std::move(chunk));
        m_ends.append(m_size);
    }
    other = DatasetVisits();
    indexBlocks();
}

void DatasetVisits::insert(qsizetype i, const DatasetVisit &visit)
{
    Q_ASSERT(i >= 0 && i <= m_size);
    if (i == m_size) {
        append(visit);
        return;
    }
    const Place place = locate(i);
    QList<DatasetVisit> &chunk = m_chunks[place.chunk];
    chunk.insert(place.offset, visit);
    ++m_size;
    shiftEnds(place.chunk, 1);
    // A chunk that reaches 1024 visits is split into two of 512: an end of 1024 becomes 512 and
    // 1024.
    if (chunk.size() >= 2 * chunkSize) {
        QList<DatasetVisit> back = chunk.mid(chunkSize);
        chunk.resize(chunkSize);
        m_ends.insert(place.chunk, m_ends.at(place.chunk) - back.size());
        m_chunks.insert(place.chunk + 1, std::move(back));
        indexBlocks();
    }
}

void DatasetVisits::replace(qsizetype i, const DatasetVisit &visit)
{
    change(i) = visit;
}

DatasetVisit &DatasetVisits::change(qsizetype i)
{
    Q_ASSERT(i >= 0 && i < m_size);
    const Place place = locate(i);
    // No position moves, so both tables stay valid.
    return m_chunks[place.chunk][place.offset];
}

void DatasetVisits::removeAt(qsizetype i)
{
    Q_ASSERT(i >= 0 && i < m_size);
    const Place place = locate(i);
    --m_size;
    // A chunk losing its only visit goes together with its end; place.chunk then names the chunk
    // behind it, whose end still has to drop by one.
    if (m_chunks.at(place.chunk).size() == 1) {
        m_chunks.removeAt(place.chunk);
        m_ends.removeAt(place.chunk);
    } else {
        m_chunks[place.chunk].removeAt(place.offset);
    }
    shiftEnds(place.chunk, -1);
}

bool operator==(const DatasetVisits &a, const DatasetVisits &b)
{
    if (a.m_size != b.m_size)
        return false;
    // Qt compares empty lists of numbers with a null pointer, which the sanitizer refuses.
    if (a.m_size == 0)
        return true;
    if (a.m_ends == b.m_ends) {
        // Chunks that share their data are equal without a look at their visits.
        for (qsizetype chunk = 0; chunk < a.m_chunks.size(); ++chunk) {
            if (a.m_chunks.at(chunk) != b.m_chunks.at(chunk))
                return false;
        }
        return true;
    }
    // The same visits can be cut into chunks differently, for example after a split.
    return std::equal(a.begin(), a.end(), b.begin());
}

DatasetVisits::Place DatasetVisits::locate(qsizetype i) const
{
    // With ends of 512, 1024 and 1300, position 600 is in block 1, which starts in chunk 1, and
    // gets offset 88.
    qsizetype chunk = m_blockChunks.at(i / blockSize);
    while (m_ends.at(chunk) <= i)
        ++chunk;
    return {chunk, chunk == 0 ? i : i - m_ends.at(chunk - 1)};
}

void DatasetVisits::shiftEnds(qsizetype fromChunk, qsizetype by)
{
    for (qsizetype chunk = fromChunk; chunk < m_ends.size(); ++chunk)
        m_ends[chunk] += by;
    indexBlocks();
}

void DatasetVisits::indexBlocks()
{
    m_blockChunks.resize((m_size + blockSize - 1) / blockSize);
    qsizetype chunk = 0;
    for (qsizetype block = 0; block < m_blockChunks.size(); ++block) {
        // The last end equals m_size, which lies beyond the start of every block, so the search
        // stays within m_ends.
        while (m_ends.at(chunk) <= block * blockSize)
            ++chunk;
        m_blockChunks[block] = chunk;
    }
}

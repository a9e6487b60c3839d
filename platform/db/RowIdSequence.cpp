/*
 * Keeps a view's row ids in order as a list of blocks. Each block is either a run of consecutive
 * ids (width 0) or packed offsets of 1, 2, 4 or 8 bytes from a base near the middle of its spread.
 * append and appendOutsideRun build blocks while loading and split a consecutive tail of minRun
 * ids into a run. insert and erase edit or rebuild one block, then renumber the start of every
 * later block, and tidy merges short neighbours. at finds a block from a cached hint or by binary
 * search on start. indexOf uses a hash of non-run ids that is extended lazily, and checks runs by
 * arithmetic; each edit calls invalidateFrom first, so the hash is rebuilt only from the first
 * changed position.
 */
#include "platform/db/RowIdSequence.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr int maxBlock = 512; // ids of a block of offsets: an insert rewrites no more than this
constexpr int minRun = 16;    // consecutive ids worth a run of their own

// How far apart two ids are, without overflow.
quint64 distance(qint64 a, qint64 b)
{
    // Subtracts in unsigned arithmetic, so ids at the two ends of the qint64 range still give
    // their true gap.
    return a >= b ? quint64(a) - quint64(b) : quint64(b) - quint64(a);
}

bool follows(qint64 id, qint64 previous)
{
    // The comparison is unsigned, so previous + 1 wraps instead of overflowing; only an id exactly
    // one above previous counts.
    return quint64(id) == quint64(previous) + 1;
}

// The bytes an offset takes for ids this far from the base either way; 8 holds the ids themselves.
quint8 widthFor(quint64 reach)
{
    // A zigzagged offset of reach r can be as large as 2r, so each limit is half the width's
    // range: a reach of 100 gives at most 200, which fits in one byte.
    if (reach < 0x80)
        return 1;
    if (reach < 0x8000)
        return 2;
    if (reach < 0x80000000u)
        return 4;
    return 8;
}

// Offsets are signed, zigzagged so that small ones either way take few bytes.
quint64 zigzag(qint64 value)
{
    // Maps 0, -1, 1, -2, 2 to 0, 1, 2, 3, 4.
    return (quint64(value) << 1) ^ quint64(value >> 63);
}

qint64 unzigzag(quint64 value)
{
    // Inverts zigzag: 3 gives -2, and 4 gives 2.
    return qint64(value >> 1) ^ -qint64(value & 1);
}

} // namespace

qint64 RowIdSequence::Block::idAt(int k) const
{
    // A run stores no offsets; its k-th id is base + k.
    if (width == 0)
        return base + k;
    const quint8 *at = offsets.data() + size_t(k) * width;
    quint64 offset = 0;
    switch (width) {
    case 1:
        offset = at[0];
        break;
    case 2: {
        quint16 value = 0;
        std::memcpy(&value, at, 2);
        offset = value;
        break;
    }
    case 4: {
        quint32 value = 0;
        std::memcpy(&value, at, 4);
        offset = value;
        break;
    }
    // Width 8 stores the ids themselves rather than offsets, so base is not added.
    default: {
        qint64 id = 0;
        std::memcpy(&id, at, 8);
        return id;
    }
    }
    return base + unzigzag(offset);
}

RowIdSequence::Block RowIdSequence::runOf(qint64 first, int count)
{
    Block block;
    block.base = first;
    block.count = count;
    return block;
}

RowIdSequence::Block RowIdSequence::blockOf(const std::vector<qint64> &ids)
{
    Block block;
    block.count = int(ids.size());
    const auto [least, most] = std::minmax_element(ids.begin(), ids.end());
    const quint64 spread = distance(*most, *least);
    // The base sits in the middle of the spread so that offsets reach half of it either way. Ids
    // 10, 15 and 300 give spread 290, base 155 and reach 145, which needs 2 bytes.
    block.base = qint64(quint64(*least) + spread / 2);
    block.width = widthFor(spread - spread / 2);
    block.offsets.resize(ids.size() * block.width);
    for (int k = 0; k < block.count; ++k)
        putOffset(block, k, ids[size_t(k)]);
    return block;
}

void RowIdSequence::idsOf(const Block &block, std::vector<qint64> &ids)
{
    ids.clear();
    // The extra slot lets the caller add one id without reallocating.
    ids.reserve(size_t(block.count) + 1);
    for (int k = 0; k < block.count; ++k)
        ids.push_back(block.idAt(k));
}

bool RowIdSequence::fits(const Block &block, qint64 id)
{
    // For width 8 this is always true, since widthFor never returns more than 8.
    return widthFor(distance(id, block.base)) <= block.width;
}

void RowIdSequence::putOffset(Block &block, int k, qint64 id)
{
    // Width 8 stores the raw id; every smaller width stores the zigzagged distance from base.
    const quint64 offset = block.width == 8 ? quint64(id) : zigzag(id - block.base);
    quint8 *at = block.offsets.data() + size_t(k) * block.width;
    switch (block.width) {
    case 1:
        at[0] = quint8(offset);
        break;
    case 2: {
        const quint16 value = quint16(offset);
        std::memcpy(at, &value, 2);
        break;
    }
    case 4: {
        const quint32 value = quint32(offset);
        std::memcpy(at, &value, 4);
        break;
    }
    default:
        std::memcpy(at, &offset, 8);
        break;
    }
}

void RowIdSequence::clear()
{
    m_blocks.clear();
    m_size = 0;
    m_tailRun = 0;
    m_hint = 0;
    m_positions.clear();
    m_indexedBelow = 0;
}

void RowIdSequence::appendOutsideRun(qint64 id)
{
    if (m_blocks.empty()) {
        m_blocks.push_back(runOf(id, 1));
        m_size = 1;
        m_tailRun = 1;
        return;
    }
    // start is read first because blockOf below returns a block whose start is 0.
    const int start = m_blocks.back().start;
    Block &last = m_blocks.back();
    // m_tailRun counts consecutive ids across the end of the sequence; a gap restarts it at 1.
    const bool next = follows(id, last.idAt(last.count - 1));
    m_tailRun = next ? m_tailRun + 1 : 1;
    ++m_size;
    // A full run or a block of maxBlock ids is closed. The id starts a new one-id run, which
    // append's fast path then extends while ids stay consecutive.
    if ((last.isRun() && last.count >= minRun) || last.count >= maxBlock) {
        Block run = runOf(id, 1);
        run.start = m_size - 1;
        m_blocks.push_back(std::move(run));
        m_tailRun = 1;
        return;
    }
    if (!last.isRun() && fits(last, id)) {
        last.offsets.resize(size_t(last.count + 1) * last.width);
        putOffset(last, last.count, id);
        ++last.count;
    } else {
        // A short run, or an id too far for the block's offsets: the block is written again.
        std::vector<qint64> ids;
        idsOf(last, ids);
        ids.push_back(id);
        last = blockOf(ids);
        last.start = start;
    }
    // The tail becomes a run only once it is minRun long, and only when it lies wholly in this
    // block; a longer count means it began in an earlier block.
    if (m_tailRun < minRun || m_tailRun > last.count)
        return;
    // The consecutive ids at the end become a run of their own.
    const int keep = last.count - m_tailRun;
    // With a 20-id block ending in 16 consecutive ids, keep is 4 and the run takes indexes start +
    // 4 to start + 19.
    Block run = runOf(last.idAt(keep), m_tailRun);
    run.start = start + keep;
    // The moved ids leave the hash because indexOf finds ids in runs by arithmetic.
    if (!m_positions.isEmpty())
        for (int k = keep; k < last.count; ++k)
            m_positions.remove(last.idAt(k));
    // The whole block was the tail, so the run replaces it in place, keeping the same start.
    if (keep == 0) {
        last = std::move(run);
        return;
    }
    last.count = keep;
    last.offsets.resize(size_t(keep) * last.width);
    m_blocks.push_back(std::move(run));
}

int RowIdSequence::blockAt(int index) const
{
    const int count = int(m_blocks.size());
    // An index at or past the end maps to the last block, which is what insert needs in order to
    // append.
    if (index >= m_size)
        return count - 1;
    // Tries the last block read and its two neighbours first, so that a sequential scan needs no
    // search.
    for (const int near : { m_hint, m_hint + 1, m_hint - 1 })
        if (near >= 0 && near < count && m_blocks[size_t(near)].contains(index))
            return m_hint = near;
    // Finds the first block starting after index; the one before it holds index. With starts 0, 16
    // and 40, index 20 gives block 1.
    const auto after = std::upper_bound(
        m_blocks.begin(), m_blocks.end(), index, [](int i, const Block &block) { return i < block.start; });
    return m_hint = int(after - m_blocks.begin()) - 1;
}

qint64 RowIdSequence::at(int index) const
{
    const Block &block = m_blocks[size_t(blockAt(index))];
    return block.idAt(index - block.start);
}

int RowIdSequence::indexOf(qint64 id) const
{
    auto known = m_positions.constFind(id);
    // A hash entry counts only below m_indexedBelow; entries at or above it may be stale after an
    // edit.
    if (known != m_positions.cend() && *known < m_indexedBelow)
        return *known;
    if (m_indexedBelow < m_size) {
        // Extends the hash from the block holding the first position not yet indexed; runs are
        // skipped, because the loop below covers them.
        for (size_t b = size_t(blockAt(m_indexedBelow)); b < m_blocks.size(); ++b) {
            const Block &block = m_blocks[b];
            if (block.isRun())
                continue;
            for (int k = qMax(0, m_indexedBelow - block.start); k < block.count; ++k)
                m_positions.insert(block.idAt(k), block.start + k);
        }
        m_indexedBelow = m_size;
        known = m_positions.constFind(id);
        if (known != m_positions.cend())
            return *known;
    }
    for (const Block &block : m_blocks)
        if (block.isRun() && id >= block.base && distance(id, block.base) < quint64(block.count))
            return block.start + int(id - block.base);
    return -1;
}

void RowIdSequence::insert(int index, qint64 id)
{
    Q_ASSERT(index >= 0 && index <= m_size);
    // The tail count only describes loading; any edit restarts it.
    m_tailRun = 0;
    if (m_blocks.empty()) {
        append(id);
        // append has set the size and the tail; the hash must still be rebuilt from the start.
        invalidateFrom(0);
        return;
    }
    int b = blockAt(index);
    int k = index - m_blocks[size_t(b)].start;
    // Between two blocks the first takes it when it continues that run or has room for it.
    if (k == 0 && b > 0) {
        const Block &previous = m_blocks[size_t(b - 1)];
        if (previous.isRun() ? follows(id, previous.idAt(previous.count - 1)) : previous.count < maxBlock) {
            --b;
            k = previous.count;
        }
    }
    // The first block whose count changes; a split below can move b past it, but renumbering has
    // to start here.
    const int touched = b;
    Block &block = m_blocks[size_t(b)];
    const int start = block.start;
    // Called before the block changes, so that indexOf never trusts hash entries from this block
    // on.
    invalidateFrom(start);
    std::vector<qint64> ids;
    // The id continues the run at its end, or precedes its first id, so the run just grows.
    if (block.isRun() && k == block.count && follows(id, block.idAt(k - 1))) {
        ++block.count;
    } else if (block.isRun() && k == 0 && follows(block.base, id)) {
        --block.base;
        // The id is put into the run at k. With a run of 20 from 100, k 5 and id 7, the blocks
        // become 100 × 5, 7 × 1 and 105 × 15; renumberFrom gives them their starts.
        ++block.count;
    } else if (block.isRun() && block.count >= minRun) {
        // Split around the new id.
        std::vector<Block> parts;
        if (k > 0)
            parts.push_back(runOf(block.base, k));
        parts.push_back(runOf(id, 1));
        if (k < block.count)
            parts.push_back(runOf(block.base + k, block.count - k));
        m_blocks.erase(m_blocks.begin() + b);
        m_blocks.insert(m_blocks.begin() + b, std::make_move_iterator(parts.begin()),
            std::make_move_iterator(parts.end()));
        // b now names the one-id run, which tidy then tries to join to its neighbours.
        if (k > 0)
            ++b;
    } else if (!block.isRun() && fits(block, id)) {
        // Opens width zero bytes at k, which putOffset then fills.
        block.offsets.insert(block.offsets.begin() + qsizetype(k) * block.width, block.width, 0);
        putOffset(block, k, id);
        ++block.count;
    } else {
        idsOf(block, ids);
        ids.insert(ids.begin() + k, id);
        block = blockOf(ids);
        block.start = start;
    }
    // An offsets block that grew past maxBlock is cut into two halves, each rebuilt with its own
    // base and width: 513 ids become 256 and 257.
    if (!m_blocks[size_t(b)].isRun() && m_blocks[size_t(b)].count > maxBlock) {
        idsOf(m_blocks[size_t(b)], ids);
        const auto half = ids.begin() + qsizetype(ids.size() / 2);
        Block second = blockOf(std::vector<qint64>(half, ids.end()));
        ids.erase(half, ids.end());
        m_blocks[size_t(b)] = blockOf(ids);
        m_blocks.insert(m_blocks.begin() + b + 1, std::move(second));
    }
    ++m_size;
    renumberFrom(touched);
    tidy(b);
}

void RowIdSequence::erase(int index)
{
    Q_ASSERT(index >= 0 && index < m_size);
    m_tailRun = 0;
    int b = blockAt(index);
    Block &block = m_blocks[size_t(b)];
    const int k = index - block.start;
    if (!m_positions.isEmpty())
        m_positions.remove(block.idAt(k));
    invalidateFrom(block.start);
    if (!block.isRun()) {
        const auto at = block.offsets.begin() + qsizetype(k) * block.width;
        block.offsets.erase(at, at + block.width);
        --block.count;
    } else if (k == 0) {
        ++block.base;
        --block.count;
    } else if (k == block.count - 1) {
        --block.count;
    } else {
        // A run loses an id in its middle and becomes two runs: erasing k 3 from 100 × 10 leaves
        // 100 × 3 and 104 × 6.
        Block rest = runOf(block.base + k + 1, block.count - k - 1);
        block.count = k;
        m_blocks.insert(m_blocks.begin() + b + 1, std::move(rest));
    }
    --m_size;
    // An emptied block is dropped, and b steps back to a block that still exists. When none are
    // left, renumbering and tidy do nothing.
    if (m_blocks[size_t(b)].count == 0) {
        m_blocks.erase(m_blocks.begin() + b);
        b = qMax(0, b - 1);
    }
    renumberFrom(b);
    tidy(b);
}

void RowIdSequence::renumberFrom(int block)
{
    for (size_t b = size_t(qMax(block, 0)); b < m_blocks.size(); ++b)
        m_blocks[b].start = b == 0 ? 0 : m_blocks[b - 1].start + m_blocks[b - 1].count;
}

void RowIdSequence::tidy(int block)
{
    // A block counts as short when it holds offsets, or when it is a run of fewer than minRun ids.
    const auto isShort = [](const Block &b) { return !b.isRun() || b.count < minRun; };
    std::vector<qint64> ids;
    std::vector<qint64> more;
    const auto join = [&](int first) {
        if (first < 0 || size_t(first) + 1 >= m_blocks.size())
            return;
        Block &a = m_blocks[size_t(first)];
        const Block &b = m_blocks[size_t(first) + 1];
        // A run that the next run continues absorbs it, however long both are.
        if (a.isRun() && b.isRun() && follows(b.base, a.base + a.count - 1)) {
            a.count += b.count;
            m_blocks.erase(m_blocks.begin() + first + 1);
            return;
        }
        // Otherwise two short blocks are merged into one offsets block, but only while it stays
        // within maxBlock.
        if (!isShort(a) || !isShort(b) || a.count + b.count > maxBlock)
            return;
        idsOf(a, ids);
        idsOf(b, more);
        ids.insert(ids.end(), more.begin(), more.end());
        const int start = a.start;
        invalidateFrom(start);
        a = blockOf(ids);
        a.start = start;
        m_blocks.erase(m_blocks.begin() + first + 1);
    };
    // Joins with the next block before the previous one, so that block - 1 still names the same
    // block afterwards.
    join(block);
    join(block - 1);
}

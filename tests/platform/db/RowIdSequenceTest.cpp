#include "platform/db/RowIdSequence.h"

#include <gtest/gtest.h>
#include <random>
#include <set>
#include <vector>

namespace {

std::vector<qint64> range(qint64 first, qint64 last, qint64 step = 1)
{
    std::vector<qint64> ids;
    for (qint64 id = first; step > 0 ? id <= last : id >= last; id += step)
        ids.push_back(id);
    return ids;
}

std::vector<qint64> joined(std::initializer_list<std::vector<qint64>> parts)
{
    std::vector<qint64> ids;
    for (const std::vector<qint64> &part : parts)
        ids.insert(ids.end(), part.begin(), part.end());
    return ids;
}

RowIdSequence loaded(const std::vector<qint64> &ids)
{
    RowIdSequence sequence;
    for (const qint64 id : ids)
        sequence.append(id);
    return sequence;
}

// The sequence holds exactly these ids in this order, each found at its index.
void expectHolds(const RowIdSequence &sequence, const std::vector<qint64> &ids)
{
    ASSERT_EQ(sequence.size(), int(ids.size()));
    for (int i = 0; i < int(ids.size()); ++i)
        ASSERT_EQ(sequence.at(i), ids[size_t(i)]) << "at " << i;
    for (int i = 0; i < int(ids.size()); ++i)
        ASSERT_EQ(sequence.indexOf(ids[size_t(i)]), i) << "id " << ids[size_t(i)];
}

struct LoadCase
{
    const char *name;
    std::vector<qint64> ids;
    std::vector<qint64> absent; // ids that must not be found
    int blocks;                 // the blocks the ids take
};

class RowIdSequenceLoad : public ::testing::TestWithParam<LoadCase>
{
};

TEST_P(RowIdSequenceLoad, HoldsTheIdsInOrderInFewBlocks)
{
    const LoadCase &c = GetParam();
    const RowIdSequence sequence = loaded(c.ids);
    expectHolds(sequence, c.ids);
    for (const qint64 id : c.absent)
        EXPECT_EQ(sequence.indexOf(id), -1) << id;
    EXPECT_EQ(sequence.blockCount(), c.blocks);
}

std::vector<qint64> shuffled(int count)
{
    std::vector<qint64> ids = range(1, count);
    std::shuffle(ids.begin(), ids.end(), std::mt19937(7));
    return ids;
}

INSTANTIATE_TEST_SUITE_P(RowIdSequence, RowIdSequenceLoad,
    ::testing::Values(LoadCase { "empty", {}, { 0, 1 }, 0 },
        LoadCase { "one_run", range(1, 100000), { 0, 100001, -5 }, 1 },
        LoadCase { "runs_with_gaps", joined({ range(1, 100), range(200, 300), range(1000, 1020) }),
            { 101, 199, 301, 999, 1021 }, 3 },
        // Short stretches are not worth a run: they share a block of offsets.
        LoadCase {
            "short_stretches", joined({ range(1, 5), range(100, 104), range(50, 52) }), { 6, 99, 53 }, 1 },
        LoadCase { "descending", range(1000, 1, -1), { 0, 1001 }, 2 },
        LoadCase { "shuffled", shuffled(3000), { 0, 3001 }, 6 },
        // Scattered ids, then a run that goes on: the run leaves the block of offsets.
        LoadCase { "run_after_scattered", joined({ { 50, 3, 9 }, range(1000, 1100) }), { 1101, 999, 4 }, 2 },
        LoadCase { "wide_spread", { -5, qint64(1) << 40, 7, -(qint64(1) << 50), 0 }, { 1, 6, 8 }, 1 },
        LoadCase { "every_other", range(2, 4000, 2), { 1, 3, 3999, 4001 }, 4 }),
    [](const ::testing::TestParamInfo<LoadCase> &param) { return std::string(param.param.name); });

struct EditCase
{
    const char *name;
    std::vector<qint64> ids;
    std::vector<std::pair<int, qint64>> inserts; // index, id
    std::vector<int> erases;                     // indexes, after the inserts
};

class RowIdSequenceEdit : public ::testing::TestWithParam<EditCase>
{
};

TEST_P(RowIdSequenceEdit, InsertsAndErasesKeepTheOrder)
{
    const EditCase &c = GetParam();
    RowIdSequence sequence = loaded(c.ids);
    std::vector<qint64> model = c.ids;
    for (const auto &[index, id] : c.inserts) {
        sequence.insert(index, id);
        model.insert(model.begin() + index, id);
        expectHolds(sequence, model);
    }
    for (const int index : c.erases) {
        const qint64 gone = model[size_t(index)];
        sequence.erase(index);
        model.erase(model.begin() + index);
        expectHolds(sequence, model);
        EXPECT_EQ(sequence.indexOf(gone), -1) << gone;
    }
}

INSTANTIATE_TEST_SUITE_P(RowIdSequence, RowIdSequenceEdit,
    ::testing::Values(EditCase { "into_empty", {}, { { 0, 5 }, { 1, 6 }, { 0, 4 } }, { 1, 0, 0 } },
        EditCase { "in_a_run_middle", range(1, 100), { { 50, 1000 }, { 50, 1001 } }, {} },
        EditCase { "continuing_a_run", range(10, 40), { { 31, 41 }, { 0, 9 }, { 33, 42 } }, {} },
        EditCase { "erase_in_a_run_middle", range(1, 100), {}, { 50, 50, 0, 96 } },
        EditCase { "erase_at_run_ends", range(1, 20), {}, { 0, 18, 0, 16 } },
        EditCase { "erase_everything", range(1, 20), {}, std::vector<int>(20, 0) },
        // A smaller id than the block's least and one far outside its spread: the block is written again.
        EditCase { "rebased_offsets", { 500, 300, 400 }, { { 1, 7 }, { 2, qint64(1) << 45 } }, { 0 } },
        // A block of offsets that grows past its bound splits.
        EditCase { "block_splits", range(1020, 2, -2), { { 250, 5000 }, { 251, 5001 }, { 0, 3 } }, { 499 } },
        EditCase { "between_blocks", joined({ range(1, 100), { 7000, 3000 }, range(200, 300) }),
            { { 100, 150 }, { 103, 301 } }, { 100 } }),
    [](const ::testing::TestParamInfo<EditCase> &param) { return std::string(param.param.name); });

// Many inserts and erases anywhere, with finds between them, against a plain list.
TEST(RowIdSequence, RandomEditsMatchAPlainList)
{
    std::vector<qint64> model = shuffled(500);
    for (qint64 &id : model)
        id += 10000;
    model = joined({ range(1, 3000), model, range(5001, 6000) });
    RowIdSequence sequence = loaded(model);
    std::set<qint64> used(model.begin(), model.end());
    std::mt19937 random(11);
    qint64 nextId = 20000;
    for (int step = 0; step < 3000; ++step) {
        const int what = int(random() % 3);
        if (what == 0 || model.empty()) {
            const int index = int(random() % (model.size() + 1));
            // Half of them continue the id before, so runs grow and split.
            qint64 id = index > 0 && random() % 2 ? model[size_t(index - 1)] + 1 : nextId++;
            if (used.count(id))
                id = nextId++;
            used.insert(id);
            sequence.insert(index, id);
            model.insert(model.begin() + index, id);
        } else if (what == 1) {
            const int index = int(random() % model.size());
            used.erase(model[size_t(index)]);
            sequence.erase(index);
            model.erase(model.begin() + index);
        } else {
            const int index = int(random() % model.size());
            ASSERT_EQ(sequence.indexOf(model[size_t(index)]), index) << "step " << step;
            ASSERT_EQ(sequence.at(index), model[size_t(index)]) << "step " << step;
        }
    }
    expectHolds(sequence, model);
    // Scattered edits leave the ids in blocks, not a block an id.
    EXPECT_LT(sequence.blockCount(), int(model.size()) / 8);
}

// A run stays one block however it grows, and is one again when an id put into its middle is taken out.
TEST(RowIdSequence, RunsStayRunsThroughEdits)
{
    RowIdSequence sequence = loaded(range(1, 1000));
    for (qint64 id = 1001; id <= 3000; ++id)
        sequence.insert(sequence.size(), id);
    sequence.insert(0, 0);
    EXPECT_EQ(sequence.blockCount(), 1);
    sequence.insert(1500, 9999);
    EXPECT_EQ(sequence.blockCount(), 3);
    sequence.erase(1500);
    expectHolds(sequence, range(0, 3000));
    EXPECT_EQ(sequence.blockCount(), 1);
}

TEST(RowIdSequence, ClearedSequenceLoadsAgain)
{
    RowIdSequence sequence = loaded(shuffled(2000));
    EXPECT_GE(sequence.indexOf(5), 0);
    sequence.clear();
    EXPECT_TRUE(sequence.isEmpty());
    EXPECT_EQ(sequence.indexOf(5), -1);
    for (const qint64 id : range(10, 20))
        sequence.append(id);
    expectHolds(sequence, range(10, 20));
    EXPECT_EQ(sequence.indexOf(5), -1);
}

} // namespace

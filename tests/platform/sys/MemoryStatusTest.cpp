/*
 * Checks that MemoryStatus parses meminfo-format text. Figures in kB become bytes, the virtual
 * figures add swap to the physical ones, and text it cannot read gives an invalid status with a
 * load of 0. It also parses a process status text for the resident set, and two tests read the
 * running machine itself.
 */
#include "platform/sys/MemoryStatus.h"

#include <gtest/gtest.h>

namespace {

TEST(MemoryStatusTest, ReadsThePhysicalAndSwapFigures)
{
    const MemoryStatus status = MemoryStatus::fromMeminfo("MemTotal:        4000 kB\n"
                                                          "MemFree:          500 kB\n"
                                                          "MemAvailable:    1000 kB\n"
                                                          "SwapTotal:       2000 kB\n"
                                                          "SwapFree:        1500 kB\n"
                                                          "HugePages_Total:    0\n");
    ASSERT_TRUE(status.isValid());
    EXPECT_EQ(status.totalPhysical(), 4000u * 1024);
    EXPECT_EQ(status.availablePhysical(), 1000u * 1024);
    // Virtual totals add swap: 4000 + 2000 = 6000 kB in all, and 1000 + 1500 = 2500 kB available.
    EXPECT_EQ(status.totalVirtual(), 6000u * 1024);
    EXPECT_EQ(status.availableVirtual(), 2500u * 1024);
    // Load is the used share of physical memory: (4000 - 1000) / 4000 = 75.
    EXPECT_EQ(status.memoryLoad(), 75);
}

TEST(MemoryStatusTest, OlderKernelsEstimateAvailableMemory)
{
    // Without MemAvailable, available memory is MemFree + Buffers + Cached = 500 + 100 + 400 =
    // 1000 kB. With no swap lines the virtual figures equal the physical ones.
    const MemoryStatus status
        = MemoryStatus::fromMeminfo("MemTotal: 4000 kB\nMemFree: 500 kB\nBuffers: 100 kB\nCached: 400 kB\n");
    EXPECT_EQ(status.availablePhysical(), 1000u * 1024);
    EXPECT_EQ(status.availableVirtual(), 1000u * 1024);
}

TEST(MemoryStatusTest, UnreadableFiguresAreInvalidNotDividedByZero)
{
    const MemoryStatus status = MemoryStatus::fromMeminfo("garbage\n:\nMemFree: x kB\n");
    EXPECT_FALSE(status.isValid());
    EXPECT_EQ(status.memoryLoad(), 0);
}

TEST(MemoryStatusTest, ThisMachineHasFiguresButNoFreeResources)
{
    const MemoryStatus status = MemoryStatus::current();
    ASSERT_TRUE(status.isValid());
    EXPECT_LE(status.availablePhysical(), status.totalPhysical());
    // Free GDI resources are expected to have no value on this machine.
    EXPECT_FALSE(MemoryStatus::freeResources(MemoryStatus::ResourceKind::Gdi).has_value());
}

} // namespace

TEST(MemoryStatusTest, TheProgramsOwnMemoryIsItsResidentSet)
{
    EXPECT_EQ(
        MemoryStatus::residentOf("Name:\tqordesk\nVmPeak:\t  9000 kB\nVmRSS:\t  2048 kB\n"), 2048u * 1024);
    // Status text without a VmRSS line gives 0.
    EXPECT_EQ(MemoryStatus::residentOf("Name:\tqordesk\n"), 0u);
    EXPECT_GT(MemoryStatus::programResident(), 0u);
}

// Sub-allocation of root buffers: packing, growth, deletion with moving contents, resizing and
// the forwarding of locks and bindings from sub-buffers to their roots.

#include <gtest/gtest.h>

#include "ExpectThrows.h"
#include "MemoryBuffer.h"

using namespace vekt;
using namespace test_buffers;

namespace {

const SMeshDataStruct kVertex = {{kFloat3, kPosition0}, {kFloat2, kTexCoord}};  // 20 bytes
const SMeshDataStruct kOtherVertex = {{kFloat3, kPosition0}};                     // 12 bytes
constexpr std::uint32_t kLimit = 20 * 100;                                        // 100 vertices per root

class BufferManagerTest : public ::testing::Test {
protected:
    IBuffer* Create(std::uint32_t count, std::uint32_t group = 1, BufferCaps caps = kWriteOnly,
                    const SMeshDataStruct& layout = kVertex) {
        IBuffer* buffer = nullptr;
        EXPECT_EQ(manager.CreateBuffer(caps, layout, count, group, &buffer), kOK);
        return buffer;
    }

    CMemoryBufferManager manager{kLimit};
};

TEST_F(BufferManagerTest, SubBuffersOfOneGroupShareARootThatGrowsToTheirSum) {
    IBuffer* first = Create(10);
    IBuffer* second = Create(15);
    ASSERT_EQ(first->GetRootBuffer(), second->GetRootBuffer());
    EXPECT_EQ(manager.GetNumRootBuffers(), 1u);
    EXPECT_EQ(first->GetRootOffset(), 0u);
    EXPECT_EQ(second->GetRootOffset(), 10u);
    EXPECT_EQ(RootOf(first).GetNumElements(), 25u);
    EXPECT_EQ(RootOf(first).GetUsedElements(), 25u);
    EXPECT_EQ(second->GetNumElements(), 15u);
    EXPECT_EQ(second->GetCaps(), kWriteOnly);
    EXPECT_EQ(second->GetDataStruct(), kVertex);
}

TEST_F(BufferManagerTest, OtherGroupCapsOrLayoutGetNewRoots) {
    IBuffer* base = Create(10, 1, kWriteOnly, kVertex);
    IBuffer* otherGroup = Create(10, 2, kWriteOnly, kVertex);
    IBuffer* otherCaps = Create(10, 1, kStatic, kVertex);
    IBuffer* otherLayout = Create(10, 1, kWriteOnly, kOtherVertex);
    EXPECT_NE(otherGroup->GetRootBuffer(), base->GetRootBuffer());
    EXPECT_NE(otherCaps->GetRootBuffer(), base->GetRootBuffer());
    EXPECT_NE(otherLayout->GetRootBuffer(), base->GetRootBuffer());
    EXPECT_EQ(manager.GetNumRootBuffers(), 4u);
}

TEST_F(BufferManagerTest, ARootGrowsOnlyUpToItsByteLimit) {
    IBuffer* first = Create(60);
    IBuffer* fits = Create(40);  // exactly 100 vertices
    IBuffer* over = Create(1);
    EXPECT_EQ(fits->GetRootBuffer(), first->GetRootBuffer());
    EXPECT_NE(over->GetRootBuffer(), first->GetRootBuffer());
    EXPECT_EQ(RootOf(first).GetNumElements(), 100u);
    // A sub-buffer beyond the limit on its own still gets a root of exactly its size.
    IBuffer* huge = Create(500);
    EXPECT_EQ(huge->GetRootOffset(), 0u);
    EXPECT_EQ(RootOf(huge).GetNumElements(), 500u);
    EXPECT_EQ(manager.GetNumRootBuffers(), 3u);
}

TEST_F(BufferManagerTest, MisuseOfGroupsAndCapsIsFatal) {
    IBuffer* buffer = nullptr;
    EXPECT_FATAL(manager.CreateBuffer(kWriteOnly, kVertex, 1, kRootGroupID, &buffer), "Reserved group ID");
    EXPECT_FATAL(manager.CreateBuffer(kDynamic, kVertex, 1, 1, &buffer), "Must use a root buffer for kDynamic caps");
    EXPECT_EQ(manager.GetNumRootBuffers(), 0u);
}

TEST_F(BufferManagerTest, DeletingTheMiddleSubBufferMovesTheNextDownWithItsContents) {
    IBuffer* first = Create(4);
    IBuffer* middle = Create(6);
    IBuffer* last = Create(5);
    ASSERT_EQ(manager.AllocateGroupResources(1), kOK);
    Fill(first, 0x11);
    Fill(middle, 0x22);
    Fill(last, 0x33);

    EXPECT_EQ(manager.DeleteBuffer(middle, false), kOK);
    CMemoryBuffer& root = RootOf(first);
    EXPECT_EQ(last->GetRootOffset(), 4u);
    EXPECT_EQ(dynamic_cast<CBuffer*>(last)->GetFirstElement(), 4u);
    EXPECT_EQ(root.GetUsedElements(), 9u);
    EXPECT_EQ(root.GetNumElements(), 15u);  // no compaction asked
    const auto& bytes = root.Storage();
    for (std::size_t i = 0; i < 4 * 20; ++i) ASSERT_EQ(bytes[i], 0x11) << i;
    for (std::size_t i = 4 * 20; i < 9 * 20; ++i) ASSERT_EQ(bytes[i], 0x33) << i;

    EXPECT_EQ(manager.DeleteBuffer(middle, false), kNotFound);
}

TEST_F(BufferManagerTest, DeletingWithCompactShrinksTheRootAndKeepsWhatIsLeft) {
    IBuffer* first = Create(4);
    IBuffer* second = Create(6);
    ASSERT_EQ(manager.AllocateGroupResources(1), kOK);
    Fill(second, 0x44);
    EXPECT_EQ(manager.DeleteBuffer(first, true), kOK);
    CMemoryBuffer& root = RootOf(second);
    EXPECT_EQ(root.GetNumElements(), 6u);
    EXPECT_TRUE(root.IsAllocated());
    for (std::uint8_t byte : root.Storage()) ASSERT_EQ(byte, 0x44);
}

TEST_F(BufferManagerTest, DeletingTheLastSubBufferWithCompactRemovesItsRoot) {
    IBuffer* only = Create(4);
    Create(4, 2);
    EXPECT_EQ(manager.DeleteBuffer(only, true), kOK);
    EXPECT_EQ(manager.GetNumRootBuffers(), 1u);
    IBuffer* kept = Create(3);
    EXPECT_EQ(manager.DeleteBuffer(kept, false), kOK);
    EXPECT_EQ(manager.GetNumRootBuffers(), 2u);  // without compact the empty root stays
}

TEST_F(BufferManagerTest, AFailedGroupAllocationLeavesTheWholeGroupUnallocated) {
    IBuffer* first = Create(60);
    IBuffer* second = Create(60);  // a second root of the group
    IBuffer* otherGroup = Create(5, 2);
    ASSERT_EQ(manager.AllocateGroupResources(2), kOK);
    RootOf(second).failAllocation = true;
    EXPECT_EQ(manager.AllocateGroupResources(1), kOutOfVideoMemory);
    EXPECT_FALSE(first->IsAllocated());
    EXPECT_FALSE(second->IsAllocated());
    EXPECT_TRUE(otherGroup->IsAllocated());

    RootOf(second).failAllocation = false;
    EXPECT_EQ(manager.AllocateGroupResources(1), kOK);
    EXPECT_TRUE(first->IsAllocated());
    manager.ReleaseGroupResources(1);
    EXPECT_FALSE(second->IsAllocated());
    manager.DeleteGroupBuffers(1);
    EXPECT_EQ(manager.GetNumRootBuffers(), 1u);
}

TEST_F(BufferManagerTest, RootBuffersAreHeldApartFromGroups) {
    IBuffer* root = nullptr;
    ASSERT_EQ(manager.CreateRootBuffer(kDynamic, kVertex, 8, &root), kOK);
    EXPECT_EQ(root->GetRootBuffer(), root);
    EXPECT_EQ(root->GetCaps(), kDynamic);
    manager.DeleteGroupBuffers(1);
    EXPECT_EQ(manager.DeleteRootBuffer(root), kOK);
    EXPECT_EQ(manager.DeleteRootBuffer(root), kNotFound);
}

TEST(BufferTest, AFullRootWithoutGrowingRefusesAndCreatesNothing) {
    CMemoryBuffer root(kWriteOnly, kVertex, 10, kLimit);
    IBuffer* buffer = nullptr;
    ASSERT_EQ(root.AddSubBuffer(kVertex, 10, &buffer, false), kOK);
    EXPECT_EQ(root.AddSubBuffer(kVertex, 1, &buffer, false), kBufferFull);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(root.GetNumSubBuffers(), 1u);
    EXPECT_EQ(root.GetUsedElements(), 10u);
}

TEST(BufferTest, ALayoutTheRootCannotHoldIsFatal) {
    CMemoryBuffer root(kWriteOnly, kVertex, 10, kLimit);
    IBuffer* buffer = nullptr;
    EXPECT_FATAL(root.AddSubBuffer(kOtherVertex, 1, &buffer, true), "Sub-buffer cannot be held by this buffer");
    // Sub-buffers hold no sub-buffers.
    ASSERT_EQ(root.AddSubBuffer(kVertex, 2, &buffer, true), kOK);
    IBuffer* nested = nullptr;
    EXPECT_FATAL(dynamic_cast<CBuffer*>(buffer)->AddSubBuffer(kVertex, 1, &nested, true),
                 "Sub-buffer cannot be held by this buffer");
}

TEST(BufferTest, ResizeKeepsContentsAndRefusesToCutSubBuffers) {
    CMemoryBuffer root(kWriteOnly, kVertex, 4, kLimit);
    IBuffer* buffer = nullptr;
    ASSERT_EQ(root.AddSubBuffer(kVertex, 3, &buffer, false), kOK);
    EXPECT_FATAL(root.Resize(2), "Buffer cannot be smaller than contained sub-buffers");

    EXPECT_EQ(root.Compact(), kOK);  // unallocated: bookkeeping only
    EXPECT_EQ(root.GetNumElements(), 3u);
    EXPECT_EQ(root.allocations, 0);

    ASSERT_EQ(root.AllocateResources(), kOK);
    Fill(buffer, 0x5A);
    EXPECT_EQ(root.Resize(8), kOK);
    EXPECT_EQ(root.Storage().size(), 8u * 20);
    for (std::size_t i = 0; i < 3 * 20; ++i) ASSERT_EQ(root.Storage()[i], 0x5A) << i;

    root.failAllocation = true;
    EXPECT_EQ(root.Resize(9), kOutOfVideoMemory);
    EXPECT_FALSE(root.IsAllocated());
}

TEST(BufferTest, SubBuffersForwardLocksAndBindingsToTheirRoot) {
    CMemoryBuffer root(kWriteOnly, kVertex, 20, kLimit);
    IBuffer* first = nullptr;
    IBuffer* second = nullptr;
    ASSERT_EQ(root.AddSubBuffer(kVertex, 5, &first, false), kOK);
    ASSERT_EQ(root.AddSubBuffer(kVertex, 5, &second, false), kOK);
    ASSERT_EQ(second->AllocateResources(), kOK);
    EXPECT_TRUE(first->IsAllocated());

    second->Lock(2, 3);
    EXPECT_EQ(root.lastLockFirst, 7u);
    EXPECT_EQ(root.lastLockCount, 3u);
    second->ReadLock(0, 0);  // count 0 reaches the end of the root
    EXPECT_EQ(root.lastLockFirst, 5u);
    EXPECT_EQ(root.lastLockCount, 0u);

    second->UseAsDataSource(1, kDefaultStride, 4);
    EXPECT_EQ(root.lastDataSource.stream, 1u);
    EXPECT_EQ(root.lastDataSource.stride, 20u);
    EXPECT_EQ(root.lastDataSource.byteOffset, 4u + 5 * 20);
    second->UseAsDataSource(0, 32, 0);
    EXPECT_EQ(root.lastDataSource.stride, 32u);

    EXPECT_FATAL(second->DynamicWriteLock(1, true), "Dynamic locks can only be used on root buffers");
    EXPECT_FATAL(second->DynamicUnlock(1), "Dynamic locks can only be used on root buffers");
    EXPECT_EQ(second->ReleaseResources(), kOK);
    EXPECT_FALSE(root.IsAllocated());
}

TEST(BufferTest, AGenericRootHasNoStorage) {
    CBuffer root(kStatic, kVertex, 4);
    EXPECT_FATAL(root.IsAllocated(), "Cannot use CBuffer for root buffers");
    EXPECT_FATAL(root.AllocateResources(), "Cannot use CBuffer for root buffers");
    EXPECT_FATAL(root.ReleaseResources(), "Cannot use generic CBuffer for root buffers");
    EXPECT_FATAL(root.Lock(0, 1), "Cannot use generic CBuffer for root buffers");
    EXPECT_FATAL(root.Unlock(), "Cannot use generic CBuffer for root buffers");
    EXPECT_FATAL(CBuffer(nullptr, 0, kVertex, 1), "Invalid parent buffer");
    const CFatalException fatal = testing_support::CatchFatal([&] { root.Lock(0, 1); });
    EXPECT_EQ(fatal.CallStack(), "vekt::CBuffer::Lock <- ");
}

}  // namespace

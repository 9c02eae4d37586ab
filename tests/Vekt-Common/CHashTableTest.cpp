#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "ExpectThrows.h"
#include "Vekt-Common/Interface/CHashTable.h"

using testing_support::CatchFatal;
using vekt::CHashTable;

namespace hash_test {

// A key that chooses its own hash, so tests can place keys in known slots. The note takes no
// part in equality.
struct SKey {
    std::uint32_t id;
    std::uint32_t hash;
    std::uint32_t note;
    bool operator==(const SKey& other) const { return id == other.id && hash == other.hash; }
};

std::uint32_t ChosenHash(const unsigned char* data, int length) {
    EXPECT_EQ(length, static_cast<int>(sizeof(SKey)));
    std::uint32_t hash;
    std::memcpy(&hash, data + offsetof(SKey, hash), sizeof(hash));
    return hash;
}

class CThing {};

}  // namespace hash_test

VEKT_HASH_TABLE_TYPE_NAME(hash_test::CThing, "class hash_test::CThing");

namespace {

using hash_test::SKey;
using Table = CHashTable<SKey, int>;

SKey KeyWithHash(std::uint32_t id, std::uint32_t hash) { return SKey{id, hash, 0}; }

}  // namespace

TEST(HashData, OneAtATimeFromZero) {
    struct Case {
        std::string bytes;
        std::uint32_t hash;
    };
    const Case cases[] = {
        {"", 0u},
        {std::string(4, '\0'), 0u},
        {"a", 0xca2e9442u},
        {"\xff", 0xc7b20f1du},
        {"The quick brown fox jumps over the lazy dog", 0x519e91f5u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vekt::HashData(reinterpret_cast<const unsigned char*>(c.bytes.data()), static_cast<int>(c.bytes.size())),
                  c.hash)
            << c.bytes;
    }
}

TEST(HashTable, EqualKeysShareOneEntry) {
    Table table(16, hash_test::ChosenHash, 0.7f);
    EXPECT_EQ(table.Find(KeyWithHash(1, 5)), nullptr);
    table.SetKeyValue(SKey{1, 5, 100}, 10);
    table.SetKeyValue(SKey{1, 5, 200}, 20);  // equal by the key's own ==
    EXPECT_EQ(table.Count(), 1u);
    ASSERT_NE(table.Find(KeyWithHash(1, 5)), nullptr);
    EXPECT_EQ(*table.Find(KeyWithHash(1, 5)), 20);
    EXPECT_EQ(table.Find(KeyWithHash(2, 5)), nullptr);
}

TEST(HashTable, CollisionsProbeIntoTheNextSlotsAndWrap) {
    Table table(8, hash_test::ChosenHash, 0.9f);
    table.SetKeyValue(KeyWithHash(1, 3), 1);
    table.SetKeyValue(KeyWithHash(2, 11), 2);  // 11 mod 8 = 3 as well
    table.SetKeyValue(KeyWithHash(3, 7), 3);   // home is the last slot
    table.SetKeyValue(KeyWithHash(4, 15), 4);  // also at home in the last slot: wraps to 0
    const int expected[8] = {4, 0, 0, 1, 2, 0, 0, 3};
    for (std::uint32_t slot = 0; slot < 8; ++slot) {
        const int* value = table.ValueAtSlot(slot);
        EXPECT_EQ(value ? *value : 0, expected[slot]) << "slot " << slot;
    }
    for (std::uint32_t id = 1; id <= 4; ++id) {
        const std::uint32_t hashes[] = {3, 11, 7, 15};
        ASSERT_NE(table.Find(KeyWithHash(id, hashes[id - 1])), nullptr);
        EXPECT_EQ(*table.Find(KeyWithHash(id, hashes[id - 1])), static_cast<int>(id));
    }
}

TEST(HashTable, ResizeMovesEntriesInOldSlotOrder) {
    Table table(4, hash_test::ChosenHash, 0.9f);
    table.SetKeyValue(KeyWithHash(1, 3), 1);   // slot 3
    table.SetKeyValue(KeyWithHash(2, 11), 2);  // wraps to slot 0
    table.Resize(8);                            // both at home in slot 3: slot 0's entry moves first
    EXPECT_EQ(table.Capacity(), 8u);
    EXPECT_EQ(table.Count(), 2u);
    EXPECT_EQ(*table.ValueAtSlot(3), 2);
    EXPECT_EQ(*table.ValueAtSlot(4), 1);
}

TEST(HashTable, The718thKeyDoublesTheTable) {
    CHashTable<std::uint32_t, std::uint32_t> table(1024, vekt::HashData, 0.7f);
    for (std::uint32_t key = 0; key < 717; ++key) table.SetKeyValue(key * 7919u, key);
    EXPECT_EQ(table.Capacity(), 1024u);
    table.SetKeyValue(717u * 7919u, 717u);
    EXPECT_EQ(table.Capacity(), 2048u);
    EXPECT_EQ(table.Count(), 718u);
    for (std::uint32_t key = 0; key <= 717; ++key) {
        const std::uint32_t* value = table.Find(key * 7919u);
        ASSERT_NE(value, nullptr) << key;
        EXPECT_EQ(*value, key);
    }
}

TEST(HashTable, SmallTablesKeepAnEmptySlotSoEverySearchEnds) {
    struct Case {
        std::uint32_t capacity;
        float maxLoad;
    };
    // Each of these would let every slot fill before count passed capacity × maxLoad.
    const Case cases[] = {{1, 0.7f}, {2, 0.7f}, {3, 0.7f}, {2, 0.5f}, {4, 0.75f}, {1, 0.99f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "capacity " << c.capacity << ", maxLoad " << c.maxLoad);
        Table table(c.capacity, hash_test::ChosenHash, c.maxLoad);
        for (std::uint32_t id = 1; id <= 6; ++id) {
            table.SetKeyValue(KeyWithHash(id, 0), static_cast<int>(id));  // all at home in slot 0
            // Checked before the next search, which would never end on a full table.
            ASSERT_LT(table.Count(), table.Capacity()) << "after key " << id;
            EXPECT_EQ(table.Find(KeyWithHash(100, 0)), nullptr);
        }
        for (std::uint32_t id = 1; id <= 6; ++id) {
            ASSERT_NE(table.Find(KeyWithHash(id, 0)), nullptr) << id;
            EXPECT_EQ(*table.Find(KeyWithHash(id, 0)), static_cast<int>(id));
        }
    }
}

TEST(HashTable, RejectsParametersThatWouldLeaveNoEmptySlot) {
    struct Case {
        std::uint32_t capacity;
        vekt::HashFunction hash;
        float maxLoad;
    };
    const Case cases[] = {
        {0, vekt::HashData, 0.7f}, {16, nullptr, 0.7f},   {16, vekt::HashData, 1.0f},
        {16, vekt::HashData, 0.0f}, {16, vekt::HashData, NAN},
    };
    for (const Case& c : cases) {
        const vekt::CFatalException fatal = CatchFatal([&] { Table table(c.capacity, c.hash, c.maxLoad); });
        EXPECT_EQ(fatal.Message(), "Invalid parameter");
        EXPECT_EQ(fatal.CallStack(), "vekt::CHashTable<hash_test::SKey,int>::CHashTable <- ");
    }

    Table table(4, hash_test::ChosenHash, 0.9f);
    table.SetKeyValue(KeyWithHash(1, 1), 1);
    table.SetKeyValue(KeyWithHash(2, 2), 2);
    EXPECT_FATAL(table.Resize(2), "Invalid parameter");
    EXPECT_FATAL(table.ValueAtSlot(4), "Invalid parameter");
    EXPECT_EQ(table.Capacity(), 4u);
    EXPECT_EQ(*table.Find(KeyWithHash(2, 2)), 2);
}

TEST(HashTable, OperationNamesSpellOutKeyAndValueTypes) {
    EXPECT_EQ(vekt::HashTableTypeName<vekt::SRenderBucketSpec>::value, "struct vekt::SRenderBucketSpec");
    EXPECT_EQ(vekt::HashTableTypeName<vekt::CRenderBucket*>::value, "class vekt::CRenderBucket *");
    EXPECT_EQ(vekt::HashTableTypeName<vekt::SRenderProcessSpec>::value, "struct vekt::SRenderProcessSpec");
    EXPECT_EQ(vekt::HashTableTypeName<vekt::CRenderProcess*>::value, "class vekt::CRenderProcess *");

    const auto failingHash = [](const unsigned char*, int) -> std::uint32_t { VEKT_FATAL("Hash failed"); };
    CHashTable<SKey, hash_test::CThing*> table(4, failingHash, 0.5f);
    const vekt::CFatalException fatal = CatchFatal([&] { table.SetKeyValue(KeyWithHash(1, 1), nullptr); });
    EXPECT_EQ(fatal.Message(), "Hash failed");
    EXPECT_EQ(fatal.CallStack(), "vekt::CHashTable<hash_test::SKey,class hash_test::CThing *>::SetKeyValue <- ");
}

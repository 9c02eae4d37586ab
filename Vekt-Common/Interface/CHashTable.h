#pragma once
// The core's associative table: open addressing with linear probing over a slot array that
// only grows. Keys are plain records, copied and hashed as raw bytes over all of sizeof(Key) and
// compared with the key type's own ==, so keys that compare equal must agree byte for byte
// (zero-fill them, padding included). Values are stored by copy; pointers stay owned elsewhere.
//
// Lookups do not allocate: a key is hashed once and probed over contiguous slots. An entry is
// allocated only when a new key is inserted.

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>

#include "Vekt-Common/Interface/Exceptions.h"

namespace vekt {

// Bob Jenkins' one-at-a-time hash of length bytes, started from 0.
std::uint32_t HashData(const unsigned char* data, int length);

using HashFunction = std::uint32_t (*)(const unsigned char* data, int length);

namespace hash_table_detail {

// The compiler's own spelling of T, for types that name themselves no other way.
template <class T>
constexpr std::string_view CompilerTypeName() {
    const std::string_view function = __PRETTY_FUNCTION__;
    const std::size_t begin = function.find("T = ") + 4;
    return function.substr(begin, function.find_first_of(";]", begin) - begin);
}

// The parts joined at compile time, kept as a zero-terminated constant.
template <const std::string_view&... Parts>
struct SJoined {
    static constexpr auto text = [] {
        std::array<char, (Parts.size() + ... + 0) + 1> joined{};
        std::size_t at = 0;
        for (std::string_view part : {Parts...})
            for (char c : part) joined[at++] = c;
        return joined;
    }();
    static constexpr std::string_view value{text.data(), text.size() - 1};
};

}  // namespace hash_table_detail

// How a key or value type appears in a table's operation names in call stacks. Types used by the
// engine name themselves exactly; others fall back to the compiler's spelling.
template <class T>
struct HashTableTypeName {
    static constexpr std::string_view value = hash_table_detail::CompilerTypeName<T>();
};
template <class T>
struct HashTableTypeName<T*> {
    static constexpr std::string_view pointer = " *";
    static constexpr std::string_view value = hash_table_detail::SJoined<HashTableTypeName<T>::value, pointer>::value;
};

// VEKT_HASH_TABLE_TYPE_NAME(vekt::SMySpec, "struct vekt::SMySpec"), at namespace scope: the name a
// type shows in table operation names.
#define VEKT_HASH_TABLE_TYPE_NAME(Type, name)              \
    template <>                                           \
    struct vekt::HashTableTypeName<Type> {                \
        static constexpr std::string_view value = (name); \
    }

struct SRenderProcessSpec;
struct SRenderBucketSpec;
class CRenderProcess;
class CRenderBucket;

}  // namespace vekt

VEKT_HASH_TABLE_TYPE_NAME(vekt::SRenderProcessSpec, "struct vekt::SRenderProcessSpec");
VEKT_HASH_TABLE_TYPE_NAME(vekt::SRenderBucketSpec, "struct vekt::SRenderBucketSpec");
VEKT_HASH_TABLE_TYPE_NAME(vekt::CRenderProcess, "class vekt::CRenderProcess");
VEKT_HASH_TABLE_TYPE_NAME(vekt::CRenderBucket, "class vekt::CRenderBucket");

namespace vekt {

template <class Key, class Value>
class CHashTable {
    static_assert(std::is_trivially_copyable_v<Key>, "keys are copied and hashed as raw bytes");

public:
    // capacity ≥ 1 empty slots and 0 < maxLoad < 1. The table doubles before inserting a new key
    // once count > capacity × maxLoad, or sooner when the key would take the last empty slot:
    // small tables reach full before their load does, and every search ends on an empty slot.
    CHashTable(std::uint32_t capacity, HashFunction hashFunction, float maxLoad);
    // Releases the entries; the values themselves are not released.
    ~CHashTable() = default;
    CHashTable(const CHashTable&) = delete;
    CHashTable& operator=(const CHashTable&) = delete;

    // Inserts key with value, or replaces the value of an equal key.
    void SetKeyValue(const Key& key, const Value& value);
    // The stored value of an equal key, or null.
    Value* Find(const Key& key);
    // Rebuilds the slot array with newCapacity (> Count()) slots, moving entries in old slot order.
    void Resize(std::uint32_t newCapacity);

    std::uint32_t Capacity() const { return capacity_; }
    std::uint32_t Count() const { return count_; }
    // The value held in slot (below Capacity()), or null when the slot is empty.
    const Value* ValueAtSlot(std::uint32_t slot) const;

    // The qualified names this table's operations add to a call stack.
    static constexpr std::string_view kPrefix = "vekt::CHashTable<";
    static constexpr std::string_view kSeparator = ",";
    static constexpr std::string_view kScope = ">::";
    static constexpr std::string_view kConstructor = "CHashTable";
    static constexpr std::string_view kSetKeyValue = "SetKeyValue";
    static constexpr std::string_view kFind = "Find";
    static constexpr std::string_view kResize = "Resize";
    static constexpr std::string_view kValueAtSlot = "ValueAtSlot";
    template <const std::string_view& Operation>
    static constexpr const char* kOperationName =
        hash_table_detail::SJoined<kPrefix, HashTableTypeName<Key>::value, kSeparator,
                                   HashTableTypeName<Value>::value, kScope, Operation>::text.data();

private:
    struct SEntry {
        Key key;
        Value value;
    };
    using Slots = std::unique_ptr<std::unique_ptr<SEntry>[]>;

    static Slots AllocateSlots(std::uint32_t capacity);
    // The slot of the key equal to key, or the first empty slot on its probe path.
    std::uint32_t SlotOf(const Key& key) const;
    std::uint32_t Grown() const;
    bool MustGrowBeforeNewKey() const;

    Slots slots_;
    std::uint32_t capacity_ = 0;
    std::uint32_t count_ = 0;
    HashFunction hashFunction_;
    float maxLoad_;
};

template <class Key, class Value>
CHashTable<Key, Value>::CHashTable(std::uint32_t capacity, HashFunction hashFunction, float maxLoad)
    : hashFunction_(hashFunction), maxLoad_(maxLoad) {
    VEKT_GUARD(kOperationName<kConstructor>, [&] {
        // A zero capacity, a missing hash or a load that lets the slots fill would leave the
        // probe without an empty slot to end on.
        if (capacity == 0 || hashFunction == nullptr || !(maxLoad > 0.0f && maxLoad < 1.0f))
            VEKT_FATAL("Invalid parameter");
        slots_ = AllocateSlots(capacity);
        capacity_ = capacity;
    });
}

template <class Key, class Value>
typename CHashTable<Key, Value>::Slots CHashTable<Key, Value>::AllocateSlots(std::uint32_t capacity) {
    try {
        return std::make_unique<std::unique_ptr<SEntry>[]>(capacity);
    } catch (const std::bad_alloc&) {
        VEKT_FATAL("Fatal memory error reserving hash table memory");
    }
}

template <class Key, class Value>
std::uint32_t CHashTable<Key, Value>::SlotOf(const Key& key) const {
    std::uint32_t slot =
        hashFunction_(reinterpret_cast<const unsigned char*>(&key), static_cast<int>(sizeof(Key))) % capacity_;
    while (slots_[slot] && !(slots_[slot]->key == key)) slot = slot + 1 == capacity_ ? 0 : slot + 1;
    return slot;
}

template <class Key, class Value>
std::uint32_t CHashTable<Key, Value>::Grown() const {
    // Doubling past 32 bits is as impossible to satisfy as a failed allocation.
    if (capacity_ > UINT32_MAX / 2) VEKT_FATAL("Fatal memory error reserving hash table memory");
    return capacity_ * 2;
}

template <class Key, class Value>
bool CHashTable<Key, Value>::MustGrowBeforeNewKey() const {
    const bool overLoaded = static_cast<float>(count_) > static_cast<float>(capacity_) * maxLoad_;
    const bool wouldFill = count_ + 1 >= capacity_;
    return overLoaded || wouldFill;
}

template <class Key, class Value>
void CHashTable<Key, Value>::SetKeyValue(const Key& key, const Value& value) {
    VEKT_GUARD(kOperationName<kSetKeyValue>, [&] {
        std::uint32_t slot = SlotOf(key);
        if (!slots_[slot]) {
            if (MustGrowBeforeNewKey()) {
                Resize(Grown());
                slot = SlotOf(key);
            }
            slots_[slot] = std::make_unique<SEntry>(SEntry{key, value});
            // Padding too: the key is found again by hashing these bytes.
            std::memcpy(static_cast<void*>(&slots_[slot]->key), &key, sizeof(Key));
            ++count_;
        }
        slots_[slot]->value = value;
    });
}

template <class Key, class Value>
Value* CHashTable<Key, Value>::Find(const Key& key) {
    return VEKT_GUARD(kOperationName<kFind>, [&]() -> Value* {
        const std::uint32_t slot = SlotOf(key);
        return slots_[slot] ? &slots_[slot]->value : nullptr;
    });
}

template <class Key, class Value>
void CHashTable<Key, Value>::Resize(std::uint32_t newCapacity) {
    VEKT_GUARD(kOperationName<kResize>, [&] {
        if (newCapacity <= count_) VEKT_FATAL("Invalid parameter");
        // The new array is complete before the old one is touched, so a failed allocation keeps
        // the table as it was.
        Slots oldSlots = AllocateSlots(newCapacity);
        std::swap(oldSlots, slots_);
        const std::uint32_t oldCapacity = capacity_;
        capacity_ = newCapacity;
        count_ = 0;
        for (std::uint32_t slot = 0; slot < oldCapacity; ++slot) {
            if (!oldSlots[slot]) continue;
            slots_[SlotOf(oldSlots[slot]->key)] = std::move(oldSlots[slot]);
            ++count_;
        }
    });
}

template <class Key, class Value>
const Value* CHashTable<Key, Value>::ValueAtSlot(std::uint32_t slot) const {
    return VEKT_GUARD(kOperationName<kValueAtSlot>, [&]() -> const Value* {
        if (slot >= capacity_) VEKT_FATAL("Invalid parameter");
        return slots_[slot] ? &slots_[slot]->value : nullptr;
    });
}

}  // namespace vekt

#include "Vekt-Common/Interface/CHashTable.h"

namespace vekt {

std::uint32_t HashData(const unsigned char* data, int length) {
    std::uint32_t hash = 0;
    for (int index = 0; index < length; ++index) {
        hash += data[index];
        hash += hash << 10;
        hash ^= hash >> 6;
    }
    hash += hash << 3;
    hash ^= hash >> 11;
    hash += hash << 15;
    return hash;
}

}  // namespace vekt

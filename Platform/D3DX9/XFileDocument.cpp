#include "Platform/D3DX9/XFileDocument.h"

#include <algorithm>
#include <map>
#include <new>

#include <sys/mman.h>

namespace xfile {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t RoundUp(std::size_t bytes, std::size_t unit) { return (bytes + unit - 1) / unit * unit; }

}  // namespace

CByteArena::~CByteArena() {
    if (m_data != nullptr) munmap(m_data, m_capacity);
}

// The buffer is mapped directly so that it can be backed by huge pages: packed data of a large
// file is written once, front to back, and faulting it in 4 KB at a time costs more than parsing.
void CByteArena::Reserve(std::size_t bytes) {
    if (bytes <= m_capacity) return;
    const std::size_t capacity = RoundUp(bytes, kHugePage);
    void* mapped = m_data == nullptr ? mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                                     : mremap(m_data, m_capacity, capacity, MREMAP_MAYMOVE);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    madvise(mapped, capacity, MADV_HUGEPAGE);
    m_data = static_cast<std::uint8_t*>(mapped);
    m_capacity = capacity;
}

std::uint8_t* CByteArena::Append(std::size_t bytes) {
    if (bytes > m_capacity - m_size) {
        if (bytes > SIZE_MAX / 2 - m_size) throw std::bad_alloc();
        Reserve(std::max(m_size + bytes, m_capacity + m_capacity / 2));
    }
    std::uint8_t* at = m_data + m_size;
    m_size += bytes;
    return at;
}

HRESULT CXFileDocument::ResolveReferences() {
    std::map<std::string_view, std::uint32_t> byName;
    for (std::uint32_t i = 0; i < objects.size(); ++i) {
        const SDataObject& object = objects[i];
        if (!object.isReference && object.nameLength != 0) byName.emplace(NameOf(object), i);
    }
    for (SDataObject& reference : objects) {
        if (!reference.isReference) continue;
        std::uint32_t target = kNoObject;
        if (reference.hasId) {
            for (std::uint32_t i = 0; i < objects.size() && target == kNoObject; ++i) {
                if (!objects[i].isReference && objects[i].hasId && objects[i].id == reference.id) target = i;
            }
        }
        if (target == kNoObject && reference.nameLength != 0) {
            const auto found = byName.find(NameOf(reference));
            if (found != byName.end()) target = found->second;
        }
        if (target == kNoObject) return D3DXFERR_PARSEERROR;
        const STemplate& parent = templates.At(reference.templateIndex);
        if (!templates.AllowsChild(parent, templates.At(objects[target].templateIndex))) return D3DXFERR_PARSEERROR;
        reference.target = target;
    }
    return CheckExpandedStructure();
}

// Walks the object graph with references followed, without recursion. A reference back to an
// object still being walked is a cycle; depth and the number of objects a reader would visit are
// bounded so that walking the result can neither recurse without end nor take exponential time.
HRESULT CXFileDocument::CheckExpandedStructure() const {
    enum : std::uint8_t { kUnvisited, kActive, kDone };
    const std::size_t count = objects.size();
    std::vector<std::uint8_t> state(count, kUnvisited);
    std::vector<std::uint32_t> depth(count, 0);         // deepest nesting below, references followed
    std::vector<std::uint64_t> visits(count, 0);        // objects a full walk visits
    const std::uint64_t maxVisits = std::max<std::uint64_t>(1u << 22, 4 * static_cast<std::uint64_t>(count));

    struct SFrame {
        std::uint32_t object;
        std::uint32_t nextChild;
    };
    std::vector<SFrame> stack;
    auto follow = [&](std::uint32_t index) { return objects[index].isReference ? objects[index].target : index; };

    std::uint64_t totalVisits = 0;
    for (const std::uint32_t root : topLevel) {
        stack.push_back({root, 0});
        state[root] = state[root] == kDone ? kDone : kActive;
        while (!stack.empty()) {
            SFrame& frame = stack.back();
            const SDataObject& object = objects[frame.object];
            if (state[frame.object] == kDone) {
                stack.pop_back();
                continue;
            }
            if (frame.nextChild < object.childCount) {
                const std::uint32_t child = follow(childLinks[object.firstChild + frame.nextChild++]);
                if (state[child] == kActive) return D3DXFERR_PARSEERROR;
                if (state[child] == kUnvisited) {
                    if (stack.size() >= kMaxObjectNesting) return D3DXFERR_PARSEERROR;
                    state[child] = kActive;
                    stack.push_back({child, 0});
                }
                continue;
            }
            std::uint32_t deepest = 0;
            std::uint64_t visited = 1;
            for (std::uint32_t c = 0; c < object.childCount; ++c) {
                const std::uint32_t child = follow(childLinks[object.firstChild + c]);
                deepest = std::max(deepest, depth[child] + 1);
                visited = std::min(visited + visits[child], maxVisits + 1);
            }
            if (deepest >= kMaxObjectNesting || visited > maxVisits) return D3DXFERR_PARSEERROR;
            depth[frame.object] = deepest;
            visits[frame.object] = visited;
            state[frame.object] = kDone;
            stack.pop_back();
        }
        totalVisits = std::min(totalVisits + visits[root], maxVisits + 1);
        if (totalVisits > maxVisits) return D3DXFERR_PARSEERROR;
    }
    return S_OK;
}

}  // namespace xfile

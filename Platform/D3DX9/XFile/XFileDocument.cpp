#include "Platform/D3DX9/XFile/XFileDocument.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <new>

#include "Platform/D3DX9/HugePages.h"

namespace xfile {

namespace {

// A file expands through references to at most 4 times its objects and its data and name bytes,
// or to these, when they are more.
constexpr std::uint64_t kMinVisits = std::uint64_t{1} << 20;
constexpr std::uint64_t kMinBytes = std::uint64_t{64} << 20;

// From this size on, the buffer asks for huge pages: the data of a large file is written once,
// front to back, and faulting it in 4 KB at a time costs more than parsing it. The buffer is
// reserved larger than it is filled, so in smaller ones the partly filled huge page at the end
// would be a large share of the memory they take.
constexpr std::size_t kHugePagesFrom = std::size_t{32} << 20;

const std::string kTooDeep = "nesting deeper than " + std::to_string(kMaxObjectNesting) + " through references";

HRESULT RefuseExpansion(std::uint64_t maxVisits, std::uint64_t maxBytes) {
    return Refuse(D3DXFERR_PARSEERROR, "references multiply the file's objects beyond " + std::to_string(maxVisits) +
                                           " or their data beyond " + std::to_string(maxBytes) + " bytes");
}

}  // namespace

CByteArena::~CByteArena() { std::free(data_); }

// The buffer comes from the heap, so that memory freed by one import serves the next as the
// process's allocation policy allows, and grows in place where the heap lets it.
void CByteArena::Reserve(std::size_t bytes) {
    if (bytes <= capacity_) return;
    void* grown = std::realloc(data_, bytes);
    if (grown == nullptr) throw std::bad_alloc();
    data_ = static_cast<std::uint8_t*>(grown);
    capacity_ = bytes;
    if (bytes >= kHugePagesFrom) d3dx9_detail::AdviseHugePages(data_, bytes);
}

std::uint8_t* CByteArena::Append(std::size_t bytes) {
    if (bytes > capacity_ - size_) {
        if (bytes > SIZE_MAX / 2 - size_) throw std::bad_alloc();
        Reserve(std::max(size_ + bytes, capacity_ + capacity_ / 2));
    }
    std::uint8_t* at = data_ + size_;
    size_ += bytes;
    return at;
}

// GUIDs ordered by their bytes, for looking objects up by id.
struct SGuidBytesLess {
    bool operator()(const GUID& a, const GUID& b) const { return std::memcmp(&a, &b, sizeof(GUID)) < 0; }
};

std::string CXFileDocument::Label(const SDataObject& object) const {
    std::string label = Printable(templates.At(object.templateIndex).name);
    if (object.nameLength != 0) label += " " + Printable(NameOf(object));
    return label;
}

std::string CXFileDocument::ReferenceText(const SDataObject& reference) const {
    std::string text = "{ ";
    if (reference.nameLength != 0) text += Printable(NameOf(reference)) + " ";
    if (reference.hasId) text += "<" + GuidText(reference.id) + "> ";
    return text + "}";
}

// Objects are looked up by id and by name through maps, so that a file of many references
// resolves in n log n; the first object of an id or name wins.
HRESULT CXFileDocument::ResolveReferences() {
    const bool anyReference = std::any_of(objects.begin(), objects.end(), [](const SDataObject& object) { return object.isReference; });
    if (!anyReference) return CheckExpandedStructure();
    std::map<std::string_view, std::uint32_t> byName;
    std::map<GUID, std::uint32_t, SGuidBytesLess> byId;
    for (std::uint32_t i = 0; i < objects.size(); ++i) {
        const SDataObject& object = objects[i];
        if (object.isReference) continue;
        if (object.nameLength != 0) byName.emplace(NameOf(object), i);
        if (object.hasId) byId.emplace(object.id, i);
    }
    for (SDataObject& reference : objects) {
        if (!reference.isReference) continue;
        std::uint32_t target = kNoObject;
        if (const auto found = reference.hasId ? byId.find(reference.id) : byId.end(); found != byId.end()) {
            target = found->second;
        }
        if (target == kNoObject && reference.nameLength != 0) {
            const auto found = byName.find(NameOf(reference));
            if (found != byName.end()) target = found->second;
        }
        if (target == kNoObject) {
            return Refuse(D3DXFERR_PARSEERROR, "reference " + ReferenceText(reference) + " names no object");
        }
        const STemplate& parent = templates.At(reference.templateIndex);
        if (!templates.AllowsChild(parent, templates.At(objects[target].templateIndex))) {
            return Refuse(D3DXFERR_PARSEERROR, "reference " + ReferenceText(reference) + " leads to " +
                                                   Label(objects[target]) + ", which is not allowed inside " +
                                                   Printable(parent.name));
        }
        reference.target = target;
    }
    return CheckExpandedStructure();
}

// Walks the object graph with references followed, without recursion. A reference back to an
// object still being walked is a cycle; depth, the number of objects a reader would visit and the
// data and name bytes it would meet are bounded so that walking the result can neither recurse
// without end nor take exponential time, and a reader that makes something of every object it
// meets (a node of every frame, a copy of every name) cannot be made to hold gigabytes, or work
// for seconds, by a small file.
HRESULT CXFileDocument::CheckExpandedStructure() const {
    enum : std::uint8_t { kUnvisited, kActive, kDone };
    const std::size_t count = objects.size();
    std::vector<std::uint8_t> state(count, kUnvisited);
    std::vector<std::uint32_t> depth(count, 0);         // deepest nesting below, references followed
    std::vector<std::uint64_t> visits(count, 0);        // objects a full walk visits
    std::vector<std::uint64_t> bytes(count, 0);         // data bytes a full walk meets
    const std::uint64_t maxVisits = std::max<std::uint64_t>(kMinVisits, 4 * static_cast<std::uint64_t>(count));
    const std::uint64_t maxBytes =
        std::max<std::uint64_t>(kMinBytes, 4 * (static_cast<std::uint64_t>(data.Size()) + names.size()));

    struct SFrame {
        std::uint32_t object;
        std::uint32_t nextChild;
    };
    std::vector<SFrame> stack;
    auto follow = [&](std::uint32_t index) { return objects[index].isReference ? objects[index].target : index; };

    std::uint64_t totalVisits = 0;
    std::uint64_t totalBytes = 0;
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
                if (state[child] == kActive) {
                    return Refuse(D3DXFERR_PARSEERROR, "references form a cycle through " + Label(objects[child]));
                }
                if (state[child] == kUnvisited) {
                    if (stack.size() >= kMaxObjectNesting) return Refuse(D3DXFERR_PARSEERROR, kTooDeep);
                    state[child] = kActive;
                    stack.push_back({child, 0});
                }
                continue;
            }
            std::uint32_t deepest = 0;
            std::uint64_t visited = 1;
            std::uint64_t met = std::min<std::uint64_t>(std::uint64_t{object.dataSize} + object.nameLength, maxBytes + 1);
            for (std::uint32_t c = 0; c < object.childCount; ++c) {
                const std::uint32_t child = follow(childLinks[object.firstChild + c]);
                deepest = std::max(deepest, depth[child] + 1);
                visited = std::min(visited + visits[child], maxVisits + 1);
                met = std::min(met + bytes[child], maxBytes + 1);
            }
            if (deepest >= kMaxObjectNesting) return Refuse(D3DXFERR_PARSEERROR, kTooDeep);
            if (visited > maxVisits || met > maxBytes) return RefuseExpansion(maxVisits, maxBytes);
            depth[frame.object] = deepest;
            visits[frame.object] = visited;
            bytes[frame.object] = met;
            state[frame.object] = kDone;
            stack.pop_back();
        }
        totalVisits = std::min(totalVisits + visits[root], maxVisits + 1);
        totalBytes = std::min(totalBytes + bytes[root], maxBytes + 1);
        if (totalVisits > maxVisits || totalBytes > maxBytes) return RefuseExpansion(maxVisits, maxBytes);
    }
    return S_OK;
}

}  // namespace xfile

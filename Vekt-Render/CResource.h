#pragma once
// The base of every file-backed resource that the resource manager shares (textures, meshes).

#include <cstdint>
#include <string>
#include <utility>

namespace vekt {

// What identifies a resource: its type, the path under which its file was found, the creation
// parameter and the sharing key.
struct SResourceSpec {
    std::string type;   // "Texture", "Mesh"
    std::string file;   // full path of the resolved file
    std::int32_t param = 0;  // creation parameter (texture usage flags; 0 for meshes)
    std::uint32_t id = 0;    // sharing key (the caller's group ID); kUnsharedResourceId for none
};

// A sharing key that asks for a resource of its own, never shared with another request.
constexpr std::uint32_t kUnsharedResourceId = 0xFFFFFFFFu;

// Orders specs of one type: by file, then param (signed), then id (unsigned). The type takes no
// part because every type keeps its own map.
struct CResourceTypeLess {
    bool operator()(const SResourceSpec& a, const SResourceSpec& b) const {
        if (a.file != b.file) return a.file < b.file;
        if (a.param != b.param) return a.param < b.param;
        return a.id < b.id;
    }
};

// Marks an object as a managed resource.
class IResource {
public:
    virtual ~IResource() = default;
};

// Keeps a copy of the SResourceSpec the resource was created with; the manager finds the resource's
// entry again through it when the resource is released.
class CResource : public IResource {
public:
    explicit CResource(SResourceSpec description) : spec_(std::move(description)) {}
    ~CResource() override = default;

    virtual const SResourceSpec& GetSpec() const { return spec_; }

private:
    SResourceSpec spec_;
};

}  // namespace vekt

#pragma once
// The templates a reader knows: registered sets plus those a file declares. Templates refer to the
// templates they use by index, so a registry only ever appends; declaring a name again makes the
// newer definition the one found by name.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/D3DX9/XFile/XFileFormat.h"

namespace xfile {

struct SDimension {
    bool fromMember = false;  // the size is the value of an earlier member of the same template
    std::uint32_t value = 0;  // fixed size, or that member's index
};

struct SMember {
    EPrimitive primitive = EPrimitive::None;
    std::uint32_t templateIndex = 0;  // when primitive is None
    std::uint32_t firstDimension = 0;
    std::uint32_t dimensionCount = 0;  // 0: a single value
    std::string name;
};

enum class ERestriction : std::uint8_t { Closed, Open, Restricted };

struct SAllowedChild {
    std::string name;
    bool hasGuid = false;
    GUID guid{};
};

// How a template's data can be read in bulk: all members fixed-size floats, or all fixed-size
// 32-bit integers, with no strings and no arrays sized by data.
enum class EFlatKind : std::uint8_t { None, Floats, DWords };

struct STemplate {
    std::string name;
    GUID guid{};
    std::vector<SMember> members;
    std::vector<SDimension> dimensions;
    ERestriction restriction = ERestriction::Closed;
    std::vector<SAllowedChild> allowed;

    // Derived when the template is added.
    std::uint32_t nesting = 1;         // 1 + deepest template member
    std::uint64_t minimumValues = 0;   // values one instance needs at least (saturating)
    EFlatKind flatKind = EFlatKind::None;
    std::uint32_t flatValues = 0;      // values per instance when flat
    bool countedDWords = false;        // "DWORD n; array DWORD values[n];", as faces are
};

class CTemplateRegistry {
public:
    // Looks a template up by name (the newest definition).
    const STemplate* Find(std::string_view name, std::uint32_t* index = nullptr) const;
    // Looks up, when no template has the name as spelt, one of the first `among` templates whose
    // name differs from it only in letter case, and gives the newest definition of that name.
    const STemplate* FindInOtherCase(std::string_view name, std::uint32_t among, std::uint32_t* index = nullptr) const;
    const STemplate& At(std::uint32_t index) const { return templates_[index]; }
    std::uint32_t Count() const { return static_cast<std::uint32_t>(templates_.size()); }

    // Completes the derived fields and appends; D3DXFERR_PARSEERROR when the template nests too
    // deeply.
    HRESULT Add(STemplate definition);

    // Copies the given templates of another registry, re-linking the templates they use by name.
    HRESULT Import(const CTemplateRegistry& from, const std::vector<std::uint32_t>& indices);

    // Whether a child of the given template is allowed under a parent template.
    bool AllowsChild(const STemplate& parent, const STemplate& child) const;

private:
    std::vector<STemplate> templates_;
    std::map<std::string, std::uint32_t, std::less<>> byName_;
};

}  // namespace xfile

/*
 * Keeps templates in an append-only vector, with a name map pointing at each name's newest
 * definition. Add derives per-template facts from the members' dimensions and from the templates
 * they use, which must already be in the registry. Import copies templates from another registry
 * through Add, rewriting their template references to this registry's indices by name.
 */
#include "Platform/D3DX9/XFile/XFileTemplateRegistry.h"

#include <algorithm>

namespace xfile {

namespace {

// Clamps to UINT64_MAX on overflow, e.g. 2^32 times 2^32; a zero factor gives 0.
std::uint64_t SaturatingMultiply(std::uint64_t a, std::uint64_t b) {
    if (a != 0 && b > UINT64_MAX / a) return UINT64_MAX;
    return a * b;
}

std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

EFlatKind FlatKindOf(EPrimitive primitive) {
    if (primitive == EPrimitive::Float) return EFlatKind::Floats;
    if (primitive == EPrimitive::DWord || primitive == EPrimitive::SDWord) return EFlatKind::DWords;
    return EFlatKind::None;
}

bool IsDWord(EPrimitive primitive) { return primitive == EPrimitive::DWord || primitive == EPrimitive::SDWord; }

// Matches exactly two members: a scalar DWORD or SDWORD count, then a one-dimensional DWORD or
// SDWORD array sized by member 0.
bool IsCountedDWords(const STemplate& definition) {
    if (definition.members.size() != 2) return false;
    const SMember& count = definition.members[0];
    const SMember& values = definition.members[1];
    return IsDWord(count.primitive) && count.dimensionCount == 0 && IsDWord(values.primitive) &&
           values.dimensionCount == 1 && definition.dimensions[values.firstDimension].fromMember &&
           definition.dimensions[values.firstDimension].value == 0;
}

}  // namespace

const STemplate* CTemplateRegistry::Find(std::string_view name, std::uint32_t* index) const {
    const auto found = byName_.find(name);
    if (found == byName_.end()) return nullptr;
    if (index != nullptr) *index = found->second;
    return &templates_[found->second];
}

const STemplate* CTemplateRegistry::FindInOtherCase(std::string_view name, std::uint32_t among,
                                                    std::uint32_t* index) const {
    const std::uint32_t count = std::min(among, Count());
    for (std::uint32_t i = 0; i < count; ++i) {
        // The match is looked up again by its own spelling, so the newest definition of that
        // spelling is returned.
        if (SameWordIgnoringCase(templates_[i].name, name)) return Find(templates_[i].name, index);
    }
    return nullptr;
}

HRESULT CTemplateRegistry::Add(STemplate definition) {
    std::uint32_t nesting = 1;
    std::uint64_t minimumValues = 0;
    EFlatKind flatKind = EFlatKind::None;
    bool flat = true;
    std::uint64_t flatValues = 0;

    for (const SMember& member : definition.members) {
        // Values the member needs at least: fixed dimensions multiply, data-sized ones may be 0.
        std::uint64_t count = 1;
        bool fixedCount = true;
        for (std::uint32_t d = 0; d < member.dimensionCount; ++d) {
            const SDimension& dimension = definition.dimensions[member.firstDimension + d];
            if (dimension.fromMember) {
                fixedCount = false;
                // A data-sized dimension may be empty, so the whole member needs no values: FLOAT
                // v[3][n] counts 0, FLOAT m[4][4] counts 16.
                count = 0;
            } else {
                count = SaturatingMultiply(count, dimension.value);
            }
        }

        std::uint64_t valuesPerElement = 1;
        EFlatKind memberKind = FlatKindOf(member.primitive);
        std::uint64_t memberFlatValues = 1;
        if (member.primitive == EPrimitive::None) {
            const STemplate& used = templates_[member.templateIndex];
            nesting = std::max(nesting, used.nesting + 1);
            valuesPerElement = used.minimumValues;
            memberKind = used.flatKind;
            memberFlatValues = used.flatValues;
        }
        minimumValues = SaturatingAdd(minimumValues, SaturatingMultiply(count, valuesPerElement));

        // Flat needs every member fixed-size and of one kind: FLOAT m[16] alone gives Floats with
        // 16 values; adding a DWORD member makes the template not flat.
        if (!fixedCount || memberKind == EFlatKind::None || (flatKind != EFlatKind::None && memberKind != flatKind)) {
            flat = false;
        } else {
            flatKind = memberKind;
            flatValues = SaturatingAdd(flatValues, SaturatingMultiply(count, memberFlatValues));
        }
    }
    // Rejected before anything is stored, so a failed Add leaves the registry unchanged.
    if (nesting > kMaxTemplateNesting) return D3DXFERR_PARSEERROR;

    definition.nesting = nesting;
    definition.minimumValues = minimumValues;
    // A template with no members, a zero-sized fixed dimension or more than 4096 values is not
    // flat.
    if (flat && flatKind != EFlatKind::None && flatValues > 0 && flatValues <= 4096) {
        definition.flatKind = flatKind;
        definition.flatValues = static_cast<std::uint32_t>(flatValues);
    } else {
        definition.flatKind = EFlatKind::None;
        definition.flatValues = 0;
    }

    definition.countedDWords = IsCountedDWords(definition);

    const auto index = static_cast<std::uint32_t>(templates_.size());
    // Repointing the name keeps the older definition at its index, so templates already using it
    // keep its layout.
    byName_[definition.name] = index;
    templates_.push_back(std::move(definition));
    return S_OK;
}

HRESULT CTemplateRegistry::Import(const CTemplateRegistry& from, const std::vector<std::uint32_t>& indices) {
    for (const std::uint32_t index : indices) {
        STemplate copy = from.templates_[index];
        for (SMember& member : copy.members) {
            if (member.primitive != EPrimitive::None) continue;
            std::uint32_t local = 0;
            // The used template must already be here by name, so indices list used templates
            // before their users; templates imported before a failure stay.
            if (Find(from.templates_[member.templateIndex].name, &local) == nullptr) return D3DXFERR_BADVALUE;
            member.templateIndex = local;
        }
        const HRESULT result = Add(std::move(copy));
        if (FAILED(result)) return result;
    }
    return S_OK;
}

bool CTemplateRegistry::AllowsChild(const STemplate& parent, const STemplate& child) const {
    switch (parent.restriction) {
    case ERestriction::Open: return true;
    case ERestriction::Closed: return false;
    case ERestriction::Restricted: break;
    }
    // An entry with a GUID matches by GUID alone, one without by name alone.
    return std::any_of(parent.allowed.begin(), parent.allowed.end(), [&](const SAllowedChild& allowed) {
        return allowed.hasGuid ? allowed.guid == child.guid : allowed.name == child.name;
    });
}

}  // namespace xfile

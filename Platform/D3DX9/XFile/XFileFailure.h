#pragma once
// Why the .x reader refused its input. The D3DXFile interfaces answer with result codes only, as
// D3DX does; the reason behind the last failure is kept here, so that tools can tell people what
// is wrong with a file ("line 3, column 1: unknown template Gizmo") while the codes stay as they
// are.
//
// The reader's error sites call Refuse with what they found and where (a byte offset into the
// file's body, the data after its 16-byte header); the reader's entry points clear the record when
// they start and turn the offset into a place people can find once the encoding is known.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Win32/Win32Types.h"

namespace xfile {

// The reason the last ID3DXFile::CreateEnumObject or RegisterTemplates call on this thread
// failed, led by where in the file it was found when that is known; empty after a call that
// succeeded, and before any call.
const std::string& LastFailure();
// Forgets the last failure, so that a caller can tell whether the next call records one.
void ClearLastFailure();

// What the last ID3DXFile::CreateEnumObject or RegisterTemplates call on this thread accepted
// although the file spells it otherwise than the format does (a standard template's name in
// another letter case), one line for each such spelling, in the order first met; empty before any
// call. Files that older exporters wrote load, and whoever reads them can still be told.
const std::vector<std::string>& LastWarnings();
void ClearLastWarnings();

// For the reader itself.

// No place in the file is known for the failure.
constexpr std::uint64_t kNowhere = UINT64_MAX;

// Records why reading fails, found at offset bytes into the body when known, and returns code,
// so that error sites read `return Refuse(D3DXFERR_PARSEERROR, "...", offset)`. A later Refuse
// replaces the record: the failure that ends the reading is the one that counts.
HRESULT Refuse(HRESULT code, std::string reason, std::uint64_t offset = kNowhere);

// Records a warning of the kind LastWarnings lists, unless the same text is recorded already.
void Warn(std::string warning);

// The offset of the recorded failure, or kNowhere.
std::uint64_t FailureOffset();
// Leads the recorded reason with the place its offset stands for ("line 3, column 1").
void PlaceFailure(const std::string& place);

// Counts lines and columns over text fed to it piece by piece, up to a byte offset: the place of
// a failure in a text file, which may be read through a window and no longer be in memory whole.
class CTextPlace {
public:
    explicit CTextPlace(std::uint64_t offset) : remaining_(offset) {}

    // Counts over the next bytes of the text; true once the offset is reached.
    bool Feed(const char* bytes, std::size_t count);
    // "line L, column C", both counted from 1.
    std::string Describe() const;

private:
    std::uint64_t remaining_;
    std::uint64_t line_ = 1;
    std::uint64_t column_ = 1;
};

}  // namespace xfile

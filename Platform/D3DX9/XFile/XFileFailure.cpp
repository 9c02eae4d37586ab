/*
 * Keeps one record per thread of the last failure and of the warnings. Refuse stores a reason and
 * an offset and returns the code unchanged, so a caller can return its result. PlaceFailure then
 * puts a place in front of the reason, and CTextPlace turns a byte offset into a line and column.
 */
#include "Platform/D3DX9/XFile/XFileFailure.h"

#include <algorithm>
#include <utility>

namespace xfile {

namespace {

struct SFailure {
    std::string text;
    std::uint64_t offset = kNowhere;
};

// One record per thread, as with GetLastError: readers on different threads do not mix.
thread_local SFailure tLastFailure;
thread_local std::vector<std::string> tLastWarnings;

}  // namespace

const std::vector<std::string>& LastWarnings() { return tLastWarnings; }

void ClearLastWarnings() { tLastWarnings.clear(); }

void Warn(std::string warning) {
    // Warnings with the same text are kept only once.
    if (std::find(tLastWarnings.begin(), tLastWarnings.end(), warning) == tLastWarnings.end()) {
        tLastWarnings.push_back(std::move(warning));
    }
}

const std::string& LastFailure() { return tLastFailure.text; }

void ClearLastFailure() { tLastFailure = SFailure{}; }

HRESULT Refuse(HRESULT code, std::string reason, std::uint64_t offset) {
    tLastFailure.text = std::move(reason);
    tLastFailure.offset = offset;
    return code;
}

std::uint64_t FailureOffset() { return tLastFailure.offset; }

void PlaceFailure(const std::string& place) {
    tLastFailure.text = place + ": " + tLastFailure.text;
    // The offset is cleared because the place now locates the failure.
    tLastFailure.offset = kNowhere;
}

bool CTextPlace::Feed(const char* bytes, std::size_t count) {
    // Counts at most remaining_ bytes and reports when the offset is reached. With 3 remaining,
    // feeding "a\nbc" moves one line down and leaves the column at 2.
    const std::size_t counted = static_cast<std::size_t>(std::min<std::uint64_t>(count, remaining_));
    for (std::size_t i = 0; i < counted; ++i) {
        if (bytes[i] == '\n') {
            ++line_;
            column_ = 1;
        } else {
            ++column_;
        }
    }
    remaining_ -= counted;
    return remaining_ == 0;
}

std::string CTextPlace::Describe() const {
    return "line " + std::to_string(line_) + ", column " + std::to_string(column_);
}

}  // namespace xfile

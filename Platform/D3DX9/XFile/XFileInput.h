#pragma once
// Reading .x files from disk. Text files are parsed as they are read, through a small window that
// the text lexer refills, so a large file is never held whole beside the data parsed from it;
// other files are read whole.

#include <cstddef>
#include <cstdint>

#include "Platform/D3DX9/XFile/XFileDocument.h"

namespace xfile {

// An open file read front to back.
class CFileSource {
public:
    CFileSource() = default;
    ~CFileSource();
    CFileSource(const CFileSource&) = delete;
    CFileSource& operator=(const CFileSource&) = delete;

    // Opens path (either separator): S_OK or D3DXFERR_FILENOTFOUND.
    HRESULT Open(const char* path);
    // Reads up to bytes into into; how many were read, 0 at the end. D3DXFERR_BADFILE when
    // reading fails.
    HRESULT Read(void* into, std::size_t bytes, std::size_t& read);
    // Appends the rest of the file to bytes (throws std::bad_alloc).
    HRESULT ReadRest(CByteArena& bytes);
    // Whether the file's size is known (a regular file), and the bytes not read yet if so.
    bool SizeKnown() const { return sizeKnown_; }
    std::size_t Unread() const { return size_ > read_ ? size_ - read_ : 0; }
    bool AtEnd() const { return atEnd_; }

private:
    int fd_ = -1;
    bool sizeKnown_ = false;
    bool atEnd_ = false;
    std::size_t size_ = 0;
    std::size_t read_ = 0;
};

}  // namespace xfile

#include "Platform/D3DX9/XFile/XFileInput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "Platform/D3DX9/XFile/XFileFailure.h"
#include "Platform/Win32/Path.h"

namespace xfile {

namespace {

// Files whose size the system does not know (pipes, some special files) are read this much at a time.
constexpr std::size_t kReadStep = std::size_t{1} << 20;

}  // namespace

CFileSource::~CFileSource() {
    if (fd_ >= 0) close(fd_);
}

HRESULT CFileSource::Open(const char* path) {
    fd_ = open(platform_paths::NativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        return Refuse(D3DXFERR_FILENOTFOUND, std::string("the file cannot be opened: ") + std::strerror(errno));
    }
    struct stat status {};
    sizeKnown_ = fstat(fd_, &status) == 0 && S_ISREG(status.st_mode);
    size_ = sizeKnown_ ? static_cast<std::size_t>(status.st_size) : 0;
    return S_OK;
}

HRESULT CFileSource::Read(void* into, std::size_t bytes, std::size_t& read) {
    read = 0;
    if (bytes == 0 || atEnd_) return S_OK;
    ssize_t got = 0;
    do {
        got = ::read(fd_, into, bytes);
    } while (got < 0 && errno == EINTR);
    if (got < 0) return Refuse(D3DXFERR_BADFILE, std::string("the file cannot be read: ") + std::strerror(errno));
    read = static_cast<std::size_t>(got);
    read_ += read;
    atEnd_ = got == 0;
    return S_OK;
}

// The size the file claims only sizes the first read, so that a file that changes while it is
// read is still read to its end. The room reserved covers the read that finds the end too, so
// that it never moves the bytes.
HRESULT CFileSource::ReadRest(CByteArena& bytes) {
    bytes.Reserve(bytes.Size() + Unread() + kReadStep);
    while (!atEnd_) {
        const std::size_t want = Unread() != 0 ? Unread() : kReadStep;
        std::uint8_t* at = bytes.Append(want);
        std::size_t read = 0;
        const HRESULT result = Read(at, want, read);
        bytes.Truncate(bytes.Size() - want + read);
        if (FAILED(result)) return result;
    }
    return S_OK;
}

}  // namespace xfile

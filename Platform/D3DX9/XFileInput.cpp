#include "Platform/D3DX9/XFileInput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "Platform/D3DX9/FileBytes.h"

namespace xfile {

namespace {

// Files whose size the system does not know (pipes, some special files) are read this much at a time.
constexpr std::size_t kReadStep = std::size_t{1} << 20;

class CFileDescriptor {
public:
    explicit CFileDescriptor(const char* path) : m_fd(open(path, O_RDONLY | O_CLOEXEC)) {}
    ~CFileDescriptor() {
        if (m_fd >= 0) close(m_fd);
    }
    CFileDescriptor(const CFileDescriptor&) = delete;
    CFileDescriptor& operator=(const CFileDescriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// Reads until the end of the file; the size the file claims only sizes the first read.
HRESULT ReadToEnd(int fd, std::size_t expected, CByteArena& bytes) {
    for (;;) {
        const std::size_t want = expected > bytes.Size() ? expected - bytes.Size() : kReadStep;
        std::uint8_t* at = bytes.Append(want);
        ssize_t got = 0;
        do {
            got = read(fd, at, want);
        } while (got < 0 && errno == EINTR);
        if (got < 0) return D3DXFERR_BADFILE;
        bytes.Truncate(bytes.Size() - want + static_cast<std::size_t>(got));
        if (got == 0) return S_OK;
    }
}

}  // namespace

HRESULT ReadFileInput(const char* path, CByteArena& bytes) {
    const CFileDescriptor file(d3dx9_detail::NativePath(path).c_str());
    if (file.Get() < 0) return D3DXFERR_FILENOTFOUND;
    struct stat status {};
    const std::size_t expected = fstat(file.Get(), &status) == 0 && S_ISREG(status.st_mode) ? static_cast<std::size_t>(status.st_size) : 0;
    try {
        // Room for the read that finds the end too, so that it never moves the bytes.
        bytes.Reserve(expected + kReadStep);
        return ReadToEnd(file.Get(), expected, bytes);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace xfile

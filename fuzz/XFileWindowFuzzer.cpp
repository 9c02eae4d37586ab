// A text .x file read from disk through a tiny window must end exactly as its bytes do parsed
// from memory: the same result code and, on success, the same document.

#include <cstdint>
#include <cstdio>
#include <string>

#include "Platform/D3DX9/XFile/XFileParser.h"
#include "XFileDocumentSupport.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::CScratchFile scratch("window.x");
    // The window size varies with the input, so that its ends fall everywhere in the tokens.
    const std::size_t window = 1 + size % 16;
    scratch.Write(data, size);
    auto expected = xfile_test::StandardDocument();
    auto actual = xfile_test::StandardDocument();
    const HRESULT fromMemory = xfile::ParseDocument(data, size, *expected);
    const HRESULT fromFile = xfile::ParseFile(scratch.Path().c_str(), *actual, window);
    if (fromMemory != fromFile) std::fprintf(stderr, "window %zu: %08X from memory, %08X from the file\n", window, fromMemory, fromFile);
    FUZZ_CHECK(fromMemory == fromFile);
    if (fromMemory == S_OK) {
        const std::string difference = xfile_test::DocumentDifference(*expected, *actual);
        if (!difference.empty()) std::fprintf(stderr, "window %zu: %s differ\n", window, difference.c_str());
        FUZZ_CHECK(difference.empty());
    }
    return 0;
}

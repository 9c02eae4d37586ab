// The X-file importer end to end on a file: import, then read back every node, sub-mesh and
// material it reports. Any result code is fine; an exception, a message box or a sanitizer
// finding is not.

#include <cstdint>
#include <cstdlib>

#include "Platform/Win32/Testing.h"
#include "Vekt-Common/Interface/LogStream.h"
#include "Vekt-Render/DirectX/CImportXFile.h"
#include "fuzz/FuzzSupport.h"


namespace {

// Keeps the importer's warnings off the fuzzer's output.
class CSilentLog : public vekt::CLogStream {
public:
    CSilentLog() : CLogStream(&vekt::gLog) {}
    void Write(const char*, int) override {}
    void NewLine() override {}
    void Flush() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::CScratchFile scratch("import.x");
    static CSilentLog silent;
    static win32_testing::MessageBoxCapture boxes;
    scratch.Write(data, size);

    vekt::CImportXFile importer(nullptr);
    const vekt::EResult result = importer.ImportFile(scratch.Path());
    // kFailure: the reader refused the file as a whole (a cut header, an unknown version).
    FUZZ_CHECK(result == vekt::kOK || result == vekt::kFailure || result == vekt::kFileError || result == vekt::kInvalidFormat ||
               result == vekt::kOutOfMemory);
    FUZZ_CHECK(importer.IsImported() == (result == vekt::kOK));
    if (result != vekt::kOK) {
        FUZZ_CHECK(importer.GetNumNodes() == 0 && importer.GetNumSubMeshes() == 0 && importer.GetNumMaterials() == 0);
    }
    for (std::uint32_t i = 0; i < importer.GetNumNodes(); ++i) {
        vekt::SMeshNode node;
        importer.GetNode(i, node);
    }
    for (std::uint32_t i = 0; i < importer.GetNumSubMeshes(); ++i) {
        vekt::SSubMesh subMesh;
        if (importer.GetSubMesh(i, subMesh) != vekt::kOK) continue;
        const std::size_t stride = vekt::MeshDataStructSize(subMesh.vertexLayout);
        fuzz::Touch(subMesh.vertexData.get(), std::size_t{subMesh.numVertices} * stride);
        for (const vekt::SMeshFace& face : subMesh.faces) {
            for (const std::uint32_t vertex : face.vertices) FUZZ_CHECK(vertex < subMesh.numVertices);
            FUZZ_CHECK(face.material < importer.GetNumMaterials());
        }
    }
    for (std::uint32_t i = 0; i < importer.GetNumMaterials(); ++i) {
        vekt::SMaterial material;
        importer.GetMaterial(i, material);
    }
    FUZZ_CHECK(boxes.Boxes().empty());
    return 0;
}

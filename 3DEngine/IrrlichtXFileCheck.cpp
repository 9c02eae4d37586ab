#include "3DEngine/IrrlichtXFileCheck.h"

#include <string_view>

#include "Platform/D3DX9/XFile/XFileFailure.h"
#include "Platform/D3DX9/XFile/XFileTemplateCheck.h"
#include "Vekt-Common/Interface/Result.h"
#include "Vekt-Common/Interface/LogStream.h"
#include "Vekt-Render/DirectX/CImportXFile.h"

namespace mora {

namespace {

// The last line the engine logs while it is attached: the importer's reason for a refusal.
class CLastLogLine : public vekt::CLogStream {
public:
    CLastLogLine() : CLogStream(&vekt::gLog) {}
    void Write(const char* text, int count) override { current_.append(text, static_cast<std::size_t>(count)); }
    void NewLine() override {
        // "Warning level 2: Vertex index out of range in X-File mesh" gives the part after the level.
        constexpr std::string_view kWarning = "Warning level ";
        const std::size_t text = current_.find(": ");
        last = current_.starts_with(kWarning) && text != std::string::npos ? current_.substr(text + 2) : current_;
        current_.clear();
    }
    void Flush() override {}

    std::string last;

private:
    std::string current_;
};

}  // namespace

std::string WhyIrrlichtMayNotLoadXFile(const std::string& path) {
    CLastLogLine log;
    vekt::CImportXFile importer(nullptr);
    xfile::ClearLastFailure();  // a reason recorded from now on is this file's
    const vekt::EResult result = importer.ImportFile(path);
    if (result != vekt::kOK) {
        // The reader's reason says where in the file; the importer's warning what it found wrong.
        const std::string& detail = xfile::LastFailure().empty() ? log.last : xfile::LastFailure();
        std::string reason = "the engine's importer refuses it (result " + vekt::DescribeResult(result);
        if (!detail.empty()) reason += "; " + detail;
        return reason + ")";
    }
    if (xfile::CheckStandardTemplatesKept(path.c_str()) != S_OK) {
        return "it declares a standard template with a layout of its own (" + xfile::LastFailure() + ")";
    }
    return {};
}

}  // namespace mora

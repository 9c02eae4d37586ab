// xfile-fuzz-seeds FOLDER: writes a seed corpus for the .x fuzz targets into FOLDER: every .x
// fixture of the tests in each encoding (text, binary with 32- and 64-bit floats, both
// compressed) and the writer's grid model in each of its forms.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "tools/XFileWriter.h"

namespace fs = std::filesystem;

namespace {

void Save(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void SaveEncodings(const fs::path& folder, const std::string& stem, const std::string& text) {
    Save(folder / (stem + "-text.x"), text);
    if (text.rfind("xof 0303txt", 0) != 0) return;
    try {
        const std::string binary = xwriter::TextToBinary(text);
        Save(folder / (stem + "-bin.x"), binary);
        Save(folder / (stem + "-bin64.x"), xwriter::TextToBinary(text, 8));
        Save(folder / (stem + "-tzip.x"), xwriter::Compress(text, 700));
        Save(folder / (stem + "-bzip.x"), xwriter::Compress(binary, 700));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: text only (%s)\n", stem.c_str(), error.what());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: xfile-fuzz-seeds FOLDER\n");
        return 2;
    }
    const fs::path folder = argv[1];
    fs::create_directories(folder);
    for (const auto& entry : fs::recursive_directory_iterator(MORA_TEST_DATA_DIR)) {
        if (entry.path().extension() != ".x") continue;
        SaveEncodings(folder, entry.path().parent_path().filename().string() + "-" + entry.path().stem().string(),
                      ReadFile(entry.path()));
    }
    const xwriter::SModel grid = xwriter::Grid(2);
    Save(folder / "grid-text.x", xwriter::Write(grid, xwriter::EFormat::kText));
    Save(folder / "grid-bin.x", xwriter::Write(grid, xwriter::EFormat::kBinary));
    Save(folder / "grid-tzip.x", xwriter::Write(grid, xwriter::EFormat::kCompressedText));
    Save(folder / "grid-bzip.x", xwriter::Write(grid, xwriter::EFormat::kCompressedBinary));
    return 0;
}

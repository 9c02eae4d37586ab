// Our .x import against Assimp's, whole process against whole process, as a program that loads a
// model pays it: grids of 10 thousand, 100 thousand and one million vertices (positions, normals,
// texture coordinates, one material) written as text .x files, each imported in a fresh child
// process by our importer (as xdump imports it: every node and sub-mesh read out) and by
// Assimp's Importer::ReadFile without post-processing, the two alternating, several rounds.
//
// For each size it prints the medians of the rounds: the child's CPU time (user and system, from
// wait4), its wall time from spawn to exit, its peak resident set (as the child reads it), and the
// import alone as the child timed it; then Assimp's figures over ours (CPU and wall: how many times faster we are) and
// our peak memory over Assimp's. A child that fails to import is reported and ends the run with
// exit code 1.
//
//   build-rel/bin/ImportVsAssimp [--rounds=N]     (default 5 rounds)
//
// Children are spawned from this program (/proc/self/exe), so both load the same libraries; the
// files live in a temporary folder removed at the end. Assimp is used here only, never by the
// engine.

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Vekt-Render/DirectX/CImportXFile.h"
#include "tools/XFileWriter.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kCoreOption = "--import-core=";
constexpr const char* kAssimpOption = "--import-assimp=";

double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Our import as xdump does it; the vertices of the sub-meshes, or -1 when it fails.
long ImportCore(const std::string& path) {
    vekt::CImportXFile importer(nullptr);
    if (importer.ImportFile(path) != vekt::kOK) return -1;
    vekt::SMeshNode node;
    for (std::uint32_t i = 0; i < importer.GetNumNodes(); ++i) importer.GetNode(i, node);
    long vertices = 0;
    vekt::SSubMesh subMesh;
    for (std::uint32_t i = 0; i < importer.GetNumSubMeshes(); ++i) {
        if (importer.GetSubMesh(i, subMesh) != vekt::kOK) return -1;
        vertices += subMesh.numVertices;
    }
    return vertices;
}

long ImportAssimp(const std::string& path) {
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, 0);
    if (scene == nullptr) return -1;
    long vertices = 0;
    for (unsigned i = 0; i < scene->mNumMeshes; ++i) vertices += scene->mMeshes[i]->mNumVertices;
    return vertices;
}

// The peak resident set of this process in bytes. Not wait4's figure: a spawned child starts as a
// copy sharing its parent's memory, whose peak the kernel counts as the child's.
double PeakResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) * 1024.0;
    }
    return 0.0;
}

// In the child: one import, then "<vertices> <cpu seconds> <wall seconds> <peak bytes>", the
// times of the import alone.
int ImportOnce(bool core, const std::string& path) {
    const double cpu = ProcessCpuSeconds();
    const double wall = WallSeconds();
    const long vertices = core ? ImportCore(path) : ImportAssimp(path);
    const double importCpu = ProcessCpuSeconds() - cpu;
    const double importWall = WallSeconds() - wall;
    std::printf("%ld %.9f %.9f %.17g\n", vertices, importCpu, importWall, PeakResidentBytes());
    return vertices > 0 ? 0 : 1;
}

struct SRun {
    bool ok = false;
    long vertices = 0;
    double cpu = 0.0;         // whole process, user and system
    double wall = 0.0;        // whole process
    double peakBytes = 0.0;   // resident set
    double importCpu = 0.0;   // the import alone, as the child timed it
    double importWall = 0.0;
};

double Seconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
}

SRun RunChild(bool core, const std::string& path) {
    SRun run;
    int channel[2];
    if (pipe(channel) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, channel[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, channel[0]);
    std::string option = (core ? kCoreOption : kAssimpOption) + path;
    char program[] = "/proc/self/exe";
    char* arguments[] = {program, option.data(), nullptr};
    pid_t child = -1;
    const double start = WallSeconds();
    const bool spawned = posix_spawn(&child, program, &actions, nullptr, arguments, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(channel[1]);
    std::string output;
    char chunk[256];
    ssize_t length = 0;
    while (spawned && (length = read(channel[0], chunk, sizeof(chunk))) > 0) {
        output.append(chunk, static_cast<std::size_t>(length));
    }
    close(channel[0]);
    if (!spawned) return run;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) return run;
    run.wall = WallSeconds() - start;
    run.cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
             std::sscanf(output.c_str(), "%ld %lf %lf %lf", &run.vertices, &run.importCpu, &run.importWall,
                         &run.peakBytes) == 4;
    return run;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

struct SMedians {
    double cpu, wall, peakBytes, importCpu, importWall;
};

SMedians MediansOf(const std::vector<SRun>& runs) {
    auto median = [&](double SRun::*field) {
        std::vector<double> values;
        for (const SRun& run : runs) values.push_back(run.*field);
        return Median(values);
    };
    return {median(&SRun::cpu), median(&SRun::wall), median(&SRun::peakBytes), median(&SRun::importCpu),
            median(&SRun::importWall)};
}

void PrintRow(const char* who, const SMedians& m) {
    std::printf("  %-7s process CPU %8.3f s  wall %8.3f s  peak %8.1f MB   import alone CPU %8.3f s  wall %8.3f s\n", who,
                m.cpu, m.wall, m.peakBytes / 1e6, m.importCpu, m.importWall);
}

struct SFolder {
    fs::path path = fs::temp_directory_path() / ("importvsassimp-" + std::to_string(::getpid()));
    SFolder() { fs::create_directories(path); }
    ~SFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

int Compare(int rounds) {
    const SFolder folder;
    // (cells + 1)² vertices: 10 000, 99 856 and 1 000 000.
    for (const std::uint32_t cells : {99u, 315u, 999u}) {
        const std::string path = (folder.path / ("grid-" + std::to_string(cells) + ".x")).string();
        {
            std::ofstream out(path, std::ios::binary);
            out << xwriter::Write(xwriter::Grid(cells), xwriter::EFormat::kText);
            if (!out) {
                std::fprintf(stderr, "ImportVsAssimp: cannot write %s\n", path.c_str());
                return 1;
            }
        }
        std::vector<SRun> ours, theirs;
        for (int round = 0; round < rounds; ++round) {
            // Alternating, and each side first every other round.
            for (const bool core : {round % 2 == 0, round % 2 != 0}) {
                const SRun run = RunChild(core, path);
                if (!run.ok) {
                    std::fprintf(stderr, "ImportVsAssimp: %s could not import %s\n", core ? "our importer" : "Assimp",
                                 path.c_str());
                    return 1;
                }
                (core ? ours : theirs).push_back(run);
            }
        }
        const SMedians our = MediansOf(ours), their = MediansOf(theirs);
        std::printf("%ld vertices, text file of %.1f MB, medians of %d rounds:\n", ours.front().vertices,
                    static_cast<double>(fs::file_size(path)) / 1e6, rounds);
        PrintRow("ours", our);
        PrintRow("Assimp", their);
        std::printf("  Assimp/ours: process CPU %.2fx  wall %.2fx  import alone CPU %.2fx  wall %.2fx;"
                    "  peak memory ours/Assimp %.2f\n\n",
                    their.cpu / our.cpu, their.wall / our.wall, their.importCpu / our.importCpu,
                    their.importWall / our.importWall, our.peakBytes / their.peakBytes);
        std::fflush(stdout);
        fs::remove(path);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strncmp(argv[1], kCoreOption, std::strlen(kCoreOption)) == 0) {
        return ImportOnce(true, argv[1] + std::strlen(kCoreOption));
    }
    if (argc == 2 && std::strncmp(argv[1], kAssimpOption, std::strlen(kAssimpOption)) == 0) {
        return ImportOnce(false, argv[1] + std::strlen(kAssimpOption));
    }
    int rounds = 5;
    if (argc == 2 && std::strncmp(argv[1], "--rounds=", 9) == 0) rounds = std::atoi(argv[1] + 9);
    if (argc > 2 || (argc == 2 && std::strncmp(argv[1], "--rounds=", 9) != 0) || rounds < 1) {
        std::fprintf(stderr, "usage: ImportVsAssimp [--rounds=N]\n");
        return 2;
    }
    return Compare(rounds);
}

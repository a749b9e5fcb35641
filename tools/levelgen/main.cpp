// levelgen: the level scenes from the level table.
//
//   levelgen [--table FILE] [--career FILE] [--out DIR] [--level N] [--check] [--report]
//
// Without --check it writes DIR/LevelN.json for every row (or the one named) and, without --level, the career
// scene DIR/Game Play.json from the career table. With --check it writes nothing and exits 1 naming every
// scene whose committed file differs from what the tables give.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/levelgen/LevelGen.h"

namespace {

// Reads in binary so that no line ending is translated: --check compares the bytes with the
// generated text. An empty file still counts as read; false means it could not be opened, and
// `out` is then left as it was.
bool ReadFile(const std::filesystem::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

int Usage() {
    std::cerr
        << "usage: levelgen [--table FILE] [--career FILE] [--out DIR] [--level N] [--check] [--report]\n";
    // Exit code 2 stands for bad arguments or a table that cannot be read or parsed; 1 is for a
    // scene that cannot be generated or written, or that differs under --check.
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // HH_SOURCE_DIR is joined to the text beside it by the preprocessor's neighbouring literals,
    // so the build must define it as a quoted string.
    std::filesystem::path table = HH_SOURCE_DIR "/tools/levelgen/levels.json";
    std::filesystem::path careerTable = HH_SOURCE_DIR "/tools/levelgen/career.json";
    std::filesystem::path outDir = HH_SOURCE_DIR "/content/scenes";
    // 0 means no single level was asked for: all rows are handled, and the career scene after
    // them.
    int only = 0;
    bool check = false, report = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An option that takes a value only matches when another argument follows. A trailing
        // "--table" therefore falls through the whole chain to Usage.
        if (a == "--table" && i + 1 < argc)
            table = argv[++i];
        else if (a == "--career" && i + 1 < argc)
            careerTable = argv[++i];
        else if (a == "--out" && i + 1 < argc)
            outDir = argv[++i];
        else if (a == "--level" && i + 1 < argc)
            only = std::atoi(argv[++i]);
        else if (a == "--check")
            check = true;
        else if (a == "--report")
            report = true;
        else
            return Usage();
    }

    std::string text, error;
    if (!ReadFile(table, text)) {
        std::cerr << "levelgen: cannot read " << table.string() << "\n";
        return 2;
    }
    std::vector<levelgen::LevelRow> levels;
    if (!levelgen::ReadLevels(text, levels, error)) {
        std::cerr << table.string() << ": " << error << "\n";
        return 2;
    }
    int differing = 0, written = 0;
    for (const levelgen::LevelRow& row : levels) {
        if (only && row.level != only) continue;
        std::string file;
        levelgen::Figures f;
        // Generated in full under --check as well, since the comparison needs the text. The first
        // row that fails ends the run, and files written for earlier rows stay.
        if (!levelgen::Generate(row, file, f, error)) {
            std::cerr << table.string() << ": level " << row.level << ": " << error << "\n";
            return 1;
        }
        const std::filesystem::path path = outDir / ("Level" + std::to_string(row.level) + ".json");
        if (report)
            std::printf(
                "Level%-3d route %6.0f m  crane stop %5.0f m  clock %4d s  %2d gates  %2d stars  %2d cars  "
                "%d crossings  %4d objects  target %3d of %3d points\n",
                row.level, f.routeLength, f.midpoint, row.clock, row.checkpoints, row.stars, f.trafficCars,
                f.crossings, f.objects, f.target, f.points);
        if (check) {
            std::string committed;
            // A file that cannot be read counts as differing, so a new row without its scene is
            // reported too.
            if (!ReadFile(path, committed) || committed != file) {
                std::cerr << path.string() << " differs from what " << table.string()
                          << " gives: run levelgen and commit the result\n";
                ++differing;
            }
            // Skips the write below, which keeps --check from touching the scenes.
            continue;
        }
        std::ofstream out(path, std::ios::binary);
        out << file;
        // Also catches a failed open, for example when the output directory does not exist: the
        // stream is then already in a failed state and nothing creates the directory.
        if (!out) {
            std::cerr << "levelgen: cannot write " << path.string() << "\n";
            return 1;
        }
        ++written;
    }
    if (!only) {
        std::string careerText;
        levelgen::CareerTable career;
        if (!ReadFile(careerTable, careerText)) {
            std::cerr << "levelgen: cannot read " << careerTable.string() << "\n";
            return 2;
        }
        if (!levelgen::ReadCareer(careerText, career, error)) {
            std::cerr << careerTable.string() << ": " << error << "\n";
            return 2;
        }
        std::string file;
        // Runs in each mode that gets this far, so an unusable career table is reported even when
        // no career scene will be written.
        if (!levelgen::GenerateCareer(career, file, error)) {
            std::cerr << careerTable.string() << ": " << error << "\n";
            return 1;
        }
        const std::filesystem::path path = outDir / "Game Play.json";
        if (check) {
            std::string committed;
            if (!ReadFile(path, committed) || committed != file) {
                std::cerr << path.string() << " differs from what " << careerTable.string()
                          << " gives: run levelgen and commit the result\n";
                // Shares the counter with the levels, so one stale scene of either kind is enough
                // for exit code 1.
                ++differing;
            }
        } else if (!report) {
            std::ofstream out(path, std::ios::binary);
            out << file;
            if (!out) {
                std::cerr << "levelgen: cannot write " << path.string() << "\n";
                return 1;
            }
            std::printf("levelgen: wrote the career scene (%zu levels) to %s\n", career.levels.size(),
                        path.string().c_str());
        }
    }
    // Decided only after the last comparison, so a single run names all the stale scenes and not
    // just the first.
    if (check) return differing ? 1 : 0;
    if (!report)
        std::printf("levelgen: wrote %d level%s to %s\n", written, written == 1 ? "" : "s",
                    outDir.string().c_str());
    return 0;
}

#pragma once
// The layering check: every include in a module's files against the module table that CMake writes from
// the targets' links (cmake/Layering.cmake). The rules:
//   - a module includes its own headers and those of the modules it reaches through its links;
//   - a library's headers only where the module links that library itself, and only in the layers that may
//     use libraries (engine, sdk); the layers above use the C++ standard library and nothing else;
//   - a module links only modules of its own layer or below, and no module links back to itself;
//   - no link is left unused: each linked module, and each linked library with headers of its own, is
//     included somewhere in the module.
// Headers resolve the way the compiler finds them: a quoted include next to its file first, then from the
// root of the tree, then the libraries' directories, the C++ standard library and the system's.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace layering {

struct Module {
    std::string name;                    // the target, e.g. hh_physics
    std::string dir;                     // its folder from the root, e.g. engine/physics
    std::vector<std::string> links;      // the modules it links
    std::vector<std::string> libraries;  // the libraries it links
};

struct ModuleTable {
    std::filesystem::path root;
    std::vector<std::filesystem::path> stdDirs;       // the C++ standard library and the compiler's headers
    std::vector<std::filesystem::path> platformDirs;  // the rest of the compiler's search path
    std::vector<std::string> layers;                  // bottom up
    std::set<std::string> libraryLayers;  // the layers that may include library and system headers
    std::vector<Module> modules;
    // A library's own include directories (those that are not the compiler's).
    std::map<std::string, std::vector<std::filesystem::path>> libraryDirs;

    // Reads the table CMake wrote; false, with `error` naming the line, when it cannot be read.
    bool Read(const std::filesystem::path& file, std::string& error);
    const Module* Find(const std::string& name) const;
};

struct Problem {
    std::string where;  // "file:line" from the root for an include, the module's folder for a link
    std::string what;
};

struct Report {
    std::vector<Problem> problems;
    int files = 0;
};

Report Check(const ModuleTable& table);

// The table for people, as Markdown: each module's folder, links, what it may include, and its libraries.
std::string Describe(const ModuleTable& table);

}  // namespace layering

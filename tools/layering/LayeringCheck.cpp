/*
 * Reads a tab-separated table of modules and reports where the modules' files or links step
 * outside it. ModuleTable::Read fills the table, then Check hands it to a Checker for a single
 * run. The run first compares links with the layer order, then goes module by module: list the
 * files, pull out their includes, resolve each to a project file, a library or a system header,
 * and either record a problem or mark the link behind it as used. Links still unmarked after a
 * module's files are reported last. Reach, the closure over links, serves the link check, the
 * include check and Describe alike, so the printed table agrees with what the check accepts.
 */
#include "tools/layering/LayeringCheck.h"

// Sections: [reading the table] [layers and links] [resolving an include] [scanning files] [the check]
//           [describing the table]

#include <algorithm>
#include <fstream>
#include <sstream>

namespace layering {

namespace fs = std::filesystem;

namespace {

// An empty field between two tabs is kept, but a tab at the end of the line adds no field:
// "root\t" gives one part, not two. Read depends on these counts to tell a complete line from a
// broken one.
std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(line);
    while (std::getline(in, part, '\t')) parts.push_back(part);
    return parts;
}

// The separator goes in once `out` holds text, so {"a", "b"} with ", " gives "a, b" and an empty
// list gives "".
std::string Join(const std::vector<std::string>& items, const std::string& sep) {
    std::string out;
    for (const std::string& s : items) out += (out.empty() ? "" : sep) + s;
    return out;
}

// A set iterates in sorted order, so the names in a message come out the same on each run.
std::string Join(const std::set<std::string>& items, const std::string& sep) {
    return Join(std::vector<std::string>(items.begin(), items.end()), sep);
}

// `path` is `dir` or lies under it (both relative to the root, '/'-separated).
bool Under(const std::string& path, const std::string& dir) {
    // The test for '/' right after the prefix keeps siblings apart: "engine/physics2" starts with
    // "engine/physics", but the next character is '2', so it is not under it.
    return path == dir ||
           (path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 && path[dir.size()] == '/');
}

// The layer is the first folder of the module's path: "engine/physics" gives "engine". Without a
// '/', find returns npos and substr keeps the whole name.
std::string LayerOf(const Module& m) {
    return m.dir.substr(0, m.dir.find('/'));
}

// The modules reachable through `m`'s links, and through theirs.
std::set<std::string> Reach(const ModuleTable& table, const Module& m) {
    // `m` itself is not put in at the start, so its name turns up in the result only when some
    // chain of links leads back to it. CheckLinks finds cycles that way.
    std::set<std::string> seen;
    std::vector<std::string> todo = m.links;
    while (!todo.empty()) {
        // Copied, not referenced, because pop_back destroys the element and the insert below may
        // move the vector's storage.
        std::string next = todo.back();
        todo.pop_back();
        // A name already seen is not expanded again, which is what ends the loop when links form a
        // cycle. A name missing from the table stays in the result, but there is nothing to follow
        // from it.
        if (!seen.insert(next).second) continue;
        if (const Module* d = table.Find(next)) todo.insert(todo.end(), d->links.begin(), d->links.end());
    }
    return seen;
}

}  // namespace

// ==================================================================================== reading the table

bool ModuleTable::Read(const fs::path& file, std::string& error) {
    // Lines are appended to whatever the table already holds, and on failure the entries read so
    // far remain, so the caller should start with a fresh table and drop it when this returns
    // false.
    std::ifstream in(file);
    if (!in) {
        error = file.string() + ": cannot be read";
        return false;
    }
    std::string line;
    int number = 0;
    // `number` is captured by reference, so the message carries the line being read at the time of
    // the call. Returning false lets a caller report and leave in one statement.
    auto bad = [&](const std::string& why) {
        error = file.string() + ":" + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f = SplitTabs(line);
        // There is at least one field here, since empty lines were skipped above.
        const std::string& kind = f[0];
        if (kind == "root" && f.size() == 2) {
            root = f[1];
        } else if (kind == "std" && f.size() == 2) {
            stdDirs.emplace_back(f[1]);
        } else if (kind == "platform" && f.size() == 2) {
            platformDirs.emplace_back(f[1]);
        } else if (kind == "layer" && (f.size() == 2 || f.size() == 3)) {
            layers.push_back(f[1]);
            if (f.size() == 3 && f[2] == "libraries") libraryLayers.insert(f[1]);
        } else if (kind == "module" && f.size() == 3) {
            modules.push_back(Module{f[1], f[2], {}, {}});
        } else if ((kind == "link" || kind == "library") && f.size() == 3) {
            // The owner is looked up among the modules read so far, so a module line must come
            // before its link and library lines. The linked name f[2] is not looked up here, as
            // its module may stand further down; CheckLinks does that once the table is complete.
            auto m =
                std::find_if(modules.begin(), modules.end(), [&](const Module& x) { return x.name == f[1]; });
            if (m == modules.end()) return bad("'" + f[1] + "' is not a module named above");
            (kind == "link" ? m->links : m->libraries).push_back(f[2]);
        } else if (kind == "libdir" && f.size() == 3) {
            // Several libdir lines for one library add up to a list, in file order.
            libraryDirs[f[1]].emplace_back(f[2]);
        } else {
            return bad("not a line of the module table: " + line);
        }
    }
    // Tested after the loop because the root line may stand anywhere in the table; the error then
    // carries the number of the last line.
    if (root.empty()) return bad("no root line");
    return true;
}

// The pointer leads into `modules` and dangles once that vector grows. With duplicate names the
// first one wins.
const Module* ModuleTable::Find(const std::string& name) const {
    for (const Module& m : modules)
        if (m.name == name) return &m;
    return nullptr;
}

namespace {

// Holds the table by reference, so the table must outlive it and stay unchanged: modules are told
// apart by address, as in `owner == &m`. Use one Checker per run, since Run moves the report out.
class Checker {
  public:
    explicit Checker(const ModuleTable& table) : t_(table) {}

    Report Run() {
        CheckLinks();
        for (const Module& m : t_.modules) CheckModule(m);
        return std::move(report_);
    }

  private:
    enum class Kind { Project, Library, Std, Platform, Missing };
    struct Found {
        // Missing is the default, so a lookup that matches nowhere needs no branch of its own.
        Kind kind = Kind::Missing;
        std::string path;                 // a project header, from the root
        std::set<std::string> libraries;  // the libraries whose directories hold it
    };

    const ModuleTable& t_;
    Report report_;
    // The header text is a sufficient key because these lookups do not depend on the including
    // file. Hits next to that file return before the cache is touched. Headers found from the root
    // and headers not found are kept here too.
    std::map<std::string, Found> found_;  // system and library lookups, by header

    void Add(std::string where, std::string what) {
        report_.problems.push_back({std::move(where), std::move(what)});
    }

    // ==================================================================================== layers and links

    int Rank(const std::string& layer) const {
        // The position in the bottom-up list, so a higher number means a higher layer; -1 stands
        // for a layer the table does not list.
        auto it = std::find(t_.layers.begin(), t_.layers.end(), layer);
        return it == t_.layers.end() ? -1 : static_cast<int>(it - t_.layers.begin());
    }

    void CheckLinks() {
        for (const Module& m : t_.modules) {
            // Such a module ranks -1, which would make every link to a listed layer look like a
            // link upwards, so its links are not judged.
            if (Rank(LayerOf(m)) < 0) {
                Add(m.dir, m.name + " is in no layer (" + Join(t_.layers, ", ") + ")");
                continue;
            }
            for (const std::string& l : m.links) {
                const Module* d = t_.Find(l);
                if (!d) {
                    Add(m.dir, m.name + " links " + l + ", which is not a module");
                } else if (Rank(LayerOf(*d)) > Rank(LayerOf(m))) {
                    Add(m.dir, m.name + " (" + LayerOf(m) + ") links " + l + " (" + LayerOf(*d) +
                                   "): a module links only within its layer or below");
                }
            }
            if (Reach(t_, m).count(m.name)) Add(m.dir, m.name + " links back to itself through its links");
        }
    }

    // ==================================================================================== resolving an
    // include

    static bool IsFile(const fs::path& p) {
        // The error_code overload turns a failed lookup into false where the other one would
        // throw.
        std::error_code ec;
        return fs::is_regular_file(p, ec);
    }

    // The path from the root, or "" when `p` lies outside the tree.
    std::string FromRoot(const fs::path& p) const {
        // Works on the text of the paths and does not follow symlinks. With root /src,
        // /src/engine/../sdk/a.h gives "sdk/a.h", while /usr/x.h gives "../usr/x.h" and so "".
        fs::path rel = p.lexically_normal().lexically_relative(t_.root.lexically_normal());
        if (rel.empty() || *rel.begin() == "..") return "";
        return rel.generic_string();
    }

    Found Resolve(const fs::path& fileDir, const std::string& header, bool quoted) {
        // This hit depends on the folder of the including file, so it is returned uncached. A
        // neighbour outside the tree is not a project file and falls through to the lookups below.
        if (quoted && IsFile(fileDir / header)) {
            if (std::string rel = FromRoot(fileDir / header); !rel.empty()) return {Kind::Project, rel, {}};
        }
        auto cached = found_.find(header);
        if (cached != found_.end()) return cached->second;
        Found f;
        if (IsFile(t_.root / header)) {
            f = {Kind::Project, FromRoot(t_.root / header), {}};
        } else {
            // The search goes on after a hit because several libraries can share a directory.
            // CheckModule is content if the module links one of them.
            for (const auto& [lib, dirs] : t_.libraryDirs)
                for (const fs::path& d : dirs)
                    if (IsFile(d / header)) f.libraries.insert(lib);
            // The order decides the kind when a header lies in more than one place: library before
            // standard, standard before platform. A header in both a standard and a platform
            // directory therefore counts as standard and is allowed everywhere.
            if (!f.libraries.empty()) {
                f.kind = Kind::Library;
            } else if (std::any_of(t_.stdDirs.begin(), t_.stdDirs.end(),
                                   [&](auto& d) { return IsFile(d / header); })) {
                f.kind = Kind::Std;
            } else if (std::any_of(t_.platformDirs.begin(), t_.platformDirs.end(),
                                   [&](auto& d) { return IsFile(d / header); })) {
                f.kind = Kind::Platform;
            }
        }
        return found_[header] = f;
    }

    // The module a project file belongs to: the one with the longest folder holding it.
    const Module* OwnerOf(const std::string& path) const {
        // Matching folders are prefixes of the same path, so comparing lengths finds the
        // innermost: engine/physics/a.h goes to engine/physics even if engine is a module too.
        // Null when no module holds the file.
        const Module* best = nullptr;
        for (const Module& m : t_.modules)
            if (Under(path, m.dir) && (!best || m.dir.size() > best->dir.size())) best = &m;
        return best;
    }

    // ==================================================================================== scanning files

    struct Include {
        int line;
        std::string header;
        bool quoted;
    };

    // The #include lines of a file, leaving out those in comment blocks (a line that opens with "/*").
    static std::vector<Include> IncludesOf(const fs::path& file) {
        // A line scanner, not a preprocessor: #if is not evaluated, so includes in both branches
        // are reported. Throughout, `i` stays at or below line.size(), which line.compare needs to
        // avoid throwing.
        std::vector<Include> out;
        std::ifstream in(file);
        std::string line;
        int number = 0;
        bool inComment = false;
        while (std::getline(in, line)) {
            ++number;
            size_t i = 0;
            if (inComment) {
                size_t end = line.find("*/");
                if (end == std::string::npos) continue;
                inComment = false;
                // What follows the closing mark is scanned as usual, so an include after it on the
                // same line counts.
                i = end + 2;
            }
            auto skipSpace = [&] {
                while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
            };
            skipSpace();
            if (line.compare(i, 2, "/*") == 0) {
                size_t end = line.find("*/", i + 2);
                if (end == std::string::npos) {
                    inComment = true;
                    continue;
                }
                i = end + 2;
                skipSpace();
            }
            if (i >= line.size() || line[i] != '#') continue;
            ++i;
            skipSpace();
            if (line.compare(i, 7, "include") != 0) continue;
            i += 7;
            skipSpace();
            // Drops an include of a macro, and also names such as include_next, where the
            // character after "include" is '_'.
            if (i >= line.size() || (line[i] != '<' && line[i] != '"')) continue;
            char close = line[i] == '<' ? '>' : '"';
            size_t end = line.find(close, i + 1);
            if (end == std::string::npos) continue;
            // For `#include <map>`, `i` is at '<' and `end` at '>', so the slice between them is
            // "map".
            out.push_back({number, line.substr(i + 1, end - i - 1), close == '"'});
        }
        return out;
    }

    std::vector<fs::path> FilesOf(const Module& m) const {
        static const std::set<std::string> kSourceExtensions = {".h", ".hpp", ".inl", ".ipp", ".cpp", ".cc"};
        std::vector<fs::path> files;
        std::error_code ec;
        // A folder that cannot be opened sets `ec`, and the module then simply has no files.
        for (auto it = fs::recursive_directory_iterator(t_.root / m.dir, ec); !ec && it != fs::end(it);
             it.increment(ec)) {
            if (!it->is_regular_file() || !kSourceExtensions.count(it->path().extension().string())) continue;
            // The walk also enters the folders of nested modules; their files are left to them and
            // so are not checked twice.
            if (OwnerOf(FromRoot(it->path())) == &m) files.push_back(it->path());
        }
        // Directory order is unspecified, so sorting keeps the report stable between runs.
        std::sort(files.begin(), files.end());
        return files;
    }

    // ==================================================================================== the check

    void CheckModule(const Module& m) {
        const std::set<std::string> reach = Reach(t_, m);
        const std::set<std::string> ownLibraries(m.libraries.begin(), m.libraries.end());
        const bool mayUseLibraries = t_.libraryLayers.count(LayerOf(m)) > 0;
        const std::string lower = Join(t_.libraryLayers, " and ");
        std::set<std::string> usedModules, usedLibraries;

        for (const fs::path& file : FilesOf(m)) {
            ++report_.files;
            const std::string rel = FromRoot(file);
            for (const Include& inc : IncludesOf(file)) {
                const std::string where = rel + ":" + std::to_string(inc.line);
                const std::string shown = inc.quoted ? "\"" + inc.header + "\"" : "<" + inc.header + ">";
                Found f = Resolve(file.parent_path(), inc.header, inc.quoted);
                switch (f.kind) {
                    case Kind::Project: {
                        const Module* owner = OwnerOf(f.path);
                        // Tested before `reach`, since a module's own headers need no link.
                        if (owner == &m) break;
                        if (!owner) {
                            Add(where, "includes " + shown + ", which is in no module");
                        } else if (reach.count(owner->name)) {
                            usedModules.insert(owner->name);
                        } else {
                            Add(where, "includes " + shown + " of " + owner->name + ", which " + m.name +
                                           " does not link" +
                                           (reach.empty() ? "" : " (it reaches " + Join(reach, " ") + ")"));
                        }
                        break;
                    }
                    case Kind::Library: {
                        // Libraries linked by a module further down do not count, so only this
                        // module's own list is consulted.
                        std::set<std::string> linked;
                        for (const std::string& lib : f.libraries)
                            if (ownLibraries.count(lib)) linked.insert(lib);
                        // In this case the library is not marked as used, even if the module links
                        // it, so the link is reported as well below.
                        if (!mayUseLibraries) {
                            Add(where, "includes " + shown + " of " + Join(f.libraries, " or ") + "; " +
                                           LayerOf(m) + " code reaches libraries only through " + lower +
                                           " modules");
                        } else if (linked.empty()) {
                            Add(where, "includes " + shown + " of " + Join(f.libraries, " or ") + ", which " +
                                           m.name + " does not link itself");
                        } else {
                            // The header may come from any of these, so all of them count as used.
                            usedLibraries.insert(linked.begin(), linked.end());
                        }
                        break;
                    }
                    case Kind::Std:
                        break;
                    case Kind::Platform:
                        if (!mayUseLibraries)
                            Add(where,
                                "includes " + shown + ", a system header; " + LayerOf(m) +
                                    " code uses the C++ standard library and reaches the rest through " +
                                    lower + " modules");
                        break;
                    case Kind::Missing:
                        Add(where, "includes " + shown + ", which is nowhere to be found");
                        break;
                }
            }
        }
        // Use is counted by the header's owner: if A links B, B links C and A includes only
        // headers of C, then A's link to B is reported. Names that match no module are left to
        // CheckLinks.
        for (const std::string& l : m.links)
            if (!usedModules.count(l) && t_.Find(l))
                Add(m.dir, m.name + " links " + l + " and includes none of its headers");
        for (const std::string& lib : m.libraries) {
            // A library with no directories in the table has no headers that could be matched, so
            // an unused link to it cannot be told and is passed over.
            auto dirs = t_.libraryDirs.find(lib);
            if (dirs != t_.libraryDirs.end() && !dirs->second.empty() && !usedLibraries.count(lib))
                Add(m.dir, m.name + " links " + lib + " and includes none of its headers");
        }
    }
};

}  // namespace

Report Check(const ModuleTable& table) {
    return Checker(table).Run();
}

// ==================================================================================== describing the table

std::string Describe(const ModuleTable& table) {
    // Nothing is checked here: a module with wrong links is printed like the others, and an empty
    // list leaves its cell blank.
    std::string out =
        "| module | folder | links | may include (its links and what they reach) | libraries |\n";
    out += "|---|---|---|---|---|\n";
    for (const Module& m : table.modules) {
        out += "| " + m.name + " | " + m.dir + "/ | " + Join(m.links, " ") + " | " +
               Join(Reach(table, m), " ") + " | " + Join(m.libraries, " ") + " |\n";
    }
    return out;
}

}  // namespace layering

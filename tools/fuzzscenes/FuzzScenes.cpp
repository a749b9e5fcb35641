// fuzz-scenes: mutates the content's scene and template files for a set time and runs the game on each
// mutant; see CMakeLists.txt. Sections:
//   [mutate]  what is done to a file: changes inside its JSON, then, sometimes, to its bytes
//   [run]     the game's executable in a child process, with a time limit, judged by how it ended
//   [main]    the rounds, the copy of the content, the kept faults and the figures at the end
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ordered = nlohmann::ordered_json;
using Rng = std::mt19937_64;

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void Spill(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

size_t Pick(Rng& rng, size_t n) {
    return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng);
}

// ---------------------------------------------------------------------------------------------- [mutate]

// Every value of the document with the path that leads to it, so one can be picked at random.
void Collect(ordered& node, std::vector<ordered*>& out) {
    out.push_back(&node);
    if (node.is_object() || node.is_array())
        for (auto& child : node) Collect(child, out);
}

// Values that have broken something before: out of range for ints, floats and scales, wrong kinds, references
// to nothing and to the wrong kind of thing.
ordered Strange(Rng& rng, const std::vector<std::string>& ids, const std::vector<std::string>& names) {
    switch (Pick(rng, 16)) {
        case 0:
            return -1;
        case 1:
            return 2147483648LL;
        case 2:
            return -2147483649LL;
        case 3:
            return 1e300;
        case 4:
            return -1e300;
        case 5:
            return 0;
        case 6:
            return "";
        case 7:
            return "#nothing-here";
        case 8:
            return ids.empty() ? ordered("#a") : ordered("#" + ids[Pick(rng, ids.size())]);
        case 9:
            return ids.empty() ? ordered("#a/Rigidbody")
                               : ordered("#" + ids[Pick(rng, ids.size())] + "/Camera");
        case 10:
            return nullptr;
        case 11:
            return ordered::array();
        case 12:
            return ordered::object();
        case 13:
            return true;
        case 14:
            return names.empty() ? ordered("Main Menu") : ordered(names[Pick(rng, names.size())]);
        default:
            return std::string(2000, 'x');
    }
}

void MutateJson(ordered& doc, Rng& rng, const std::vector<std::string>& typeNames,
                const std::vector<std::string>& templateNames) {
    std::vector<std::string> ids;
    if (doc.contains("objects") && doc["objects"].is_array())
        for (auto& o : doc["objects"])
            if (o.is_object() && o.contains("id") && o["id"].is_string()) ids.push_back(o["id"]);
    std::vector<ordered*> nodes;
    Collect(doc, nodes);
    ordered& n = *nodes[Pick(rng, nodes.size())];
    switch (Pick(rng, 10)) {
        case 0:
        case 1:
        case 2:
            n = Strange(rng, ids, typeNames);
            break;
        case 3:  // a key goes, or an unknown one comes
            if (n.is_object() && !n.empty()) {
                auto it = n.begin();
                std::advance(it, static_cast<long>(Pick(rng, n.size())));
                n.erase(it);
            } else if (n.is_object()) {
                n["notAField"] = 1;
            }
            break;
        case 4:  // an element goes, or comes twice (a duplicate id, a second component of a type)
            if (n.is_array() && !n.empty()) {
                const size_t i = Pick(rng, n.size());
                if (Pick(rng, 2))
                    n.erase(i);
                else
                    n.push_back(n[i]);
            }
            break;
        case 5:  // another component type, or one that does not exist
            if (n.is_object() && n.contains("type"))
                n["type"] = Pick(rng, 4) ? typeNames[Pick(rng, typeNames.size())] : std::string("Whel");
            break;
        case 6:  // parent and template cycles
            if (n.is_object() && n.contains("id") && !ids.empty()) {
                if (Pick(rng, 2))
                    n["parent"] = ids[Pick(rng, ids.size())];
                else if (!templateNames.empty())
                    n["template"] = templateNames[Pick(rng, templateNames.size())];
            }
            break;
        case 7:  // a number a little off: negative sizes, zero scales, a fraction where a count goes
            if (n.is_number()) n = n.get<double>() * (Pick(rng, 2) ? -1.0 : 0.5) + (Pick(rng, 2) ? 0.5 : 0.0);
            break;
        case 8:  // a much larger list
            if (n.is_array() && !n.empty() && n.size() < 64) {
                const ordered first = n[0];
                for (int i = 0; i < 500; ++i) n.push_back(first);
            }
            break;
        default:  // a vector of the wrong length
            if (n.is_array() && !n.empty() && n[0].is_number()) n.push_back(1.0);
            break;
    }
}

// Changes to the text itself: the cases a JSON value cannot spell.
void MutateBytes(std::string& text, Rng& rng) {
    if (text.empty()) return;
    switch (Pick(rng, 7)) {
        case 0:  // cut short
            text.resize(Pick(rng, text.size()));
            break;
        case 1: {  // a stray byte, not UTF-8 or a control character
            const char bytes[] = {'\0', '\x01', '\x7f', '\xff', '\xc3', '{', '"', ','};
            text[Pick(rng, text.size())] = bytes[Pick(rng, sizeof bytes)];
            break;
        }
        case 2: {  // a number beyond double range where a number stood
            const size_t at = text.find_first_of("0123456789", Pick(rng, text.size()));
            if (at != std::string::npos) text.insert(at, "1e999");
            break;
        }
        case 3:  // nesting deeper than any scene
            text.insert(Pick(rng, text.size()), std::string(20000, '[') + std::string(20000, ']'));
            break;
        case 4: {  // a range repeated
            const size_t from = Pick(rng, text.size());
            const size_t len = std::min<size_t>(Pick(rng, 400) + 1, text.size() - from);
            text.insert(Pick(rng, text.size()), text.substr(from, len));
            break;
        }
        case 5:  // an unterminated comment
            text.insert(Pick(rng, text.size()), "/* ");
            break;
        default: {  // a range gone
            const size_t from = Pick(rng, text.size());
            text.erase(from, std::min<size_t>(Pick(rng, 200) + 1, text.size() - from));
            break;
        }
    }
}

// ------------------------------------------------------------------------------------------------- [run]

enum class Ending { Clean, Refused, Crashed, Hung };

struct Run {
    Ending ending = Ending::Clean;
    int status = 0;  // the exit status, or the signal
};

// A sanitizer that finds something ends the child with this status (set in its options), so it cannot be
// taken for one of the game's own statuses.
constexpr int kSanitizerStatus = 97;

Run RunGame(const std::vector<std::string>& args, const fs::path& log, double limitSeconds) {
    std::vector<std::string> argv = {HH_GAME_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        FILE* out = std::fopen(log.c_str(), "w");
        if (out) {
            ::dup2(::fileno(out), 1);
            ::dup2(::fileno(out), 2);
        }
        ::unsetenv("DISPLAY");
        const std::string asan = "detect_leaks=0:exitcode=" + std::to_string(kSanitizerStatus);
        const std::string ubsan =
            "halt_on_error=1:print_stacktrace=1:exitcode=" + std::to_string(kSanitizerStatus);
        ::setenv("ASAN_OPTIONS", asan.c_str(), 1);
        ::setenv("UBSAN_OPTIONS", ubsan.c_str(), 1);
        ::execv(raw[0], raw.data());
        ::_exit(127);
    }
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    while (true) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > limitSeconds) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return {Ending::Hung, 0};
        }
        ::usleep(2000);
    }
    if (WIFSIGNALED(status)) return {Ending::Crashed, WTERMSIG(status)};
    const int code = WEXITSTATUS(status);
    if (code == kSanitizerStatus || code == 127 || code > 3) return {Ending::Crashed, code};
    return {code == 0 ? Ending::Clean : Ending::Refused, code};
}

// ------------------------------------------------------------------------------------------------ [main]

struct Options {
    double seconds = 60.0;
    int jobs = 1;  // hunts side by side, each on its own copy of the content with its own seed
    uint64_t seed = 0;
    bool seeded = false;
    int frames = 20;
    fs::path content = fs::path(HH_SOURCE_DIR) / "content";
    fs::path keep;
};

int Usage(const char* why) {
    if (why) std::cerr << "fuzz-scenes: " << why << "\n";
    std::cerr
        << "usage: fuzz-scenes [--seconds S] [--jobs N] [--seed N] [--frames N] [--content DIR] [--keep "
           "DIR]\n";
    return 2;
}

// The name a content file gives itself ("scene" or "template"), read the way the game reads it.
std::string NameOf(const fs::path& file, const char* key) {
    try {
        auto doc = ordered::parse(Slurp(file), nullptr, true, true);
        if (doc.contains(key) && doc[key].is_string()) return doc[key];
    } catch (const std::exception&) {
    }
    return {};
}

struct Tally {
    std::map<std::string, int> endings;  // "check refused", "boot CRASHED", ...
    int rounds = 0;
    int faults = 0;
};

// One hunt for the set time on its own copy of the content in `work`; faults are kept in `keep` under names
// that start with `tag`.
Tally Hunt(const Options& o, uint64_t seed, const fs::path& work, const fs::path& keep,
           const std::string& tag) {
    Rng rng(seed);
    Tally tally;
    fs::remove_all(work);
    fs::create_directories(work);
    const fs::path content = work / "content";
    fs::copy(o.content, content, fs::copy_options::recursive);

    // What there is to mutate, and which scene to boot for a template (the first scene that places it).
    std::vector<fs::path> files;
    std::map<std::string, std::string> sceneOfFile;
    std::vector<std::string> templates;
    for (const auto& e : fs::directory_iterator(content / "templates"))
        if (e.path().extension() == ".json") {
            files.push_back(e.path());
            templates.push_back(NameOf(e.path(), "template"));
        }
    std::vector<std::pair<std::string, std::string>> scenes;  // name, text
    for (const auto& e : fs::directory_iterator(content / "scenes"))
        if (e.path().extension() == ".json") {
            files.push_back(e.path());
            const std::string name = NameOf(e.path(), "scene");
            sceneOfFile[e.path().string()] = name;
            scenes.emplace_back(name, Slurp(e.path()));
        }
    for (size_t t = 0; t < templates.size(); ++t) {
        const std::string placed = "\"template\": \"" + templates[t] + "\"";
        const std::string placedTight = "\"template\":\"" + templates[t] + "\"";
        for (const auto& [name, text] : scenes)
            if (text.find(placed) != std::string::npos || text.find(placedTight) != std::string::npos) {
                sceneOfFile[files[t].string()] = name;  // the templates come first in `files`
                break;
            }
    }
    // Component type names seen in the content, for swapping one for another.
    std::vector<std::string> typeNames;
    for (const auto& [name, text] : scenes)
        for (size_t at = text.find("\"type\": \""); at != std::string::npos;
             at = text.find("\"type\": \"", at + 1)) {
            const size_t from = at + 9, to = text.find('"', from);
            const std::string type = text.substr(from, to - from);
            if (std::find(typeNames.begin(), typeNames.end(), type) == typeNames.end())
                typeNames.push_back(type);
        }

    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    while (elapsed() < o.seconds) {
        ++tally.rounds;
        const fs::path file = files[Pick(rng, files.size())];
        const std::string original = Slurp(file);
        std::string mutant = original;
        try {
            ordered doc = ordered::parse(original, nullptr, true, true);
            const int changes = 1 + static_cast<int>(Pick(rng, 3));
            for (int c = 0; c < changes; ++c) MutateJson(doc, rng, typeNames, templates);
            mutant = doc.dump(1, ' ', false, ordered::error_handler_t::replace);
        } catch (const std::exception&) {
        }
        if (Pick(rng, 3) == 0) MutateBytes(mutant, rng);
        Spill(file, mutant);

        const std::string scene = sceneOfFile.count(file.string()) ? sceneOfFile[file.string()] : "Main Menu";
        const fs::path data = work / "data";
        fs::remove_all(data);
        const fs::path log = work / "run.log";
        struct Step {
            const char* what;
            std::vector<std::string> args;
        };
        const Step steps[] = {
            {"check", {"check-content", "--content", content.string()}},
            {"boot",
             {"--headless", "--content", content.string(), "--data-dir", data.string(), "--scene", scene,
              "--frames", std::to_string(o.frames)}},
        };
        for (const Step& s : steps) {
            const Run r = RunGame(s.args, log, 120.0);
            const char* kind = r.ending == Ending::Clean     ? "clean"
                               : r.ending == Ending::Refused ? "refused"
                               : r.ending == Ending::Crashed ? "CRASHED"
                                                             : "HUNG";
            ++tally.endings[std::string(s.what) + " " + kind];
            if (r.ending == Ending::Crashed || r.ending == Ending::Hung) {
                ++tally.faults;
                const std::string stem = tag + "fault" + std::to_string(tally.faults) + "-" + s.what;
                Spill(keep / (stem + "-" + file.filename().string()), mutant);
                fs::copy_file(log, keep / (stem + ".log"), fs::copy_options::overwrite_existing);
                std::cout << "  " << kind << " (" << r.status << ") on " << s.what << " of "
                          << fs::relative(file, work).string() << "; kept as " << (keep / stem).string()
                          << std::endl;
            }
        }
        Spill(file, original);
    }
    fs::remove_all(work);
    return tally;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--seconds" && (v = next()))
            o.seconds = std::atof(v);
        else if (a == "--jobs" && (v = next()))
            o.jobs = std::atoi(v);
        else if (a == "--seed" && (v = next()))
            o.seed = std::strtoull(v, nullptr, 10), o.seeded = true;
        else if (a == "--frames" && (v = next()))
            o.frames = std::atoi(v);
        else if (a == "--content" && (v = next()))
            o.content = v;
        else if (a == "--keep" && (v = next()))
            o.keep = v;
        else
            return Usage(("unknown or incomplete option " + a).c_str());
    }
    if (!(o.seconds > 0) || o.frames < 1 || o.jobs < 1)
        return Usage("--seconds, --jobs and --frames must be positive");
    if (!o.seeded) o.seed = std::random_device{}();

    const fs::path work = fs::temp_directory_path() / ("fuzz-scenes-" + std::to_string(::getpid()));
    if (o.keep.empty()) o.keep = work.string() + "-faults";
    fs::create_directories(o.keep);
    std::cout << "fuzz-scenes: seed " << o.seed << ", " << o.jobs << " job(s), " << o.seconds << " s, game "
              << HH_GAME_EXE << std::endl;

    // Each job is a child with the seed + its number; it leaves its figures in a file for this process.
    std::vector<pid_t> children;
    for (int j = 0; j < o.jobs; ++j) {
        const pid_t pid = o.jobs == 1 ? 0 : ::fork();
        if (pid != 0) {
            children.push_back(pid);
            continue;
        }
        const std::string tag = o.jobs == 1 ? "" : "job" + std::to_string(j) + "-";
        const Tally t =
            Hunt(o, o.seed + static_cast<uint64_t>(j), work / ("job" + std::to_string(j)), o.keep, tag);
        std::ofstream out(work / ("tally" + std::to_string(j)));
        out << "rounds " << t.rounds << "\nfaults " << t.faults << "\n";
        for (const auto& [what, n] : t.endings) out << what << "=" << n << "\n";
        if (o.jobs == 1) break;
        out.close();
        std::_Exit(0);
    }
    for (pid_t pid : children) ::waitpid(pid, nullptr, 0);

    Tally total;
    for (int j = 0; j < o.jobs; ++j) {
        std::ifstream in(work / ("tally" + std::to_string(j)));
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("rounds ", 0) == 0)
                total.rounds += std::atoi(line.c_str() + 7);
            else if (line.rfind("faults ", 0) == 0)
                total.faults += std::atoi(line.c_str() + 7);
            else if (size_t eq = line.find('='); eq != std::string::npos)
                total.endings[line.substr(0, eq)] += std::atoi(line.c_str() + eq + 1);
        }
    }
    std::cout << "fuzz-scenes: " << total.rounds << " mutants, " << total.faults << " fault(s)" << std::endl;
    for (const auto& [what, n] : total.endings) std::cout << "  " << what << ": " << n << "\n";
    if (total.faults == 0) fs::remove_all(o.keep);
    fs::remove_all(work);
    return total.faults == 0 ? 0 : 1;
}

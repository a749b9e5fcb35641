/*
 * Builds the lists of scene and template names of a content directory and reads its build order,
 * reporting problems as lines and carrying on with what remains. The constructor's order matters:
 * the directory and its label come first because messages use them, then the two folders are
 * indexed, and build.json comes last because its names are checked against the scenes just found.
 * Names are picked out by a SAX reader that stops at the name, so a long file needn't be read
 * whole.
 */
#include "engine/data/ContentIndex.h"

#include <algorithm>
#include <system_error>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "engine/data/JsonFile.h"

namespace hh {

namespace {

// Reads a file only up to its top-level name key ("scene" or "template").
class NameReader : public nlohmann::json_sax<nlohmann::json> {
  public:
    // The key is kept as a pointer, not copied, so its text must outlive the reader.
    explicit NameReader(const char* key) : key_(key) {}

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    // A string at depth 1 after the wanted key is the name. Returning false ends sax_parse early,
    // so its result can't tell success from failure; callers look at found instead.
    bool string(string_t& s) override {
        if (depth_ == 1 && wanted_) {
            name = s;
            found = true;
            return false;  // stop: the rest is read when the file is loaded
        }
        return Value();
    }
    bool binary(binary_t&) override { return Value(); }
    // Value() runs before depth_ grows, so an object standing where the name belongs is still seen
    // at depth 1 and refused. In {"scene": "A"} the opening brace passes at depth 0 and raises it
    // to 1, where the key is then looked for.
    bool start_object(std::size_t) override {
        if (depth_ == 0) topIsObject = true;
        if (!Value()) return false;
        ++depth_;
        return true;
    }
    // A "scene" key inside a nested object is ignored. wanted_ is never reset because the very
    // next value ends the parse, as the name or as a value of the wrong type.
    bool key(string_t& k) override {
        if (depth_ == 1 && k == key_) wanted_ = true;
        return true;
    }
    bool end_object() override {
        --depth_;
        return true;
    }
    bool start_array(std::size_t) override {
        if (!Value()) return false;
        ++depth_;
        return true;
    }
    bool end_array() override {
        --depth_;
        return true;
    }
    // Only kept here, not reported: the error may come merely from the text being cut off at its
    // head, and then the whole file is tried.
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& e) override {
        errorByte = position;
        error = e.what();
        return false;
    }

    std::string name;
    bool found = false;
    bool notAString = false;
    bool topIsObject = false;
    std::size_t errorByte = 0;
    std::string error;

  private:
    // Any value other than a string where the name belongs.
    bool Value() {
        if (depth_ == 1 && wanted_) {
            notAString = true;
            return false;
        }
        return true;
    }

    const char* key_;
    int depth_ = 0;
    bool wanted_ = false;
};

}  // namespace

ContentIndex::ContentIndex(const std::filesystem::path& contentDir, const LineReporter& report)
    : dir_(contentDir.lexically_normal()) {
    // A relative "content/" and an absolute ".../content" both show as "content/...".
    std::filesystem::path p = dir_;
    // A trailing slash leaves the last part empty, so "content/" steps back to "content" before
    // the label is taken.
    if (p.filename().empty()) p = p.parent_path();
    label_ = p.filename().string();
    // A path such as "." has no folder name to show, so its own text serves as the label.
    if (label_.empty() || label_ == ".") label_ = p.string();
    IndexFolder("scenes", "scene", scenes_, report);
    IndexFolder("templates", "template", templates_, report);
    ReadBuildOrder(report);
}

std::string ContentIndex::Display(const std::filesystem::path& path) const {
    std::filesystem::path rel = path.lexically_relative(dir_);
    // A path outside the directory, or one with no relative form (an absolute path against a
    // relative directory), is shown in full.
    if (rel.empty() || rel.begin()->string() == "..") return path.string();
    return (std::filesystem::path(label_) / rel).generic_string();
}

void ContentIndex::IndexFolder(const char* folder, const char* nameKey, std::vector<Entry>& into,
                               const LineReporter& report) {
    std::filesystem::path dir = dir_ / folder;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        // Templates are optional; a content directory without scenes is not a content directory.
        if (std::string_view(folder) == "scenes") report(Display(dir) + ": no such folder");
        return;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    // Directory iteration has no fixed order; sorting makes the index, and which of two files
    // keeps a shared name, the same on every run.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        Entry entry{"", file, Display(file)};
        // The name comes first in every file the game writes: the head of the file is enough. When the
        // name is not in it, the whole file is read and parsed again, so a problem is told as before.
        constexpr size_t kHead = 4096;
        std::string text;
        if (!ReadTextPrefix(file, entry.display, kHead, text, report)) continue;
        NameReader reader(nameKey);
        // The last two arguments ask for nothing but whitespace after the top-level value and for
        // comments in the file to be skipped.
        nlohmann::json::sax_parse(text, &reader, nlohmann::json::input_format_t::json, true, true);
        // A text of exactly kHead bytes may have been cut, so failing to find the name in it
        // proves nothing. A shorter one is taken as the whole file and its error stands.
        if (!reader.found && text.size() == kHead) {
            if (!ReadTextFile(file, entry.display, text, report)) continue;
            // A fresh reader, since the depth and error left by the first try would otherwise
            // carry over.
            reader = NameReader(nameKey);
            nlohmann::json::sax_parse(text, &reader, nlohmann::json::input_format_t::json, true, true);
        }
        // Three ways to end without a name: broken JSON, a name that isn't a string, or
        // well-formed JSON without the key at its top level.
        if (!reader.found) {
            if (!reader.error.empty() && !reader.notAString)
                report(ParseErrorLine(entry.display, text, reader.errorByte, reader.error));
            else if (reader.notAString)
                report(entry.display + ": \"" + nameKey + "\" must be a string");
            else
                report(entry.display + ": has no \"" + nameKey + "\" name");
            continue;
        }
        if (reader.name.empty()) {
            report(entry.display + ": \"" + nameKey + "\" must not be empty");
            continue;
        }
        // The first file in path order keeps the name: if a.json and b.json both say "Dock",
        // b.json is reported and left out.
        auto same =
            std::find_if(into.begin(), into.end(), [&](const Entry& e) { return e.name == reader.name; });
        if (same != into.end()) {
            report(entry.display + ": the " + nameKey + " name \"" + reader.name + "\" is already used by " +
                   same->display);
            continue;
        }
        entry.name = reader.name;
        into.push_back(std::move(entry));
    }
}

void ContentIndex::ReadBuildOrder(const LineReporter& report) {
    std::filesystem::path file = dir_ / "build.json";
    const std::string display = Display(file);
    auto doc = ReadJsonFile(file, display, report);
    if (!doc) return;
    // The order of the tests matters: contains comes before the indexing, which would add a
    // missing key to the document.
    if (!doc->is_object() || !doc->contains("scenes") || !(*doc)["scenes"].is_array()) {
        report(display + ": expected {\"scenes\": [\"Boot scene\", \"Splash scene\", ...]}");
        return;
    }
    // Unknown keys are reported, but the scene list is still read.
    for (auto it = doc->begin(); it != doc->end(); ++it)
        if (it.key() != "scenes") report(display + ": unknown key \"" + it.key() + "\"");
    std::unordered_set<std::string> seen;
    const auto& list = (*doc)["scenes"];
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i].is_string()) {
            report(display + ": scenes[" + std::to_string(i) + "]: expected a scene name");
            continue;
        }
        std::string name = list[i].get<std::string>();
        if (!seen.insert(name).second)
            report(display + ": scene \"" + name + "\" is listed twice");
        else if (!FindScene(name))
            report(display + ": scene \"" + name + "\" is listed but no scene file has that name");
        // Repeated and unknown names are added too, after their report, so they don't shift the
        // scenes behind them; only entries that aren't strings are left out.
        buildOrder_.push_back(std::move(name));
    }
    if (list.empty()) report(display + ": the build lists no scenes (the boot scene comes first)");
}

// The result points into scenes_, which is filled only during construction, so it stays good as
// long as this index does.
const ContentIndex::Entry* ContentIndex::FindScene(std::string_view name) const {
    for (const Entry& e : scenes_)
        if (e.name == name) return &e;
    return nullptr;
}

const ContentIndex::Entry* ContentIndex::FindTemplate(std::string_view name) const {
    for (const Entry& e : templates_)
        if (e.name == name) return &e;
    return nullptr;
}

}  // namespace hh

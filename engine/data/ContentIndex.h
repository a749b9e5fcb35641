#pragma once
// The files of a content directory: scenes/*.json by the scene name inside each file, templates/*.json by
// their template name, and the build order from build.json. Only the names are read here (each file is
// read up to its name); the files themselves are read when a scene is loaded or checked.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/ProblemLog.h"

namespace hh {

class ContentIndex {
  public:
    struct Entry {
        std::string name;
        std::filesystem::path path;
        std::string display;  // "content/scenes/Level3.json", for messages
    };

    // Problems (unreadable files, missing or repeated names, a bad build order) go to `report`.
    ContentIndex(const std::filesystem::path& contentDir, const LineReporter& report);

    const Entry* FindScene(std::string_view name) const;
    const Entry* FindTemplate(std::string_view name) const;
    const std::vector<Entry>& scenes() const { return scenes_; }
    const std::vector<Entry>& templates() const { return templates_; }
    // As written in build.json: the boot scene first, the splash scene second.
    const std::vector<std::string>& buildOrder() const { return buildOrder_; }
    const std::filesystem::path& dir() const { return dir_; }
    // A path inside the content directory as messages show it: "content/scenes/Level3.json".
    std::string Display(const std::filesystem::path& path) const;

  private:
    void IndexFolder(const char* folder, const char* nameKey, std::vector<Entry>& into,
                     const LineReporter& report);
    void ReadBuildOrder(const LineReporter& report);

    std::filesystem::path dir_;
    std::string label_;
    std::vector<Entry> scenes_;
    std::vector<Entry> templates_;
    std::vector<std::string> buildOrder_;
};

}  // namespace hh

// harborhaul: plays the game, runs scenarios, prints the stored preferences, checks the content.
#include <iostream>
#include <string>
#include <vector>

#include "app/GameHost.h"
#include "app/Options.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/ContentChecker.h"
#include "engine/prefs/DataDirectory.h"
#include "engine/prefs/PrefsDump.h"
#include "engine/prefs/PrefsStore.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    hh::ParseResult parsed = hh::ParseOptions(args);
    if (!parsed.options) {
        std::cerr << "harborhaul: " << parsed.error << "\n" << hh::Usage();
        return 2;
    }
    hh::Options options = *parsed.options;
    switch (options.command) {
        case hh::Options::Command::Help:
            std::cout << hh::Usage();
            return 0;
        case hh::Options::Command::Prefs: {
            hh::Log::SetEcho(true);
            auto dir = hh::DataDirectory::Resolve(options.dataDir);
            if (!dir.ok()) return 2;
            auto store = hh::PrefsStore::OpenIn(dir.path);
            hh::DumpPrefs(*store, std::cout);
            return 0;
        }
        case hh::Options::Command::CheckContent: {
            hh::RegisterAllComponents();
            std::string dir = hh::ContentDirectory(options.contentDir);
            int problems = hh::CheckContent(dir, hh::ComponentRegistry::Global());
            if (problems == 0) {
                std::cout << "check-content: " << dir << ": no problems\n";
                return 0;
            }
            std::cerr << "check-content: " << problems << " problem(s) in " << dir << "\n";
            return 1;
        }
        case hh::Options::Command::Play:
            break;
    }
    hh::GameHost host(options);
    return host.Run();
}

// harborhaul: plays the game, runs scenarios, shows and sets the stored preferences, checks the content.
#include <iostream>
#include <string>
#include <vector>

#include "app/Commands.h"
#include "app/GameHost.h"
#include "app/Options.h"

// Only Play gets past the switch and builds a GameHost; the other commands return from inside it.
// The exit code is the command's or the host's own result, 0 for help and 2 for a bad command
// line.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    hh::ParseResult parsed = hh::ParseOptions(args);
    if (!parsed.options) {
        std::cerr << "harborhaul: " << parsed.error << "\n" << hh::Usage();
        return 2;
    }
    // Refers into parsed, which lives until main returns, and may be dereferenced only after the
    // check above.
    const hh::Options& options = *parsed.options;
    switch (options.command) {
        case hh::Options::Command::Help:
            std::cout << hh::Usage();
            return 0;
        case hh::Options::Command::Prefs:
            return hh::RunPrefsCommand(options, std::cout);
        case hh::Options::Command::PrefsSet:
            return hh::RunPrefsSetCommand(options, std::cout);
        case hh::Options::Command::CheckContent:
            return hh::RunCheckContentCommand(options, std::cout);
        case hh::Options::Command::Play:
            break;
    }
    hh::GameHost host(options);
    return host.Run();
}

#pragma once
// How this run was started, set by the executable before the first scene loads and read by the components
// that must behave differently when a tool or a test jumps straight into a scene:
//
//   LaunchOptions::startScene = "Level3";   // --scene: the ads manager initialises the ads at once, shows no
//                                           // terms dialog and does not load the splash
//   LaunchOptions::adsMode = "nofill";      // --ads, for whoever wants to know what the network will do
//   LaunchOptions::autopilot = true;        // --autopilot
//   LaunchOptions::contentDir = ".../content";  // where the build's settings files are (settings/ads.json)
//
// Plain statics, main thread only. Reset() puts them back to a normal start (tests call it).
#include <string>

namespace hh {

class LaunchOptions {
  public:
    // The scene named on the command line; empty for a normal start through the boot scene.
    static std::string startScene;
    static std::string adsMode;
    static bool autopilot;
    // The content directory of the build; empty: the settings are looked for beside the scenes the runtime
    // loads (its content scene source), if it has one.
    static std::string contentDir;

    // A start scene other than the boot scene itself was asked for: the start-up flow is skipped.
    static bool SkipsStartUpFlow(const std::string& bootSceneName);
    static void Reset();
};

}  // namespace hh

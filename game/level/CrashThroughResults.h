#pragma once
// Ends a level as a crash through the "Game Over" scene, as the crash zones and a truck arriving at the bay
// short of points do: log the given line, store "Earning" 0, "Time" 0 and "GameOver" "Crash" (before the load
// starts), then load "Game Over" at once or in the background.
//
// Once per scene: the truck's colliders report one zone several times, and the vehicle's scoring and its
// end-point check both watch the zones; the first report ends the level, the later ones change nothing. In a
// level scene the run's outcome is claimed on its manager first, so a level that already ended another way
// (completed, timed out) is left as it is.
#include <string_view>

namespace hh {

class Component;

namespace CrashThroughResults {

enum class Load { AtOnce, InBackground };

// False (and nothing done) when this scene already ended as a crash or its level ended another way.
// `caller` is the component that met the zone (or the bay): the scene counts as ended while its object lives.
bool End(const Component& caller, std::string_view logLine, Load load);

// Whether this scene has already been ended by End.
bool Ended();

}  // namespace CrashThroughResults

}  // namespace hh

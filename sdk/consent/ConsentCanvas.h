#pragma once
// The surviving root "ConsentCanvas" the consent package's dialogs are built under, and the parts they share:
// a dimmed backdrop that keeps clicks from the game behind it, with a centred panel.
#include <string>

#include "engine/math/Vec3.h"

namespace hh {
class GameObject;
class Runtime;
}  // namespace hh

namespace hh::consent {

class ConsentCanvas {
  public:
    static constexpr const char* kName = "ConsentCanvas";

    // ConsentCanvas/<name>: the backdrop filling the screen, with a panel of `panelSize` at its centre. The
    // dialog's widgets go straight under the returned object, placed from its centre.
    static GameObject* OpenDialog(Runtime& runtime, const std::string& name, Vec2 panelSize);
    // Takes a dialog off the screen at once (its objects go at the end of the frame).
    static void Close(GameObject* dialog);
    // ConsentCanvas/<name> is up in the current runtime.
    static bool Showing(const std::string& name);
};

}  // namespace hh::consent

// The scene objects a level manager switches on and off (dialogs, panels, buttons). A scene may leave one
// unset: switching it is then skipped, with one warning per field for the manager's life, not one a frame.
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace hh {

class OptionalObjects {
  public:
    // Switches `object` on or off; `owner` and `field` name what is missing when it is unset.
    void Show(const Ref<GameObject>& object, bool on, const std::string& owner, const char* field);

  private:
    std::vector<std::string> reported_;
};

}  // namespace hh

#pragma once
// What the back key (Escape, the gamepad's Back) does while this object is up: a dialog closes, a screen goes
// back, a level pauses. While the component is enabled on an active object it is a key layer of the input
// service (see KeyLayer): the top layer gets the press and the game under it never sees it. A modal handler
// (a dialog, a pause menu, the loading panel) also takes every other key while it is up.
//
// On the press: the bound operations run, then the listeners added from code, then (hideOnBack) the object
// hides itself. A handler without operations that does not hide only takes the press: the loading panel
// uses that so a pretend loading cannot be interrupted.
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/OperationBinding.h"
#include "engine/ui/UiEvent.h"

namespace hh {

template <class T>
class Describer;

class BackKeyHandler : public Component {
    HH_COMPONENT(BackKeyHandler)
  public:
    // Over the game's own layers: the ads' full-screen overlays and the consent dialogs.
    static constexpr int kConsentPriority = 50;
    static constexpr int kAdPriority = 100;

    std::vector<OperationBinding> onBack;
    bool modal = false;
    bool hideOnBack = false;
    int priority = 0;
    UiEvent<> backPressed;  // listeners from code

    static void describe(Describer<BackKeyHandler>& d);

    void OnEnable() override;
    void OnDisable() override;
    // What a press of the back key does; also bindable (a BACK button may share it).
    void Back();
    // For handlers made in code (a component added to an active object is enabled at once): sets the layer's
    // place and kind and takes it up again with them.
    void Configure(int newPriority, bool isModal, bool hides = false);

  private:
    uint32_t layer_ = 0;
};

}  // namespace hh

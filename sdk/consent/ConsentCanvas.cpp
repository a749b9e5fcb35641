#include "sdk/consent/ConsentCanvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/BackKeyHandler.h"
#include "sdk/common/SdkUi.h"

namespace hh::consent {

GameObject* ConsentCanvas::OpenDialog(Runtime& runtime, const std::string& name, Vec2 panelSize) {
    using namespace sdkui;
    GameObject* canvas = RootCanvas(runtime, kName, kConsentCanvasOrder);
    GameObject* dialog = Fill(*canvas, name);
    Paint(*dialog, kBackdrop);  // catches the pointer: the game behind waits for the dialog
    // ... and takes the keys: the dialog is answered with its buttons, and no back key reaches the game.
    dialog->AddComponent<BackKeyHandler>()->Configure(BackKeyHandler::kConsentPriority, /*isModal=*/true);
    Paint(*Node(*dialog, "Panel", {0.5f, 0.5f}, {0.0f, 0.0f}, panelSize), kPanel, UiSprite::RoundedRect,
          24.0f)
        ->shadow = true;
    return dialog;
}

void ConsentCanvas::Close(GameObject* dialog) {
    if (!dialog) return;
    dialog->SetActive(false);  // gone from this frame on; removal takes effect at the end of it
    if (Runtime* runtime = dialog->runtime()) runtime->Destroy(dialog);
}

bool ConsentCanvas::Showing(const std::string& name) {
    Runtime* runtime = Runtime::Current();
    if (!runtime) return false;
    GameObject* dialog = runtime->FindPath(std::string(kName) + "/" + name);
    return dialog && !dialog->IsRemoved() && dialog->activeInHierarchy();
}

}  // namespace hh::consent

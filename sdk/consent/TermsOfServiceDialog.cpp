/*
 * Shows the terms dialog and reports its acceptance once. Show builds the widgets and hands a
 * shared TermsState to the Accept button, whose click closes the dialog and then runs the caller's
 * callback. Nothing here records that the terms were accepted; that is left to the callback.
 */
#include "sdk/consent/TermsOfServiceDialog.h"

#include <exception>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/device/Application.h"
#include "sdk/common/SdkUi.h"
#include "sdk/consent/ConsentCanvas.h"

namespace hh::consent {

namespace {

constexpr const char* kBody =
    "Before you start, please read our Terms of Service and Privacy Policy. By tapping Accept you agree to "
    "them.";

// Kept alive by the Accept button's handler, so it does not depend on the TermsOfServiceDialog
// object, which may be a temporary.
struct TermsState {
    bool closed = false;
    std::function<void()> onClosed;
    Ref<GameObject> object;
};

void Accept(const std::shared_ptr<TermsState>& state) {
    if (state->closed) return;  // a second click queued in the same frame
    state->closed = true;
    // Closed before the callback runs, so IsShowing is already false there and the callback can
    // open another dialog.
    ConsentCanvas::Close(state->object.get());
    // Moved into a local, so whatever the callback captured is freed when this function returns,
    // not when the button is destroyed.
    auto onClosed = std::move(state->onClosed);
    if (!onClosed) return;
    try {
        onClosed();
    } catch (const std::exception& e) {
        Log::Error(std::string("consent: the terms dialog's closed callback threw: ") + e.what());
    }
}

}  // namespace

TermsOfServiceDialog::TermsOfServiceDialog(std::string termsLink, std::string privacyLink)
    : termsLink_(std::move(termsLink)), privacyLink_(std::move(privacyLink)) {}

bool TermsOfServiceDialog::IsShowing() {
    return ConsentCanvas::Showing(kObjectName);
}

// When this returns false, onClosed is dropped without being called, so the caller must not wait
// for it.
bool TermsOfServiceDialog::Show(std::function<void()> onClosed) {
    Runtime* runtime = Runtime::Current();
    if (!runtime) {
        Log::Error("consent: the terms dialog cannot be shown without a runtime");
        return false;
    }
    if (IsShowing()) {
        Log::Warning("consent: a terms dialog is already on screen; the second one is not shown");
        return false;
    }
    using namespace sdkui;
    auto state = std::make_shared<TermsState>();
    state->onClosed = std::move(onClosed);

    GameObject* dialog = ConsentCanvas::OpenDialog(*runtime, kObjectName, {880.0f, 540.0f});
    state->object = dialog;
    Label(*Node(*dialog, "Title", {0.5f, 0.5f}, {0.0f, 200.0f}, {800.0f, 60.0f}), kTitle, 40.0f, kInk,
          TextAnchor::MiddleCenter, true);
    Label(*Node(*dialog, "Body", {0.5f, 0.5f}, {0.0f, 80.0f}, {780.0f, 150.0f}), kBody, 28.0f, kMutedInk);
    // Copies for the click handlers, which can run after this object is gone. Opening a link
    // leaves the dialog up.
    const std::string terms = termsLink_, privacy = privacyLink_;
    // The two links mirror each other: centred at -190 and 190 and 340 wide, they leave a gap of
    // 40.
    MakeButton(*dialog, "TermsLink", "Terms of Service", {0.5f, 0.5f}, {-190.0f, -50.0f}, {340.0f, 70.0f},
               Color::White(), kLink, [terms] { Application::OpenURL(terms); });
    MakeButton(*dialog, "PrivacyLink", "Privacy Policy", {0.5f, 0.5f}, {190.0f, -50.0f}, {340.0f, 70.0f},
               Color::White(), kLink, [privacy] { Application::OpenURL(privacy); });
    MakeButton(*dialog, "AcceptButton", "Accept", {0.5f, 0.5f}, {0.0f, -185.0f}, {400.0f, 90.0f}, kAccent,
               Color::White(), [state] { Accept(state); });
    return true;
}

}  // namespace hh::consent

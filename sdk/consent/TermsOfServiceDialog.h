#pragma once
// The terms-of-service dialog shown before the game starts for the first time: a short text, a link to the
// terms, a link to the privacy policy and an "Accept" button. Links open in the browser through
// Application::OpenURL (http, https and market addresses only).
//
//   TermsOfServiceDialog(termsLink, privacyLink).Show([this] { TermsAccepted(); });
//
// The dialog is made of engine widgets under the surviving root "ConsentCanvas", so it stays through scene
// loads and the scenario runner can press its buttons:
//   ConsentCanvas/TermsDialog/TermsLink, ConsentCanvas/TermsDialog/PrivacyLink,
//   ConsentCanvas/TermsDialog/AcceptButton
// Main thread only.
#include <functional>
#include <string>

namespace hh::consent {

class TermsOfServiceDialog {
  public:
    static constexpr const char* kObjectName = "TermsDialog";
    static constexpr const char* kTitle = "Terms of Service";

    TermsOfServiceDialog(std::string termsLink, std::string privacyLink);

    // Puts the dialog up. `onClosed` runs once, on the main thread at the update step after the Accept click,
    // once the dialog is gone. False (one line logged, nothing shown) when a terms dialog is already up or
    // there is no runtime.
    bool Show(std::function<void()> onClosed);

    // A terms dialog is on screen.
    static bool IsShowing();

  private:
    std::string termsLink_;
    std::string privacyLink_;
};

}  // namespace hh::consent

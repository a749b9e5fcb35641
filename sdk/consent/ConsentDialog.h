#pragma once
// The consent dialog: toggle sections (id, title, description, initial value) and a list of privacy-policy
// links. Closing it with its "Done" button stores every section's toggle in the consent table (ConsentStore);
// the handle Show returns lets a routine wait for that.
//
//   ConsentDialog dialog;
//   dialog.AddSection({"Ads", "Ads Personalization", "When enabled, ...", true})
//         .AddPrivacyPolicyLink("https://example.com/privacy");
//   co_await dialog.Show().WaitUntilClosed();
//
// Made of engine widgets under the surviving root "ConsentCanvas":
//   ConsentCanvas/ConsentDialog/Sections/<id>/Toggle   one per section, flipped by a click
//   ConsentCanvas/ConsentDialog/Links/Link1 .. LinkN   open the policies in the browser
//   (Application::OpenURL) ConsentCanvas/ConsentDialog/CloseButton            stores the answers and closes
// Main thread only.
#include <string>
#include <vector>

#include "sdk/consent/ConsentDialogHandle.h"

namespace hh::consent {

struct ConsentSection {
    std::string id;
    std::string title;
    std::string description;
    bool initialValue = true;
};

class ConsentDialog {
  public:
    static constexpr const char* kObjectName = "ConsentDialog";
    static constexpr const char* kTitle = "Privacy Settings";

    // A section whose id is empty or already used is logged and left out.
    ConsentDialog& AddSection(ConsentSection section);
    // `label` defaults to the address's host.
    ConsentDialog& AddPrivacyPolicyLink(std::string address, std::string label = "");

    // Puts the dialog up. With a consent dialog already up, or no runtime, one line is logged, nothing is
    // shown and the handle reads closed at once.
    ConsentDialogHandle Show() const;

    static bool IsShowing();

    const std::vector<ConsentSection>& sections() const { return sections_; }

  private:
    struct Link {
        std::string address;
        std::string label;
    };
    std::vector<ConsentSection> sections_;
    std::vector<Link> links_;
};

}  // namespace hh::consent

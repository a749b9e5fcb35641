/*
 * Lays out the consent dialog and stores its answers. AddSection and AddPrivacyPolicyLink collect
 * the content, and Show sizes a panel for it and builds the widgets from the top down. The Done
 * button and the returned handle share one state object, through which a waiting routine learns
 * that the dialog has closed.
 */
#include "sdk/consent/ConsentDialog.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/device/Application.h"
#include "engine/ui/Toggle.h"
#include "sdk/common/SdkUi.h"
#include "sdk/consent/ConsentCanvas.h"
#include "sdk/consent/ConsentStore.h"

namespace hh::consent {

namespace {

constexpr float kPanelWidth = 1000.0f;
constexpr float kTitleBlock = 110.0f;
constexpr float kSectionHeight = 170.0f;
constexpr float kLinksHeader = 50.0f;
constexpr float kLinkRow = 64.0f;
constexpr float kButtonBlock = 130.0f;

std::string HostOf(const std::string& address) {
    size_t start = address.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    const size_t end = address.find_first_of("/?#", start);
    std::string host = address.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return host.empty() ? address : host;
}

// What the Done click needs for one section. The Ref can turn empty if the widget goes away, and
// initialValue then stands in for it.
struct SectionToggle {
    std::string id;
    Ref<Toggle> toggle;
    bool initialValue;
};

void CloseAndStore(const std::shared_ptr<ConsentDialogHandle::State>& state,
                   const std::vector<SectionToggle>& toggles) {
    if (state->closed) return;  // a second click queued in the same frame
    for (const auto& s : toggles) ConsentStore::Store(s.id, s.toggle ? s.toggle->isOn() : s.initialValue);
    // Set only after the loop has stored every answer, because a routine waiting on the handle
    // reads ConsentStore as soon as this is true.
    state->closed = true;
    ConsentCanvas::Close(state->object.get());
}

}  // namespace

ConsentDialog& ConsentDialog::AddSection(ConsentSection section) {
    // The id names both the row object and the stored answer, so two sections sharing one would
    // overwrite each other's answer.
    const bool taken = std::any_of(sections_.begin(), sections_.end(),
                                   [&](const ConsentSection& s) { return s.id == section.id; });
    if (section.id.empty() || taken) {
        Log::Warning("consent: section '" + section.id + "' " +
                     (taken ? "is already in the dialog" : "has no id") + "; left out");
        return *this;
    }
    sections_.push_back(std::move(section));
    return *this;
}

ConsentDialog& ConsentDialog::AddPrivacyPolicyLink(std::string address, std::string label) {
    // Has to come before the next line, which moves address away.
    if (label.empty()) label = HostOf(address);
    links_.push_back({std::move(address), std::move(label)});
    return *this;
}

bool ConsentDialog::IsShowing() {
    return ConsentCanvas::Showing(kObjectName);
}

// Every early exit returns an empty handle, which reads as closed, so a routine waiting on it
// carries on instead of hanging.
ConsentDialogHandle ConsentDialog::Show() const {
    Runtime* runtime = Runtime::Current();
    if (!runtime) {
        Log::Error("consent: the consent dialog cannot be shown without a runtime");
        return {};
    }
    if (IsShowing()) {
        Log::Warning("consent: a consent dialog is already on screen; the second one is not shown");
        return {};
    }
    using namespace sdkui;
    // Two links share a row, rounded up: 3 links take 2 rows.
    const int linkRows = static_cast<int>((links_.size() + 1) / 2);
    // With 2 sections and 3 links this is 110 + 340 + (50 + 128) + 130 = 758. The blocks
    // subtracted from y below must add up to the same sum, or the content drifts off the panel.
    const float height = kTitleBlock + kSectionHeight * static_cast<float>(sections_.size()) +
                         (links_.empty() ? 0.0f : kLinksHeader + kLinkRow * static_cast<float>(linkRows)) +
                         kButtonBlock;
    GameObject* dialog = ConsentCanvas::OpenDialog(*runtime, kObjectName, {kPanelWidth, height});
    auto state = std::make_shared<ConsentDialogHandle::State>();
    state->object = dialog;

    // For a height of 758, y starts at 379, is 269 after the title, -71 after two sections and
    // -249 after the links. The button block then ends at -379, the panel's bottom edge.
    float y = height * 0.5f;  // the top edge of what comes next, from the panel's centre
    Label(*Node(*dialog, "Title", {0.5f, 0.5f}, {0.0f, y - 60.0f}, {kPanelWidth - 80.0f, 60.0f}), kTitle,
          40.0f, kInk, TextAnchor::MiddleCenter, true);
    y -= kTitleBlock;

    std::vector<SectionToggle> toggles;
    // Centred and as large as the panel, so its rows can use the same y as children of the dialog
    // itself.
    GameObject* sectionsRoot = Node(*dialog, "Sections", {0.5f, 0.5f}, {0.0f, 0.0f}, {kPanelWidth, height});
    for (const ConsentSection& s : sections_) {
        GameObject* row = Node(*sectionsRoot, s.id, {0.5f, 0.5f}, {0.0f, y - kSectionHeight * 0.5f},
                               {kPanelWidth - 80.0f, kSectionHeight - 10.0f});
        Label(*Node(*row, "Title", {0.0f, 1.0f}, {0.0f, 0.0f}, {740.0f, 44.0f}), s.title, 30.0f, kInk,
              TextAnchor::MiddleLeft, true);
        Label(*Node(*row, "Description", {0.0f, 1.0f}, {0.0f, -48.0f}, {740.0f, 110.0f}), s.description,
              21.0f, kMutedInk, TextAnchor::UpperLeft);

        // The box is grey; the blue check shows while the toggle is on.
        GameObject* box = Node(*row, "Toggle", {1.0f, 0.5f}, {0.0f, 0.0f}, {80.0f, 80.0f});
        Paint(*box, Color::Bytes(206, 212, 218), UiSprite::RoundedRect, 16.0f);
        auto* toggle = box->AddComponent<Toggle>();
        GameObject* check = Fill(*box, "Check");
        UiImage* checkFill = Paint(*check, kAccent, UiSprite::RoundedRect, 16.0f);
        // The check covers the whole box, so it and its mark ignore the pointer and the click
        // reaches the box, which carries the Toggle.
        checkFill->raycastTarget = false;
        Paint(*Fill(*check, "Mark"), Color::White(), UiSprite::Check)->raycastTarget = false;
        toggle->graphic = checkFill;
        // Show does not read ConsentStore. To present an earlier answer, the caller passes it as
        // the section's initialValue.
        toggle->SetIsOnWithoutNotify(s.initialValue);
        toggles.push_back({s.id, toggle, s.initialValue});
        y -= kSectionHeight;
    }

    if (!links_.empty()) {
        GameObject* links = Node(*dialog, "Links", {0.5f, 0.5f}, {0.0f, 0.0f}, {kPanelWidth, height});
        Label(*Node(*links, "Header", {0.5f, 0.5f}, {0.0f, y - kLinksHeader * 0.5f},
                    {kPanelWidth - 80.0f, 40.0f}),
              "Privacy policies", 24.0f, kMutedInk, TextAnchor::MiddleLeft, true);
        y -= kLinksHeader;
        for (size_t i = 0; i < links_.size(); ++i) {
            // Even indexes go left and odd ones right, at x = -230 and 230. Each button is 440
            // wide, which leaves a gap of 20 in the middle.
            const float x = (i % 2 == 0 ? -1.0f : 1.0f) * (kPanelWidth - 80.0f) * 0.25f;
            const float rowY = y - kLinkRow * static_cast<float>(i / 2) - kLinkRow * 0.5f;
            // Copied into the click handler because the widgets can outlive this ConsentDialog
            // object.
            const std::string address = links_[i].address;
            MakeButton(*links, "Link" + std::to_string(i + 1), links_[i].label, {0.5f, 0.5f}, {x, rowY},
                       {(kPanelWidth - 120.0f) * 0.5f, kLinkRow - 12.0f}, Color::White(), kLink,
                       [address] { Application::OpenURL(address); });
        }
        y -= kLinkRow * static_cast<float>(linkRows);
    }

    // Created after the loops because the handler copies toggles, which must already hold every
    // section.
    MakeButton(*dialog, "CloseButton", "Done", {0.5f, 0.5f}, {0.0f, y - kButtonBlock * 0.5f}, {400.0f, 90.0f},
               kAccent, Color::White(), [state, toggles] { CloseAndStore(state, toggles); });
    return ConsentDialogHandle(state);
}

}  // namespace hh::consent

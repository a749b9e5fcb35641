#pragma once
// Plugs the preferences store into the frame: owns the store, installs it for PlayerPrefs, and commits the
// frame's changes in one transaction at the end of every frame, so a frame's writes are on disk once
// Runtime::Frame returns.
#include <memory>

#include "engine/core/Service.h"
#include "engine/prefs/PrefsStore.h"

namespace hh {

class PrefsService : public Service {
  public:
    explicit PrefsService(std::unique_ptr<PrefsStore> store);
    // A store that outlives the service (the executable keeps it for its last flush, after the scenes).
    explicit PrefsService(PrefsStore& store);
    // Writes what is pending and uninstalls the store if it is still the current one.
    ~PrefsService() override;

    void EndFrame(Runtime&) override;

    PrefsStore& store() { return *store_; }

  private:
    std::unique_ptr<PrefsStore> owned_;
    PrefsStore* store_ = nullptr;
};

}  // namespace hh

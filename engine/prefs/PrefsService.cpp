#include "engine/prefs/PrefsService.h"

#include <cassert>

#include "engine/prefs/PlayerPrefs.h"

namespace hh {

PrefsService::PrefsService(std::unique_ptr<PrefsStore> store) : store_(std::move(store)) {
    assert(store_ && "PrefsService needs a store");
    PlayerPrefs::Use(store_.get());
}

PrefsService::~PrefsService() {
    store_->Flush();
    if (PlayerPrefs::Current() == store_.get()) PlayerPrefs::Use(nullptr);
}

void PrefsService::EndFrame(Runtime&) {
    store_->Flush();
}

}  // namespace hh

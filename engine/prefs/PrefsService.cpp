/*
 * Installs a store for the static preference calls and flushes it at each frame's end and on
 * destruction.
 */
#include "engine/prefs/PrefsService.h"

#include <cassert>

#include "engine/prefs/PlayerPrefs.h"

namespace hh {

// owned_ is declared before store_, so it already holds the store when store_ reads it.
PrefsService::PrefsService(std::unique_ptr<PrefsStore> store)
    : owned_(std::move(store)), store_(owned_.get()) {
    assert(store_ && "PrefsService needs a store");
    PlayerPrefs::Use(store_);
}

PrefsService::PrefsService(PrefsStore& store) : store_(&store) {
    PlayerPrefs::Use(store_);
}

PrefsService::~PrefsService() {
    store_->Flush();
    if (PlayerPrefs::Current() == store_) PlayerPrefs::Use(nullptr);
}

void PrefsService::EndFrame(Runtime&) {
    store_->Flush();
}

}  // namespace hh

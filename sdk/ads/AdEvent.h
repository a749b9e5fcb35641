#pragma once
// An ad object's event: a list of handlers the network calls on its own thread.
//
//   interstitial->onAdClosed += [] { MainThreadDispatcher::Enqueue([] { ResumeGame(); }); };
//
// Handlers may be added from any thread, also while the event is being raised. The network raises an event
// only while its ad object is alive, and stops between two handlers once one of them released the object; a
// handler that throws is logged and the others still run.
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace hh::ads {

template <class... Args>
class AdEvent {
  public:
    using Handler = std::function<void(Args...)>;

    AdEvent() = default;
    AdEvent(const AdEvent&) = delete;
    AdEvent& operator=(const AdEvent&) = delete;

    AdEvent& operator+=(Handler handler) {
        Add(std::move(handler));
        return *this;
    }
    void Add(Handler handler) {
        if (!handler) return;
        std::lock_guard lock(mutex_);
        handlers_.push_back(std::move(handler));
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        handlers_.clear();
    }
    size_t HandlerCount() const {
        std::lock_guard lock(mutex_);
        return handlers_.size();
    }

    // Calls the handlers registered now. `alive` is asked before each one: a handler may release the object
    // this event belongs to, so nothing of `this` is touched after the first call.
    template <class Alive>
    void Raise(const char* eventName, Alive&& alive, Args... args) {
        std::vector<Handler> snapshot;
        {
            std::lock_guard lock(mutex_);
            snapshot = handlers_;
        }
        for (auto& handler : snapshot) {
            if (!alive()) return;
            try {
                handler(args...);
            } catch (const std::exception& e) {
                Log::Error(std::string("ads: a ") + eventName + " handler threw: " + e.what());
            } catch (...) {
                Log::Error(std::string("ads: a ") + eventName + " handler threw");
            }
        }
    }

  private:
    mutable std::mutex mutex_;
    std::vector<Handler> handlers_;
};

}  // namespace hh::ads

#pragma once
// Listeners added from code to a widget event (a button's click, a slider's change). Listeners belong to the
// object that added them: a copy of the widget (Instantiate) starts with none, since a copied callback would
// still point at the original's owner.
#include <functional>
#include <utility>
#include <vector>

namespace hh {

template <class... Args>
class UiEvent {
  public:
    using Listener = std::function<void(Args...)>;

    UiEvent() = default;
    UiEvent(const UiEvent&) {}
    UiEvent& operator=(const UiEvent&) { return *this; }

    // Returns an id for RemoveListener.
    int AddListener(Listener fn) {
        listeners_.emplace_back(++lastId_, std::move(fn));
        return lastId_;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    bool empty() const { return listeners_.empty(); }
    size_t size() const { return listeners_.size(); }

    // The listeners as they are now; callers iterate the copy so a listener may add or remove listeners.
    std::vector<Listener> Snapshot() const {
        std::vector<Listener> out;
        out.reserve(listeners_.size());
        for (const auto& l : listeners_) out.push_back(l.second);
        return out;
    }

  private:
    std::vector<std::pair<int, Listener>> listeners_;
    int lastId_ = 0;
};

}  // namespace hh

/*
 * Keeps component pointers ordered by scene, then object, then place on the object. Sorting is
 * lazy: Sorted re-sorts only when the runtime's order epoch differs from the one last sorted at.
 * Insert and Erase call it first, because their binary searches need a list in order.
 */
#include "engine/core/ComponentIndex.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Runtime.h"

namespace hh {

bool ComponentIndexBase::Live(const Component& c) {
    return c.enabled() && c.attached() && c.gameObject().activeInHierarchy();
}

// The surviving scene sorts last whatever the join order: an object elsewhere with joinOrder_ 9
// comes before one there with 2.
bool ComponentIndexBase::Before(const Component* a, const Component* b) const {
    const GameObject& oa = a->gameObject();
    const GameObject& ob = b->gameObject();
    const bool survivesA = &oa.scene() == runtime_->surviving_.get();
    const bool survivesB = &ob.scene() == runtime_->surviving_.get();
    if (survivesA != survivesB) return survivesB;
    if (oa.joinOrder_ != ob.joinOrder_) return oa.joinOrder_ < ob.joinOrder_;
    return a->attachOrder_ < b->attachOrder_;
}

const std::vector<Component*>& ComponentIndexBase::Sorted() const {
    if (sortedAt_ != runtime_->orderEpoch_) {
        std::sort(items_.begin(), items_.end(),
                  [this](const Component* a, const Component* b) { return Before(a, b); });
        sortedAt_ = runtime_->orderEpoch_;
    }
    // This is the list itself, so an Insert or Erase changes it under a caller still looping over
    // it.
    return items_;
}

void ComponentIndexBase::Insert(Component& c) {
    Sorted();
    // Scenes wake in scene order, so the new one mostly goes at the end.
    if (items_.empty() || Before(items_.back(), &c)) {
        items_.push_back(&c);
        return;
    }
    auto at = std::upper_bound(items_.begin(), items_.end(), &c,
                               [this](const Component* a, const Component* b) { return Before(a, b); });
    assert(at == items_.begin() || *(at - 1) != &c);
    items_.insert(at, &c);
}

// The component must still be attached, since the search compares it through its object.
void ComponentIndexBase::Erase(Component& c) {
    Sorted();
    auto at = std::lower_bound(items_.begin(), items_.end(), &c,
                               [this](const Component* a, const Component* b) { return Before(a, b); });
    if (at != items_.end() && *at == &c) {
        items_.erase(at);
        return;
    }
    // Only reached if an order key changed without the epoch moving on; stay correct all the same.
    assert(false && "component index out of order");
    std::erase(items_, &c);
}

}  // namespace hh

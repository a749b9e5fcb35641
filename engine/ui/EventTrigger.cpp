/*
 * Collects the bindings and listeners for one pointer event and queues them as a single operation.
 * Code listeners sit in one UiEvent per event type, indexed by the enum's value; scene entries are
 * searched at each dispatch.
 */
#include "engine/ui/EventTrigger.h"

#include "engine/core/Runtime.h"
#include "engine/data/Describer.h"

namespace hh {

void EventTriggerEntry::describe(Describer<EventTriggerEntry>& d) {
    d.field("eventID", &EventTriggerEntry::eventID).field("callback", &EventTriggerEntry::callback);
}

int EventTrigger::AddListener(EventTriggerType type, Listener fn) {
    return listeners_[static_cast<size_t>(type)].AddListener(std::move(fn));
}

void EventTrigger::RemoveListener(EventTriggerType type, int id) {
    listeners_[static_cast<size_t>(type)].RemoveListener(id);
}

void EventTrigger::Dispatch(EventTriggerType type, const PointerEventData& data) {
    if (!attached() || !isActiveAndEnabled()) return;
    std::vector<OperationBinding> bound;
    for (const EventTriggerEntry& e : triggers)
        if (e.eventID == type) bound.insert(bound.end(), e.callback.begin(), e.callback.end());
    // Both lists are copied now, so changes made before the queued call runs do not affect this
    // event.
    auto listeners = listeners_[static_cast<size_t>(type)].Snapshot();
    if (bound.empty() && listeners.empty()) return;
    runtime().QueueOperation(
        [self = Ref<EventTrigger>(this), data, bound = std::move(bound), listeners = std::move(listeners)] {
            // Set before the bindings run so they can read this event through lastEvent; the
            // copies run even if the trigger is gone.
            if (EventTrigger* t = self.get()) t->lastEvent_ = data;
            for (const OperationBinding& b : bound) b.Invoke();
            for (const auto& fn : listeners) fn(data);
        });
}

void EventTrigger::describe(Describer<EventTrigger>& d) {
    d.field("triggers", &EventTrigger::triggers);
}

}  // namespace hh

#pragma once
// Pointer events of one object turned into bound operations and code listeners: press and release, click,
// enter and exit, and the drag sequence. It takes every pointer event that reaches its object, so it also
// catches drags that start on it (a panel that turns the camera when dragged). Like clicks, the events are
// queued and delivered at the next frame's update step.
#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "engine/data/FieldCodec.h"
#include "engine/data/OperationBinding.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UiEvent.h"

namespace hh {

enum class EventTriggerType {
    PointerEnter,
    PointerExit,
    PointerDown,
    PointerUp,
    PointerClick,
    BeginDrag,
    Drag,
    EndDrag
};
inline constexpr size_t kEventTriggerTypeCount = 8;

template <>
struct EnumNames<EventTriggerType> {
    static constexpr std::pair<EventTriggerType, const char*> kValues[] = {
        {EventTriggerType::PointerEnter, "PointerEnter"},
        {EventTriggerType::PointerExit, "PointerExit"},
        {EventTriggerType::PointerDown, "PointerDown"},
        {EventTriggerType::PointerUp, "PointerUp"},
        {EventTriggerType::PointerClick, "PointerClick"},
        {EventTriggerType::BeginDrag, "BeginDrag"},
        {EventTriggerType::Drag, "Drag"},
        {EventTriggerType::EndDrag, "EndDrag"},
    };
};

struct EventTriggerEntry {
    EventTriggerType eventID = EventTriggerType::PointerClick;
    std::vector<OperationBinding> callback;

    static void describe(Describer<EventTriggerEntry>& d);
};

class EventTrigger : public Component {
    HH_COMPONENT(EventTrigger)
  public:
    std::vector<EventTriggerEntry> triggers;

    using Listener = std::function<void(const PointerEventData&)>;
    int AddListener(EventTriggerType type, Listener fn);
    void RemoveListener(EventTriggerType type, int id);

    // Queues the event's bindings and listeners; nothing when the trigger is disabled or its object inactive.
    void Dispatch(EventTriggerType type, const PointerEventData& data);
    // The last event delivered (at the update step), for bound operations that want the pointer's movement.
    const PointerEventData& lastEvent() const { return lastEvent_; }

    static void describe(Describer<EventTrigger>& d);

  private:
    std::array<UiEvent<const PointerEventData&>, kEventTriggerTypeCount> listeners_;
    PointerEventData lastEvent_;
};

}  // namespace hh

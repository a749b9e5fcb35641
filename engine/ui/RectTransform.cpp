/*
 * Makes a rectangle cover its parent exactly, leaving the pivot as it was.
 */
#include "engine/ui/RectTransform.h"

namespace hh {

void RectTransform::Stretch() {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    sizeDelta = {0.0f, 0.0f};
    anchoredPosition = {0.0f, 0.0f};
}

}  // namespace hh

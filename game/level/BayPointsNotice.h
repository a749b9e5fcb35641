#pragma once
// On the level HUD: while the parking bay is open and the truck is short of the level's points target, a
// short notice says how many points the bay asks for and how many the truck has (driving in short ends the
// level); it goes as soon as the points are there or the level has ended.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class Describer;
class Text;

class BayPointsNotice : public Component {
    HH_COMPONENT(BayPointsNotice)
  public:
    Ref<GameObject> notice;  // the panel shown while short
    Ref<Text> noticeText;    // its line, rewritten with the points

    static void describe(Describer<BayPointsNotice>& d);

    void Update() override;

    // The notice's line: "NEED 100 POINTS TO PARK  -  60 / 100".
    static std::string Line(int points, int target);
};

}  // namespace hh

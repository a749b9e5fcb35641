// Where the drive stops: the crane yard halfway and the parking bay at the end.
#include "tools/levelgen/LevelScene.h"

namespace levelgen {

// The crane stands 12 m left of the road, so that the truck stopped at the crane stop has its bed under the
// jib turned a quarter round (the rig's TruckBay point, (12, 0, 1.3) in its own metres, heading along its
// +z).
void LevelScene::CraneYard() {
    const double stop = route_.craneStop;
    const Sample at = route_.At(stop);
    const double h = at.heading;
    const P rig = at.p - Right(h) * 12.0 - Forward(h) * 1.3;
    Add(Placement("crane", "crane_rig", "route", rig, 0, h));
    // Paved like the quay: 1 cm above the land, under the road's edge.
    Json pad = Placement("yardPad", "level_pad", "route", rig + Forward(h) * 5.0 + Right(h) * 1.0, kPaveY, h);
    pad["scale"] = V3(18, 1, 30);
    Add(pad);
    const Sample trigger = route_.At(stop + kTruckFront + 1.0);
    Add(Placement("mid", "level_midpoint", "route", trigger.p, kRoadY, h));
    Add(Placement("yardSign", "level_yard_sign", "route", at.p, 0, h));
    // Containers waiting behind the crane.
    const char* colors[] = {"#c0392b", "#2c7fb8", "#e6a817", "#3c8d5a"};
    for (int i = 0; i < 3; ++i) {
        Json c = Placement("yardBox" + std::to_string(i + 1), "level_container", "route",
                           rig - Right(h) * 6.5 + Forward(h) * (-4.0 + 7.0 * i), 0, h);
        c["components"] = Json::array({{{"type", "MeshRenderer"}, {"color", colors[i % 4]}}});
        Add(c);
    }
    Take(rig + Forward(h) * 5.0, 20);
    Take(at.p + Right(h) * 13.0 + Forward(h) * 20.0, 6);  // the side camera's view
}

// The marked bay at the end of the road, its end point (shown after the last gate), and the barrier beyond.
void LevelScene::Bay() {
    const Sample end = route_.samples.back();
    const double h = end.heading;
    Json bay = Placement("bay", "level_bay", "route", end.p, kRoadY, h);
    bay["name"] = "EndPoint";
    bay["active"] = false;
    Add(bay);
    Add(Placement("bayLines", "level_bay_lines", "route", end.p, kRoadY, h));
    for (int i = -1; i <= 1; ++i)
        Add(Placement("barrier" + std::to_string(i + 2), "prop_barrier", "route",
                      end.p + Forward(h) * 11.0 + Right(h) * (4.0 * i), 0, h + 90));
    Add(Placement("bayCrates1", "prop_crate", "route", end.p + Right(h) * 7.5 + Forward(h) * 3.0, 0, h + 15));
    Add(Placement("bayCrates2", "prop_crate", "route", end.p - Right(h) * 7.0 + Forward(h) * 9.0, 0, h - 20));
    Take(end.p, 16);
}

}  // namespace levelgen

// The driving camera: the rig that follows the truck (the level's outside camera), the trackside camera and
// its posts along the route, and the speedometer placed beside the HUD.
#include "tools/levelgen/LevelScene.h"

namespace levelgen {

namespace {

constexpr double kPostSpacing = 60.0;  // metres along the route between trackside posts
constexpr double kPostSide = 9.0;      // metres beside the centreline
constexpr double kPostHeight = 3.0;    // metres above the ground
constexpr double kPostClear = 3.0;     // scenery keeps this far from a post

}  // namespace

// Posts every 60 m along the route, first on the right, then the left, and so on; not on the crane's side
// of the yard, not on the quay's edge, none in the last stretch before the bay.
void LevelScene::Trackside() {
    Add(Group("trackside", "Trackside"));
    Json posts = Json::array();
    int n = 0;
    for (double s = 40.0; s < route_.length - 25.0; s += kPostSpacing) {
        const Sample at = route_.At(s);
        double side = n % 2 ? -1.0 : 1.0;
        P p = at.p + Right(at.heading) * (kPostSide * side);
        const bool byCrane = side < 0 && std::fabs(s - route_.craneStop) < 30.0;
        if (byCrane || p.x > coastX_ - 4.0 || Occupied(p, kPostClear)) {
            side = -side;
            p = at.p + Right(at.heading) * (kPostSide * side);
            if (p.x > coastX_ - 4.0 || Occupied(p, kPostClear)) continue;
        }
        const std::string id = "post" + std::to_string(++n);
        Json post;
        post["id"] = id;
        post["name"] = "Post" + std::to_string(n);
        post["parent"] = "trackside";
        post["position"] = V3(p.x, kPostHeight, p.z);
        Add(post);
        Take(p, kPostClear);
        posts.push_back("#" + id);
    }
    Json camera = Group("tracksideCamera", "TracksideCamera");
    camera["components"] = Json::array({{{"type", "TracksideCamera"}, {"posts", posts}}});
    Add(camera);
}

// The rig stands behind the start until the chosen truck comes into play and the rig takes it on.
void LevelScene::DriveCameraRig() {
    const Sample start = route_.At(8.0);
    const P behind = start.p - Forward(start.heading) * 12.0;
    Json rig;
    rig["id"] = "camera";
    rig["template"] = "drive_camera_rig";
    rig["name"] = "OutSideCamera";
    rig["position"] = V3(behind.x, 4.6, behind.z);
    rig["rotation"] = V3(12, WrapHeading(start.heading), 0);
    Add(rig);
    Json speedometer;
    speedometer["id"] = "speedometer";
    speedometer["template"] = "level_speedometer";
    Add(speedometer);
}

}  // namespace levelgen

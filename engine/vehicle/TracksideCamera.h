#pragma once
// A camera post beside the road, one per scene. While it may track (`canTrackNow`) and has a vehicle, it
// stands at a post ahead of the vehicle and to the side, turns to follow it, and zooms by writing the driving
// camera's target field of view so the vehicle stays framed; when the vehicle has passed and gone too far
// it moves on to a new post ahead. A scene may list its posts (`posts`, markers along the route at camera
// height): the post is then the listed one ahead of the vehicle nearest `postAhead`; without one in reach, or
// without a list, a post is made up beside the vehicle's path.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"

namespace hh {

class IDriveCamera;
template <class T>
class Describer;

class TracksideCamera : public Component {
    HH_COMPONENT(TracksideCamera)
  public:
    Ref<GameObject> currentVehicle;
    bool canTrackNow = false;
    float postAhead = 30.0f;    // metres ahead of the vehicle where a new post is taken
    float postSide = 7.0f;      // metres beside its path
    float postHeight = 2.5f;    // metres above the ground
    float maxDistance = 45.0f;  // a post farther than this from the vehicle moves on
    float framedSize = 9.0f;    // metres kept in view around the vehicle
    float minFieldOfView = 12.0f;
    float maxFieldOfView = 60.0f;
    std::vector<Ref<GameObject>> posts;  // markers along the route, in any order

    static void describe(Describer<TracksideCamera>& d);

    void LateUpdate() override;

    // The field of view written last, 0 before the first tracking frame.
    float fieldOfView() const { return fieldOfView_; }
    // Puts the post ahead of the vehicle now.
    void MovePost();

  private:
    IDriveCamera* Camera();
    // The listed post ahead of the vehicle nearest `postAhead`, or nullptr.
    GameObject* ListedPostAhead(Vec3 from, Vec3 heading) const;

    Ref<Component> camera_;
    bool placed_ = false;
    float side_ = 1.0f;  // alternates so successive posts stand on both sides
    float fieldOfView_ = 0.0f;
};

}  // namespace hh

/*
 * Keeps a camera standing at a post while a vehicle passes, turning it toward the vehicle each
 * late update and moving it on once the vehicle is beyond maxDistance. LateUpdate calls MovePost,
 * which prefers a listed post and otherwise computes one beside the path. The angle that frames
 * the vehicle then goes to the driving camera.
 */
#include "engine/vehicle/TracksideCamera.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/data/Describer.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/IDriveCamera.h"

namespace hh {

void TracksideCamera::describe(Describer<TracksideCamera>& d) {
    d.field("currentVehicle", &TracksideCamera::currentVehicle)
        .field("canTrackNow", &TracksideCamera::canTrackNow)
        .field("postAhead", &TracksideCamera::postAhead)
        .field("postSide", &TracksideCamera::postSide)
        .field("postHeight", &TracksideCamera::postHeight)
        .field("maxDistance", &TracksideCamera::maxDistance)
        .field("framedSize", &TracksideCamera::framedSize)
        .field("minFieldOfView", &TracksideCamera::minFieldOfView)
        .field("maxFieldOfView", &TracksideCamera::maxFieldOfView)
        .field("posts", &TracksideCamera::posts);
    d.operation("MovePost", &TracksideCamera::MovePost);
}

IDriveCamera* TracksideCamera::Camera() {
    if (Component* c = camera_.get())
        if (auto* cam = dynamic_cast<IDriveCamera*>(c)) return cam;
    IDriveCamera* cam = IDriveCamera::Find(runtime());
    // The reference holds a Component, so the interface is cast across to it; the search repeats
    // only while the reference yields no camera.
    camera_ = cam ? dynamic_cast<Component*>(cam) : nullptr;
    return cam;
}

void TracksideCamera::MovePost() {
    GameObject* vehicle = currentVehicle.get();
    if (!vehicle) return;
    const Transform& vt = vehicle->transform();
    // Ahead along where the vehicle is going (its heading when it stands still), on level ground.
    Vec3 heading = vt.forward();
    if (auto* rb = vehicle->GetComponent<Rigidbody>(); rb && rb->velocity().Magnitude() > 2.0f)
        heading = rb->velocity();
    heading.y = 0;
    heading = heading.Normalized();
    // Vertical motion leaves no heading once y is dropped, so world forward stands in.
    if (heading.SqrMagnitude() == 0) heading = Vec3::Forward();
    if (GameObject* listed = ListedPostAhead(vt.position(), heading)) {
        transform().SetPosition(listed->transform().position());
        placed_ = true;
        return;
    }
    Vec3 side = Vec3::Cross(Vec3::Up(), heading);  // to the right of the heading
    Vec3 post = vt.position() + heading * postAhead + side * (postSide * side_);
    // Only computed posts switch sides; a listed post returns earlier and leaves the next side
    // unchanged.
    side_ = -side_;
    RaycastHit ground;
    // The ray spans 50 above to 50 below the vehicle's height; on a miss, that height serves as
    // ground.
    if (Physics::Raycast(post + Vec3::Up() * 50.0f, Vec3::Down(), ground, 100.0f))
        post.y = ground.point.y;
    else
        post.y = vt.position().y;
    post.y += postHeight;
    transform().SetPosition(post);
    placed_ = true;
}

GameObject* TracksideCamera::ListedPostAhead(Vec3 from, Vec3 heading) const {
    GameObject* best = nullptr;
    float bestGap = 0.0f;
    for (const auto& ref : posts) {
        GameObject* post = ref.get();
        if (!post) continue;
        Vec3 to = post->transform().position() - from;
        to.y = 0;
        // Negative behind the vehicle. With postAhead 40 and maxDistance 100, a post must be at
        // least 10 ahead and within 90 overall; the one closest to 40 ahead wins.
        const float ahead = Vec3::Dot(to, heading);
        // Far enough ahead to watch the vehicle come, near enough to keep it framed until it passes.
        if (ahead < 0.25f * postAhead || to.Magnitude() > 0.9f * maxDistance) continue;
        const float gap = std::fabs(ahead - postAhead);
        if (!best || gap < bestGap) {
            best = post;
            bestGap = gap;
        }
    }
    return best;
}

void TracksideCamera::LateUpdate() {
    GameObject* vehicle = currentVehicle.get();
    if (!canTrackNow || !vehicle) {
        // Makes the next tracking update choose a fresh post, even if this one is still in range.
        placed_ = false;
        return;
    }
    Vec3 target = vehicle->transform().position();
    if (!placed_ || Vec3::Distance(transform().position(), target) > maxDistance) MovePost();
    Vec3 aim = target + Vec3::Up();
    transform().LookAt(aim);
    float d = std::max(Vec3::Distance(transform().position(), aim), 0.1f);
    // The angle that framedSize spans at distance d: 10 across at 10 away gives about 53 degrees
    // before clamping.
    float fov = 2.0f * std::atan(framedSize * 0.5f / d) * Mathf::kRad2Deg;
    fieldOfView_ = Mathf::Clamp(fov, minFieldOfView, maxFieldOfView);
    if (IDriveCamera* cam = Camera()) cam->SetTargetFieldOfView(fieldOfView_);
}

}  // namespace hh

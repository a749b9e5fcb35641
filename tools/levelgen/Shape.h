#pragma once
// A mesh written straight into a scene object as a list of parts, given in level coordinates and written in
// the frame of the object that carries them (standing at `origin`, turned by `yaw`). Roads, their markings
// and kerbs are built this way: one object for a stretch of road, however many pieces of paint it carries.
#include <string>

#include "tools/levelgen/Geometry.h"
#include "tools/levelgen/LevelScene.h"

namespace levelgen {

class Shape {
  public:
    Shape(P origin, double y, double yaw = 0) : origin_(origin), y_(y), yaw_(yaw) {}

    // A box `width` across, `height` high and `length` along `heading`, its middle at `centre` and `y` (in
    // the object's heights: 0 is the object's own height).
    void Box(P centre, double y, double heading, double width, double height, double length,
             const char* color) {
        Json part = Part("box", centre, y, heading, color);
        part["size"] = V3(width, height, length);
        parts_.push_back(std::move(part));
    }
    // A curved band `width` across along a circle of `radius` around `circleCentre`, from the direction
    // `startYaw` (seen from the centre) turning `degrees` (positive: the way headings grow).
    void Arc(P circleCentre, double y, double startYaw, double degrees, double radius, double width,
             double height, const char* color) {
        Json part = Part("arc", circleCentre, y, startYaw, color);
        part["size"] = V3(width, height, radius);
        part["angle"] = R3(degrees);
        // Steps of at most 4 degrees: the outer edge of a 10 m road on a 25 m bend stays within 2 cm of
        // round.
        part["segments"] = std::max(1, static_cast<int>(std::ceil(std::fabs(degrees) / 4.0 - 1e-9)));
        parts_.push_back(std::move(part));
    }

    bool empty() const { return parts_.empty(); }

    // The object carrying the mesh, with `more` components before it (a collider); `renderer` holds the
    // MeshRenderer's fields.
    Json Object(const std::string& id, const std::string& name, const std::string& parent, Json renderer,
                Json more = Json::array()) const {
        Json o;
        o["id"] = id;
        o["name"] = name;
        if (!parent.empty()) o["parent"] = parent;
        o["position"] = V3(origin_.x, y_, origin_.z);
        if (R3(WrapHeading(yaw_)) != 0.0) o["rotation"] = Yaw(yaw_);
        renderer["type"] = "MeshRenderer";
        Json filter;
        filter["type"] = "MeshFilter";
        filter["shape"] = parts_;
        more.push_back(filter);
        more.push_back(renderer);
        o["components"] = more;
        return o;
    }

  private:
    Json Part(const char* primitive, P at, double y, double heading, const char* color) const {
        Json part;
        part["primitive"] = primitive;
        const P d = at - origin_;
        const P right = Right(yaw_), forward = Forward(yaw_);
        part["position"] = V3(d.x * right.x + d.z * right.z, y, d.x * forward.x + d.z * forward.z);
        const double yaw = WrapHeading(heading - yaw_);
        if (R3(yaw) != 0.0 && R3(yaw) != 360.0) part["rotation"] = V3(0, yaw, 0);
        part["color"] = color;
        return part;
    }

    P origin_;
    double y_;
    double yaw_;
    Json parts_ = Json::array();
};

}  // namespace levelgen

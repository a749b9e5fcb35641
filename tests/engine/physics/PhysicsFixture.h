#pragma once
// Small headless scenes for the physics tests: a runtime with a physics world, one physics step per frame,
// and a component that writes down every contact event it hears.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/HeadlessRuntime.h"

namespace hh::test {

// Writes "Enter other", "Stay other", "Exit other" for triggers and "CEnter other", ... for collisions.
class ContactLog : public Component {
    HH_COMPONENT(ContactLog)
  public:
    std::vector<std::string> lines;
    std::vector<Collision> collisions;  // every collision enter, as received
    std::function<void(ContactLog&, Collider&)> onTriggerEnter;

    void OnTriggerEnter(Collider& other) override {
        lines.push_back("Enter " + other.gameObject().name);
        if (onTriggerEnter) onTriggerEnter(*this, other);
    }
    void OnTriggerStay(Collider& other) override { lines.push_back("Stay " + other.gameObject().name); }
    void OnTriggerExit(Collider& other) override { lines.push_back("Exit " + other.gameObject().name); }
    void OnCollisionEnter(const Collision& c) override {
        lines.push_back("CEnter " + c.gameObject->name);
        collisions.push_back(c);
    }
    void OnCollisionStay(const Collision& c) override { lines.push_back("CStay " + c.gameObject->name); }
    void OnCollisionExit(const Collision& c) override { lines.push_back("CExit " + c.gameObject->name); }

    int Count(const std::string& line) const {
        int n = 0;
        for (const auto& l : lines) n += l == line;
        return n;
    }
    int IndexOf(const std::string& line) const {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == line) return static_cast<int>(i);
        return -1;
    }
    int LastIndexOf(const std::string& line) const {
        for (size_t i = lines.size(); i-- > 0;)
            if (lines[i] == line) return static_cast<int>(i);
        return -1;
    }
};

class PhysicsScene : public ::testing::Test {
  protected:
    static constexpr float kStep = 0.02f;

    PhysicsScene() { world = &PhysicsWorld::Of(h.rt()); }

    Runtime& rt() { return h.rt(); }
    // One frame of exactly one physics step.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) h.Frame(kStep);
    }

    GameObject* Object(const std::string& name, Vec3 position, GameObject* parent = nullptr) {
        GameObject* o = rt().CreateObject(name, parent);
        if (parent)
            o->transform().SetLocalPosition(position);
        else
            o->transform().SetPosition(position);
        return o;
    }
    BoxCollider* Box(GameObject* o, Vec3 size, bool trigger = false) {
        auto* b = o->AddComponent<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        return b;
    }
    // A flat static floor whose top face lies at y = 0.
    GameObject* Ground(float halfSize = 50.0f) {
        GameObject* g = Object("Ground", {0, -0.5f, 0});
        Box(g, {halfSize * 2, 1, halfSize * 2});
        return g;
    }
    Rigidbody* Body(GameObject* o, float mass = 1.0f) {
        auto* rb = o->AddComponent<Rigidbody>();
        rb->mass = mass;
        return rb;
    }

    HeadlessRuntime h;
    PhysicsWorld* world = nullptr;
};

}  // namespace hh::test

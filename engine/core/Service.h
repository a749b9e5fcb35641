#pragma once
// A platform subsystem plugged into the frame loop (physics, drawing, UI, sound, input, the preferences
// store). Each hook runs at its fixed place in the frame; a headless run simply has fewer or null services.
namespace hh {

class Runtime;
class Scene;

class Service {
  public:
    virtual ~Service() = default;
    // Frame step 1: read input events.
    virtual void Input(Runtime&) {}
    // Frame step 2, once per fixed step, after the FixedUpdate calls: step the simulation, deliver contacts.
    virtual void PhysicsStep(Runtime&, float /*step*/) {}
    // Frame step 6: advance tweens by the scaled frame step.
    virtual void Tweens(Runtime&, float /*scaledStep*/) {}
    // Frame step 9: draw the frame and the UI; UI clicks queue their operations here.
    virtual void Draw(Runtime&) {}
    // After removals, last thing of the frame (the preferences store commits here).
    virtual void EndFrame(Runtime&) {}
    // A scene went live (loaded) or is about to be torn down (its objects still exist).
    virtual void SceneLoaded(Runtime&, Scene&) {}
    virtual void SceneUnloading(Runtime&, Scene&) {}
    // A background load finished building its scene, which is not live yet (nothing in it has woken): a
    // service may get ready for it ahead of its activation.
    virtual void SceneBuilt(Runtime&, Scene&) {}
};

}  // namespace hh

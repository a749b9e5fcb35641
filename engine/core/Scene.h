#pragma once
// A scene: the objects loaded together under one name. A scene goes live when it becomes the active scene
// (or is the scene of surviving objects); lifecycle calls happen only for live scenes, so a scene can be
// built in the background without waking its components.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace hh {

class Runtime;

class Scene {
  public:
    Scene(Runtime& runtime, std::string name, int buildIndex);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    bool live() const { return live_; }
    Runtime& runtime() const { return *runtime_; }

    // A new active root object (with a child of `parent` when given).
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // Root objects in creation order.
    std::vector<GameObject*> Roots() const;
    const std::vector<std::shared_ptr<GameObject>>& objects() const { return objects_; }
    size_t ObjectCount() const { return objects_.size(); }

  private:
    friend class Runtime;
    friend class GameObject;
    friend class Transform;
    void Adopt(std::shared_ptr<GameObject> object);
    std::shared_ptr<GameObject> Release(GameObject* object);

    Runtime* runtime_;
    std::string name_;
    int buildIndex_;
    bool live_ = false;
    std::vector<std::shared_ptr<GameObject>> objects_;
};

}  // namespace hh

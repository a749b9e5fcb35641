#pragma once
// A component's link to the physics world's record of it. Copies (Instantiate) start unlinked: the copy
// registers on its own when it is enabled.
namespace hh {

template <class T>
class WorldHandle {
  public:
    WorldHandle() = default;
    WorldHandle(const WorldHandle&) {}
    WorldHandle& operator=(const WorldHandle&) { return *this; }

    T* get() const { return ptr_; }
    void set(T* p) { ptr_ = p; }
    explicit operator bool() const { return ptr_ != nullptr; }
    T* operator->() const { return ptr_; }

  private:
    T* ptr_ = nullptr;
};

}  // namespace hh

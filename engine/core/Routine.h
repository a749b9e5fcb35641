#pragma once
// Delayed routines as C++20 coroutines, owned by a component and resumed by the frame loop:
//
//   Routine Splash::LoadLater() {
//       co_await wait(3.5f);          // seconds of game time: stands still at time scale 0
//       co_await nextFrame();         // the next frame
//       co_await until([&] { return op->isDone(); });
//   }
//   StartRoutine(LoadLater());
//
// A routine ends for good when its component's object is deactivated or removed, or when stopped.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace hh {

using RoutineId = uint64_t;

class Routine {
  public:
    struct promise_type {
        enum class Wait { None, Seconds, NextFrame, Until };
        Wait wait = Wait::None;
        float seconds = 0.0f;   // asked for by the last co_await wait()
        double resumeAt = 0.0;  // scaled time, filled in by the runtime
        int64_t frame = 0;      // frame in which the routine suspended
        std::function<bool()> predicate;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, nullptr)) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, nullptr);
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine over to the runtime.
    Handle Release() { return std::exchange(handle_, nullptr); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

  private:
    Handle handle_;
};

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = Routine::promise_type::Wait::Seconds;
        h.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
};

struct WaitNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = Routine::promise_type::Wait::NextFrame;
    }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate && predicate(); }
    void await_suspend(Routine::Handle h) {
        h.promise().wait = Routine::promise_type::Wait::Until;
        h.promise().predicate = std::move(predicate);
    }
    void await_resume() const noexcept {}
};

// Seconds of scaled game time; 0 or less waits for the next frame.
inline WaitSeconds wait(float seconds) {
    return {seconds};
}
inline WaitNextFrame nextFrame() {
    return {};
}
inline WaitUntil until(std::function<bool()> predicate) {
    return {std::move(predicate)};
}

}  // namespace hh

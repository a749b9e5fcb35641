/*
 * Hands work from any thread to the one that calls RunPending, through one process-wide queue
 * whose mutex is held to push, swap or count but not while an action runs.
 */
#include "sdk/ads/MainThreadDispatcher.h"

#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace hh::ads {

namespace {

struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> actions;
};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

}  // namespace

void MainThreadDispatcher::Enqueue(std::function<void()> action) {
    if (!action) return;
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.actions.push_back(std::move(action));
}

void MainThreadDispatcher::RunPending() {
    Queue& q = TheQueue();
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(q.mutex);
        // Taking the whole batch out lets an action call Enqueue without deadlock; what it adds
        // waits for the next RunPending.
        batch.swap(q.actions);
    }
    for (auto& action : batch) {
        try {
            action();
        } catch (const std::exception& e) {
            Log::Error(std::string("ads: a main-thread action threw: ") + e.what());
        } catch (...) {
            Log::Error("ads: a main-thread action threw");
        }
    }
}

size_t MainThreadDispatcher::PendingCount() {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    return q.actions.size();
}

void MainThreadDispatcher::Clear() {
    Queue& q = TheQueue();
    // Declared outside the lock's scope, so the captured objects are destroyed after the mutex is
    // released and their destructors may use the queue.
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard lock(q.mutex);
        dropped.swap(q.actions);
    }
}

}  // namespace hh::ads

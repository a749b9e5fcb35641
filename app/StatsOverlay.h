#pragma once
// The figures of the running game over everything, switched on and off with F3: frames per second, the frame
// time (mean and worst over the last half second, and the 99th percentile of the scene so far), the time of
// the physics steps, and the renderer's draw calls. It is a canvas of the engine's own widgets kept through
// scene loads ("Stats/Panel/Figures"), off at start; the figures are written at the drawing step, before the
// UI lays itself out.
#include <string>

#include "engine/core/Service.h"

namespace hh {

class GameObject;
class Renderer;
class Runtime;
class Text;

class StatsOverlay : public Service {
  public:
    static constexpr const char* kCanvasName = "Stats";
    static constexpr int kSortingOrder = 32500;  // over the game, the dialogs and the ads
    static constexpr double kWindow = 0.5;       // seconds the figures are averaged over

    // Without a renderer (headless) the draw calls read "-".
    void SetRenderer(const Renderer* renderer) { renderer_ = renderer; }

    void Input(Runtime& runtime) override;
    void Draw(Runtime& runtime) override;

    bool shown() const { return shown_; }
    void Show(Runtime& runtime, bool on);
    // The figures as the overlay writes them (the last half second's).
    std::string Figures(const Runtime& runtime) const;

  private:
    GameObject* Panel(Runtime& runtime);

    const Renderer* renderer_ = nullptr;
    bool shown_ = false;
    // The frames of the window being gathered, and the figures of the last full one.
    int frames_ = 0;
    double frameSum_ = 0.0, frameWorst_ = 0.0, physicsSum_ = 0.0, windowStart_ = -1.0;
    double fps_ = 0.0, frameMean_ = 0.0, frameWorstShown_ = 0.0, physicsMean_ = 0.0;
    Runtime* owner_ = nullptr;  // the runtime the panel was made in
};

}  // namespace hh

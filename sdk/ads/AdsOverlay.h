#pragma once
// The ads on screen, built from the engine's widgets under the surviving root "AdsCanvas" (drawn over every
// other canvas):
//   AdsCanvas/Banner, AdsCanvas/MediumRectangle   a strip at the banner's position; a click opens it
//   AdsCanvas/FullScreenAd                         covers the game (and catches every click meant for it)
//   AdsCanvas/FullScreenAd/Countdown               "Close in 2" / "Reward in 5" / "Reward earned"
//   AdsCanvas/FullScreenAd/CloseButton             active once the ad may be closed
//   AdsCanvas/FullScreenAd/LearnMoreButton         interstitials: reports leaving the application
// Sync brings the objects in line with the network once a frame; headless runs get the same objects, so a
// scenario can wait for the close button and click it.
#include <cstdint>
#include <map>

#include "engine/core/Ref.h"

namespace hh {
class GameObject;
class Runtime;
class Text;
}  // namespace hh

namespace hh::ads {

struct BannerOnScreen;
struct FullScreenAdState;

class AdsOverlay {
  public:
    static constexpr const char* kCanvasName = "AdsCanvas";
    // Banner sizes are in dp; a landscape phone is about 360 dp tall, our canvas 720 units.
    static constexpr float kCanvasUnitsPerDp = 2.0f;

    void Sync(Runtime& runtime);

  private:
    GameObject* CanvasObject(Runtime& runtime);
    GameObject* MakeBanner(GameObject& canvas, const BannerOnScreen& banner);
    void MakeFullScreen(GameObject& canvas, const FullScreenAdState& ad);

    Ref<GameObject> canvas_;
    std::map<uint64_t, Ref<GameObject>> banners_;
    Ref<GameObject> fullScreen_;
    uint64_t fullScreenId_ = 0;
    Ref<Text> countdown_;
    Ref<GameObject> closeButton_;
};

}  // namespace hh::ads

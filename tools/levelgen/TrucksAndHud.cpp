// The trucks waiting at the start, the HUD with its game manager (its outside camera is the driving camera of
// GenDriveCamera.cpp), the results.
#include "tools/levelgen/LevelScene.h"

namespace levelgen {

// Three trucks at the start (the car selection's list order), all inactive: the manager switches on the
// chosen one. Each carries its route events, a star sound, the marker its checkpoints move it to (its own
// origin: passing a gate never moves the truck) and the cargo the crane puts on its bed.
void LevelScene::Trucks() {
    const Sample start = route_.At(8.0);
    const char* templates[] = {"truck", "truck_hauler", "truck_pickup"};
    for (int i = 0; i < 3; ++i) {
        const std::string id = "truck" + std::to_string(i);
        Json t = Placement(id, templates[i], "", start.p, kTruckY, start.heading);
        t["tag"] = "Truck";
        t["active"] = false;
        t["components"] = Json::array({{{"type", "AudioSource"}, {"clip", "star"}, {"playOnAwake", false}},
                                       {{"type", "CameraViewScript"},
                                        {"FinalScript", "#results"},
                                        {"SideCamre", "#crane.sideCamera"},
                                        {"vehicleLuggage", "#" + id + "Load"},
                                        {"myposition", "#" + id + "Marker"},
                                        {"midpoint", "#yardSign"},
                                        {"sound", "#" + id + "/AudioSource"},
                                        {"tri", "#hud.starBonus"}}});
        Add(t);
        Json marker;
        marker["id"] = id + "Marker";
        marker["name"] = "CheckpointMarker";
        marker["parent"] = id;
        Add(marker);
        Json load;
        load["id"] = id + "Load";
        load["template"] = "level_truck_load";
        load["parent"] = id;
        load["active"] = false;
        load["position"] = V3(0, 1.15, -1.3);
        Add(load);
    }
}

void LevelScene::CameraAndHud() {
    DriveCameraRig();

    Json gates = Json::array();
    for (const std::string& g : gateIds_) gates.push_back("#" + g);
    Json hud;
    hud["id"] = "hud";
    hud["template"] = "level_hud";
    hud["components"] = Json::array({{{"type", "FreeModeGameManager"},
                                      {"totalTime", row_.clock},
                                      {"scoress", row_.stars * 20},
                                      {"CarsList", Json::array({"#truck0", "#truck1", "#truck2"})},
                                      {"checkpoints", gates},
                                      {"finishoint", "#bay"},
                                      {"OutSideCamera", "#camera"},
                                      {"GameOverPanel", "#results.card"}}});
    const std::string message = "Drive through the " + std::to_string(row_.checkpoints) +
                                " checkpoints, load the cargo at the crane and park in the bay. You have " +
                                std::to_string(row_.clock) + " seconds.";
    hud["overrides"] = {
        {"objectiveTitle",
         {{"components",
           Json::array({{{"type", "Text"}, {"text", "LEVEL " + std::to_string(row_.level)}}})}}},
        {"objectiveMessage", {{"components", Json::array({{{"type", "Text"}, {"text", message}}})}}}};
    Add(hud);

    Json results;
    results["id"] = "results";
    results["template"] = "results_screen";
    results["active"] = false;
    Add(results);
}

}  // namespace levelgen

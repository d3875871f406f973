#pragma once
// The authored mission data: a mission is a named list of levels; a level's index in that list is the
// level number used everywhere ("SelectedLevel").
#include <string>
#include <vector>

#include "platform/engine/field_codec.h"

namespace game {

struct Level {
    std::string objective;
    int reward = 0;
    int target = 0;
    bool isSniperLevel = false;

    int getTarget() const { return target; }
    const std::string& getObjective() const { return objective; }
    int getReward() const { return reward; }

    friend bool operator==(const Level&, const Level&) = default;

    static void describe(eng::RecordBuilder<Level>& r) {
        r.name("Level");
        r.field("objective", &Level::objective);
        r.field("reward", &Level::reward);
        r.field("target", &Level::target);
        r.field("isSniperLevel", &Level::isSniperLevel);
    }
};

struct Mission {
    std::string name;
    std::string description;
    std::vector<Level> Levels;

    const std::string& getName() const { return name; }
    const std::string& getDescription() const { return description; }

    friend bool operator==(const Mission&, const Mission&) = default;

    static void describe(eng::RecordBuilder<Mission>& r) {
        r.name("Mission");
        r.field("name", &Mission::name);
        r.field("description", &Mission::description);
        r.field("Levels", &Mission::Levels);
    }
};

}  // namespace game

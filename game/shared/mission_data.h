#pragma once
// The authored missions as other subsystems read them: implemented by mission play's persistent
// GameData, found with engine.find_component<MissionData>(). Every caller uses mission 0.
#include "game/shared/level.h"

namespace game {

class MissionData {
public:
    virtual ~MissionData() = default;
    // nullptr (logged) for an index outside the authored data.
    virtual const Mission* getSelectedMission(int _missionNumber) const = 0;
    virtual const Level* getSelectedLevel(int _missionNumber, int _levelNumber) const = 0;
};

}  // namespace game

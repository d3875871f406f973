/*
 * Keeps one live set of mission data across scene loads and answers lookups into it by mission and
 * level index. on_created decides whether an object becomes that set or removes itself, and the
 * level lookup goes through the mission lookup, so both share its range check.
 */
#include "game/mission/game_data.h"

#include <string>

#include "game/mission/progress.h"

namespace game {

void GameData::describe(eng::TypeBuilder<GameData>& t) {
    t.name("GameData");
    t.implements<MissionData>("MissionData");
    t.field("Missions", &GameData::Missions);
    t.runtime("Instance", &GameData::Instance);
}

void GameData::on_created() {
    if (Instance && Instance.get() != this) {
        // Scenes that can be launched on their own carry a copy; a copy that disagrees would silently
        // lose to the live data, so say so.
        if (Missions != Instance->Missions) warn("its missions differ from the live mission data, which is kept");
        // The return matters as much as the destroy: going on would make Instance point at the
        // object being removed.
        engine().destroy(&object());
        return;
    }
    Instance = this;
    engine().keep_across_loads(&object());
}

// The result points into Missions, so it stays valid only while that vector is left unchanged.
const Mission* GameData::getSelectedMission(int _missionNumber) const {
    if (_missionNumber < 0 || static_cast<std::size_t>(_missionNumber) >= Missions.size()) {
        engine().log().warn("GameData", "", std::string("no mission ") + std::to_string(_missionNumber));
        return nullptr;
    }
    return &Missions[static_cast<std::size_t>(_missionNumber)];
}

const Level* GameData::getSelectedLevel(int _missionNumber, int _levelNumber) const {
    const Mission* m = getSelectedMission(_missionNumber);
    if (!m) return nullptr;
    if (_levelNumber < 0 || static_cast<std::size_t>(_levelNumber) >= m->Levels.size()) {
        engine().log().warn("GameData", "", std::string("mission ") + std::to_string(_missionNumber) + " has no level " +
                               std::to_string(_levelNumber));
        return nullptr;
    }
    return &m->Levels[static_cast<std::size_t>(_levelNumber)];
}

// Keeps two cases apart: unknown_count means no data is live, while 0 means the data is live but
// has no mission 0 or no levels in it.
int GameData::level_count() {
    GameData* d = Instance.get();
    if (!d) return progress::unknown_count;
    const Mission* m = d->getSelectedMission(0);
    return m ? static_cast<int>(m->Levels.size()) : 0;
}

}  // namespace game

#pragma once
// The holder of all mission data, authored on an object of the first scene. The first one created
// becomes the live instance and outlives scene changes; copies brought in by a reload remove themselves.
#include <vector>

#include "game/shared/mission_data.h"
#include "platform/engine/all.h"

namespace game {

class GameData : public eng::Component, public MissionData {
public:
    std::vector<Mission> Missions;

    static inline eng::Ref<GameData> Instance;

    // nullptr (logged) for an index outside the authored data.
    const Level* getSelectedLevel(int _missionNumber, int _levelNumber) const override;
    const Mission* getSelectedMission(int _missionNumber) const override;
    // Levels of mission 0, or progress::unknown_count without a live instance.
    static int level_count();

    void on_created() override;
    static void describe(eng::TypeBuilder<GameData>& t);
};

}  // namespace game

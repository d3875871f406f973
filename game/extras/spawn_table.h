#pragma once
// A record of spawn tables kept in the scene for the level designer: which template appears where and
// how often. The game does not read it.
#include <string>
#include <vector>

#include "platform/engine/all.h"

namespace game {

struct SpawnEntry {
    std::string templateName;
    eng::Ref<eng::Object> spawnPoint;
    int count = 1;
    float delay = 0;

    static void describe(eng::RecordBuilder<SpawnEntry>& r) {
        r.field("templateName", &SpawnEntry::templateName);
        r.field("spawnPoint", &SpawnEntry::spawnPoint);
        r.field("count", &SpawnEntry::count);
        r.field("delay", &SpawnEntry::delay);
    }
};

class SpawnTable : public eng::Component {
public:
    std::string tableName;
    std::vector<SpawnEntry> entries;

    static void describe(eng::TypeBuilder<SpawnTable>& t);
};

}  // namespace game

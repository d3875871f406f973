/*
 * Describes the table's name and entries to the engine and does nothing else.
 */
#include "game/extras/spawn_table.h"

namespace game {

void SpawnTable::describe(eng::TypeBuilder<SpawnTable>& t) {
    t.name("SpawnTable");
    t.field("tableName", &SpawnTable::tableName);
    t.field("entries", &SpawnTable::entries);
}

}  // namespace game

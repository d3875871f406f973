#pragma once
// The kills of the running level: every enemy death adds one (combat), the level controller shows it on
// its kills read-out and sets it back to 0 (mission play). Like any static it outlives a scene load.
namespace game {
inline int terrorist_kill_count = 0;
}

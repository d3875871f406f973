#pragma once
// The keys of the preference store, the one list of what the game remembers between runs. A key never
// written reads 0, 0.0 or "" (its fresh value) unless a caller passes another fallback. Integers are
// flags (1 = yes; the two sound switches: 0 = on), counts and balances.
namespace game::keys {

// Progress (int unless noted).
inline constexpr char SelectedLevel[] = "SelectedLevel";  // level to play next, 0-based, mission 0
inline constexpr char TotalLevels[] = "TotalLevels";      // open levels: 0 .. TotalLevels - 1
inline constexpr char unLockLevels[] = "unLockLevels";    // TotalLevels + 1 whenever TotalLevels grows
inline constexpr char TotalCash[] = "TotalCash";          // the cash balance
inline constexpr char Tutorial[] = "Tutorial";            // string; "NotDone" once a level scene ran
inline constexpr char skip[] = "skip";                    // the cut scene has been played before

// Gun ownership flags, in the order of the store's offers "gun1" .. "gun7".
inline constexpr char Shotgun[] = "Shotgun";
inline constexpr char MP5[] = "MP5";
inline constexpr char AK47[] = "AK47";
inline constexpr char M4Rifle[] = "M4Rifle";
inline constexpr char SniperRifle[] = "SniperRifle";
inline constexpr char Grenades[] = "Grenades";
inline constexpr char UnlockAllGuns[] = "UnlockAllGuns";

// Player characters bought.
inline constexpr char Player1[] = "Player1";
inline constexpr char Player2[] = "Player2";
inline constexpr char Player3[] = "Player3";

// Settings.
inline constexpr char SensAim[] = "SensAim";      // float; the pause panel creates it with 3.0
inline constexpr char IsSoundOn[] = "IsSoundOn";  // 0 = sound effects on
inline constexpr char IsMusicOn[] = "IsMusicOn";  // 0 = music (and the level-end jingles) on

// Written and never read; stored state all the same.
inline constexpr char DeadEnimies[] = "DeadEnimies";
inline constexpr char EnimiHealthDead[] = "EnimiHealthDead";
inline constexpr char AdsCounter[] = "AdsCounter";
inline constexpr char StopRide[] = "StopRide";

// The older menu and shop screens.
inline constexpr char highScoreCoin[] = "highScoreCoin";
inline constexpr char Gun1Bought[] = "Gun1Bought";
inline constexpr char Gun2Bought[] = "Gun2Bought";
inline constexpr char Gun1[] = "Gun1";
inline constexpr char Gun2[] = "Gun2";
inline constexpr char Gun3[] = "Gun3";
inline constexpr char unlockPlayerNum[] = "unlockPlayerNum";
inline constexpr char unlockNum[] = "unlockNum";

}  // namespace game::keys

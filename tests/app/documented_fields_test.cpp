// The fields the game's documentation lists for its components and records, each declared under its
// documented name with its type, set by scene files or by the game while it runs as documented, and
// starting at its documented value. A field missing here is one the driver and the scene editor cannot
// read and a scene cannot set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "app/content.h"
#include "game/ads/ad_networks.h"
#include "game/ads/ads_config.h"
#include "game/ads/banners.h"
#include "game/ads/cross_promotion.h"
#include "game/menus/purchaseables.h"
#include "game/mission/level_desing.h"
#include "game/shared/level.h"
#include "platform/engine/all.h"
#include "platform/engine/json.h"

namespace {

// Holds the documented fields in two tables and compares them with what the engine says is
// declared. The component rows go through the registry: a kind is looked up by name, then one of
// its readable fields, whose type text, scene flag and starting value are compared with the row.
// The record rows instead carry pointers to template functions that describe one record type, and
// their fields are matched in order. Both tests turn a starting value into an eng::Value and
// compare it with the parsed JSON of the row through same(). Kinds have to be registered before a
// lookup. The ad objects go round the registry, and their member types are checked while this code
// compiles.
enum class Set { Scene, Game };
// A row's letter is checked in both directions against the declared field's scene_sets flag. A row
// marked S fails if scene files cannot set the field, and a row marked G fails if they can, so
// moving a field between the two groups in a component means changing its row too.
constexpr Set S = Set::Scene;  // a scene file sets it
constexpr Set G = Set::Game;   // the game sets it while it runs (private, static, found or made by the code)

// One expected component field. The rows are plain aggregates, so the order of these members is
// the order of the values in each row, and start comes last so that a row can leave it out. The
// pair of kind and field identifies a row and may appear only once.
struct Documented {
    // Has to match the registered name letter for letter, odd spellings and lower-case initials
    // included, because the registry is searched with it. A renamed kind makes each of its rows
    // fail as unregistered.
    const char* kind;
    const char* field;
    // Compared as a whole with the declared field's type_name(). The texts nest: a list of records
    // reads "array of Level", and an enumeration spells out its value names after "one of".
    const char* type;
    Set set;
    // Leaving this out and writing "null" mean different things. GameManager.instance has no
    // start, so its value is not looked at, while GameManager.currentLevel has the text "null" and
    // fails unless a new object really writes a null there.
    const char* start = nullptr;  // JSON of the start value, where the documentation gives one
};

// Type text for gameState, whose value names are part of the type. The comparison covers the whole
// text, so a value added, renamed or listed in another order has to be changed here as well. The
// start value of such a field is one of these names as a JSON string, here "Gameplay" with its
// quotes.
constexpr const char* game_state = "one of Gameplay, Paused, Failed, Completed";

// clang-format off
const Documented documented[] = {
    // Missions, levels and game state
    {"GameData", "Missions", "array of Mission", S, "[]"},
    {"GameData", "Instance", "GameData", G},
    {"GameManager", "instance", "GameManager", G},
    {"GameManager", "gameState", game_state, S, "\"Gameplay\""},
    {"GameManager", "gamePlayConrtroller", "GameplayController", G},
    {"GameManager", "currentLevel", "Level", G, "null"},
    {"GameManager", "playerHealth", "float", S, "100"},
    {"GameManager", "totalTarget", "int", G, "0"},
    // Gameplay controller
    {"GameplayController", "a", "bool", G, "true"},
    {"GameplayController", "soundController", "SoundController", G},
    {"GameplayController", "BulletHit", "AudioSource", S},
    {"GameplayController", "BloodImg", "object", S},
    {"GameplayController", "b", "int", G, "0"},
    {"GameplayController", "TargetEscaped", "AudioSource", S},
    {"GameplayController", "ObjectiveCompleted", "AudioSource", S},
    {"GameplayController", "objectEscaping", "AudioSource", S},
    {"GameplayController", "level2Enemy", "object", S},
    {"GameplayController", "Cicilian1", "Animator", S},
    {"GameplayController", "Cicilian2", "Animator", S},
    {"GameplayController", "Cicilian3", "Animator", S},
    {"GameplayController", "Cicilian4", "Animator", S},
    {"GameplayController", "Cicilian5", "Animator", S},
    {"GameplayController", "Blast", "object", S},
    {"GameplayController", "abc", "bool", G, "false"},
    {"GameplayController", "EnemyAnimator", "Animator", S},
    {"GameplayController", "level5Enemy", "Animator", S},
    {"GameplayController", "blast2", "object", S},
    {"GameplayController", "AlramSound", "AudioSource", S},
    {"GameplayController", "TargetTxt", "Text", S},
    {"GameplayController", "ScoreTxt", "Text", S},
    {"GameplayController", "kills", "Text", S},
    {"GameplayController", "PlayerHealthBar", "Image", S},
    {"GameplayController", "Player", "object", S},
    {"GameplayController", "_selectedLevel", "Level", G, "null"},
    {"GameplayController", "SelectedLevel", "int", S, "0"},
    {"GameplayController", "Testing", "bool", S, "false"},
    {"GameplayController", "_levelObjectivePanel", "object", S},
    {"GameplayController", "_levelComplete", "object", S},
    {"GameplayController", "_levelFailed", "object", S},
    {"GameplayController", "_levelPaused", "object", S},
    {"GameplayController", "next", "bool", G},
    {"GameplayController", "gamePaused", "bool", G, "false"},
    {"GameplayController", "AllLevels", "array of LevelDesing", S, "[]"},
    // Level end and pause screens
    {"LevelObjective", "_objectiveTxt", "Text", S},
    {"LevelObjective", "_rewardTxt", "Text", S},
    {"LevelObjective", "CloseBtn", "Button", S},
    {"LevelObjective", "stringToEdit", "string", S, "\"\""},
    {"LevelComplete", "Button1", "object", S},
    {"LevelComplete", "Button2", "object", S},
    {"LevelComplete", "soundController", "SoundController", G},
    {"LevelFailed", "CashReward", "Text", S},
    {"LevelFailed", "Button1", "object", S},
    {"LevelFailed", "Button2", "object", S},
    {"LevelPause", "mouseLook", "FpsLook", G},
    {"LevelPause", "SenSlider", "Slider", S},
    {"LevelPause", "senTxt", "Text", S},
    {"LevelPause", "currentSen", "float", S},
    // Level triggers and timers
    {"levelFailednew", "a", "bool", G, "false"},
    {"levelFailednew", "m_GameplayController", "GameplayController", S},
    {"PlayerDetector", "_parent", "TerroristAI", G},
    {"PlayerCollisionDetection", "horseController", "HorseController", G},
    {"EdgeClimbTriggerActivate", "triggerToActivate", "BoxCollider", S},
    {"destroyedTimer", "_timeToDestroy", "float", S, "2"},
    {"TimeManager", "slowdownFactor", "float", S, "0.25"},
    {"TimeManager", "slowdownLength", "float", S, "2"},
    // The fields the game adds to the player package
    {"FpsInput", "Joystick", "Joystick", S},
    {"FpsInput", "canSlowMotion", "bool", G, "false"},
    {"FpsInput", "slowMotionTime", "float", G, "0"},
    {"FpsInput", "canFire", "bool", G, "false"},
    {"FpsInput", "canZoom", "bool", G, "false"},
    {"FpsInput", "canjump", "bool", G, "false"},
    {"FpsInput", "ItemPickUpObj", "object", S},
    {"FpsInput", "ItemInfoTxt", "Text", S},
    {"FpsInput", "dead_zone", "float", S, "0.25"},
    {"FpsLook", "UIVector", "vector2", S},
    {"FpsLook", "canAim", "bool", S},
    {"FpsPlayerBody", "pickUpBtnState", "bool", S},
    {"FpsPlayerBody", "itemInfo", "string", S},
    // Enemies
    {"TerroristAI", "agent", "NavAgent", S},
    {"TerroristAI", "model", "object", S},
    {"TerroristAI", "muzzle", "object", S},
    {"TerroristAI", "BulletEffect", "Template", S},
    {"TerroristAI", "animator", "Animator", S},
    {"TerroristAI", "wayPoints", "object", S},
    {"TerroristAI", "totalWaypoints", "array of object", S, "[]"},
    {"TerroristAI", "_totalWaypoints", "array of vector3", S, "[]"},
    {"TerroristAI", "CanFreez", "bool", S, "false"},
    {"TerroristAI", "_StartBehave", "one of IDLE, WALKER", S, "\"IDLE\""},
    {"TerroristAI", "_AlertBehave", "one of WAYPOINTS, FOLLOWER", S, "\"WAYPOINTS\""},
    {"TerroristAI", "isAlerted", "bool", S, "false"},
    {"TerroristAI", "canAlertOther", "bool", S, "false"},
    {"TerroristAI", "StayTime", "float", S, "5"},
    {"TerroristAI", "ShootingDistance", "float", S, "5"},
    {"TerroristAI", "ShootTime", "float", S, "3"},
    {"TerroristAI", "FireRate", "float", S, "0.3"},
    {"TerroristAI", "Health", "float", S, "100"},
    {"TerroristAI", "isDead", "bool", S, "false"},
    {"TerroristAI", "PlayerTarget", "object", S, "null"},
    {"TerroristAI", "StateID", "float", S, "0"},
    {"TerroristAI", "speedOfchange", "float", S, "2"},
    {"TerroristAI", "walkSpeed", "float", S, "1.5"},
    {"TerroristAI", "runSpeed", "float", S, "3.5"},
    {"TerroristAI", "PlayerDamageApply", "float", S, "3.5"},
    {"TerroristAI", "FireSound", "AudioClip", S},
    {"TerroristAI", "AlertDialogues", "array of AudioClip", S},
    {"TerroristAI", "isRandom", "bool", S, "false"},
    {"TerroristAI", "indexOfPosition", "int", S, "0"},
    {"TerroristAI", "_fireRateCounter", "float", G, "0"},
    {"TerroristAI", "shootTimer", "float", G, "0"},
    {"TerroristAI", "stayTimer", "float", G, "0"},
    {"TerroristAI", "CanFire", "bool", G, "false"},
    {"TerroristAI", "OnHit", "ray-cast hit", G, "null"},
    {"TerroristAI", "Audios", "AudioSource", G},
    {"TerroristAI", "deadCount", "int", G, "0"},
    {"TerroristAI", "hit", "string", G, "\"\""},
    {"TerroristAI", "tempPose", "vector3", G, "[0, 0, 0]"},
    {"TerroristAI", "a", "int", G},
    {"TerroristDead", "deadTime", "float", S, "3"},
    {"TerroristDead", "DeadSounds", "array of AudioClip", S},
    {"TerroristDead", "Audios", "AudioSource", G},
    // Hit routing
    {"Damage", "_parent", "TerroristAI", S},
    {"Damage", "HeadShot", "AudioSource", S},
    {"Damage", "m_GameplayController", "GameplayController", S},
    {"civilianDemage", "_parent", "TerroristAI", S},
    {"civilianDemage", "HeadShot", "AudioSource", S},
    // Weapon loadout and pickups
    {"GunDataManager", "GunImage", "Image", S},
    {"GunDataManager", "GunBullets", "Text", S},
    {"GunDataManager", "grenadesTxt", "Text", S},
    {"GunDataManager", "GrenadeBtnObj", "object", S},
    {"GunDataManager", "CurrentGunIndex", "int", S, "0"},
    {"GunDataManager", "GunIcons", "array of Sprite", S},
    {"GunDataManager", "Weapons", "FpsWeaponInventory", S},
    {"GunDataManager", "netPanel", "object", S},
    {"GunDataManager", "totalBullets", "int", S, "0"},
    {"GunDataManager", "clipBullet", "int", S, "0"},
    {"GunDataManager", "weaponID", "int", S},
    {"GunDataManager", "bullets", "int", S},
    {"WeaponPickup", "weaponObj", "object", S},
    {"WeaponPickup", "myTransform", "object", G},
    {"WeaponPickup", "weaponNumber", "int", S, "0"},
    {"WeaponPickup", "weaponToDrop", "int", S, "0"},
    {"WeaponPickup", "removeOnUse", "bool", S, "true"},
    {"WeaponPickup", "startTime", "float", S, "0"},
    {"WeaponPickup", "pickupSound", "AudioClip", S},
    {"WeaponPickup", "fullSound", "AudioClip", S},
    {"WeaponPickup", "weaponPickupReticle", "Sprite", S},
    {"WeaponPickup", "NameOfItem", "string", S, "\"\""},
    // Escort, supply drops, horse
    {"NPCPlayerMove", "target", "object", S},
    {"NPCPlayerMove", "agent", "NavAgent", G},
    {"NPCPlayerMove", "player1", "object", S},
    {"NPCPlayerMove", "player2", "object", S},
    {"NPCPlayerMove", "helicopter", "object", S},
    {"NPCPlayerMove", "helicopterCamera", "object", S},
    {"NPCPlayerMove", "fadeImage", "object", S},
    {"NPCPlayerMove", "startCamera", "object", S},
    {"HeliDropBox", "smallWings", "object", S},
    {"HeliDropBox", "bigWings", "object", S},
    {"HeliDropBox", "speed", "float", S, "10"},
    {"HeliDropBox", "h_Speed", "float", S, "10"},
    {"HeliDropBox", "m_Rigidbody", "RigidBody", S},
    {"HeliDropBox", "heliCopter", "object", S},
    {"BoxOpen", "box", "object", S},
    {"HelicopterWingsRotation", "HeliCopterWing1", "object", S},
    {"HelicopterWingsRotation", "HeliCopterWing2", "object", S},
    {"HelicopterWingsRotation", "yAxisSpeed", "int", S, "100"},
    {"HelicopterWingsRotation", "xAxisSpeed", "int", S, "100"},
    {"HorseController", "fpsCanvas", "object", S},
    {"HorseController", "HorseCamera", "object", S},
    {"HorseController", "HorseControlls", "object", S},
    {"HorseController", "rideButton", "object", S},
    {"HorseController", "jumpButton", "object", S},
    {"HorseController", "fpsMainCam", "object", S},
    {"HorseController", "fpsPlayer", "object", S},
    {"HorseController", "fpsWeapons", "object", S},
    {"HorseController", "horseRider", "object", S},
    {"HorseController", "HorseModel", "object", S},
    {"HorseController", "mouseLookImg", "Image", S},
    {"HorseController", "horseSelect", "bool", G},
    {"HorseController", "miniPlayerCam", "object", S},
    {"HorseController", "miniHorseCam", "object", S},
    // Main menu and level selection
    {"UIManager", "currentMenu", "string", S, "\"MainMenu\""},
    {"UIManager", "changeSpeed", "float", S, "2"},
    {"UIManager", "Menues", "array of CanvasGroup", S},
    {"UIManager", "canChange", "bool", S, "false"},
    {"UIManager", "CurrentMenuCG", "CanvasGroup", G, "null"},
    {"UIManager", "DescriptionTxt", "Text", S},
    {"UIManager", "LevelTxt", "Text", S},
    {"UIManager", "typingSpeed", "float", S, "0.5"},
    {"UIManager", "MissionTitleTxt", "Text", S},
    {"UIManager", "MissionDescriptionTxt", "Text", S},
    {"UIManager", "GameStartPanel", "object", S},
    {"UIManager", "levelDescription", "string", S, "\"Hello world!\""},
    {"UIManager", "RewardTxt", "Text", S},
    {"UIManager", "LevelParent", "object", S},
    {"UIManager", "LevelButtons", "array of Button", G, "[]"},
    {"UIManager", "settingsPanel", "object", S},
    {"UIManager", "exitPanel", "object", S},
    {"UIManager", "loadingPanel", "object", S},
    {"UIManager", "unlockLevels", "int", S, "0"},
    {"UIManager", "lockButtons", "array of object", S},
    {"UIManager", "LevelsList", "array of object", S},
    {"UIManager", "soundController", "SoundController", G, "null"},
    {"UIManager", "GunStore", "object", S},
    {"UIManager", "currentLevel", "int", S, "0"},
    {"UIManager", "selectedPlayer", "int", S, "0"},
    {"UIManager", "nextBtn", "Button", S},
    {"UIManager", "previousBtn", "Button", S},
    // Player selection
    {"PlayerSelectionController", "PurchasePanel", "object", S},
    {"PlayerSelectionController", "NotEnoughCashPanel", "object", S},
    {"PlayerSelectionController", "playerModels", "object", S},
    {"PlayerSelectionController", "PlayersList", "array of object", S},
    {"PlayerSelectionController", "Stats", "array of object", S},
    {"PlayerSelectionController", "purchaseButtons", "array of object", S},
    {"PlayerSelectionController", "nextButton", "Button", S},
    {"PlayerSelectionController", "preButton", "Button", S},
    {"PlayerSelectionController", "selectedPlayer", "int", S, "0"},
    {"PlayerSelectionController", "totalCash", "int", S},
    {"PlayerSelectionManger", "selectPlayer", "AudioClip", S},
    {"PlayerSelectionManger", "audi", "AudioSource", G},
    {"PlayerSelectionManger", "displayScore", "Text", S},
    {"PlayerSelectionManger", "buyButtons", "array of object", S},
    {"PlayerSelectionManger", "playerInfo", "array of object", S},
    {"PlayerSelectionManger", "players", "array of object", S},
    // Gun store
    {"StoreUIManager", "Submenues", "array of CanvasGroup", S},
    {"StoreUIManager", "ImageCOin", "object", S},
    {"StoreUIManager", "CurrentMenuCG", "CanvasGroup", G, "null"},
    {"StoreUIManager", "currentSubmenu", "string", S, "\"GunStore\""},
    {"StoreUIManager", "canShowMenu", "bool", S, "false"},
    {"StoreUIManager", "TotalPlayerCashTxt", "Text", S},
    {"StoreUIManager", "totalPurchaseables", "array of Purchaseables", S},
    {"StoreUIManager", "LetsGoBtn", "object", S},
    {"buyGuns", "checkGunsBtns", "bool", S},
    {"buyGuns", "gunsbuy1Btn", "object", S},
    {"buyGuns", "gunsbuy2Btn", "object", S},
    {"buyGuns", "gunsbuy3Btn", "object", S},
    {"buyGuns", "gun1SelectBtn", "object", S},
    {"buyGuns", "gun2SelectBtn", "object", S},
    {"buyGuns", "gun3SelectBtn", "object", S},
    {"buyGuns", "NextButton", "object", S},
    {"buyGuns", "lookimg1", "object", S},
    {"buyGuns", "lookimg2", "object", S},
    {"buyGuns", "moneyDisplay", "Text", S},
    {"WeaponSelection", "up", "Button", S},
    {"WeaponSelection", "down", "Button", S},
    {"WeaponSelection", "selectSound", "AudioClip", S},
    {"WeaponSelection", "audi", "AudioSource", G},
    {"WeaponSelection", "guns", "array of object", S},
    {"WeaponSelection", "todo", "object", S},
    {"WeaponSelection", "counterTodo", "int", S, "0"},
    {"WeaponSelection", "gunChange", "bool", S},
    // Settings and sound
    {"SoundController", "menuMusic", "AudioClip", S},
    {"SoundController", "btnClickSound", "AudioClip", S},
    {"SoundController", "ingameMusic", "AudioClip", S},
    {"SoundController", "gameOverMusic", "AudioClip", S},
    {"SoundController", "gameComplete", "AudioClip", S},
    {"SoundController", "cashCountSound", "AudioClip", S},
    {"SoundController", "checkPointSound", "AudioClip", S},
    {"SoundController", "playButtonClick", "AudioClip", S},
    {"SoundController", "rewardSound", "AudioClip", S},
    {"SoundController", "audioLoop", "AudioSource", S},
    {"SoundController", "audioPlayOneShoot", "AudioSource", S},
    {"SoundController", "instance_", "SoundController", G},
    {"SettingsPopUp", "btnImgList", "array of Sprite", S},
    {"SettingsPopUp", "soundImg", "Image", S},
    {"SettingsPopUp", "musicImg", "Image", S},
    {"SettingsPopUp", "soundController", "SoundController", G},
    {"StartPanel", "Palyers", "object", S},
    {"StartPanel", "selectSound", "AudioClip", S},
    {"StartPanel", "audi", "AudioSource", G},
    {"StartPanel", "first", "bool", G},
    {"StartPanel", "displayMoney", "Text", S},
    {"StartPanel", "armour", "object", S},
    {"StartPanel", "armourSelection", "object", S},
    {"StartPanel", "weaponOrArmour", "object", S},
    {"StartPanel", "levelSelection", "object", S},
    {"StartPanel", "gunsPanel", "object", S},
    {"StartPanel", "WeaponSelection", "object", S},
    {"StartPanel", "startPanel", "object", S},
    {"StartPanel", "CharacterSelection", "object", S},
    // Loading screens
    {"loding", "slider", "Image", S},
    {"loding", "progressText", "Text", S},
    {"loding1", "slider", "Image", S},
    {"loding1", "progressText", "Text", S},
    // Cut scenes
    {"CutSceneController", "playerPositions", "array of object", S},
    {"CutSceneController", "flyHelicopter", "object", S},
    {"CutSceneController", "fadeImage", "object", S},
    {"CutSceneController", "helicopterCamera", "object", S},
    {"CutSceneController", "helicopter", "object", S},
    {"CutSceneController", "jumpButton", "object", S},
    {"CutSceneController", "openParachuteBtn", "object", S},
    {"CutSceneController", "camera1", "object", S},
    {"CutSceneController", "skipButton", "object", S},
    {"CutSceneController", "boost", "object", S},
    {"CutSceneController", "openParachuteClick", "bool", G, "false"},
    {"CutSceneController", "selectedLevel", "int", G, "0"},
    {"RemoveableScript", "parachute", "object", S},
    {"RemoveableScript", "boost", "bool", G, "false"},
    {"firstcutsceen", "Image1", "object", S},
    {"firstcutsceen", "Image2", "object", S},
    {"firstcutsceen", "Image3", "object", S},
    // Advertising
    {"LoadsAds", "_NetWorks", "queue of one of CustomeAds, ChartBoost, UnityAd, Facebook, AppLovin, Orgy, Ironsorce", G},
    {"LoadsAds", "text", "Text", S},
    {"UnityRewardedVideoCalling", "menuVideo", "bool", S, "false"},
    {"UnityRewardedVideoCalling", "levelsVideo", "bool", S, "false"},
    {"UnityRewardedVideoCalling", "gunsVideo1", "bool", S, "false"},
    {"UnityRewardedVideoCalling", "gunsVideo2", "bool", S, "false"},
    {"UnityRewardedVideoCalling", "gunsVideo3", "bool", S, "false"},
    {"UnityRewardedVideoCalling", "gunsVideo4", "bool", S, "false"},
    {"UnityRewardedVideoCalling", "gunsVideo5", "bool", S, "false"},
    {"UnityRewardedVideoCalling", "prefname", "string", S, "\"\""},
    {"UnityRewardedVideoCalling", "mUimanager", "UIManager", S},
    {"UnityRewardedVideoCalling", "mStoreUIManager", "StoreUIManager", S},
    {"VideoTasks", "watchVideoObj", "object", S},
    {"VideoTasks", "watchBtn", "Button", S},
    {"VideoTasks", "rewardTxt", "Text", S},
    {"VideoTasks", "counterValue", "int", S},
    {"VideoTasks", "currentTask", "int", S},
    {"fbbanner_gameobjectscript", "banner", "FB_Banner", G, R"({"adView": null, "showingad": false})"},
    {"FB_Banner_Sq", "nativeBannerAd", "handle", G, "null"},
    {"FB_Banner_Sq", "advertiserName", "Text", S},
    {"FB_Banner_Sq", "sponsored", "Text", S},
    {"FB_Banner_Sq", "status", "Text", S},
    {"FB_Banner_Sq", "iconImage", "object", S},
    {"FB_Banner_Sq", "callToActionButton", "Button", S},
    {"FB_Banner_Sq", "adChoices", "AdChoicesView", S},
    {"FB_Banner_Sq", "showingad", "bool", G, "false"},
    {"Fb_BigBanner_gameObjectScript", "banner", "FB_Banner_Sq", G},
    {"crosspromostart", "cross", "crosspromo", G, "{}"},
    {"crosspromobanner", "model", "AdModel", G, "null"},
    {"crosspromobannerbig", "button", "Button", S},
    {"crosspromobannerbig", "model", "AdModel", G, "null"},
    {"FbLogger", "local", "FbLogger", G},
    // Touch camera and rotators
    {"RotateCameraOnTouch", "lookAtTarget", "object", S},
    {"RotateCameraOnTouch", "FirstPoint", "vector3", G},
    {"RotateCameraOnTouch", "SecondPoint", "vector3", G},
    {"RotateCameraOnTouch", "xAngle", "float", G},
    {"RotateCameraOnTouch", "xAngleTemp", "float", G},
    {"Rotate", "angle", "vector3", G},
    {"Rotate1", "speed", "float", S},
    {"SimpleRotation", "speed", "float", S},
    {"DragHandeler", "touchPad", "TouchPad", S},
    {"DragHandeler", "MouseLook", "FpsLook", S},
    {"DragHandeler", "PointerPosition", "vector2", G, "[0, 0]"},
};

// The plain records the components hold, field by field in declaration order.
struct DocumentedRecord {
    // One expected field of a record. Unlike the component rows, the place in the list counts,
    // since the test searches forward from the previous match. A field without a start, as in all
    // of Level, Mission and LevelDesing, is checked for name, place and type only.
    struct Field {
        const char* name;
        const char* type;
        const char* start = nullptr;  // JSON of a new record's value, where the documentation gives one
    };
    std::string name;
    // Has to follow the order of the record's own declaration. It need not be complete: declared
    // fields that are not listed here are passed over by the search.
    std::vector<Field> fields;
    // These three members are pointers to functions without parameters, and their types do not
    // mention the record's class. That lets records of different classes share one array, and it
    // also means none of the three runs while the array is being initialised, only when the test
    // calls them.
    std::string (*declared_name)();
    std::vector<std::pair<std::string, std::string>> (*declared_fields)();
    // The result has to be a map keyed by field name, because the test picks each starting value
    // out of it with find().
    eng::Value (*new_record)();  // a new record as the driver's field command shows it
};

// Reduces the description of R to pairs of field name and type text, in the order in which
// RecordBuilder holds them. That order must be kept, as the record test takes it for the
// declaration order. The pairs own their strings, so the result does not depend on the builder
// afterwards.
template <class R>
std::vector<std::pair<std::string, std::string>> fields_of() {
    std::vector<std::pair<std::string, std::string>> out;
    for (auto& f : eng::RecordBuilder<R>::get().fields) out.emplace_back(f.name, f.type_name());
    return out;
}
// Gives the codec's name for R a signature that is the same for each record class, so that its
// address fits declared_name.
template <class R>
std::string name_of() {
    return eng::Codec<R>::type_name();
}
// The braces in R{} matter for a record without a constructor of its own: members that have no
// initialiser then start at zero or null instead of an indeterminate value, which keeps the
// comparison repeatable. No context is passed to write(), and the object references expected in
// these records, such as nameTxt in Purchaseables, all start as null.
template <class R>
eng::Value new_record() {
    return eng::Codec<R>::write(R{}, nullptr);
}

// Each row names its class three times, once per function. The compiler cannot notice a row that
// mixes two classes, because the pointer types are equal for all of them, so a copied row needs
// all three changed. The start texts are JSON, hence the raw strings: R"("mp5")" keeps the inner
// quotes that make it a JSON string, and without them the text would not parse.
const DocumentedRecord records[] = {
    {"Level", {{"objective", "string"}, {"reward", "int"}, {"target", "int"}, {"isSniperLevel", "bool"}},
     &name_of<game::Level>, &fields_of<game::Level>, &new_record<game::Level>},
    {"Mission", {{"name", "string"}, {"description", "string"}, {"Levels", "array of Level"}},
     &name_of<game::Mission>, &fields_of<game::Mission>, &new_record<game::Mission>},
    {"LevelDesing", {{"PlayerStartPose", "object"}, {"LevelObj", "object"}, {"SniperBullets", "int"}},
     &name_of<game::LevelDesing>, &fields_of<game::LevelDesing>, &new_record<game::LevelDesing>},
    {"Purchaseables",
     {{"name", "string", R"("HK MP5")"}, {"details", "string", R"("Powerfull gun with high accuracy & damage")"},
      {"LocalValue", "int", "0"}, {"ProductID", "string", R"("mp5")"}, {"nameTxt", "Text", "null"},
      {"detaiksTxt", "Text", "null"}, {"localPriceTxt", "Text", "null"}, {"buyLocalBtn", "Button", "null"}},
     &name_of<game::Purchaseables>, &fields_of<game::Purchaseables>, &new_record<game::Purchaseables>},
    {"AdModel", {{"pakagenname", "string", R"("")"}, {"url", "string", R"("")"}, {"bit", "int", "0"}},
     &name_of<game::AdModel>, &fields_of<game::AdModel>, &new_record<game::AdModel>},
    {"FB_Banner", {{"adView", "handle", "null"}, {"showingad", "bool", "false"}},
     &name_of<game::FB_Banner>, &fields_of<game::FB_Banner>, &new_record<game::FB_Banner>},
};
// clang-format on

// Equal as authored data: numbers by value, whether written as integers or not.
bool same(const eng::Value& a, const eng::Value& b) {
    // A float widened to double is rarely the decimal that was written down. FireRate is
    // documented as 0.3, but the nearest float is about 0.300000012; the difference of 0.000000012
    // is below the limit of 0.000001, so the two count as equal. The same branch lets the
    // documented 100 match a health of 100.0. The limit is absolute, not relative to the size of
    // the numbers.
    if (a.is_number() && b.is_number()) return std::abs(a.as_double() - b.as_double()) < 1e-6;
    // Arrays are taken apart here rather than left to the plain comparison at the end, so that
    // numbers inside them get the same tolerance. The documented [0, 0, 0] of tempPose can
    // therefore match a vector written as three floating-point numbers.
    if (a.is_array() && b.is_array()) {
        // The loop below indexes b by the length of a, so unequal lengths have to be ruled out
        // first. Two empty arrays pass without entering the loop, which is how a documented [] is
        // met.
        if (a.as_array().size() != b.as_array().size()) return false;
        for (std::size_t i = 0; i < a.as_array().size(); ++i)
            if (!same(a.as_array()[i], b.as_array()[i])) return false;
        return true;
    }
    // Entries are compared position by position, key first and then value. For the banner of
    // fbbanner_gameobjectscript, adView has to be entry 0 and showingad entry 1 on both sides. The
    // values go through this function again, so nested numbers keep their tolerance.
    if (a.is_map() && b.is_map()) {
        // With the sizes equal, a field added to a record also shows up in the rows that document
        // the whole record as a start value. The {} given for crosspromostart.cross matches only a
        // map without entries.
        if (a.as_map().size() != b.as_map().size()) return false;
        for (std::size_t i = 0; i < a.as_map().size(); ++i)
            if (a.as_map()[i].first != b.as_map()[i].first || !same(a.as_map()[i].second, b.as_map()[i].second)) return false;
        return true;
    }
    // Strings, booleans and nulls end up here, and so do two values of different kinds, for
    // instance a null where an array is documented. They are left to the value type's own
    // equality, without tolerance.
    return a == b;
}

// Mismatches are reported without ending the test, so one run can list many wrong rows. A row
// whose kind or field is missing is given up after its first message, as the later checks need
// both. Only a start text that does not parse stops the whole walk.
TEST(DocumentedFields, EachIsDeclaredWithItsTypeWhereItIsSetAndItsStartValue) {
    // Has to come before the first find(), which would otherwise not know the game's kinds. Each
    // test that needs the registrations calls this itself, so that it can be run alone; when the
    // tests share one process, the call is therefore repeated.
    app::register_all_components();
    // Keyed by kind and field together because field names recur across kinds: "a" is listed for
    // GameplayController, levelFailednew and TerroristAI, each with its own meaning and row.
    std::set<std::pair<std::string, std::string>> seen;
    for (const Documented& d : documented) {
        const std::string where = std::string(d.kind) + "." + d.field;
        // The insertion reports false when the pair is already in the set. The repeated row is
        // still checked further down, so two rows that contradict each other also produce a
        // mismatch for at least one of them.
        EXPECT_TRUE(seen.insert({d.kind, d.field}).second) << where << " is listed twice";
        const eng::ComponentType* type = eng::Registry::global().find(d.kind);
        // find() gives null for an unknown name. Skipping to the next row keeps the null from
        // being dereferenced below and still lets the remaining kinds be checked.
        if (!type) {
            ADD_FAILURE() << d.kind << " is not a registered component kind";
            continue;
        }
        // Points into the fields list declared next and stays null if no entry has the documented
        // name. The loop does not stop at a match, so if two entries shared a name, the later one
        // would be used.
        const eng::ReadableField* found = nullptr;
        // The list is kept in a local variable because found points at one of its elements and is
        // used until the end of this pass. It has to hold run-time members as well as scene
        // fields, since rows marked G are looked up in it too.
        const auto fields = type->readable_fields();
        for (const eng::ReadableField& f : fields)
            if (*f.name == d.field) found = &f;
        if (!found) {
            ADD_FAILURE() << where << " is not declared";
            continue;
        }
        EXPECT_EQ(found->type_name(), d.type) << where;
        // For gamePaused, marked G, the right side is false, so the declaration must not let scene
        // files set it; for playerHealth, marked S, it must. The message is chosen by the row, so
        // it states what is expected and not what was found.
        EXPECT_EQ(found->scene_sets, d.set == Set::Scene)
            << where << (d.set == Set::Scene ? " should be set by scene files" : " is set by the game, not by scene files");
        // Tests the pointer, not the text. The text "null" is a pointer like any other, so such a
        // row does enter the block and is compared with a JSON null.
        if (d.start) {
            std::string error;
            auto start = eng::parse_json(d.start, error);
            // Ends the test instead of going on to the next row, because the parsed result is
            // dereferenced below. A typing error in one start text therefore hides the results of
            // all the rows after it, and should be put right first.
            ASSERT_TRUE(start) << where << ": " << error;
            // A new object is made for each row that has a start value, so no earlier row can have
            // changed its members. The object is not kept, only the value written from it. As with
            // the records, write() gets a null context.
            const eng::Value value = (*found->write)(*type->create(), nullptr);
            EXPECT_TRUE(same(value, *start)) << where << " starts at " << eng::to_json(value) << ", not " << d.start;
        }
    }
}

// Fields of the game's own beyond the documented ones may follow or sit between them.
TEST(DocumentedFields, RecordsDeclareTheirNameAndFieldsInOrderWithTheirStartValues) {
    app::register_all_components();
    for (const DocumentedRecord& r : records) {
        // Checks the codec's name for the class. It is the name that type texts elsewhere are
        // built on, as in "array of Mission" for GameData.Missions, so a renamed record also
        // breaks the component rows that mention it.
        EXPECT_EQ(r.declared_name(), r.name);
        // Kept in a variable for the whole pass, since the iterator below walks through it from
        // one documented field to the next.
        const auto declared = r.declared_fields();
        // Declared outside the field loop so that it keeps its place between fields. It only moves
        // forward, and that is what turns a search by name into a check of the order.
        auto at = declared.begin();
        // Written once per record and read for all of its fields, which is enough because nothing
        // below changes it. The value pointers taken later point into it, so it has to outlive the
        // loop.
        const eng::Value fresh = r.new_record();
        for (const DocumentedRecord::Field& f : r.fields) {
            const std::string where = r.name + "." + f.name;
            // Searches from the last match onwards. For Mission, name is found at 0, description
            // at 1 and Levels at 2. Were the class to declare name, Levels, description, then
            // description would be found at 2, and the search for Levels would start there and
            // reach the end. An undeclared field and one out of order thus look the same, as the
            // message says.
            at = std::find_if(at, declared.end(), [&](auto& d) { return d.first == f.name; });
            if (at == declared.end()) {
                ADD_FAILURE() << where << " is not declared, or not in its documented place";
                // The iterator is now at the end, so each later field of this record would be
                // reported as missing too, whether it is or not. Leaving the loop avoids those
                // false messages, and the next record starts afresh with its own iterator.
                break;
            }
            EXPECT_EQ(at->second, f.type) << where;
            // The name, place and type have been checked by now; without a documented start there
            // is nothing more to compare.
            if (!f.start) continue;
            std::string error;
            auto start = eng::parse_json(f.start, error);
            ASSERT_TRUE(start) << where << ": " << error;
            // Gives a pointer into fresh, or null if the new record wrote no entry of that name.
            // The assertion that follows must stay ahead of the comparison, which dereferences the
            // pointer.
            const eng::Value* value = fresh.find(f.name);
            ASSERT_TRUE(value) << where << " is missing from " << eng::to_json(fresh);
            EXPECT_TRUE(same(*value, *start)) << where << " starts at " << eng::to_json(*value) << ", not " << f.start;
        }
    }
}

// The process-wide ad objects are no components, so no tool reads them: their documented members are
// checked here by name and type.
TEST(DocumentedFields, TheAdObjectsKeepTheirDocumentedMembers) {
    // These lines are settled by the compiler: a member that is renamed, made private or given
    // another type stops the build rather than failing a test. The match is exact, so a const or a
    // reference added to the type would count as a change. No object is created for them, and the
    // members may be static or not.
    static_assert(std::is_same_v<decltype(game::N_CustomAds::hasAd), bool>);
    static_assert(std::is_same_v<decltype(game::N_ChartBoost::hasAd), bool>);
    static_assert(std::is_same_v<decltype(game::N_UnityAds::hasAd), bool>);
    static_assert(std::is_same_v<decltype(game::N_FacebookAds::hasAd), bool>);
    static_assert(std::is_same_v<decltype(game::N_CustomAds::promo), game::crosspromo>);
    // Only the existence and type of these settings are fixed here. Their contents are not looked
    // at, so they can be changed without touching this test.
    static_assert(std::is_same_v<decltype(game::AdsConfig::FacebookAdID), std::string>);
    static_assert(std::is_same_v<decltype(game::AdsConfig::FacebookAdID_Banner), std::string>);
    static_assert(std::is_same_v<decltype(game::AdsConfig::FacebookAdID_Banner_medium), std::string>);
    static_assert(std::is_same_v<decltype(game::AdsConfig::IronSource), std::string>);
    static_assert(std::is_same_v<decltype(game::AdsConfig::privacyLink), std::string>);
    // The exact pointer types also pin down ownership: the adapter alone owns its interstitial and
    // destroys it with itself, whereas the game object is held through the engine's Ref.
    static_assert(std::is_same_v<decltype(game::N_FacebookAds::_facebookAd), std::unique_ptr<kits::AudienceInterstitial>>);
    static_assert(std::is_same_v<decltype(game::N_FacebookAds::_gameobject), eng::Ref<eng::Object>>);
    // Every adapter is its own process-wide singleton.
    static_assert(std::is_same_v<decltype(game::N_CustomAds::_instance), game::ProcessLocal<game::N_CustomAds>>);
    // The template argument has to be the adapter's own class. An _instance inherited from a
    // shared base would carry the base's type and be rejected, so two adapters cannot end up
    // sharing one instance unnoticed.
    static_assert(std::is_same_v<decltype(game::N_ChartBoost::_instance), game::ProcessLocal<game::N_ChartBoost>>);
    static_assert(std::is_same_v<decltype(game::N_UnityAds::_instance), game::ProcessLocal<game::N_UnityAds>>);
    static_assert(std::is_same_v<decltype(game::N_FacebookAds::_instance), game::ProcessLocal<game::N_FacebookAds>>);
    static_assert(std::is_same_v<decltype(game::N_AppLovin::_instance), game::ProcessLocal<game::N_AppLovin>>);
    static_assert(std::is_same_v<decltype(game::N_IronSorce::_instance), game::ProcessLocal<game::N_IronSorce>>);
    // The remaining checks run on temporaries built on the spot and not on the shared _instance
    // objects. They therefore see the values given at construction, whatever other tests in the
    // same process have done to the shared ones.
    EXPECT_EQ(game::Unity_Banner().bannerPlacement, "banner");
    EXPECT_FALSE(game::N_CustomAds().hasAd);
    EXPECT_FALSE(game::N_ChartBoost().hasAd);
    EXPECT_FALSE(game::N_UnityAds().hasAd);
    EXPECT_FALSE(game::N_FacebookAds().hasAd);
    // An empty unique_ptr converts to false, so this requires that constructing the adapter does
    // not already create an interstitial.
    EXPECT_FALSE(game::N_FacebookAds()._facebookAd);
}

}  // namespace

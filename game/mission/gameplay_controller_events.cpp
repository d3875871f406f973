// The scripted level events the level scene fires through its own objects' events.
#include "game/mission/gameplay_controller.h"

namespace game {

void GameplayController::EnableEnemylevel2() {
    if (level2Enemy) level2Enemy->set_active(true);
}

void GameplayController::RunAllBC() {
    // Later calls stop here, so the alarm is not started again while it is already sounding.
    if (abc) return;
    engine().log().info("Run gBC");
    if (EnemyAnimator) EnemyAnimator->play("Run");
    if (AlramSound) AlramSound->play();
    abc = true;
}

void GameplayController::level5Enemy_BombBlast() {
    if (level5Enemy) level5Enemy->play("Bomb");
    // The name must match the op registered in describe; blastwill then schedules levelfg, putting
    // the loss 7 seconds after this event.
    invoke("blastwill", 4.0f);
}

void GameplayController::blastwill() {
    if (blast2) blast2->set_active(true);
    invoke("levelfg", 3.0f);
}

void GameplayController::bombblast() {
    for (auto* civilian : {&Cicilian1, &Cicilian2, &Cicilian3, &Cicilian4, &Cicilian5})
        if (*civilian) (*civilian)->play("Die");
    if (Blast) Blast->set_active(true);
    // The 3 seconds leave the death animations and the blast on view before the failed panel.
    invoke("levelfg", 3.0f);
}

void GameplayController::levelfg() { LevelFailed(); }

}  // namespace game

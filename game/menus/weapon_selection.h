#pragma once
// The older three-position gun carousel: two buttons move it, the frame step shows the gun at the
// current position and keeps the buttons from moving past the ends.
#include <memory>
#include <vector>

#include "platform/engine/audio.h"
#include "platform/engine/component.h"
#include "platform/engine/component_type.h"
#include "platform/engine/ui.h"

namespace game {

class WeaponSelection : public eng::Component {
public:
    eng::Ref<eng::Button> up;
    eng::Ref<eng::Button> down;
    std::shared_ptr<const eng::AudioClip> selectSound;
    eng::Ref<eng::AudioSource> audi;
    std::vector<eng::Ref<eng::Object>> guns;
    eng::Ref<eng::Object> todo;
    int counterTodo = 0;
    bool gunChange = false;

    void UpMoveButton();
    void DownMoveButton();

    void on_first_active() override;
    void on_frame() override;
    static void describe(eng::TypeBuilder<WeaponSelection>& t);

private:
    void animate(const char* clip);
};

}  // namespace game

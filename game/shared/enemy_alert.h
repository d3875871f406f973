#pragma once
// An enemy's alert as level scripts ask for it (a detection zone alerting the enemy it belongs to):
// implemented by combat's TerroristAI, found with get_component_in_parent<EnemyAlert>().
namespace game {

class EnemyAlert {
public:
    virtual ~EnemyAlert() = default;
    virtual bool getAlert() const = 0;
    // Alerts the enemy for good; an alerted enemy stays as it is.
    virtual void setAlert() = 0;
};

}  // namespace game

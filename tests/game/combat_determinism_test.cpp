// A fight replays exactly: the same scene, player moves and seed give the same enemy positions and the
// same shots, frame for frame.
#include <cmath>
#include <vector>

#include "tests/game/combat_fixture.h"

namespace combat_test {
namespace {

// One fight on its own engine: 16 followers, near the player and far off, among boxes carved into
// the mesh, chasing a player who walks a circle; one of them is killed half-way.
class Fight : public CombatTest {
public:
    void TestBody() override {}

    struct Frame {
        std::vector<Vec3> enemies;  // where each enemy stands (its last place once it is gone)
        int shots = 0;              // tracer copies made so far
        float hit_points = 0;
        bool operator==(const Frame&) const = default;
    };

    std::vector<Frame> play() {
        SetUp();
        ground(100);
        for (Vec3 at : {Vec3{4, 1, 6}, Vec3{-7, 1, 3}, Vec3{10, 1, -9}, Vec3{-3, 1, -14}, Vec3{18, 1, 12}})
            wall(at, {2, 2, 2})->add_component<eng::NavObstacle>()->size = {2, 2, 2};
        manager();
        fps::PlayerBody* body = player({8, 0, 0});
        body->invulnerable = true;
        std::vector<Enemy> enemies;
        std::vector<eng::Ref<eng::Object>> roots;
        for (int i = 0; i < 16; ++i) {
            const float angle = static_cast<float>(i) * 0.9f, reach = 4.0f + static_cast<float>(i) * 2.5f;
            enemies.push_back(enemy({reach * std::cos(angle), 0, reach * std::sin(angle)}, [](game::TerroristAI& ai) {
                ai._AlertBehave = game::TerroristAI::AlertBehave::FOLLOWER;
                ai.canAlertOther = true;
            }));
            roots.emplace_back(enemies.back().root);
        }
        std::vector<Frame> frames;
        std::vector<Vec3> last(enemies.size());
        for (int f = 0; f < 300; ++f) {
            const float a = static_cast<float>(f) * kFrame * 0.6f;
            body->object().set_position({8 * std::cos(a), body->object().position().y, 8 * std::sin(a)});
            if (f == 150) enemies[0].body->ApplyDamage(500, {0, 0, 1});
            engine.advance(kFrame);
            Frame frame;
            for (std::size_t i = 0; i < enemies.size(); ++i) {
                if (eng::Object* root = roots[i].get()) last[i] = root->position();
                frame.enemies.push_back(last[i]);
            }
            frame.shots = tracer->copies;
            frame.hit_points = body->hit_points();
            frames.push_back(frame);
        }
        return frames;
    }
};

TEST(CombatDeterminism, AFightRunTwiceGivesTheSameEnemyPositionsAndShots) {
    Fight first, second;
    const auto a = first.play();
    const auto b = second.play();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t f = 0; f < a.size(); ++f) ASSERT_TRUE(a[f] == b[f]) << "the fights part at frame " << f;
    // A fight, not a standstill: the enemies moved, shot and lost one of theirs.
    EXPECT_GT(a.back().shots, 0);
    EXPECT_NE(a.front().enemies[15], a.back().enemies[15]);
}

}  // namespace
}  // namespace combat_test

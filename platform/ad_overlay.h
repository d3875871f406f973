#pragma once
// The full-screen advertisement an ad kit puts over the game (in this build the sandbox's test
// advertisement): the front end draws it over everything, and while it is up only its own widgets take
// input, in the window and in the automation driver alike.
namespace eng {
class Engine;
class Object;
}  // namespace eng

namespace kits {

// An advertisement is up in engine, so the game must not take input.
bool ad_overlay_showing(const eng::Engine& engine);
// object is the advertisement's own object (its backdrop; a button on it is its close button).
bool is_ad_overlay(const eng::Object& object);
// object is the advertisement or lies inside it: its widgets take input while it is up.
bool in_ad_overlay(const eng::Object& object);

}  // namespace kits

#pragma once
// Registers the advertising components so scene files can name them.
namespace game {
void register_ads_components();
}

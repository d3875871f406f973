#pragma once
// Decodes a PNG, downloaded or one of the game's own pictures, into a sprite carrying its RGBA pixels.
// Other formats, broken data and pictures wider or taller than max_side are refused with a reason; the
// size is read from the header before anything is decoded, so a huge picture costs no memory. The web
// kit provides it.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/ui.h"

namespace kits {

std::shared_ptr<const eng::Sprite> decode_picture(std::string_view bytes, int max_side, std::string name,
                                                  std::string& error);

}  // namespace kits

/*
 * Describes the text and image widgets to the type system and keeps the fill amount set on an
 * image between 0 and 1.
 */
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/ui.h"

namespace eng {

void Text::describe(TypeBuilder<Text>& t) {
    t.name("Text");
    t.field("text", &Text::text);
    t.field("font_size", &Text::font_size);
    t.field("color", &Text::color);
    t.field("rect", &Text::rect);
}

void Image::describe(TypeBuilder<Image>& t) {
    t.name("Image");
    t.field("color", &Image::color);
    t.field("sprite", &Image::sprite);
    t.field("override_sprite", &Image::override_sprite);
    t.field("fill_amount", &Image::fill_amount_);
    t.field("rect", &Image::rect);
    t.op("set_fill_amount", &Image::set_fill_amount);
}

// An amount of 1.5 is stored as 1 and -0.2 as 0, while NaN leaves the earlier amount in place.
void Image::set_fill_amount(float amount) {
    if (std::isnan(amount)) {
        engine().log().warn("Image", object().path(), "fill amount NaN ignored");
        return;
    }
    fill_amount_ = clamp01(amount);
}

}  // namespace eng

#pragma once

#include "kwd/graphics/geometry.h"

// The colours of the platform's own look, for apps that draw rows and screens of their own
// to match its controls.
namespace Kwd::Ui::Controls {

inline const Graphics::Color SYSTEM_COLOR_LIST_ITEM_TEXT{255, 255, 255};
inline const Graphics::Color SYSTEM_COLOR_FORM_BACKGROUND{41, 51, 60};

}  // namespace Kwd::Ui::Controls

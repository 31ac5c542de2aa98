#pragma once

#include <vector>

#include "kwd/base/string.h"
#include "kwd/graphics/geometry.h"

namespace Kwd::Ui::Controls {
class Form;
}

namespace Kwd::Ui::Internal {

// A form's layout from the application's resources: its style, title and controls.
struct LayoutControl {
    Base::String type;
    Base::String id;
    Graphics::Rectangle bounds;
    Base::String text;
};

struct FormLayout {
    unsigned long style = 0;
    Base::String title;
    std::vector<LayoutControl> controls;
};

result LoadFormLayout(const Base::String& resourceId, FormLayout& layout);
// Makes the layout's controls and adds them to the form, each named by its IDC_ id.
result AddLayoutControls(Controls::Form& form, const FormLayout& layout);

}  // namespace Kwd::Ui::Internal

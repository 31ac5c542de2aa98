#include "layout.h"

#include "kwd/ui/controls/form.h"

namespace Kwd::Ui::Internal {

result LoadFormLayout(const Base::String&, FormLayout&) { return E_FILE_NOT_FOUND; }

result AddLayoutControls(Controls::Form&, const FormLayout&) { return E_SUCCESS; }

}  // namespace Kwd::Ui::Internal

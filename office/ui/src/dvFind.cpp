#include "ui/dvFind.h"

#include <iterator>

namespace {

// Those that send come first.
constexpr const char* kFindButtons[] = {"next", "prev", "option"};
constexpr size_t kFindSending = 2;

}  // namespace

int dvFind::Create(dvDocBase* docForm, unsigned char replaceAllowed)
{
    replaceAllowed_ = replaceAllowed != 0 ? 1 : 0;
    return CreateBar(docForm, kLayout, kFindButtons, std::size(kFindButtons), kFindSending);
}

int dvFind::OnWidgetClicked(const dvWidget& widget)
{
    if (dvViewUnit::OnWidgetClicked(widget) != 0) {
        return 1;
    }
    if (widget.IsID("option")) {
        OpenOption(replaceAllowed_, 0);
        return 1;
    }
    if (widget.IsID("prev") || widget.IsID("next")) {
        Search(widget.IsID("prev") ? 1 : 0);
        return 1;
    }
    return 0;
}

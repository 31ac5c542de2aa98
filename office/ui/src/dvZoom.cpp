#include "ui/dvZoom.h"

#include <cstdint>

#include "engine_proxy.h"

namespace {

// The engine's view modes the fit items ask for.
constexpr int kViewModeFitWidth = 1;
constexpr int kViewModeFitPage = 4;

struct ZoomChoice {
    const char* id;
    int viewMode;      // 0: a step
    uint16_t percent;  // the step's zoom
};

constexpr ZoomChoice kChoices[] = {
    {"fit_to_page", kViewModeFitPage, 0},
    {"fit_to_width", kViewModeFitWidth, 0},
    {"fit_to_width_and_height", kViewModeFitPage, 0},
    {"fit_to_slide", kViewModeFitPage, 0},
    {"25percent", 0, 25},
    {"50percent", 0, 50},
    {"75percent", 0, 75},
    {"100percent", 0, 100},
    {"125percent", 0, 125},
    {"200percent", 0, 200},
    {"300percent", 0, 300},
    {"400percent", 0, 400},
};

const ZoomChoice* ChoiceOf(const dvWidget& widget)
{
    for (const ZoomChoice& choice : kChoices) {
        if (widget.IsID(choice.id)) {
            return &choice;
        }
    }
    return nullptr;
}

}  // namespace

int dvZoom::Create(dvViewGroup* parent, const char* layoutId)
{
    if (dvForm::Create(parent, layoutId) != 1) {
        return 0;
    }
    if (auto* list = dynamic_cast<dvListView*>(GetContent())) {
        list->SetListEventListener(this);
    }
    return 1;
}

int dvZoom::OnListItemSelected(const dvListItem& item)
{
    const ZoomChoice* choice = item.GetWidget() != nullptr ? ChoiceOf(*item.GetWidget()) : nullptr;
    if (choice == nullptr) {
        return 0;
    }
    if (evCompInterface* engine = ui_engine::Proxy()) {
        if (choice->viewMode != 0) {
            engine->SetViewMode(choice->viewMode);
        } else {
            engine->SetZoom(0, choice->percent, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        }
    }
    Close();
    return 1;
}

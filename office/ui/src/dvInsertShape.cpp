#include "ui/dvInsertShape.h"

#include <cstdio>

#include "engine_proxy.h"
#include "ui/dvWidget.h"
#include "ui/evCompInterface.h"

namespace {

// Each row of shape buttons: the ids' letter, how many it holds, the first one's number.
constexpr struct {
    char row;
    int count;
    int first;
} kShapeRows[] = {{'a', 3, 1}, {'b', 10, 4}, {'c', 8, 14}, {'d', 3, 22}, {'e', 4, 25}};

}  // namespace

int dvInsertShape::Create(dvViewGroup* parent)
{
    if (dvForm::Create(parent, kLayout) != 1 || GetView() == nullptr) {
        return 0;
    }
    if (dvViewGroup* content = ContentGroup()) {
        for (dvWidget* widget = content->GetFirstWidget(); widget != nullptr; widget = widget->GetNextWidget()) {
            // The toolkit marks only list rows focusable: every widget of the content reports.
            widget->SetOnClickListener(this);
        }
    }
    ListenTo({});
    return 1;
}

int dvInsertShape::ShapeOf(const dvWidget& widget)
{
    for (const auto& row : kShapeRows) {
        for (int k = 0; k < row.count; ++k) {
            char id[16];
            std::snprintf(id, sizeof id, "shape_%c%02d", row.row, k + 1);
            if (widget.IsID(id)) {
                return row.first + k;
            }
        }
    }
    return 0;
}

int dvInsertShape::OnWidgetClicked(const dvWidget& widget)
{
    const int shape = ShapeOf(widget);
    if (shape == 0) {
        return dvFormatForm::OnWidgetClicked(widget);
    }
    if (evCompInterface* engine = ui_engine::Proxy()) {
        engine->InsertShape(static_cast<uint32_t>(shape));
    }
    Close();
    return 1;
}

#include "ui/dvVoidWindow.h"

#include <new>

#include "ui/dvWidgetBuilder.h"

dvViewGroup* dvVoidWindow::Create(dvViewGroup* parent, unsigned int style, unsigned char dim)
{
    auto* window = new (std::nothrow) dvViewGroup;
    if (window == nullptr || dvUIBuilder::BuildByID(parent, window, kLayout) == 0) {
        delete window;
        return nullptr;
    }
    window->SetWindowStyle(style);
    if (dim == 0) {
        if (dvWidget* area = window->FindWidgetById(kArea)) {
            area->SetBGColor(kDvStateNormal, dvres::kNoColor);
        }
    }
    return window;
}

int dvVoidWindow::Listen(dvViewGroup* window, dvITouchEventListener* listener)
{
    dvWidget* area = window != nullptr ? window->GetFirstWidget() : nullptr;
    if (area == nullptr) {
        return 0;
    }
    area->SetOnTouchListener(listener);
    return 1;
}

#include "ui/dvScrollView.h"

#include "ui/dvLayout.h"

void dvScrollView::OnLayoutChanged(const dvLayout& layout)
{
    tq_tagRECT client{};
    GetClientRect(&client);
    SetCanvasSize(client.right - client.left + 1, client.bottom - client.top + 1);
    dvRect box;
    for (const dvWidget* w = layout.GetFirstWidget(); w != nullptr; w = w->GetNextWidget()) {
        w->GetRect(box);
        UpdateCanvasSize(box);
    }
    for (dvViewGroup* g = layout.GetFirstViewGroup(); g != nullptr; g = g->GetNextViewGroup()) {
        g->GetRect(box);
        UpdateCanvasSize(box);
    }
    dvViewGroup::OnLayoutChanged(layout);
}

#include "ui/mfWindowImage.h"

#include "pal/palCImage.h"
#include "pal/palCMemFrameBuffer.h"
#include "result_words.h"
#include "ui/mfWindow.h"

bool mf_Common_CreateImageFromArea(efIWindow* window, const tq_tagRECT& area, tqSmartPTR& image)
{
    tqSmartPTR buffer;
    if (window == nullptr || !buffer.CreateInstance(palCMemFrameBuffer::kClassId)) {
        return false;
    }
    const auto even = [](int side) { return side + (side & 1); };
    const tq_tagSIZE size{even(area.right - area.left + 1), even(area.bottom - area.top + 1)};
    const tq_tagRECT copied{area.left, area.top, area.left + size.cx - 1, area.top + size.cy - 1};
    auto* frame = static_cast<palCMemFrameBuffer*>(buffer.Get());
    palCImage* made = nullptr;
    if (ui_result::Failed(frame->Create(&size)) || ui_result::Failed(frame->GetImageHandle(&made)) || made == nullptr) {
        return false;
    }
    int bits = 0;
    if (ui_result::Succeeded(made->GetBitPerPixel(&bits)) && bits == 32) {
        made->FillDIBits(size.cx, size.cy, 0);
    }
    const bool done = ui_result::Succeeded(frame->ConstructArea(window, &copied));
    if (done) {
        image = made;
    }
    made->Release();
    return done;
}

bool mf_Common_CreateImageFromWindow(mfWindow* window, tqSmartPTR& image)
{
    if (window == nullptr || window->GetHandle() == nullptr) {
        return false;
    }
    tq_tagRECT client{};
    window->GetClientRect(&client);
    const bool hidden = window->GetWindowState() != kMfWindowShown;
    if (hidden) {
        window->ShowWindow(1, 0);
    }
    const bool done = mf_Common_CreateImageFromArea(window->GetHandle(), client, image);
    if (hidden) {
        window->ShowWindow(0, 0);
    }
    return done;
}

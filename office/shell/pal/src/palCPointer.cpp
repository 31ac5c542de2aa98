#include "pal/palCPointer.h"

#include "common/component.h"
#include "common/component_heap.h"
#include "framework/palCFile.h"
#include "pal/efIWindow.h"
#include "pal/palCDC.h"
#include "pal/palCImage.h"
#include "pal/palCWindow.h"
#include "pal/window_geometry.h"
#include "pal/window_results.h"
#include "shell_graphics/palCImageStream.h"
#include "shell_graphics/pl_image.h"

using namespace palwin;

namespace {

using common::Succeeded;
using palgeometry::Cut;
using palgeometry::HoldsNoPixel;

EPAL_WindowType TypeOf(palCWindow* window)
{
    EPAL_WindowType type = kWindowPlain;
    if (window != nullptr) {
        window->IGetWindowType(&type);
    }
    return type;
}

}  // namespace

palCPointer::palCPointer() { pl_IDC_PrepareDC(nullptr, &dc_); }

palCPointer::~palCPointer()
{
    ReleaseBackground();
    if (cursor_ != nullptr) {
        cursor_->Release();
        cursor_ = nullptr;
    }
    if (dc_ != nullptr) {
        pl_IDC_ReleaseDC(dc_);
        dc_ = nullptr;
    }
}

void palCPointer::ReleaseBackground()
{
    if (background_ != nullptr) {
        background_->Release();
        background_ = nullptr;
    }
}

void palCPointer::MarkPositionStale()
{
    ReleaseBackground();
    drawRequested_ = 1;
}

void palCPointer::SetCurrentPosition(const tq_tagPOINT& point, palCWindow* window)
{
    target_ = window;
    if (TypeOf(window) == kWindowScrollBar) {
        drawRequested_ = 0;
        return;
    }
    drawRequested_ = 1;
    if (!HoldsNoPixel(drawn_)) {
        Repaint(&drawn_);
    }
    tq_tagPOINT onScreen = point;
    if (window != nullptr) {
        window->IWindowPos2ScreenPos(point, &onScreen);
    }
    x_ = onScreen.x;
    y_ = onScreen.y;
    suppressed_ = 0;
}

void palCPointer::Repaint(const tq_tagRECT* rect)
{
    if (background_ != nullptr && suppressed_ == 0 && dc_ != nullptr) {
        const tq_tagRECT area = Cut(rect != nullptr ? *rect : drawn_, drawn_);
        if (!HoldsNoPixel(area)) {
            background_->BitBlt(dc_, {area.left, area.top}, tqRect(area).Size(), area.left - drawn_.left,
                                area.top - drawn_.top);
            palCDC::UpdatePlatformDC(area);
        }
    }
    ReleaseBackground();
}

bool palCPointer::CheckRepaintBG()
{
    palCWindow* window = target_;
    const EPAL_WindowType type = TypeOf(window);
    if (type < kWindowList || type > kWindowEdit) {
        return false;
    }
    tq_tagRECT client{};
    window->GetWindowRect(kRectVisible, &client);
    if (tqRect(client).PtInRect({x_, y_})) {
        repaint_ = Cut(drawn_, client);
    }
    return true;
}

void palCPointer::DrawPointingImage(tq_tagRECT* rect)
{
    if (drawRequested_ == 0 || suppressed_ != 0 || dc_ == nullptr) {
        return;
    }
    drawRequested_ = 0;
    if (CheckRepaintBG()) {
        Repaint(&repaint_);
        return;
    }
    if (!cursorRead_) {
        cursorRead_ = true;
        cursor_ = LoadImage(kCursorFile);
    }
    tq_tagSIZE size{};
    if (cursor_ == nullptr || cursor_->GetSize(&size) != kOk || size.cx <= 0 || size.cy <= 0) {
        return;
    }
    drawn_ = {x_, y_, x_ + size.cx - 1, y_ + size.cy - 1};
    if (background_ == nullptr) {
        auto* saved = new palCImage;
        if (saved == nullptr) {
            return;
        }
        saved->AddRef();
        const tq_tagRECT side{0, 0, size.cx - 1, size.cy - 1};
        efIImageStreamObject* pixels = nullptr;
        if (saved->SetDIBits(palCImage::kEmptyKind, nullptr, 0, &side) != kOk || saved->GetImgBuffer(&pixels) != kOk ||
            pl_IDC_SaveBG(dc_, drawn_, pixels) != 0x40300000u) {
            saved->Release();
            return;
        }
        background_ = saved;
    }
    if (rect != nullptr) {
        *rect = HoldsNoPixel(*rect) ? tqRect(drawn_) : tqRect(*rect).UnionRect(drawn_);
    }
    cursor_->BitBlt(dc_, {drawn_.left, drawn_.top}, size, 0, 0);
}

palCImage* palCPointer::LoadImage(const char* name)
{
    auto* file = new palCFile;
    if (file == nullptr) {
        return nullptr;
    }
    file->AddRef();
    palCImage* image = nullptr;
    uint32_t length = 0;
    if (Succeeded(file->Open(name, "r")) && Succeeded(file->Seek(kSeekEnd, 0)) && Succeeded(file->Tell(&length)) &&
        length > 0 && Succeeded(file->Seek(kSeekStart, 0))) {
        auto* bytes = static_cast<uint8_t*>(common_IHeapInl_Alloc(static_cast<int>(length)));
        uint32_t read = 0;
        if (bytes != nullptr && Succeeded(file->Read(bytes, length, &read)) && read == length) {
            image = new palCImage;
            if (image != nullptr) {
                image->AddRef();
                if (image->LoadEx(bytes, static_cast<int>(length)) != kOk) {
                    image->Release();
                    image = nullptr;
                }
            }
        }
        common_IHeapInl_Free(bytes);
    }
    file->Close();
    file->Release();
    return image;
}

void palCPointer::ReleaseWindow(palCWindow* window)
{
    if (window == target_) {
        target_ = nullptr;
    }
}

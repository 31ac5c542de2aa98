#include "ui/dvDocBase.h"

#include <algorithm>
#include <cstring>

#include "pal/palCImage.h"
#include "shell_graphics/eveIImageRenderer.h"
#include "ui/dvMainFrame.h"
#include "ui/dvTextWidget.h"
#include "ui/evCompInterface.h"
#include "ui/mfDC.h"
#include "ui/mfMMIFramework.h"

uint8_t* dvDocBase::s_imageBuffer = nullptr;
size_t dvDocBase::s_imageBufferSize = 0;
int dvDocBase::s_imageWidth = 0;
int dvDocBase::s_imageHeight = 0;

namespace {

constexpr int kPixelBytes = 2;
constexpr uint32_t kWhite = 0xFFFFFF;

}  // namespace

// Gone while still a document screen, so that its dismissal can ask why it went.
dvDocBase::~dvDocBase() { dvDocBase::Destroy(); }

void dvDocBase::Destroy()
{
    main_ = nullptr;
    frameBuffer_ = nullptr;
    dvForm::Destroy();
}

evCompInterface* dvDocBase::Engine()
{
    auto* frame = dynamic_cast<dvMainFrame*>(mfMMIFramework::ActiveMainFrame());
    return frame != nullptr ? frame->GetEngineProxy() : nullptr;
}

int dvDocBase::Create(dvViewGroup* parent, const char* layoutId)
{
    if (dvForm::Create(parent, layoutId) == 0) {
        return 0;
    }
    // A pack without the page area shows the engine's pages over the whole form.
    dvViewGroup* content = GetContent();
    tq_tagRECT area{};
    (content != nullptr ? static_cast<mfWindow*>(content) : this)->GetClientRect(&area);
    if (CreateFrameBuffer(area.right - area.left + 1, area.bottom - area.top + 1) == 0) {
        return 0;
    }
    main_ = content != nullptr ? content->FindWidgetById("main") : nullptr;
    if (main_ != nullptr) {
        main_->SetOnPaintListener(this);
    }
    return 1;
}

int dvDocBase::CreateFrameBuffer(int width, int height)
{
    if (width <= 0 || height <= 0 || s_imageBuffer == nullptr ||
        static_cast<size_t>(width) * static_cast<size_t>(height) * kPixelBytes > s_imageBufferSize ||
        !frameBuffer_.CreateInstance(palCImage::kClassId)) {
        return 0;
    }
    // The image shows the buffer's pixels as they are: a page copied in needs no other step.
    PAL_DIB_INFO pixels{width, height, 16, s_imageBuffer, 0, nullptr, 0, nullptr};
    if ((static_cast<palCImage*>(frameBuffer_.Get())->CreateDIBits(&pixels, 0, kDibLinkPixels) & 0x80000000u) != 0) {
        frameBuffer_ = nullptr;
        return 0;
    }
    pageWidth_ = width;
    pageHeight_ = height;
    drawn_ = 0;
    return 1;
}

void dvDocBase::ClearImageBuffer() const
{
    if (s_imageBuffer != nullptr) {
        std::memset(s_imageBuffer, 0xFF, s_imageBufferSize);
    }
}

int dvDocBase::Accepted(tqResult result) { return (result & 0x40000000u) != 0 ? 1 : 0; }

int dvDocBase::Open(const char* path, int forEditing)
{
    ClearImageBuffer();
    evCompInterface* engine = Engine();
    return engine != nullptr && Accepted(engine->OpenDoc(path, forEditing, pageWidth_, pageHeight_, 0, nullptr, 0));
}

int dvDocBase::OpenNew(const char* path, int slideTemplate)
{
    ClearImageBuffer();
    evCompInterface* engine = Engine();
    return engine != nullptr && Accepted(engine->NewDocument(path, pageWidth_, pageHeight_, slideTemplate));
}

int dvDocBase::Continue(int mode)
{
    ClearImageBuffer();
    evCompInterface* engine = Engine();
    return engine != nullptr && Accepted(engine->ChangeViewMode(mode, pageWidth_, pageHeight_, 1));
}

int dvDocBase::OpenExternal(const char*) { return 0; }

int dvDocBase::OpenMsgbox(int) { return 0; }

void dvDocBase::SetFilename(const uint16_t* title)
{
    size_t i = 0;
    for (; title != nullptr && title[i] != 0 && i + 1 < std::size(title_); ++i) {
        title_[i] = title[i];
    }
    title_[i] = 0;
    dvViewGroup* bar = GetTitleBar();
    if (auto* shown = bar != nullptr ? dynamic_cast<dvTextWidget*>(bar->FindWidgetById("filename")) : nullptr) {
        shown->SetText(title_);
    }
}

int dvDocBase::OnEVCompMsgProcess(int, intptr_t, intptr_t) { return 0; }

int dvDocBase::OnInterfaceHandler(int, int, int*) { return 0; }

int dvDocBase::UpdateViewScreen(int, const void* bitmap, int width, int height)
{
    drawn_ = 1;
    UpdateScreen(bitmap, width, height);
    return 1;
}

void dvDocBase::UpdateScreen(const void* bitmap, int width, int height)
{
    if (bitmap == nullptr || width <= 0 || height <= 0 || s_imageBuffer == nullptr) {
        return;
    }
    // Row by row: a page narrower than the page area keeps the area's rows in step.
    const int rows = std::min(height, pageHeight_);
    const size_t rowBytes = static_cast<size_t>(std::min(width, pageWidth_)) * kPixelBytes;
    const auto* from = static_cast<const uint8_t*>(bitmap);
    for (int row = 0; row < rows; ++row) {
        std::memcpy(s_imageBuffer + static_cast<size_t>(row) * pageWidth_ * kPixelBytes,
                    from + static_cast<size_t>(row) * width * kPixelBytes, rowBytes);
    }
    dvViewGroup* content = GetContent();
    mfWindow* area = content != nullptr ? static_cast<mfWindow*>(content) : this;
    area->InvalidateRect(nullptr, 0);
    area->UpdateWindow();
}

int dvDocBase::OnWidgetPaint(const dvWidget& widget, mfDC* dc)
{
    if (dc == nullptr) {
        return 1;
    }
    dvRect box;
    widget.GetRect(box);
    if (!frameBuffer_ || drawn_ == 0) {
        dc->DrawFillRect(box, kWhite);
        return 1;
    }
    dc->DrawImage(static_cast<palCImage*>(frameBuffer_.Get()), {box.left, box.top},
                  {box.right - box.left + 1, box.bottom - box.top + 1});
    return 1;
}

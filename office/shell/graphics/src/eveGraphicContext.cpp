#include "shell_graphics/eveGraphicContext.h"

#include <algorithm>
#include <cstring>

#include "common/component_heap.h"
#include "shell_graphics/eveClassFactory.h"
#include "shell_graphics/eveI2DRenderer.h"
#include "shell_graphics/eveIFrameBuffer.h"
#include "shell_graphics/eveITextRenderer.h"
#include "shell_graphics/palCImageStream.h"

eveGraphicContext::eveGraphicContext(eveIFrameBuffer* fb) { TakeFrameBuffer(fb); }

eveGraphicContext::~eveGraphicContext()
{
    Init();
    brush_.InitBrush();
}

void eveGraphicContext::TakeFrameBuffer(eveIFrameBuffer* fb)
{
    frameBuffer_ = fb;
    WholeBufferClip();
    if (fb != nullptr) {
        fb->AddReferance();
    }
}

void eveGraphicContext::WholeBufferClip()
{
    clip_ = {0, 0, 0, 0};
    if (frameBuffer_ != nullptr) {
        clip_.right = frameBuffer_->GetWidth() - 1;
        clip_.bottom = frameBuffer_->GetHeight() - 1;
    }
}

void eveGraphicContext::FreeNodes(ClipNode*& list)
{
    while (list != nullptr) {
        ClipNode* next = list->next;
        common_IHeapInl_Free(list);
        list = next;
    }
}

void eveGraphicContext::Init()
{
    if (frameBuffer_ != nullptr) {
        frameBuffer_->ReleaseReferance();
    }
    frameBuffer_ = nullptr;
    FreeNodes(clipStack_);
    FreeNodes(freeNodes_);
}

void eveGraphicContext::ReuseGC(eveIFrameBuffer* fb)
{
    FreeNodes(clipStack_);
    FreeNodes(freeNodes_);
    frameBuffer_ = nullptr;
    TakeFrameBuffer(fb);
    font_ = nullptr;
    letterSpace_ = 0;
    wordSpace_ = 0;
}

void eveGraphicContext::SetFrameBuffer(eveIFrameBuffer* fb)
{
    frameBuffer_ = fb;
    if (fb != nullptr) {
        clip_.right = fb->GetWidth() - 1;
        clip_.bottom = fb->GetHeight() - 1;
    }
}

uint32_t eveGraphicContext::GetColor(uint32_t color) const
{
    if (dimming_ == 0) {
        return color;
    }
    const uint32_t pixel = evecolor::ToPixel(color);
    const uint32_t r8 = ((pixel >> 11) & 0x1F) << 3;
    const uint32_t g8 = ((pixel >> 5) & 0x3F) << 2;
    const uint32_t b8 = (pixel & 0x1F) << 3;
    const uint32_t r5 = (r8 * 125 + 15600) >> 11;
    const uint32_t g6 = (g8 * 125 + 16120) >> 10;
    const uint32_t b5 = (b8 * 125 + 15600) >> 11;
    return 0xFF000000 | b5 << 19 | g6 << 10 | r5 << 3;
}

void eveGraphicContext::SetClipRect(const tq_tagRECT* rect)
{
    if (frameBuffer_ == nullptr || rect == nullptr) {
        return;
    }
    clip_.left = std::max(rect->left, 0);
    clip_.top = std::max(rect->top, 0);
    clip_.right = std::min(rect->right, frameBuffer_->GetWidth() - 1);
    clip_.bottom = std::min(rect->bottom, frameBuffer_->GetHeight() - 1);
    ClipNode* node = freeNodes_;
    if (node != nullptr) {
        freeNodes_ = node->next;
    } else {
        node = static_cast<ClipNode*>(common_IHeapInl_Alloc(sizeof(ClipNode)));
        if (node == nullptr) {
            return;
        }
    }
    // Stored whole: in 16 bits a left beyond 32,767 came back negative, and the empty clip
    // it stood for came back covering the buffer's left.
    node->left = clip_.left;
    node->top = clip_.top;
    node->right = clip_.right;
    node->bottom = clip_.bottom;
    node->next = clipStack_;
    clipStack_ = node;
}

void eveGraphicContext::ReleaseClipRect(tq_tagRECT* out)
{
    if (out != nullptr) {
        *out = clip_;
    }
    if (clipStack_ != nullptr) {
        ClipNode* popped = clipStack_;
        clipStack_ = popped->next;
        popped->next = freeNodes_;
        freeNodes_ = popped;
    }
    if (clipStack_ != nullptr) {
        clip_ = {clipStack_->left, clipStack_->top, clipStack_->right, clipStack_->bottom};
        return;
    }
    WholeBufferClip();
}

void eveGraphicContext::SetPen(const ST_EVE_PEN* pen)
{
    if (pen == nullptr) {
        return;
    }
    pen_ = *pen;
    pen_.color = GetColor(pen->color);
}

void eveGraphicContext::SetPen(const PAL_DC_PEN* pen, const PAL_DC_PEN_EXINFO* extra)
{
    if (pen == nullptr) {
        return;
    }
    ST_EVE_PEN next;
    next.color = pen->color;
    next.width = pen->width;
    if (extra != nullptr) {
        next.cap = extra->cap;
        next.join = extra->join;
        next.miterLimit = extra->miterLimit;
        next.dashStyle = extra->dashStyle;
        next.dashLength = extra->dashLength;
        next.gapLength = extra->gapLength;
        next.smooth = extra->smooth;
    }
    SetPen(&next);
}

void eveGraphicContext::SetBrush(const ST_EVE_BRUSH* brush)
{
    if (brush == nullptr) {
        return;
    }
    brush_.InitBrush();
    brush_.color = GetColor(brush->color);
    if (brush->style == kEveBrushPlain) {
        return;
    }
    brush_.style = brush->style;
    if ((brush->style & (kEveBrushLinear | kEveBrushRadial)) != 0) {
        std::copy(brush->geometry, brush->geometry + 6, brush_.geometry);
        brush_.SetStops(brush->stops, brush->stopCount);
    }
}

void eveGraphicContext::SetBrush(const PAL_DC_BRUSH* brush, const PAL_DC_BRUSH_EXINFO* extra)
{
    if (brush == nullptr) {
        return;
    }
    brush_.InitBrush();
    brush_.color = GetColor(brush->color);
    if (extra == nullptr) {
        return;
    }
    brush_.style = extra->style;
    if ((extra->style & (kEveBrushLinear | kEveBrushRadial)) != 0) {
        std::copy(extra->geometry, extra->geometry + 6, brush_.geometry);
        brush_.SetStops(extra->stops, extra->stopCount);
        if (extra->matrix != nullptr) {
            std::copy(extra->matrix, extra->matrix + 6, brush_.matrix);
        }
    }
}

void eveGraphicContext::SaveBG(tq_tagRECT* rect, void* stream)
{
    if (frameBuffer_ == nullptr || rect == nullptr || stream == nullptr) {
        return;
    }
    const int width = frameBuffer_->GetWidth(), height = frameBuffer_->GetHeight();
    if (rect->left > rect->right || rect->top > rect->bottom || rect->left >= width || rect->top >= height) {
        return;
    }
    rect->left = std::max(rect->left, 0);
    rect->top = std::max(rect->top, 0);
    auto* image = static_cast<efIImageStreamObject*>(stream);
    unsigned char* line = nullptr;
    image->IGetLineFirst(&line);
    if (line == nullptr) {
        return;
    }
    const auto rows = static_cast<uint16_t>(std::min(rect->bottom + 1 - rect->top, height - rect->top));
    const auto columns = static_cast<uint32_t>(std::min(rect->right + 1 - rect->left, width - rect->left));
    void* bytes = nullptr;
    unsigned int size = 0;
    if (image->QueryInterface(kClassStream, &bytes) == kStreamOk && bytes != nullptr) {
        static_cast<efIStreamObject*>(bytes)->IGetSize(&size);
        static_cast<efIStreamObject*>(bytes)->Release();
    }
    PAL_IMAGESTREAM_INFO info{};
    image->IGetInfo(&info);
    const uint64_t pixels = uint64_t{info.width} * info.height;
    const uint32_t bytesPerPixel = pixels != 0 ? static_cast<uint32_t>(size / pixels) : 0;
    // Never more than a stream line holds.
    const uint32_t copied =
        std::min<uint32_t>(columns * bytesPerPixel, info.stride - std::min(info.stride, info.startX));
    const auto* source = static_cast<const uint8_t*>(frameBuffer_->GetBuffer());
    const int bytesPerLine = frameBuffer_->GetBytePerLine();
    for (int row = 0; row < rows && line != nullptr; ++row) {
        std::memcpy(line, source + static_cast<size_t>(rect->top + row) * bytesPerLine + rect->left * 2, copied);
        image->IGetLineNext(&line);
    }
    image->ISetRefreshState(1);
}

bool eveGraphicContext::CheckTextRenderer()
{
    if (textRenderer_ == nullptr) {
        textRenderer_ = eveClassFactory::CreateTextRenderer();
    }
    return textRenderer_ != nullptr;
}

int eveGraphicContext::DrawPixel(tq_tagPOINT* p) { return renderer2D_ ? renderer2D_->DrawPixel(this, p) : 0; }

uint32_t eveGraphicContext::GetPixel(short x, short y) { return renderer2D_ ? renderer2D_->GetPixel(this, x, y) : 0; }

void eveGraphicContext::Flush(const tq_tagRECT* rect)
{
    if (frameBuffer_ != nullptr) {
        frameBuffer_->Flush(rect);
    }
}

int eveGraphicContext::DrawLine(tq_tagPOINT* p0, tq_tagPOINT* p1)
{
    return renderer2D_ ? renderer2D_->DrawLine(this, p0, p1) : 0;
}

int eveGraphicContext::DrawRect(tq_tagRECT* rect) { return renderer2D_ ? renderer2D_->DrawRect(this, rect, 0, 0) : 0; }

int eveGraphicContext::DrawPolygon(tq_tagPOINT* points, int count)
{
    return renderer2D_ ? renderer2D_->DrawPolygon(this, points, count, 0) : 0;
}

int eveGraphicContext::DrawEllipse(tq_tagRECT* rect)
{
    return renderer2D_ ? renderer2D_->DrawEllipse(this, rect, 0) : 0;
}

int eveGraphicContext::DrawCircle(tq_tagRECT* rect) { return renderer2D_ ? renderer2D_->DrawCircle(this, rect, 0) : 0; }

int eveGraphicContext::DrawSpline(tq_tagPOINT* points, int count)
{
    return renderer2D_ ? renderer2D_->DrawSpline(this, points, count) : 0;
}

int eveGraphicContext::FillRect(tq_tagRECT* rect, uint8_t opaque)
{
    return renderer2D_ ? renderer2D_->DrawRect(this, rect, 1, opaque) : 0;
}

int eveGraphicContext::FillPolygon(tq_tagPOINT* points, int count)
{
    return renderer2D_ ? renderer2D_->DrawPolygon(this, points, count, 1) : 0;
}

int eveGraphicContext::FillEllipse(tq_tagRECT* rect)
{
    return renderer2D_ ? renderer2D_->DrawEllipse(this, rect, 1) : 0;
}

int eveGraphicContext::FillCircle(tq_tagRECT* rect) { return renderer2D_ ? renderer2D_->DrawCircle(this, rect, 1) : 0; }

int eveGraphicContext::RenderPath(tq_tagPATH* path, uint8_t fill, void** cache, int* size)
{
    return renderer2D_ ? renderer2D_->RenderPath(this, path, fill, cache, size) : 0;
}

int eveGraphicContext::GetLastOutputBoundary(tq_tagRECT* rect)
{
    return renderer2D_ ? renderer2D_->GetLastOutputBoundary(rect) : 0;
}

int eveGraphicContext::GetLastFillBoundary(tq_tagRECT* rect)
{
    return renderer2D_ ? renderer2D_->GetFillBoundary(rect) : 0;
}

int eveGraphicContext::ReleasePathCache(void* cache) { return renderer2D_ ? renderer2D_->ReleasePathCache(cache) : 0; }

int eveGraphicContext::RenderPathCache(void* cache, tq_tagRECT* rect)
{
    return renderer2D_ ? renderer2D_->RenderPathCache(cache, rect) : 0;
}

int eveGraphicContext::DrawUnicodeText(void* font, int x, int y, uint16_t* text, uint32_t start, uint32_t count)
{
    return CheckTextRenderer() ? textRenderer_->DrawUnicodeText(this, font, x, y, text, start, count) : 0;
}

int eveGraphicContext::DrawUnicodeTextEx(void* font, tq_tagPOINT* at, uint16_t* text, uint32_t start, uint32_t count,
                                         tq_tagRECT* rect, PAL_DC_TEXTALIGN* align)
{
    return CheckTextRenderer() ? textRenderer_->DrawUnicodeTextEx(this, font, at, text, start, count, rect, align) : 0;
}

int eveGraphicContext::MeasureUnicodeText(void* font, uint16_t* text, uint32_t start, uint32_t count, tq_tagSIZE* size)
{
    return CheckTextRenderer() ? textRenderer_->MeasureUnicodeText(font, text, start, count, size) : 0;
}

int eveGraphicContext::MeasureUnicodeTextEx(void* font, uint16_t* text, uint32_t start, uint32_t count,
                                            tq_tagSIZE* size, PAL_DC_TEXTALIGN* align)
{
    return CheckTextRenderer() ? textRenderer_->MeasureUnicodeTextEx(font, text, start, count, size, align) : 0;
}

void eveGraphicContext::SetLetterSpace(int space)
{
    letterSpace_ = space;
    if (CheckTextRenderer()) {
        textRenderer_->SetLetterSpace(space);
    }
}

void eveGraphicContext::SetXORMode(uint32_t* color)
{
    xorColor_ = color;
    if (renderer2D_ != nullptr) {
        renderer2D_->SetXORMode(color);
    }
    if (CheckTextRenderer()) {
        textRenderer_->SetXORMode(color);
    }
}

void eveGraphicContext::SetPaintMode()
{
    xorColor_ = nullptr;
    if (renderer2D_ != nullptr) {
        renderer2D_->SetPaintMode();
    }
    if (CheckTextRenderer()) {
        textRenderer_->SetPaintMode();
    }
}

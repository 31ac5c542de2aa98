#include "ui/mfDC.h"

#include <type_traits>
#include <utility>

#include "pal/palCDC.h"
#include "pal/palCImage.h"
#include "ui/mfFont.h"
#include "ui/mfWindow.h"
#include "ui/mf_text_seam.h"
#include "wide_text.h"

namespace {

mf_text_seam::Trace& TextTrace()
{
    static mf_text_seam::Trace trace;
    return trace;
}

uint8_t Channel(uint32_t color, int shift) { return static_cast<uint8_t>(color >> shift); }

}  // namespace

void mf_text_seam::SetTrace(Trace trace) { TextTrace() = std::move(trace); }

void mf_text_seam::Report(const uint16_t* text, int length, const tq_tagRECT& drawnInto)
{
    if (TextTrace()) {
        TextTrace()(text, length, drawnInto);
    }
}

mfDC::mfDC(efIWindow* platformWindow, mfFont* font) : font_(font)
{
    if (!dc_.CreateInstance(kDCClassId)) {
        return;
    }
    palCDC* dc = Platform();
    dc->PrepareDC(platformWindow, 0);
    const PAL_DC_PEN pen{0, 1};
    const PAL_DC_BRUSH brush{0x00FFFFFF};
    dc->SetPen(&pen, nullptr);
    dc->SetBrush(&brush, nullptr);
}

mfDC::mfDC(mfWindow* window)
    : mfDC(window != nullptr ? window->GetHandle() : nullptr, window != nullptr ? window->GetFont() : nullptr)
{}

mfDC::~mfDC()
{
    if (Platform() != nullptr) {
        Platform()->ReleaseDC();
    }
}

palCDC* mfDC::Platform() const { return static_cast<palCDC*>(static_cast<efIDC*>(dc_.Get())); }

void mfDC::SetClipRect(const tq_tagRECT* rect)
{
    if (Platform() != nullptr && rect != nullptr) {
        tq_tagRECT clip = *rect;
        Platform()->SetClipRect(&clip);
    }
}

void mfDC::ClearClipRect()
{
    if (Platform() != nullptr) {
        Platform()->ClearClipRect();
    }
}

void mfDC::SetXORMode(uint32_t colour)
{
    if (Platform() != nullptr) {
        xorColour_ = colour;
        Platform()->ISetXORMode(&xorColour_);
    }
}

void mfDC::SetPaintMode()
{
    if (Platform() != nullptr) {
        Platform()->ISetPaintMode();
    }
}

void mfDC::Update(int flag)
{
    if (Platform() != nullptr && flag != 1) {
        Platform()->Update();
    }
}

void mfDC::UpdateEx(int flag)
{
    if (Platform() != nullptr && flag != 1) {
        Platform()->UpdateEx();
    }
}

void mfDC::SetPen(const PAL_DC_PEN* pen, PAL_DC_PEN* old)
{
    if (Platform() != nullptr && pen != nullptr) {
        Platform()->SetPen(pen, old);
    }
}

void mfDC::SetBrush(const PAL_DC_BRUSH* brush, PAL_DC_BRUSH* old)
{
    if (Platform() != nullptr && brush != nullptr) {
        Platform()->SetBrush(brush, old);
    }
}

int mfDC::SetFont(mfFont* font, mfFont** old)
{
    if (old != nullptr) {
        *old = font_;
    }
    font_ = font;
    return 1;
}

void mfDC::SetTextAlign(int horizontal, int vertical)
{
    horizontalAlign_ = horizontal;
    verticalAlign_ = vertical;
}

void mfDC::DrawLine(tq_tagPOINT from, tq_tagPOINT to)
{
    if (Platform() != nullptr) {
        Platform()->DrawLine(&from, &to);
    }
}

void mfDC::DrawRect(const tq_tagRECT& rect)
{
    tq_tagRECT r = rect;
    if (Platform() != nullptr) {
        Platform()->DrawRect(&r);
    }
}

void mfDC::DrawFillRect(const tq_tagRECT& rect)
{
    tq_tagRECT r = rect;
    if (Platform() != nullptr) {
        Platform()->DrawFillRect(&r);
    }
}

void mfDC::DrawEllipse(const tq_tagRECT& rect)
{
    tq_tagRECT r = rect;
    if (Platform() != nullptr) {
        Platform()->DrawEllipse(&r);
    }
}

void mfDC::DrawFillEllipse(const tq_tagRECT& rect)
{
    tq_tagRECT r = rect;
    if (Platform() != nullptr) {
        Platform()->DrawFillEllipse(&r);
    }
}

void mfDC::DrawPixel(tq_tagPOINT point)
{
    if (Platform() != nullptr) {
        Platform()->DrawPixel(&point);
    }
}

namespace {

// The pen or brush {color} for one drawing, the old one put back after it.
template <class Tool, class Draw>
void Borrowing(palCDC* dc, const Tool& tool, Draw draw)
{
    if (dc == nullptr) {
        return;
    }
    const auto set = [dc](const Tool* use, Tool* old) {
        if constexpr (std::is_same_v<Tool, PAL_DC_PEN>) {
            dc->SetPen(use, old);
        } else {
            dc->SetBrush(use, old);
        }
    };
    Tool old{};
    set(&tool, &old);
    draw();
    set(&old, nullptr);
}

}  // namespace

void mfDC::DrawLine(tq_tagPOINT from, tq_tagPOINT to, uint32_t color, uint16_t width)
{
    Borrowing(Platform(), PAL_DC_PEN{color, width}, [&] { DrawLine(from, to); });
}

void mfDC::DrawRect(const tq_tagRECT& rect, uint32_t color, uint16_t width)
{
    Borrowing(Platform(), PAL_DC_PEN{color, width}, [&] { DrawRect(rect); });
}

void mfDC::DrawEllipse(const tq_tagRECT& rect, uint32_t color, uint16_t width)
{
    Borrowing(Platform(), PAL_DC_PEN{color, width}, [&] { DrawEllipse(rect); });
}

void mfDC::DrawPixel(tq_tagPOINT point, uint32_t color, uint16_t width)
{
    Borrowing(Platform(), PAL_DC_PEN{color, width}, [&] { DrawPixel(point); });
}

void mfDC::DrawFillRect(const tq_tagRECT& rect, uint32_t color)
{
    Borrowing(Platform(), PAL_DC_BRUSH{color}, [&] { DrawFillRect(rect); });
}

void mfDC::DrawFillEllipse(const tq_tagRECT& rect, uint32_t color)
{
    Borrowing(Platform(), PAL_DC_BRUSH{color}, [&] { DrawFillEllipse(rect); });
}

void mfDC::DrawLineEx(tq_tagPOINT from, tq_tagPOINT to, uint32_t color, uint16_t width, int style, uint16_t dash1,
                      uint16_t dash2)
{
    palCDC* dc = Platform();
    if (dc == nullptr) {
        return;
    }
    if (style == 0) {
        DrawLine(from, to);
    } else if (style == 1 || style == 2) {
        const PAL_DC_PEN pen{color, width};
        PAL_DC_PEN old{};
        PAL_DC_PEN_EXINFO dashes{};
        dashes.dashStyle = style;
        dashes.dashLength = dash1;
        dashes.gapLength = dash2;
        dashes.smooth = 1;
        dc->SetPenEx(&pen, &old, &dashes);
        DrawLine(from, to);
        dc->SetPen(&old, nullptr);
    } else if (style == 3 || style == 4) {
        DrawLine(from, to, color, width);
    }
}

void mfDC::DrawGraidientRect(const tq_tagRECT& rect, uint32_t from, uint32_t to, int direction)
{
    palCDC* dc = Platform();
    if (dc == nullptr || (direction != 0 && direction != 1)) {
        return;
    }
    const bool across = direction == 0;
    const int n = across ? rect.right - rect.left : rect.bottom - rect.top;
    float value[3], step[3];
    for (int c = 0; c < 3; ++c) {
        value[c] = Channel(from, 8 * c);
        step[c] = n != 0 ? (static_cast<float>(Channel(to, 8 * c)) - value[c]) / static_cast<float>(n) : 0;
    }
    tq_tagPOINT a{rect.left, rect.top};
    tq_tagPOINT b = across ? tq_tagPOINT{rect.left, rect.bottom} : tq_tagPOINT{rect.right, rect.top};
    PAL_DC_PEN old{};
    const PAL_DC_PEN first{from, 1};
    dc->SetPen(&first, &old);
    dc->DrawLine(&a, &b);
    for (int i = 1; i < n; ++i) {
        uint32_t color = 0;
        for (int c = 0; c < 3; ++c) {
            value[c] += step[c];
            color |= static_cast<uint32_t>(static_cast<int>(value[c]) & 0xff) << (8 * c);
        }
        (across ? a.x : a.y) += 1;
        (across ? b.x : b.y) += 1;
        const PAL_DC_PEN pen{color, 1};
        dc->SetPen(&pen, nullptr);
        dc->DrawLine(&a, &b);
    }
    const PAL_DC_PEN last{to, 1};
    dc->SetPen(&last, nullptr);
    dc->DrawLine(&a, &b);
    dc->SetPen(&old, nullptr);
}

void mfDC::MeasureUniText(const uint16_t* text, int length, tq_tagSIZE* size)
{
    if (size == nullptr) {
        return;
    }
    *size = {0, 0};
    if (Platform() != nullptr && font_ != nullptr && font_->Platform() != nullptr && text != nullptr && length > 0) {
        Platform()->MeasureUnicodeText(font_->Platform(), text, 0, length, size, kPreserve);
    }
}

void mfDC::MeasureUniText(const uint16_t* text, tq_tagSIZE* size) { MeasureUniText(text, ui_text::Length(text), size); }

void mfDC::MeasureUniText(uint16_t ch, tq_tagSIZE* size)
{
    if (ch != 0) {
        MeasureUniText(&ch, 1, size);
    } else if (size != nullptr) {
        *size = {0, 0};
    }
}

void mfDC::DrawUniText(const tq_tagRECT& rect, const uint16_t* text, int length)
{
    if (Platform() == nullptr || font_ == nullptr || font_->Platform() == nullptr || text == nullptr || length <= 0) {
        return;
    }
    tq_tagRECT box = rect;
    tq_tagSIZE measured{};
    MeasureUniText(text, length, &measured);
    const int w = measured.cx, h = font_->GetFontHeight();
    if (horizontalAlign_ == kMfAlignCenter && box.right - box.left >= w) {
        box.left += (box.right - box.left - w) / 2;
    } else if (horizontalAlign_ == kMfAlignRight && box.right >= w) {
        box.left = box.right - w;
    }
    if (verticalAlign_ == kMfAlignMiddle && box.bottom - box.top >= h) {
        box.top += (box.bottom - box.top - h) / 2;
    } else if (verticalAlign_ == kMfAlignBottom && box.bottom >= h) {
        box.top = box.bottom - h;
    }
    mf_text_seam::Report(text, length, box);
    Platform()->DrawUnicodeText(font_->Platform(), text, 0, length, &box, kPreserve, 0);
}

void mfDC::DrawUniText(const tq_tagRECT& rect, const uint16_t* text) { DrawUniText(rect, text, ui_text::Length(text)); }

void mfDC::DrawUniText(const tq_tagRECT& rect, uint16_t ch)
{
    if (ch != 0) {
        DrawUniText(rect, &ch, 1);
    }
}

void mfDC::BitBlt(palCImage* image, tq_tagPOINT at, tq_tagSIZE size, tq_tagPOINT source)
{
    if (Platform() != nullptr && image != nullptr) {
        Platform()->BitBlt(image, &at, &size, source.x, source.y);
    }
}

void mfDC::DrawImage(palCImage* image, tq_tagPOINT at, tq_tagSIZE size) { BitBlt(image, at, size, {0, 0}); }

void mfDC::StretchBlt(palCImage* image, tq_tagPOINT at, tq_tagSIZE size)
{
    if (Platform() != nullptr && image != nullptr) {
        Platform()->StretchBlt(image, &at, &size, &size, nullptr, nullptr, nullptr);
    }
}

void mfDC::RotateBlt(palCImage* image, tq_tagPOINT at, tq_tagSIZE size, float angle)
{
    if (Platform() != nullptr && image != nullptr) {
        Platform()->RotateBlt(image, &at, &size, angle, &size, nullptr, &size);
    }
}

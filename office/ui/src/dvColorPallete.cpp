#include "ui/dvColorPallete.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "pal/palCImage.h"
#include "shell_graphics/eveIImageRenderer.h"
#include "ui/dvFormatControls.h"
#include "ui/dvImgManager.h"
#include "ui/dvLayout.h"
#include "ui/dvPaintUtil.h"
#include "ui/dvResManager.h"
#include "ui/dvTouchEventInfo.h"
#include "ui/mfDC.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kRed = 0xFF;

constexpr uint32_t Rgb(int red, int green, int blue)
{
    return static_cast<uint32_t>(red) | static_cast<uint32_t>(green) << 8 | static_cast<uint32_t>(blue) << 16;
}
constexpr int Red(uint32_t colour) { return static_cast<int>(colour & 0xFF); }
constexpr int Green(uint32_t colour) { return static_cast<int>(colour >> 8 & 0xFF); }
constexpr int Blue(uint32_t colour) { return static_cast<int>(colour >> 16 & 0xFF); }

constexpr uint16_t ToRgb565(uint32_t colour)
{
    return static_cast<uint16_t>((Red(colour) >> 3) << 11 | (Green(colour) >> 2) << 5 | Blue(colour) >> 3);
}

uint32_t FromRgb565(uint16_t pixel)
{
    const int red5 = pixel >> 11 & 0x1F, green6 = pixel >> 5 & 0x3F, blue5 = pixel & 0x1F;
    return Rgb(red5 * 255 / 31, green6 * 255 / 63, blue5 * 255 / 31);
}

// Rounded up only when the fraction passes one half.
int RoundHalfDown(float value)
{
    const auto whole = static_cast<int>(value);
    return value - static_cast<float>(whole) > 0.5f ? whole + 1 : whole;
}

const char* MarkerDrawable(eMARKER_TYPE type)
{
    return type == kMarkerBlack ? "colorpicker_main_marker_b" : "colorpicker_main_marker_w";
}

}  // namespace

int dvPalleteTouch::OnWidgetTouchDown(const dvWidget&, const dvTouchEventInfo& info)
{
    TouchAt(info.GetX(0), info.GetY(0));
    return 1;
}

int dvPalleteTouch::OnWidgetTouchMove(const dvWidget&, const dvTouchEventInfo& info)
{
    TouchAt(info.GetX(0), info.GetY(0));
    return 1;
}

dvHuePallete::~dvHuePallete() { Destroy(); }

void dvHuePallete::Destroy()
{
    if (bar_ != nullptr) {
        bar_->SetOnPaintListener(nullptr);
        bar_->SetOnTouchListener(nullptr);
        bar_ = nullptr;
    }
    marker_ = nullptr;
    delete[] table_;
    table_ = nullptr;
    tableSize_ = 0;
}

int dvHuePallete::Create(dvWidget* bar, dvWidget* marker)
{
    if (bar == nullptr || marker == nullptr) {
        return 0;
    }
    bar_ = bar;
    marker_ = marker;
    bar_->GetRect(rect_);
    if (SetPalleteColor(rect_.Width()) == 0) {
        return 0;
    }
    bar_->SetOnPaintListener(this);
    bar_->SetOnTouchListener(this);
    SetMarkerPos(lastX_);
    return 1;
}

int dvHuePallete::SetPalleteColor(int width)
{
    delete[] table_;
    table_ = nullptr;
    tableSize_ = 0;
    if (width <= 0) {
        return 0;
    }
    table_ = new (std::nothrow) uint32_t[static_cast<size_t>(width)];
    if (table_ == nullptr) {
        return 0;
    }
    const int n = width / 6, rest = width % 6;
    // A bar narrower than two columns a run has one colour per run (the run's start).
    const float step = n > 1 ? 255.0f / static_cast<float>(n - 1) : 0.0f;
    int at = 0;
    const auto run = [&](auto colourOf) {
        for (int k = 0; k < n; ++k) {
            table_[at++] = colourOf(static_cast<int>(static_cast<float>(k) * step));
        }
    };
    const auto extra = [&](bool wanted, uint32_t colour) {
        if (wanted) {
            table_[at++] = colour;
        }
    };
    run([](int v) { return Rgb(255, v, 0); });
    extra(rest > 0, Rgb(255, 255, 0));
    run([](int v) { return Rgb(255 - v, 255, 0); });
    extra(rest > 1, Rgb(0, 255, 0));
    run([](int v) { return Rgb(0, 255, v); });
    extra(rest > 2, Rgb(0, 255, 255));
    run([](int v) { return Rgb(0, 255 - v, 255); });
    extra(rest > 3, Rgb(0, 0, 255));
    run([](int v) { return Rgb(v, 0, 255); });
    extra(rest == 5, Rgb(255, 0, 255));
    run([](int v) { return Rgb(255, 0, 255 - v); });
    tableSize_ = at;
    return 1;
}

uint32_t dvHuePallete::CooldinateToColor(int x) const
{
    if (table_ == nullptr || tableSize_ == 0) {
        return kRed;
    }
    const int index = std::clamp(x - rect_.left, 0, tableSize_ - 1);
    return table_[index];
}

void dvHuePallete::SetMarkerPos(int x)
{
    if (bar_ == nullptr || marker_ == nullptr) {
        return;
    }
    const int half = marker_->GetWidth() / 2;
    const int left = std::clamp(x - half, rect_.left - half, rect_.right + half);
    dvRect margins;
    marker_->GetMargin(margins);
    dvRect parent;
    if (dvLayout* layout = marker_->GetParentLayout()) {
        layout->GetRect(parent);
    }
    marker_->SetMargin(left - parent.left, margins.top, margins.right, margins.bottom);
    dvFormat::LayOutAgain(marker_);
    bar_->NotifyEvent(dvWidget::kChanged, 0, 0);
    marker_->NotifyEvent(dvWidget::kChanged, 0, 0);
    lastX_ = x;
    colour_ = CooldinateToColor(left);
    if (listener_ != nullptr) {
        listener_->OnHueChanged(colour_);
    }
}

int dvHuePallete::OnWidgetPaint(const dvWidget&, mfDC* dc)
{
    if (dc == nullptr || table_ == nullptr) {
        return 0;
    }
    dc->DrawFillRect(rect_, kWhite);
    dc->SetClipRect(&rect_);
    for (int k = 0; k < tableSize_ && rect_.left + k <= rect_.right; ++k) {
        const int x = rect_.left + k;
        dc->DrawLine({x, rect_.top}, {x, rect_.bottom}, table_[k], 1);
    }
    dc->ClearClipRect();
    return 1;
}

dvMainPallete::~dvMainPallete() { Destroy(); }

void dvMainPallete::Destroy()
{
    if (square_ != nullptr) {
        square_->SetOnPaintListener(nullptr);
        square_->SetOnTouchListener(nullptr);
        square_ = nullptr;
    }
    DestroyFrameBuffer();
    DestroyImageBuffer();
    markerLoaded_ = false;
}

int dvMainPallete::Create(dvWidget* square)
{
    if (square == nullptr) {
        return 0;
    }
    square->GetRect(rect_);
    if (CreateImageBuffer(rect_.Width(), rect_.Height()) == 0 || CreateFrameBuffer() == 0) {
        Destroy();
        return 0;
    }
    square_ = square;
    square_->SetOnPaintListener(this);
    square_->SetOnTouchListener(this);
    ClearImageBuffer();
    CreateMarker();
    return 1;
}

int dvMainPallete::CreateImageBuffer(int width, int height)
{
    DestroyImageBuffer();
    if (width <= 0 || height <= 0) {
        return 0;
    }
    image_ = new (std::nothrow) uint16_t[static_cast<size_t>(width) * static_cast<size_t>(height)];
    if (image_ == nullptr) {
        return 0;
    }
    width_ = width;
    height_ = height;
    return 1;
}

void dvMainPallete::ClearImageBuffer()
{
    if (image_ != nullptr) {
        std::memset(image_, 0xFF, static_cast<size_t>(width_) * static_cast<size_t>(height_) * sizeof(uint16_t));
    }
}

void dvMainPallete::DestroyImageBuffer()
{
    delete[] image_;
    image_ = nullptr;
    width_ = height_ = 0;
}

int dvMainPallete::CreateFrameBuffer()
{
    DestroyFrameBuffer();
    if (image_ == nullptr || !frame_.CreateInstance(palCImage::kClassId)) {
        return 0;
    }
    // The platform image shows the buffer's pixels as they are drawn.
    PAL_DIB_INFO pixels{width_, height_, 16, image_, 0, nullptr, 0, nullptr};
    if ((static_cast<palCImage*>(frame_.Get())->CreateDIBits(&pixels, 0, kDibLinkPixels) & 0x80000000u) != 0) {
        frame_ = nullptr;
        return 0;
    }
    return 1;
}

void dvMainPallete::DestroyFrameBuffer() { frame_ = nullptr; }

void dvMainPallete::SetMainPalleteColor(uint32_t hue)
{
    for (int i = 0; i < kTopColours; ++i) {
        const auto toward = [i](int channel) { return 255 - (i * (255 - channel)) / 255; };
        top_[i] = Rgb(toward(Red(hue)), toward(Green(hue)), toward(Blue(hue)));
    }
    for (int j = 0; j < kTopColours && width_ > 0; ++j) {
        const int x = j * width_ / kTopColours;
        DrawGraidientRect({x, 0, std::min(x + 1, width_ - 1), height_ - 1}, top_[j], 0, kTopToBottom);
    }
    SetColor();
    Repaint();
}

void dvMainPallete::DrawGraidientRect(const tq_tagRECT& rect, uint32_t from, uint32_t to, int direction)
{
    if (direction != kLeftToRight && direction != kTopToBottom) {
        return;
    }
    const bool down = direction == kTopToBottom;
    const int first = down ? rect.top : rect.left;
    const int last = down ? rect.bottom : rect.right;
    const int extent = last - first + 1;
    if (extent <= 0) {
        return;
    }
    const float steps[3] = {static_cast<float>(Red(to) - Red(from)) / static_cast<float>(extent),
                            static_cast<float>(Green(to) - Green(from)) / static_cast<float>(extent),
                            static_cast<float>(Blue(to) - Blue(from)) / static_cast<float>(extent)};
    float channels[3] = {static_cast<float>(Red(from)), static_cast<float>(Green(from)),
                         static_cast<float>(Blue(from))};
    for (int line = first; line <= last; ++line) {
        uint32_t colour = from;
        if (line == last) {
            colour = to;
        } else if (line != first) {
            colour = Rgb(static_cast<int>(channels[0]), static_cast<int>(channels[1]), static_cast<int>(channels[2]));
        }
        if (down) {
            DrawVerticalLine({rect.left, line}, {rect.right, line}, colour);
        } else {
            DrawVerticalLine({line, rect.top}, {line, rect.bottom}, colour);
        }
        for (int c = 0; c < 3; ++c) {
            channels[c] += steps[c];
        }
    }
}

void dvMainPallete::DrawVerticalLine(tq_tagPOINT from, tq_tagPOINT to, uint32_t colour)
{
    if (image_ == nullptr) {
        return;
    }
    const uint16_t pixel = ToRgb565(colour);
    for (int y = std::max(from.y, 0); y <= to.y && y < height_; ++y) {
        for (int x = std::max(from.x, 0); x <= to.x && x < width_; ++x) {
            image_[static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(width_)] = pixel;
        }
    }
}

uint16_t dvMainPallete::PixelAt(int x, int y) const
{
    if (image_ == nullptr || x < 0 || y < 0 || x >= width_ || y >= height_) {
        return 0;
    }
    return image_[static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(width_)];
}

uint32_t dvMainPallete::GetColor() const
{
    if (image_ == nullptr) {
        return 0;
    }
    // The marker may stand half its size past the square's right and bottom edges: its centre
    // then reads the square's last column or row.
    const int x = std::clamp(marker_.position.x + marker_.size.cx / 2 - rect_.left, 0, width_ - 1);
    const int y = std::clamp(marker_.position.y + marker_.size.cy / 2 - rect_.top, 0, height_ - 1);
    return FromRgb565(PixelAt(x, y));
}

void dvMainPallete::SetColor()
{
    if (image_ != nullptr && listener_ != nullptr) {
        listener_->OnColorChanged(GetColor());
    }
}

void dvMainPallete::ChangeMarkerType(eMARKER_TYPE type)
{
    if (markerLoaded_ && marker_.type == type) {
        return;
    }
    marker_.type = type;
    marker_.image = dvDrawable{};
    dvResManager* resources = dvResManager::instance();
    dvImgManager* images = dvImgManager::instance();
    dvDrawableData* record = resources != nullptr ? resources->GetDrawableDataByID(MarkerDrawable(type)) : nullptr;
    if (record != nullptr && images != nullptr) {
        images->LoadDrawable(record, &marker_.image);
    }
    markerLoaded_ = true;
}

void dvMainPallete::CreateMarker()
{
    marker_.size = {kMarkerSize, kMarkerSize};
    ChangeMarkerType(kMarkerBlack);
    SetMarkerPos(RoundHalfDown(relativeX_ * static_cast<float>(width_)) + rect_.left,
                 RoundHalfDown(relativeY_ * static_cast<float>(height_)) + rect_.top);
}

void dvMainPallete::SetMarkerPos(int x, int y)
{
    if (width_ <= 0 || height_ <= 0) {
        return;
    }
    relativeX_ = static_cast<float>(x - rect_.left) / static_cast<float>(width_);
    relativeY_ = static_cast<float>(y - rect_.top) / static_cast<float>(height_);
    const int halfWidth = marker_.size.cx / 2, halfHeight = marker_.size.cy / 2;
    const int left = std::clamp(x - halfWidth, rect_.left - halfWidth, rect_.right + halfWidth);
    const int top = std::clamp(y - halfHeight, rect_.top - halfHeight, rect_.bottom + halfHeight);
    // The black marker over the light corner, where the white one would not show.
    const bool light = static_cast<float>(left - rect_.left) < 0.4f * static_cast<float>(width_) &&
                       static_cast<float>(top - rect_.top) < 0.4f * static_cast<float>(height_);
    ChangeMarkerType(light ? kMarkerBlack : kMarkerWhite);
    marker_.position = {left, top};
    SetColor();
    Repaint();
}

void dvMainPallete::Repaint()
{
    if (square_ != nullptr) {
        square_->NotifyEvent(dvWidget::kChanged, 0, 0);
    }
}

int dvMainPallete::OnWidgetPaint(const dvWidget&, mfDC* dc)
{
    if (dc == nullptr || !frame_) {
        return 0;
    }
    dc->SetClipRect(&rect_);
    dc->DrawImage(static_cast<palCImage*>(frame_.Get()), {rect_.left, rect_.top}, {rect_.Width(), rect_.Height()});
    const dvRect marker(marker_.position.x, marker_.position.y, marker_.position.x + marker_.size.cx - 1,
                        marker_.position.y + marker_.size.cy - 1);
    dvPaintUtil::PaintDrawable(dc, marker, marker_.image);
    dc->ClearClipRect();
    return 1;
}

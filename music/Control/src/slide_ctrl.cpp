#include "music/control/slide_ctrl.h"

#include <algorithm>
#include <cmath>

#include "kwd/graphics/enriched_text.h"
#include "music/util/log.h"

using Kwd::Graphics::Bitmap;
using Kwd::Graphics::Point;
using Kwd::Graphics::Rectangle;

namespace {

constexpr const char* kSlideCtrlTag = "SlideCtrl";
constexpr int kScreenWidth = 480, kScreenHeight = 800;

int Width(const Bitmap* picture) { return picture != nullptr ? picture->GetWidth() : 0; }
int Height(const Bitmap* picture) { return picture != nullptr ? picture->GetHeight() : 0; }

// The filled part of a bar of `length` for `value` in the range, rounded up.
int Filled(int length, int value, const Point& range)
{
    if (range.x == range.y) {
        return 0;
    }
    return static_cast<int>(std::ceil(static_cast<double>(length) * (value - range.x) / (range.y - range.x)));
}

Rectangle Centred(const Rectangle& picture, int centreX, int centreY)
{
    return Rectangle(centreX - picture.width / 2, centreY - picture.height / 2, picture.width, picture.height);
}

Kwd::Graphics::TextHorizontalAlignment HorizontalOf(std::uint8_t value)
{
    return value == 2   ? Kwd::Graphics::TEXT_ALIGNMENT_CENTER
           : value == 3 ? Kwd::Graphics::TEXT_ALIGNMENT_RIGHT
                        : Kwd::Graphics::TEXT_ALIGNMENT_LEFT;
}

Kwd::Graphics::TextVerticalAlignment VerticalOf(std::uint8_t value)
{
    return value == 2   ? Kwd::Graphics::TEXT_ALIGNMENT_MIDDLE
           : value == 3 ? Kwd::Graphics::TEXT_ALIGNMENT_BOTTOM
                        : Kwd::Graphics::TEXT_ALIGNMENT_TOP;
}

}  // namespace

SlideCtrl::~SlideCtrl() = default;

bool SlideCtrl::Construct(SlideType slideType, BubbleType bubbleType, SlideTextType textType, const Rectangle& bounds,
                          int textWidth, int textHeight, const Bitmap& barBackgroundStart,
                          const Bitmap& barBackgroundMiddle, const Bitmap& barBackgroundEnd, const Bitmap& barStart,
                          const Bitmap& barMiddle, const Bitmap& barEnd, const Bitmap& handle, const Optional& optional)
{
    const bool vertical = slideType == SLIDE_TYPE_VERTICAL;
    if (bubbleType != BUBBLE_TYPE_NONE) {
        if (optional.bubble == nullptr) {
            MUSIC_LOG(LOGTYPE_ERROR, kSlideCtrlTag, "bubble bitmap is null.");
            return false;
        }
        if (vertical != (bubbleType == BUBBLE_TYPE_LEFT || bubbleType == BUBBLE_TYPE_RIGHT)) {
            MUSIC_LOG(LOGTYPE_ERROR, kSlideCtrlTag, "There is a mismatch between slide type and bubble type.");
            return false;
        }
    }
    if (textType != SLIDE_TEXT_TYPE_NONE) {
        if (textWidth == 0 || textHeight == 0) {
            MUSIC_LOG(LOGTYPE_ERROR, kSlideCtrlTag, "slide text area is wrong.");
            return false;
        }
        if (vertical != (textType == SLIDE_TEXT_TYPE_LEFT || textType == SLIDE_TEXT_TYPE_RIGHT)) {
            MUSIC_LOG(LOGTYPE_ERROR, kSlideCtrlTag, "There is a mismatch between slide type and slide text type.");
            return false;
        }
    }
    if (textWidth >= bounds.width || textHeight >= bounds.height) {
        MUSIC_LOG(LOGTYPE_ERROR, kSlideCtrlTag, "Slide text area is too big.");
        return false;
    }
    const std::array<std::pair<Piece, Picture>, 21> given = {{
        {BAR_BG_START, &barBackgroundStart},
        {BAR_BG_MIDDLE, &barBackgroundMiddle},
        {BAR_BG_END, &barBackgroundEnd},
        {BAR_START, &barStart},
        {BAR_MIDDLE, &barMiddle},
        {BAR_END, &barEnd},
        {HANDLE, &handle},
        {HANDLE_PRESSED, optional.handlePressed},
        {BACKGROUND, optional.background},
        {BUBBLE, optional.bubble},
        {BUFFER_START, optional.bufferingStart},
        {BUFFER_MIDDLE, optional.bufferingMiddle},
        {BUFFER_END, optional.bufferingEnd},
        {DOWN, optional.downIcon},
        {DOWN_PRESSED, optional.downIconPressed},
        {UP, optional.upIcon},
        {UP_PRESSED, optional.upIconPressed},
        {DOWN_DISABLED, optional.downIconDisabled},
        {DOWN_DISABLED_PRESSED, optional.downIconDisabledPressed},
        {UP_DISABLED, optional.upIconDisabled},
        {UP_DISABLED_PRESSED, optional.upIconDisabledPressed},
    }};
    for (const auto& [piece, picture] : given) {
        if (picture == nullptr || picture->GetWidth() <= 0 || picture->GetHeight() <= 0) {
            continue;
        }
        auto copy = std::make_unique<Bitmap>();
        if (IsFailed(copy->Construct(*picture, Rectangle(0, 0, picture->GetWidth(), picture->GetHeight())))) {
            DeletePictures();
            return false;
        }
        pictures_[piece] = std::move(copy);
    }
    downWidth_ = Width(Get(DOWN));
    downHeight_ = Height(Get(DOWN));
    upWidth_ = Width(Get(UP));
    upHeight_ = Height(Get(UP));
    showBuffering_ = Get(BUFFER_START) != nullptr && Get(BUFFER_MIDDLE) != nullptr && Get(BUFFER_END) != nullptr;
    paddingDown_ = Get(DOWN) != nullptr ? paddingDown_ : 0;
    paddingUp_ = Get(UP) != nullptr ? paddingUp_ : 0;
    slideType_ = slideType;
    bubbleType_ = bubbleType;
    textType_ = textType;
    m_rcPanel = bounds;
    m_rcSlide = Rectangle(0, 0, bounds.width, bounds.height);
    m_rcText = Rectangle(0, 0, textWidth, textHeight);
    if (!CalculateRectangle() || IsFailed(Panel::Construct(m_rcPanel))) {
        DeletePictures();
        return false;
    }
    return true;
}

bool SlideCtrl::CalculateRectangle()
{
    const int handleW = Width(Get(HANDLE)), handleH = Height(Get(HANDLE));
    if (Vertical()) {
        minWidth_ = std::max({handleW, downWidth_, upWidth_}) +
                    (textType_ == SLIDE_TEXT_TYPE_LEFT || textType_ == SLIDE_TEXT_TYPE_RIGHT ? m_rcText.width : 0);
        minHeight_ =
            Height(Get(BAR_BG_START)) + Height(Get(BAR_BG_MIDDLE)) + Height(Get(BAR_BG_END)) + downHeight_ + upHeight_;
    } else {
        minHeight_ = std::max({handleH, downHeight_, upHeight_}) +
                     (textType_ == SLIDE_TEXT_TYPE_TOP || textType_ == SLIDE_TEXT_TYPE_BOTTOM ? m_rcText.height : 0);
        minWidth_ =
            Width(Get(BAR_BG_START)) + Width(Get(BAR_BG_MIDDLE)) + Width(Get(BAR_BG_END)) + downWidth_ + upWidth_;
    }
    if (m_rcPanel.width < minWidth_) {
        MUSIC_LOG(LOGTYPE_ERROR, kSlideCtrlTag, "Width of control is so small.");
        return false;
    }
    if (m_rcPanel.height < minHeight_) {
        MUSIC_LOG(LOGTYPE_ERROR, kSlideCtrlTag, "Height of control is so small.");
        return false;
    }
    if (bubbleType_ == BUBBLE_TYPE_NONE) {
        switch (textType_) {
            case SLIDE_TEXT_TYPE_LEFT:
            case SLIDE_TEXT_TYPE_RIGHT: {
                const bool left = textType_ == SLIDE_TEXT_TYPE_LEFT;
                m_rcSlide = Rectangle(left ? m_rcText.width : 0, 0, m_rcPanel.width - m_rcText.width, m_rcPanel.height);
                m_rcText.x = left ? 0 : m_rcPanel.width - m_rcText.width;
                m_rcText.y = (m_rcPanel.height - m_rcText.height) / 2;
                break;
            }
            case SLIDE_TEXT_TYPE_TOP:
            case SLIDE_TEXT_TYPE_BOTTOM: {
                const bool top = textType_ == SLIDE_TEXT_TYPE_TOP;
                m_rcSlide =
                    Rectangle(0, top ? m_rcText.height : 0, m_rcPanel.width, m_rcPanel.height - m_rcText.height);
                m_rcText.y = top ? 0 : m_rcPanel.height - m_rcText.height;
                m_rcText.x = (m_rcPanel.width - m_rcText.width) / 2;
                break;
            }
            default: break;
        }
    } else {
        const Bitmap* bubble = Get(BUBBLE);
        const int missing =
            Vertical() ? bubble->GetWidth() - m_rcSlide.width / 2 : bubble->GetHeight() - m_rcSlide.height / 2;
        if (missing > 0) {
            switch (bubbleType_) {
                case BUBBLE_TYPE_LEFT:
                    m_rcPanel.x -= missing;
                    m_rcPanel.width += missing;
                    m_rcSlide.x = missing;
                    break;
                case BUBBLE_TYPE_RIGHT: m_rcPanel.width += missing; break;
                case BUBBLE_TYPE_TOP:
                    m_rcPanel.y -= missing;
                    m_rcPanel.height += missing;
                    m_rcSlide.y = missing;
                    break;
                default: m_rcPanel.height += missing; break;
            }
        }
        if (m_rcPanel.x < 0 || m_rcPanel.x + m_rcPanel.width > kScreenWidth || m_rcPanel.y < 0 ||
            m_rcPanel.y + m_rcPanel.height > kScreenHeight) {
            MUSIC_LOG(LOGTYPE_ERROR, kSlideCtrlTag, "There is no bubble space.");
            return false;
        }
    }
    CalculateSlideRectangle();
    MUSIC_LOG(LOGTYPE_DETAIL, kSlideCtrlTag, "m_rcPanel - x: %d, y: %d, w: %d, h: %d", m_rcPanel.x, m_rcPanel.y,
              m_rcPanel.width, m_rcPanel.height);
    MUSIC_LOG(LOGTYPE_DETAIL, kSlideCtrlTag, "m_rcSlide - x: %d, y: %d, w: %d, h: %d", m_rcSlide.x, m_rcSlide.y,
              m_rcSlide.width, m_rcSlide.height);
    MUSIC_LOG(LOGTYPE_DETAIL, kSlideCtrlTag, "m_rcText  - x: %d, y: %d, w: %d, h: %d", m_rcText.x, m_rcText.y,
              m_rcText.width, m_rcText.height);
    return true;
}

void SlideCtrl::CalculateSlideRectangle()
{
    const Rectangle& s = m_rcSlide;
    if (Vertical()) {
        up_ = Rectangle(s.x + horizontalPadding_, s.y + verticalPadding_, upWidth_, upHeight_);
        down_ = Rectangle(s.x + horizontalPadding_, s.y + s.height - verticalPadding_ - downHeight_, downWidth_,
                          downHeight_);
        const int width = Width(Get(BAR_BG_MIDDLE));
        bar_ = Rectangle(s.x + (s.width - width) / 2, up_.y + up_.height + paddingUp_, width,
                         s.height - 2 * verticalPadding_ - upHeight_ - paddingUp_ - downHeight_ - paddingDown_);
    } else {
        down_ = Rectangle(s.x + horizontalPadding_, s.y + verticalPadding_, downWidth_, downHeight_);
        up_ = Rectangle(s.x + s.width - horizontalPadding_ - upWidth_ - paddingUp_, s.y + verticalPadding_, upWidth_,
                        upHeight_);
        const int height = Height(Get(BAR_BG_MIDDLE));
        bar_ = Rectangle(down_.x + down_.width + paddingDown_, s.y + (s.height - height) / 2,
                         s.width - 2 * horizontalPadding_ - downWidth_ - paddingDown_ - upWidth_ - paddingUp_, height);
    }
    barTouch_ = Rectangle(bar_.x - horizontalTouchError_, bar_.y - verticalTouchError_,
                          bar_.width + 2 * horizontalTouchError_, bar_.height + 2 * verticalTouchError_);
    CalculateMovableRectangle();
}

void SlideCtrl::CalculateMovableRectangle()
{
    const int length = Vertical() ? bar_.height : bar_.width;
    const int filled = Filled(length, position_, range_);
    const int buffered = Filled(length, bufferedPosition_, range_);
    const Rectangle handle(0, 0, Width(Get(HANDLE)), Height(Get(HANDLE)));
    const int centreX = Vertical() ? bar_.x + bar_.width / 2 : bar_.x + filled;
    const int centreY = Vertical() ? bar_.y + bar_.height - filled : bar_.y + bar_.height / 2;
    handle_ = Centred(handle, centreX, centreY);
    if (const Bitmap* bubble = Get(BUBBLE)) {
        const int bw = bubble->GetWidth(), bh = bubble->GetHeight(), side = std::min(bw, bh);
        switch (bubbleType_) {
            case BUBBLE_TYPE_LEFT:
                bubble_ = Rectangle(centreX - bw, centreY - bh / 2, bw, bh);
                bubbleTextRect_ = Rectangle(bubble_.x, bubble_.y, side, side);
                break;
            case BUBBLE_TYPE_RIGHT:
                bubble_ = Rectangle(centreX, centreY - bh / 2, bw, bh);
                bubbleTextRect_ = Rectangle(bubble_.x + bw - side, bubble_.y, side, side);
                break;
            case BUBBLE_TYPE_TOP:
                bubble_ = Rectangle(centreX - bw / 2, centreY - bh, bw, bh);
                bubbleTextRect_ = Rectangle(bubble_.x, bubble_.y, side, side);
                break;
            case BUBBLE_TYPE_BOTTOM:
                bubble_ = Rectangle(centreX - bw / 2, centreY, bw, bh);
                bubbleTextRect_ = Rectangle(bubble_.x, bubble_.y + bh - side, side, side);
                break;
            default: break;
        }
    }
    const Rectangle& s = m_rcSlide;
    if (Vertical()) {
        const int width = Width(Get(BAR_MIDDLE)), bufferWidth = Width(Get(BUFFER_MIDDLE));
        progress_ = Rectangle(s.x + (s.width - width) / 2, bar_.y + bar_.height - filled, width, filled);
        buffering_ =
            Rectangle(s.x + (s.width - bufferWidth) / 2, bar_.y + bar_.height - buffered, bufferWidth, buffered);
    } else {
        const int height = Height(Get(BAR_MIDDLE)), bufferHeight = Height(Get(BUFFER_MIDDLE));
        progress_ = Rectangle(bar_.x, s.y + (s.height - height) / 2, filled, height);
        buffering_ = Rectangle(bar_.x, s.y + (s.height - bufferHeight) / 2, buffered, bufferHeight);
    }
    SetBubbleText(false);
}

int SlideCtrl::GetPosOnTouch(const Point& point) const
{
    const int span = range_.y - range_.x;
    if (!Vertical() && slideType_ != SLIDE_TYPE_HORIZONTAL) {
        return range_.x;
    }
    if (Vertical()) {
        const int y = std::clamp(point.y, bar_.y, bar_.y + bar_.height);
        return bar_.height <= 0 ? range_.x
                                : range_.x + static_cast<int>(std::ceil(static_cast<double>(bar_.y + bar_.height - y) *
                                                                        span / bar_.height));
    }
    const int x = std::clamp(point.x, bar_.x, bar_.x + bar_.width);
    return bar_.width <= 0
               ? range_.x
               : range_.x + static_cast<int>(std::ceil(static_cast<double>(x - bar_.x) * span / bar_.width));
}

bool SlideCtrl::PtInRect(const Rectangle& rect, const Point& point)
{
    return point.x >= rect.x && point.x <= rect.x + rect.width && point.y >= rect.y && point.y <= rect.y + rect.height;
}

void SlideCtrl::RemoveListener(ISlideCtrlEventListener& listener)
{
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &listener), listeners_.end());
}

void SlideCtrl::Relayout()
{
    CalculateSlideRectangle();
    RequestRedraw();
}

void SlideCtrl::SetRange(int minimum, int maximum)
{
    range_ = Point(minimum, maximum);
    position_ = bufferedPosition_ = minimum;
    Relayout();
}

void SlideCtrl::SetPos(int position)
{
    const int clamped = std::clamp(position, std::min(range_.x, range_.y), std::max(range_.x, range_.y));
    if (clamped != position_) {
        position_ = clamped;
        CalculateMovableRectangle();
        RequestRedraw();
    }
}

void SlideCtrl::SetPosBuffer(int position)
{
    if (Get(BUFFER_START) == nullptr || Get(BUFFER_MIDDLE) == nullptr || Get(BUFFER_END) == nullptr) {
        return;
    }
    const int clamped = std::clamp(position, std::min(range_.x, range_.y), std::max(range_.x, range_.y));
    if (clamped != bufferedPosition_) {
        bufferedPosition_ = clamped;
        CalculateMovableRectangle();
        if (showBuffering_) {
            RequestRedraw();
        }
    }
}

void SlideCtrl::SetPosBufferPercent(float percent)
{
    SetPosBuffer(static_cast<int>(std::ceil(range_.x + (range_.y - range_.x) * percent / 100.0)));
}

Bitmap* SlideCtrl::RenderText(const Kwd::Base::String& text, const TextInfo& style, int width, int height) const
{
    if (text.IsEmpty() || width <= 0 || height <= 0) {
        return nullptr;
    }
    Kwd::Graphics::Canvas canvas;
    Kwd::Graphics::EnrichedText box;
    Kwd::Graphics::TextElement run;
    Kwd::Graphics::Font font;
    if (IsFailed(canvas.Construct(Rectangle(0, 0, width, height))) ||
        IsFailed(box.Construct(Kwd::Graphics::Dimension(width, height))) || IsFailed(run.Construct(text)) ||
        IsFailed(font.Construct(style.fontStyle, style.fontSize))) {
        return nullptr;
    }
    canvas.Clear();
    run.SetFont(font);
    run.SetTextColor(style.color);
    box.SetHorizontalAlignment(HorizontalOf(style.horizontalAlignment));
    box.SetVerticalAlignment(VerticalOf(style.verticalAlignment));
    box.SetTextAbbreviationEnabled(style.abbreviation);
    box.Add(run);
    canvas.DrawText(Point(0, 0), box);
    box.RemoveAll(false);
    auto* bitmap = new Bitmap();
    if (IsFailed(bitmap->Construct(canvas, Rectangle(0, 0, width, height)))) {
        delete bitmap;
        return nullptr;
    }
    return bitmap;
}

void SlideCtrl::RenderEndText(Piece piece, const Kwd::Base::String& text, const TextInfo& style)
{
    const bool column = textType_ == SLIDE_TEXT_TYPE_LEFT || textType_ == SLIDE_TEXT_TYPE_RIGHT;
    pictures_[piece].reset(RenderText(text, style, column ? m_rcText.width : m_rcText.width / 2,
                                      column ? m_rcText.height / 2 : m_rcText.height));
}

void SlideCtrl::SetMinText(const Kwd::Base::String& text, bool force)
{
    if (textType_ == SLIDE_TEXT_TYPE_NONE || (!force && text == minText_)) {
        return;
    }
    minText_ = text;
    RenderEndText(MIN_TEXT, minText_, minTextInfo_);
    RequestRedraw();
}

void SlideCtrl::SetMaxText(const Kwd::Base::String& text, bool force)
{
    if (textType_ == SLIDE_TEXT_TYPE_NONE || (!force && text == maxText_)) {
        return;
    }
    maxText_ = text;
    RenderEndText(MAX_TEXT, maxText_, maxTextInfo_);
    RequestRedraw();
}

void SlideCtrl::SetMinTextInfo(const TextInfo& info)
{
    if (info != minTextInfo_) {
        minTextInfo_ = info;
        SetMinText(minText_, true);
    }
}

void SlideCtrl::SetMaxTextInfo(const TextInfo& info)
{
    if (info != maxTextInfo_) {
        maxTextInfo_ = info;
        SetMaxText(maxText_, true);
    }
}

void SlideCtrl::SetBubbleTextInfo(const TextInfo& info)
{
    if (info != bubbleTextInfo_) {
        bubbleTextInfo_ = info;
        SetBubbleText(true);
        RequestRedraw();
    }
}

void SlideCtrl::SetBubbleText(bool force)
{
    if (bubbleType_ == BUBBLE_TYPE_NONE) {
        return;
    }
    Kwd::Base::String text;
    text.Append(position_);
    text.Append(L' ');
    if (!force && text == bubbleText_) {
        return;
    }
    bubbleText_ = text;
    pictures_[BUBBLE_TEXT].reset(
        RenderText(bubbleText_, bubbleTextInfo_, bubbleTextRect_.width, bubbleTextRect_.height));
}

void SlideCtrl::SetShowBuffering(bool show)
{
    if (show != showBuffering_) {
        showBuffering_ = show;
        RequestRedraw();
    }
}

void SlideCtrl::SetDrawType(SlideDrawType type)
{
    if (type != drawType_) {
        drawType_ = type;
        RequestRedraw();
    }
}

void SlideCtrl::SetVerticalBarTouchError(int error)
{
    error = std::min(error, verticalPadding_);
    if (error != verticalTouchError_) {
        verticalTouchError_ = error;
        Relayout();
    }
}

void SlideCtrl::SetHorizontalBarTouchError(int error)
{
    error = std::min(error, horizontalPadding_);
    if (error != horizontalTouchError_) {
        horizontalTouchError_ = error;
        Relayout();
    }
}

void SlideCtrl::SetSlidePaddingWithUpIcon(int padding)
{
    if (padding != paddingUp_) {
        paddingUp_ = padding;
        Relayout();
    }
}

void SlideCtrl::SetSlidePaddingWithDownIcon(int padding)
{
    if (padding != paddingDown_) {
        paddingDown_ = padding;
        Relayout();
    }
}

void SlideCtrl::SetVerticalSlidePadding(int padding)
{
    if (padding != verticalPadding_) {
        verticalPadding_ = padding;
        Relayout();
    }
}

void SlideCtrl::SetHorizontalSlidePadding(int padding)
{
    if (padding != horizontalPadding_) {
        horizontalPadding_ = padding;
        Relayout();
    }
}

Kwd::result SlideCtrl::OnInitializing()
{
    AddTouchEventListener(*this);
    return Kwd::E_SUCCESS;
}

Kwd::result SlideCtrl::OnTerminating()
{
    listeners_.clear();
    DeletePictures();
    return Kwd::E_SUCCESS;
}

void SlideCtrl::DeletePictures()
{
    for (auto& picture : pictures_) {
        picture.reset();
    }
}

SlideCtrl::Picture SlideCtrl::IconPicture(bool down) const
{
    const bool held = down ? downHeld_ : upHeld_;
    const bool disabled = position_ == (down ? range_.x : range_.y);
    const Piece normal = down ? DOWN : UP;
    const Piece pressed = down ? DOWN_PRESSED : UP_PRESSED;
    const Piece off = down ? DOWN_DISABLED : UP_DISABLED;
    const Piece offPressed = down ? DOWN_DISABLED_PRESSED : UP_DISABLED_PRESSED;
    // The most specific picture there is, falling back to simpler ones.
    std::vector<Piece> order;
    if (disabled && held) {
        order.push_back(offPressed);
    }
    if (disabled) {
        order.push_back(off);
    }
    if (held) {
        order.push_back(pressed);
    }
    order.push_back(normal);
    for (Piece piece : order) {
        if (Get(piece) != nullptr) {
            return Get(piece);
        }
    }
    return nullptr;
}

// Start piece at the minimum end, the middle stretched, the end piece at the far end; only
// the first `fill` pixels of that composition are drawn.
void SlideCtrl::DrawBar(Kwd::Graphics::Canvas& canvas, const Rectangle& rect, Piece start, int fill) const
{
    const Bitmap* pieces[3] = {Get(start), Get(static_cast<Piece>(start + 1)), Get(static_cast<Piece>(start + 2))};
    if (pieces[0] == nullptr || pieces[1] == nullptr || pieces[2] == nullptr) {
        return;
    }
    const bool vertical = Vertical();
    const int length = vertical ? bar_.height : bar_.width;
    auto along = [vertical](const Bitmap* p) { return vertical ? p->GetHeight() : p->GetWidth(); };
    int startLength = along(pieces[0]), endLength = along(pieces[2]);
    if (startLength + endLength > length) {
        const int half = length / 2;
        if (startLength < half) {
            endLength = length - startLength;
        } else if (endLength < half) {
            startLength = length - endLength;
        } else {
            startLength = half;
            endLength = length - half;
        }
    }
    // Segment [from, to) of the composition, drawn from `piece`'s part [srcFrom, srcFrom + to - from).
    auto draw = [&](const Bitmap* piece, int from, int to, int srcFrom, bool stretch) {
        to = std::min(to, fill);
        if (to <= from) {
            return;
        }
        const int span = to - from;
        const int thickness = vertical ? rect.width : rect.height;
        const int pw = piece->GetWidth(), ph = piece->GetHeight();
        if (vertical) {
            // Bottom up: the composition's position p lies at y = bar bottom - p.
            const Rectangle dest(rect.x, bar_.y + bar_.height - to, thickness, span);
            const Rectangle src = stretch ? Rectangle(0, 0, pw, ph)
                                          : Rectangle(0, std::max(0, ph - srcFrom - span), pw, std::min(span, ph));
            canvas.DrawBitmap(dest, *piece, src);
        } else {
            const Rectangle dest(bar_.x + from, rect.y, span, thickness);
            const Rectangle src = stretch ? Rectangle(0, 0, pw, ph) : Rectangle(srcFrom, 0, std::min(span, pw), ph);
            canvas.DrawBitmap(dest, *piece, src);
        }
    };
    draw(pieces[0], 0, startLength, 0, false);
    draw(pieces[1], startLength, length - endLength, 0, true);
    draw(pieces[2], length - endLength, length, along(pieces[2]) - endLength, false);
}

Kwd::result SlideCtrl::OnDraw()
{
    std::unique_ptr<Kwd::Graphics::Canvas> canvas(GetCanvasN());
    if (!canvas) {
        return Kwd::E_SUCCESS;
    }
    if (drawType_ != SLIDE_DRAW_TYPE_FRAME) {
        if (const Bitmap* background = Get(BACKGROUND)) {
            Rectangle area(0, 0, m_rcPanel.width, m_rcPanel.height);
            if (bubbleType_ == BUBBLE_TYPE_LEFT || bubbleType_ == BUBBLE_TYPE_RIGHT) {
                area.width -= m_rcPanel.width - m_rcSlide.width;
                area.x = bubbleType_ == BUBBLE_TYPE_LEFT ? m_rcSlide.x : 0;
            } else if (bubbleType_ != BUBBLE_TYPE_NONE) {
                area.height -= m_rcPanel.height - m_rcSlide.height;
                area.y = bubbleType_ == BUBBLE_TYPE_TOP ? m_rcSlide.y : 0;
            }
            canvas->DrawBitmap(area, *background);
        }
        if (const Bitmap* down = IconPicture(true)) {
            canvas->DrawBitmap(Point(down_.x, down_.y), *down);
        }
        if (const Bitmap* up = IconPicture(false)) {
            canvas->DrawBitmap(Point(up_.x, up_.y), *up);
        }
        const int length = Vertical() ? bar_.height : bar_.width;
        DrawBar(*canvas, bar_, BAR_BG_START, length);
        if (showBuffering_) {
            DrawBar(*canvas, buffering_, BUFFER_START, Vertical() ? buffering_.height : buffering_.width);
        }
        DrawBar(*canvas, progress_, BAR_START, Vertical() ? progress_.height : progress_.width);
        const bool column = textType_ == SLIDE_TEXT_TYPE_LEFT || textType_ == SLIDE_TEXT_TYPE_RIGHT;
        const Bitmap* first = Get(column ? MAX_TEXT : MIN_TEXT);
        const Bitmap* second = Get(column ? MIN_TEXT : MAX_TEXT);
        if (first != nullptr) {
            canvas->DrawBitmap(Point(m_rcText.x, m_rcText.y), *first);
        }
        if (second != nullptr) {
            canvas->DrawBitmap(column ? Point(m_rcText.x, m_rcText.y + m_rcText.height / 2)
                                      : Point(m_rcText.x + m_rcText.width / 2, m_rcText.y),
                               *second);
        }
        if (handleHeld_ && Get(BUBBLE) != nullptr) {
            canvas->DrawBitmap(Point(bubble_.x, bubble_.y), *Get(BUBBLE));
            if (const Bitmap* text = Get(BUBBLE_TEXT)) {
                canvas->DrawBitmap(Point(bubbleTextRect_.x, bubbleTextRect_.y), *text);
            }
        }
        canvas->DrawBitmap(Point(handle_.x, handle_.y), *Get(HANDLE));
    }
    if (drawType_ != SLIDE_DRAW_TYPE_NORMAL) {
        DrawFrames(*canvas);
    }
    return Kwd::E_SUCCESS;
}

void SlideCtrl::DrawFrames(Kwd::Graphics::Canvas& canvas) const
{
    const std::pair<Rectangle, Kwd::Graphics::Color> frames[] = {
        {Rectangle(0, 0, m_rcPanel.width, m_rcPanel.height), {255, 0, 0}},
        {m_rcSlide, {0, 255, 0}},
        {m_rcText, {255, 255, 0}},
        {bar_, {0, 0, 255}},
        {barTouch_, {0, 255, 255}},
        {buffering_, {0, 0, 0}},
        {progress_, {143, 0, 255}},
        {down_, {255, 0, 255}},
        {up_, {255, 0, 255}},
        {handle_, {0, 0, 0}},
        {bubble_, {128, 128, 128}},
        {bubbleTextRect_, {255, 255, 0}},
    };
    for (const auto& [rect, color] : frames) {
        if (rect.width > 0 && rect.height > 0) {
            canvas.SetForegroundColor(color);
            canvas.DrawRectangle(rect);
        }
    }
}

template <typename Call>
void SlideCtrl::Tell(Call call)
{
    const std::vector<ISlideCtrlEventListener*> listeners = listeners_;
    for (ISlideCtrlEventListener* listener : listeners) {
        call(*listener);
    }
}

void SlideCtrl::MoveTo(int position)
{
    if (position != position_) {
        position_ = position;
        CalculateMovableRectangle();
    }
}

void SlideCtrl::OnTouchPressed(const Kwd::Ui::Control&, const Point& at, const Kwd::Ui::TouchEventInfo&)
{
    MUSIC_LOG(LOGTYPE_DETAIL, kSlideCtrlTag, "Touch pressed - (x: %d, y: %d)", at.x, at.y);
    if (PtInRect(handle_, at)) {
        MUSIC_LOG(LOGTYPE_DETAIL, kSlideCtrlTag, "Slide button pressed - (x: %d, y: %d)", at.x, at.y);
        handleHeld_ = true;
        touch_ = at;
    } else if (PtInRect(barTouch_, at)) {
        MUSIC_LOG(LOGTYPE_DETAIL, kSlideCtrlTag, "Slide bar pressed - (x: %d, y: %d)", at.x, at.y);
        barHeld_ = handleHeld_ = true;
        MoveTo(GetPosOnTouch(at));
    } else if (Get(DOWN) != nullptr && PtInRect(down_, at)) {
        MUSIC_LOG(LOGTYPE_DETAIL, kSlideCtrlTag, "Down icon pressed - (x: %d, y: %d)", at.x, at.y);
        downHeld_ = true;
    } else if (Get(UP) != nullptr && PtInRect(up_, at)) {
        MUSIC_LOG(LOGTYPE_DETAIL, kSlideCtrlTag, "Up icon pressed - (x: %d, y: %d)", at.x, at.y);
        upHeld_ = true;
    }
    if (handleHeld_) {
        SetBubbleText(true);
        Tell([this](ISlideCtrlEventListener& l) { l.OnSlideCtrlButtonPressed(*this, position_); });
    }
    RequestRedraw();
}

void SlideCtrl::OnTouchMoved(const Kwd::Ui::Control&, const Point& at, const Kwd::Ui::TouchEventInfo&)
{
    barHeld_ = barHeld_ && PtInRect(barTouch_, at);
    downHeld_ = downHeld_ && PtInRect(down_, at);
    upHeld_ = upHeld_ && PtInRect(up_, at);
    if (!handleHeld_) {
        return;
    }
    touch_ = at;
    const int position = GetPosOnTouch(at);
    if (position != position_) {
        MoveTo(position);
        Tell([this](ISlideCtrlEventListener& l) { l.OnSlideCtrlButtonMove(*this, position_); });
        RequestRedraw();
    }
}

void SlideCtrl::OnTouchReleased(const Kwd::Ui::Control&, const Point& at, const Kwd::Ui::TouchEventInfo&)
{
    if (handleHeld_ || barHeld_) {
        MoveTo(GetPosOnTouch(at));
    }
    const bool handle = handleHeld_, bar = barHeld_, down = downHeld_, up = upHeld_;
    handleHeld_ = barHeld_ = downHeld_ = upHeld_ = false;
    if (handle) {
        Tell([this](ISlideCtrlEventListener& l) { l.OnSlideCtrlButtonRelease(*this, position_); });
    }
    if (bar) {
        Tell([this](ISlideCtrlEventListener& l) { l.OnSlideCtrlBarClicked(*this, position_); });
    }
    if (down) {
        Tell([this](ISlideCtrlEventListener& l) { l.OnSlideCtrlDownIconClicked(*this, position_); });
    }
    if (up) {
        Tell([this](ISlideCtrlEventListener& l) { l.OnSlideCtrlUpIconClicked(*this, position_); });
    }
    RequestRedraw();
}

void SlideCtrl::OnTouchFocusOut(const Kwd::Ui::Control&, const Point& at, const Kwd::Ui::TouchEventInfo&)
{
    MUSIC_LOG(LOGTYPE_DETAIL, kSlideCtrlTag, "Touch focus out - (x: %d, y: %d)", at.x, at.y);
    const bool handle = handleHeld_;
    handleHeld_ = barHeld_ = downHeld_ = upHeld_ = false;
    if (handle) {
        MoveTo(GetPosOnTouch(at));
        Tell([this](ISlideCtrlEventListener& l) { l.OnSlideCtrlButtonRelease(*this, position_); });
    }
    RequestRedraw();
}

void SlideCtrl::OnTouchLongPressed(const Kwd::Ui::Control&, const Point& at, const Kwd::Ui::TouchEventInfo&)
{
    MUSIC_LOG(LOGTYPE_DETAIL, kSlideCtrlTag, "Touch long pressed - (x: %d, y: %d)", at.x, at.y);
}

void SlideCtrl::OnTouchFocusIn(const Kwd::Ui::Control&, const Point& at, const Kwd::Ui::TouchEventInfo&)
{
    MUSIC_LOG(LOGTYPE_DETAIL, kSlideCtrlTag, "Touch focus in - (x: %d, y: %d)", at.x, at.y);
}

void SlideCtrl::OnTouchDoublePressed(const Kwd::Ui::Control&, const Point& at, const Kwd::Ui::TouchEventInfo&)
{
    MUSIC_LOG(LOGTYPE_DETAIL, kSlideCtrlTag, "Touch double pressed - (x: %d, y: %d)", at.x, at.y);
}

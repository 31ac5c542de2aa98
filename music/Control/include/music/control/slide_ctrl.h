#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "kwd/graphics/bitmap.h"
#include "kwd/ui/controls/panel.h"
#include "music/player/music_player.h"

enum SlideType : std::uint8_t { SLIDE_TYPE_VERTICAL = 0, SLIDE_TYPE_HORIZONTAL = 1 };
enum BubbleType : std::uint8_t {
    BUBBLE_TYPE_NONE = 0,
    BUBBLE_TYPE_LEFT = 1,
    BUBBLE_TYPE_RIGHT = 2,
    BUBBLE_TYPE_TOP = 3,
    BUBBLE_TYPE_BOTTOM = 4,
};
enum SlideTextType : std::uint8_t {
    SLIDE_TEXT_TYPE_NONE = 0,
    SLIDE_TEXT_TYPE_LEFT = 1,
    SLIDE_TEXT_TYPE_RIGHT = 2,
    SLIDE_TEXT_TYPE_TOP = 3,
    SLIDE_TEXT_TYPE_BOTTOM = 4,
};
enum SlideDrawType : std::uint8_t { SLIDE_DRAW_TYPE_NORMAL = 0, SLIDE_DRAW_TYPE_FRAME = 1, SLIDE_DRAW_TYPE_BOTH = 2 };

class ISlideCtrlEventListener {
public:
    virtual ~ISlideCtrlEventListener() = default;
    virtual void OnSlideCtrlButtonPressed(Kwd::Ui::Controls::Panel& source, int position) = 0;
    virtual void OnSlideCtrlButtonMove(Kwd::Ui::Controls::Panel& source, int position) = 0;
    virtual void OnSlideCtrlButtonRelease(Kwd::Ui::Controls::Panel& source, int position) = 0;
    virtual void OnSlideCtrlBarClicked(Kwd::Ui::Controls::Panel& source, int position) = 0;
    virtual void OnSlideCtrlDownIconClicked(Kwd::Ui::Controls::Panel& source, int position) = 0;
    virtual void OnSlideCtrlUpIconClicked(Kwd::Ui::Controls::Panel& source, int position) = 0;
};

// The pictures of a slider after the seven that every slider needs; each may be null.
struct SlideCtrlPictures {
    using Picture = const Kwd::Graphics::Bitmap*;
    Picture handlePressed = nullptr, background = nullptr, bubble = nullptr;
    Picture bufferingStart = nullptr, bufferingMiddle = nullptr, bufferingEnd = nullptr;
    Picture downIcon = nullptr, downIconPressed = nullptr, upIcon = nullptr, upIconPressed = nullptr;
    Picture downIconDisabled = nullptr, downIconDisabledPressed = nullptr, upIconDisabled = nullptr,
            upIconDisabledPressed = nullptr;
};

// A slider drawn from pictures: a range and a position, an optional buffered bar, end texts,
// a bubble with the position while the handle is held, and step icons at both ends. It tells
// its listeners of touches and changes nothing but its own position.
class SlideCtrl : public Kwd::Ui::Controls::Panel, public Kwd::Ui::ITouchEventListener {
public:
    using Picture = const Kwd::Graphics::Bitmap*;
    using Optional = SlideCtrlPictures;

    SlideCtrl() = default;
    ~SlideCtrl() override;
    bool Construct(SlideType slideType, BubbleType bubbleType, SlideTextType textType,
                   const Kwd::Graphics::Rectangle& bounds, int textWidth, int textHeight,
                   const Kwd::Graphics::Bitmap& barBackgroundStart, const Kwd::Graphics::Bitmap& barBackgroundMiddle,
                   const Kwd::Graphics::Bitmap& barBackgroundEnd, const Kwd::Graphics::Bitmap& barStart,
                   const Kwd::Graphics::Bitmap& barMiddle, const Kwd::Graphics::Bitmap& barEnd,
                   const Kwd::Graphics::Bitmap& handle, const Optional& optional = Optional());

    void AddListener(ISlideCtrlEventListener& listener) { listeners_.push_back(&listener); }
    void RemoveListener(ISlideCtrlEventListener& listener);
    void SetRange(int minimum, int maximum);
    void SetPos(int position);
    int GetPos() const { return position_; }
    void SetPosBuffer(int position);
    void SetPosBufferPercent(float percent);
    int GetPosBuffer() const { return bufferedPosition_; }
    void SetMinText(const Kwd::Base::String& text, bool force = false);
    void SetMaxText(const Kwd::Base::String& text, bool force = false);
    void SetMinTextInfo(const TextInfo& info);
    void SetMaxTextInfo(const TextInfo& info);
    void SetBubbleTextInfo(const TextInfo& info);
    void SetBubbleText(bool force);
    const Kwd::Base::String& GetBubbleText() const { return bubbleText_; }
    void SetShowBuffering(bool show);
    void SetDrawType(SlideDrawType type);
    void SetVerticalBarTouchError(int error);
    void SetHorizontalBarTouchError(int error);
    void SetSlidePaddingWithUpIcon(int padding);
    void SetSlidePaddingWithDownIcon(int padding);
    void SetVerticalSlidePadding(int padding);
    void SetHorizontalSlidePadding(int padding);
    int GetPosOnTouch(const Kwd::Graphics::Point& point) const;
    static bool PtInRect(const Kwd::Graphics::Rectangle& rect, const Kwd::Graphics::Point& point);
    bool IsHandleHeld() const { return handleHeld_; }
    Kwd::Graphics::Rectangle GetBarRect() const { return bar_; }
    Kwd::Graphics::Rectangle GetHandleRect() const { return handle_; }
    Kwd::Graphics::Rectangle GetBubbleRect() const { return bubble_; }

    Kwd::result OnInitializing() override;
    Kwd::result OnTerminating() override;
    Kwd::result OnDraw() override;
    void OnTouchPressed(const Kwd::Ui::Control&, const Kwd::Graphics::Point& at,
                        const Kwd::Ui::TouchEventInfo&) override;
    void OnTouchLongPressed(const Kwd::Ui::Control&, const Kwd::Graphics::Point& at,
                            const Kwd::Ui::TouchEventInfo&) override;
    void OnTouchReleased(const Kwd::Ui::Control&, const Kwd::Graphics::Point& at,
                         const Kwd::Ui::TouchEventInfo&) override;
    void OnTouchMoved(const Kwd::Ui::Control&, const Kwd::Graphics::Point& at, const Kwd::Ui::TouchEventInfo&) override;
    void OnTouchDoublePressed(const Kwd::Ui::Control&, const Kwd::Graphics::Point& at,
                              const Kwd::Ui::TouchEventInfo&) override;
    void OnTouchFocusIn(const Kwd::Ui::Control&, const Kwd::Graphics::Point& at,
                        const Kwd::Ui::TouchEventInfo&) override;
    void OnTouchFocusOut(const Kwd::Ui::Control&, const Kwd::Graphics::Point& at,
                         const Kwd::Ui::TouchEventInfo&) override;

    Kwd::Graphics::Rectangle m_rcPanel;
    Kwd::Graphics::Rectangle m_rcSlide;
    Kwd::Graphics::Rectangle m_rcText;

private:
    enum Piece : std::size_t {
        BACKGROUND,
        BUBBLE,
        HANDLE,
        HANDLE_PRESSED,
        BAR_BG_START,
        BAR_BG_MIDDLE,
        BAR_BG_END,
        BAR_START,
        BAR_MIDDLE,
        BAR_END,
        BUFFER_START,
        BUFFER_MIDDLE,
        BUFFER_END,
        DOWN,
        DOWN_PRESSED,
        DOWN_DISABLED,
        DOWN_DISABLED_PRESSED,
        UP,
        UP_PRESSED,
        UP_DISABLED,
        UP_DISABLED_PRESSED,
        BUBBLE_TEXT,
        MIN_TEXT,
        MAX_TEXT,
        PIECE_COUNT
    };
    bool CalculateRectangle();
    void CalculateSlideRectangle();
    void CalculateMovableRectangle();
    bool Vertical() const { return slideType_ == SLIDE_TYPE_VERTICAL; }
    Picture Get(Piece piece) const { return pictures_[piece].get(); }
    void RenderEndText(Piece piece, const Kwd::Base::String& text, const TextInfo& style);
    Kwd::Graphics::Bitmap* RenderText(const Kwd::Base::String& text, const TextInfo& style, int width,
                                      int height) const;
    void MoveTo(int position);
    void Relayout();
    void DeletePictures();
    Picture IconPicture(bool down) const;
    void DrawBar(Kwd::Graphics::Canvas& canvas, const Kwd::Graphics::Rectangle& rect, Piece start, int fill) const;
    void DrawFrames(Kwd::Graphics::Canvas& canvas) const;
    template <typename Call>
    void Tell(Call call);

    SlideType slideType_ = SLIDE_TYPE_HORIZONTAL;
    BubbleType bubbleType_ = BUBBLE_TYPE_NONE;
    SlideTextType textType_ = SLIDE_TEXT_TYPE_NONE;
    SlideDrawType drawType_ = SLIDE_DRAW_TYPE_NORMAL;
    bool showBuffering_ = false;
    bool handleHeld_ = false, barHeld_ = false, downHeld_ = false, upHeld_ = false;
    Kwd::Graphics::Point range_{0, 100};
    Kwd::Graphics::Point touch_;
    int position_ = 0, bufferedPosition_ = 0;
    Kwd::Base::String bubbleText_, minText_, maxText_;
    TextInfo minTextInfo_, maxTextInfo_, bubbleTextInfo_;
    Kwd::Graphics::Rectangle bar_, progress_, buffering_, barTouch_, handle_, bubble_, bubbleTextRect_, up_, down_;
    int downWidth_ = 0, downHeight_ = 0, upWidth_ = 0, upHeight_ = 0;
    int minWidth_ = 0, minHeight_ = 0;
    int verticalPadding_ = 10, horizontalPadding_ = 10, paddingDown_ = 10, paddingUp_ = 10;
    int horizontalTouchError_ = 10, verticalTouchError_ = 10;
    std::array<std::unique_ptr<Kwd::Graphics::Bitmap>, PIECE_COUNT> pictures_;
    std::vector<ISlideCtrlEventListener*> listeners_;
};

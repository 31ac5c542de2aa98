#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "kwd/graphics/bitmap.h"
#include "kwd/ui/controls/animation.h"
#include "kwd/ui/controls/form.h"
#include "kwd/ui/controls/popup.h"
#include "kwd/uix/touch_effect.h"
#include "music/control/popup_event_listener.h"

using PopupType = std::uint8_t;

// The app's one message box: buttons by its type (type 7: a looping processing animation and
// none), a wrapped message, and the caller's id back in the button event. One exists at a time.
class SimplePopup : public Kwd::Ui::Controls::Popup,
                    public Kwd::Ui::IActionEventListener,
                    public Kwd::Ui::IAnimationEventListener,
                    public Kwd::Ui::ITouchEventListener {
public:
    static constexpr PopupType kProcessingType = 7;
    static constexpr int kNoAction = 1700;
    static constexpr int kButtonHeight = 60;
    static SimplePopup* ms_pGlobalSimplePopup;

    // 1 when it cannot be made, 2 when the stored choice keeps it away, 0 otherwise.
    static int CreateAndShow(Kwd::Ui::Controls::Form* form, IPopupEventListener* listener, int popupId,
                             const Kwd::Base::String& title, const Kwd::Base::String& text, PopupType type,
                             bool askShow = false, const Kwd::Base::String& registryKey = Kwd::Base::String());
    static void ClosePopup();
    // Closes the popup only when it was shown over `form`.
    static void ClosePopupOver(const Kwd::Ui::Controls::Form& form);
    static int GetButtonCount(PopupType type);
    static Kwd::Base::String GetButtonString(PopupType type, int index);
    static int GetButtonActionId(PopupType type, int index);

    SimplePopup() = default;
    ~SimplePopup() override;
    Kwd::result Construct(Kwd::Ui::Controls::Form* form, int popupId, const Kwd::Base::String& title,
                          const Kwd::Base::String& text, PopupType type, bool askShow,
                          const Kwd::Base::String& registryKey);
    void ShowPopup(bool show);
    void AddPopupEventListener(IPopupEventListener* listener) { listener_ = listener; }
    void RemovePopupEventListener() { listener_ = nullptr; }
    void PlayTouchSound();
    Kwd::Graphics::Dimension PopupSize() const { return Kwd::Graphics::Dimension(popupWidth_, popupHeight_); }
    Kwd::Graphics::Rectangle TextRect() const { return textRect_; }
    int GetPopupId() const { return popupId_; }
    const Kwd::Base::String& GetText() const { return text_; }

    Kwd::result OnDraw() override;
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    void OnAnimationStopped(const Kwd::Ui::Control& source) override;
    void OnTouchPressed(const Kwd::Ui::Control&, const Kwd::Graphics::Point& at,
                        const Kwd::Ui::TouchEventInfo&) override;
    void OnTouchReleased(const Kwd::Ui::Control&, const Kwd::Graphics::Point& at,
                         const Kwd::Ui::TouchEventInfo&) override;
    void OnTouchLongPressed(const Kwd::Ui::Control&, const Kwd::Graphics::Point&,
                            const Kwd::Ui::TouchEventInfo&) override
    {}
    void OnTouchMoved(const Kwd::Ui::Control&, const Kwd::Graphics::Point&, const Kwd::Ui::TouchEventInfo&) override {}
    void OnTouchDoublePressed(const Kwd::Ui::Control&, const Kwd::Graphics::Point&,
                              const Kwd::Ui::TouchEventInfo&) override
    {}
    void OnTouchFocusIn(const Kwd::Ui::Control&, const Kwd::Graphics::Point&, const Kwd::Ui::TouchEventInfo&) override
    {}
    void OnTouchFocusOut(const Kwd::Ui::Control&, const Kwd::Graphics::Point&, const Kwd::Ui::TouchEventInfo&) override
    {}

private:
    void CalculatePopupSize();
    bool ReadAskShowChoice();
    void StoreAskShowChoice();
    Kwd::result AddButtons();
    Kwd::result AddAnimation();
    bool InCheckRow(const Kwd::Graphics::Point& at) const;

    Kwd::Ui::Controls::Form* form_ = nullptr;
    IPopupEventListener* listener_ = nullptr;
    std::unique_ptr<Kwd::Uix::TouchEffect> touchEffect_;
    std::unique_ptr<Kwd::Graphics::Bitmap> checkBox_, checkMark_;
    std::array<std::unique_ptr<Kwd::Graphics::Bitmap>, 10> animationBitmaps_;
    std::array<std::unique_ptr<Kwd::Ui::Controls::AnimationFrame>, 10> animationFrames_;
    Kwd::Ui::Controls::Animation* animation_ = nullptr;
    int popupId_ = 0;
    PopupType type_ = 0;
    Kwd::Base::String text_;
    bool askShow_ = false;
    Kwd::Base::String registryKey_;
    bool hasTitle_ = false, checkPressed_ = false, ticked_ = false, suppressed_ = false;
    int textWidth_ = 0, textHeight_ = 0, checkTextWidth_ = 0, checkTextHeight_ = 0;
    int popupWidth_ = 0, popupHeight_ = 0, clientWidth_ = 0, clientHeight_ = 0;
    int lineCount_ = 1;
    Kwd::Graphics::Rectangle textRect_;
    int buttonCount_ = 0, buttonsX_ = 0, buttonsY_ = 0, buttonWidth_ = 0, buttonsTotalWidth_ = 0;
    int animationX_ = 0, animationY_ = 0;
    int checkX_ = 0, checkY_ = 0;
    int checkTextLines_ = 1, checkTextX_ = 0, checkTextY_ = 0, checkTextWidthBox_ = 0, checkTextWidest_ = 0,
        checkTextHeightBox_ = 0;
    int checkRowWidth_ = 0;
};

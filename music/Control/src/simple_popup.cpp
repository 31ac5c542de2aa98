#include "music/control/simple_popup.h"

#include <algorithm>
#include <string>

#include "kwd/app/application.h"
#include "kwd/base/collection/array_list.h"
#include "kwd/media/image.h"
#include "kwd/ui/controls/button.h"
#include "music/string/string_table.h"
#include "music/util/log.h"
#include "music/util/text_util.h"

using Kwd::Base::String;

namespace {

constexpr const char* kSimplePopupTag = "SimplePopup";
constexpr int kPopupFontSize = 38;
constexpr int kPopupWrapWidth = 420;
constexpr int kButtonGap = 18;
constexpr int kAnimationSide = 52;
constexpr int kCheckSide = 50;
constexpr long kFrameMs = 125;
constexpr int kActionOk = 1701, kActionClose = 1702, kActionCancel = 1703, kActionYes = 1704, kActionNo = 1705;

struct PopupButton {
    const wchar_t* text;
    int action;
};

// The buttons of each popup type, leftmost first; type 7 has none.
const std::vector<PopupButton>& ButtonsOf(PopupType type)
{
    static const std::vector<std::vector<PopupButton>> table = {
        {{L"STR_OK", kActionOk}},
        {{L"STR_CLOSE", kActionClose}},
        {{L"STR_CANCEL", kActionCancel}},
        {{L"STR_OK", kActionOk}, {L"STR_CANCEL", kActionCancel}},
        {{L"STR_YES", kActionYes}, {L"STR_NO", kActionNo}},
        {{L"STR_YES", kActionYes}, {L"STR_NO", kActionNo}, {L"STR_CANCEL", kActionCancel}},
        {{L"STR_CONTINUE", kActionOk}, {L"STR_CANCEL", kActionNo}},
        {},
    };
    static const std::vector<PopupButton> none;
    return type < table.size() ? table[type] : none;
}

Kwd::Graphics::Bitmap* Decode(const String& path, int side)
{
    Kwd::Media::Image codec;
    if (IsFailed(codec.Construct())) {
        return nullptr;
    }
    return codec.DecodeN(path, Kwd::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888, side, side);
}

}  // namespace

SimplePopup* SimplePopup::ms_pGlobalSimplePopup = nullptr;

int SimplePopup::GetButtonCount(PopupType type)
{
    if (type > kProcessingType) {
        return 1;
    }
    return static_cast<int>(ButtonsOf(type).size());
}

String SimplePopup::GetButtonString(PopupType type, int index)
{
    const auto& buttons = ButtonsOf(type);
    return index >= 0 && index < static_cast<int>(buttons.size()) ? StringTable::Text(buttons[index].text) : String();
}

int SimplePopup::GetButtonActionId(PopupType type, int index)
{
    const auto& buttons = ButtonsOf(type);
    return index >= 0 && index < static_cast<int>(buttons.size()) ? buttons[index].action : kNoAction;
}

int SimplePopup::CreateAndShow(Kwd::Ui::Controls::Form* form, IPopupEventListener* listener, int popupId,
                               const String& title, const String& text, PopupType type, bool askShow,
                               const String& registryKey)
{
    ClosePopup();
    auto* popup = new (std::nothrow) SimplePopup();
    if (popup == nullptr) {
        return 1;
    }
    ms_pGlobalSimplePopup = popup;
    popup->Construct(form, popupId, title, text, type, askShow, registryKey);
    popup->AddPopupEventListener(listener);
    popup->ShowPopup(true);
    return askShow && popup->suppressed_ ? 2 : 0;
}

void SimplePopup::ClosePopup()
{
    if (ms_pGlobalSimplePopup == nullptr) {
        return;
    }
    SimplePopup* popup = ms_pGlobalSimplePopup;
    ms_pGlobalSimplePopup = nullptr;
    popup->ShowPopup(false);
    delete popup;
}

void SimplePopup::ClosePopupOver(const Kwd::Ui::Controls::Form& form)
{
    if (ms_pGlobalSimplePopup != nullptr && ms_pGlobalSimplePopup->form_ == &form) {
        ClosePopup();
    }
}

SimplePopup::~SimplePopup()
{
    if (ms_pGlobalSimplePopup == this) {
        ms_pGlobalSimplePopup = nullptr;
    }
}

Kwd::result SimplePopup::Construct(Kwd::Ui::Controls::Form* form, int popupId, const String& title, const String& text,
                                   PopupType type, bool askShow, const String& registryKey)
{
    if (form == nullptr || popupId < 0) {
        return Kwd::E_FAILURE;
    }
    form_ = form;
    text_ = text;
    popupId_ = popupId;
    type_ = type;
    askShow_ = askShow;
    registryKey_ = registryKey;
    if (askShow_ && !ReadAskShowChoice()) {
        return Kwd::E_FAILURE;
    }
    hasTitle_ = !title.IsEmpty();
    Kwd::Graphics::Dimension extent, checkExtent;
    if (!Util::GetTextExtent(kPopupFontSize, text_, extent) && !text_.IsEmpty()) {
        return Kwd::E_FAILURE;
    }
    Util::GetTextExtent(kPopupFontSize, StringTable::Text(L"STR_DONT_SHOW_AGAIN"), checkExtent);
    textWidth_ = extent.width;
    textHeight_ = extent.height;
    checkTextWidth_ = checkExtent.width;
    checkTextHeight_ = checkExtent.height;
    lineCount_ = Util::GetTextLineCount(kPopupFontSize, kPopupWrapWidth, text_, 1, nullptr);
    buttonCount_ = GetButtonCount(type_);
    CalculatePopupSize();
    Kwd::result r = Popup::Construct(hasTitle_, Kwd::Graphics::Dimension(popupWidth_, popupHeight_));
    if (IsFailed(r)) {
        return r;
    }
    if (hasTitle_) {
        SetTitleText(title);
    }
    if (IsFailed(r = AddButtons()) || (type_ == kProcessingType && IsFailed(r = AddAnimation()))) {
        return r;
    }
    if (askShow_) {
        AddTouchEventListener(*this);
        checkBox_.reset(Decode(String(L"/Res/Popup/00_check_bg.png"), kCheckSide));
        checkMark_.reset(Decode(String(L"/Res/Popup/00_check_select_icon_bg.png"), kCheckSide));
    }
    touchEffect_ = std::make_unique<Kwd::Uix::TouchEffect>();
    if (IsFailed(r = touchEffect_->Construct())) {
        touchEffect_.reset();
        return r;
    }
    return Kwd::E_SUCCESS;
}

bool SimplePopup::ReadAskShowChoice()
{
    Kwd::App::Application* app = Kwd::App::Application::GetInstance();
    Kwd::App::AppRegistry* registry = app != nullptr ? app->GetAppRegistry() : nullptr;
    if (registry == nullptr || registryKey_.IsEmpty()) {
        return false;
    }
    int stored = 0;
    const Kwd::result r = registry->Get(registryKey_, stored);
    if (!IsFailed(r) && stored == 1) {
        suppressed_ = true;
        return false;
    }
    if (r == Kwd::E_KEY_NOT_FOUND) {
        registry->Add(registryKey_, 0);
        registry->Save();
    } else if (r == Kwd::E_OBJ_NOT_FOUND) {
        registry->Set(registryKey_, 0);
        registry->Save();
    }
    ticked_ = false;
    return true;
}

void SimplePopup::StoreAskShowChoice()
{
    if (!askShow_ || !ticked_) {
        return;
    }
    Kwd::App::Application* app = Kwd::App::Application::GetInstance();
    Kwd::App::AppRegistry* registry = app != nullptr ? app->GetAppRegistry() : nullptr;
    if (registry == nullptr) {
        return;
    }
    int stored = 0;
    const Kwd::result r = registry->Get(registryKey_, stored);
    if (!IsFailed(r) || r == Kwd::E_OBJ_NOT_FOUND) {
        suppressed_ = true;
        registry->Set(registryKey_, 1);
        registry->Save();
    } else if (r == Kwd::E_KEY_NOT_FOUND) {
        suppressed_ = true;
        registry->Add(registryKey_, 1);
        registry->Save();
    }
}

void SimplePopup::CalculatePopupSize()
{
    const int buttons = buttonCount_;
    const int lineHeights = lineCount_ * textHeight_;
    clientWidth_ = std::min(textWidth_, kPopupWrapWidth);
    clientHeight_ = lineHeights +
                    (buttons >= 3   ? 164
                     : buttons >= 1 ? 84
                                    : 0) +
                    (type_ == kProcessingType ? 76 : 0) + (askShow_ ? 74 : 0);
    popupWidth_ = clientWidth_ + 40;
    popupHeight_ = clientHeight_ + (hasTitle_ ? 116 : 50);
    if (popupWidth_ < 388) {
        clientWidth_ = 348;
        popupWidth_ = 388;
    }
    if (popupHeight_ <= 129) {
        clientHeight_ += 130 - popupHeight_;
        popupHeight_ = 130;
    }
    if (buttons > 0) {
        const int row = std::min(buttons, 2);
        const int gaps = kButtonGap * (row - 1);
        buttonWidth_ = std::clamp((clientWidth_ - gaps) / row, 90, 170);
        buttonsTotalWidth_ = row * buttonWidth_ + gaps;
        if (buttonsTotalWidth_ > kPopupWrapWidth) {
            buttonsTotalWidth_ = kPopupWrapWidth;
            buttonWidth_ = (kPopupWrapWidth - gaps) / row;
        }
        if (clientWidth_ < buttonsTotalWidth_) {
            popupWidth_ += buttonsTotalWidth_ - clientWidth_;
            clientWidth_ = buttonsTotalWidth_;
        }
    }
    checkRowWidth_ = checkTextWidth_ + 70;
    checkTextLines_ = 1;
    checkTextWidest_ = checkTextWidth_;
    if (askShow_) {
        if (checkRowWidth_ > kPopupWrapWidth) {
            checkRowWidth_ = kPopupWrapWidth;
            checkTextLines_ = Util::GetTextLineCount(kPopupFontSize, 350, StringTable::Text(L"STR_DONT_SHOW_AGAIN"), 1,
                                                     &checkTextWidest_);
            clientHeight_ += (checkTextLines_ - 1) * kPopupFontSize;
            popupHeight_ += (checkTextLines_ - 1) * kPopupFontSize;
        }
        if (clientWidth_ < checkRowWidth_) {
            popupWidth_ += checkRowWidth_ - clientWidth_;
            clientWidth_ = checkRowWidth_;
        }
    }
    textRect_ = Kwd::Graphics::Rectangle(20, hasTitle_ ? 86 : 20, clientWidth_, lineHeights);
    if (textWidth_ <= clientWidth_) {
        textRect_.width = textWidth_;
        textRect_.x = (clientWidth_ - textWidth_) / 2 + 20;
    }
    const int below = textRect_.y + 24 + lineHeights - (hasTitle_ ? 66 : 0);
    if (buttons > 0) {
        buttonsX_ = (clientWidth_ - buttonsTotalWidth_) / 2 + 12;
        buttonsY_ = below;
    }
    if (type_ == kProcessingType) {
        animationX_ = (clientWidth_ - kAnimationSide) / 2 + 12;
        animationY_ = textRect_.y;
        textRect_.y = below;
    }
    checkX_ = (clientWidth_ - (checkTextWidest_ + 70)) / 2 + 20;
    checkY_ = textRect_.y + 24 + lineHeights +
              (buttons >= 3   ? 140
               : buttons >= 1 ? 60
                              : 0) +
              (type_ == kProcessingType ? 52 : 0);
    checkTextX_ = checkX_ + 70;
    checkTextY_ = checkY_;
    checkTextWidthBox_ = checkRowWidth_ - 70;
    checkTextHeightBox_ = (checkTextLines_ - 1) * kPopupFontSize + 50;
    MUSIC_LOG(LOGTYPE_DETAIL, kSimplePopupTag, "Position and size of Popup ( ID: %d )", popupId_);
    MUSIC_LOG(LOGTYPE_DETAIL, kSimplePopupTag, "Text extent\t\t\t\t- w: %d, h: %d, %d line(s)", textWidth_, textHeight_,
              lineCount_);
    MUSIC_LOG(LOGTYPE_DETAIL, kSimplePopupTag, "Ask show extent\t\t\t- w: %d, h: %d, %d", checkTextWidth_,
              checkTextHeight_, askShow_);
    MUSIC_LOG(LOGTYPE_DETAIL, kSimplePopupTag, "Popup\t\t\t\t\t- w: %d, h: %d", popupWidth_, popupHeight_);
    MUSIC_LOG(LOGTYPE_DETAIL, kSimplePopupTag, "Client area\t\t\t\t- w: %d, h: %d", clientWidth_, clientHeight_);
    MUSIC_LOG(LOGTYPE_DETAIL, kSimplePopupTag, "Enriched text\t\t\t- x: %d, y: %d, w: %d, h: %d", textRect_.x,
              textRect_.y, textRect_.width, textRect_.height);
    MUSIC_LOG(LOGTYPE_DETAIL, kSimplePopupTag, "Buttons\t\t\t\t\t- x: %d, y: %d, w: %d, h: %d, total width: %d",
              buttonsX_, buttonsY_, buttonWidth_, kButtonHeight, buttonsTotalWidth_);
    MUSIC_LOG(LOGTYPE_DETAIL, kSimplePopupTag, "Loading ani\t\t\t\t- x: %d, y: %d, w: %d, h: %d", animationX_,
              animationY_, kAnimationSide, kAnimationSide);
    MUSIC_LOG(LOGTYPE_DETAIL, kSimplePopupTag, "Check button\t\t\t- x: %d, y: %d, w: %d, h: %d", checkX_, checkY_,
              kCheckSide, kCheckSide);
    MUSIC_LOG(LOGTYPE_DETAIL, kSimplePopupTag, "Enriched ask show text\t- x: %d, y: %d, w: %d, h: %d", checkTextX_,
              checkTextY_, checkTextWidthBox_, checkTextHeightBox_);
    MUSIC_LOG(LOGTYPE_DETAIL, kSimplePopupTag, "                        - total width with check button: %d",
              checkTextWidth_ + 70);
    MUSIC_LOG(LOGTYPE_DETAIL, kSimplePopupTag, "                        - line:%d, real max width: %d", checkTextLines_,
              checkTextWidest_);
    MUSIC_LOG(LOGTYPE_DETAIL, kSimplePopupTag, "                        - real totla width with check button: %d",
              checkRowWidth_);
}

Kwd::result SimplePopup::AddButtons()
{
    // The layout is the popup's; its controls lie in its client area.
    const Kwd::Graphics::Rectangle client = GetClientAreaBounds();
    int x = buttonsX_ - client.x;
    const int y = buttonsY_ - client.y;
    for (int i = 0; i < buttonCount_ && i < 3; ++i) {
        const Kwd::Graphics::Rectangle place =
            i < 2 ? Kwd::Graphics::Rectangle(x, y, buttonWidth_, kButtonHeight)
                  : Kwd::Graphics::Rectangle(buttonsX_ - client.x, y + 80, buttonsTotalWidth_, kButtonHeight);
        x += buttonWidth_ + kButtonGap;
        auto button = std::make_unique<Kwd::Ui::Controls::Button>();
        Kwd::result r = button->Construct(place, GetButtonString(type_, i));
        if (IsFailed(r)) {
            return r;
        }
        button->SetActionId(GetButtonActionId(type_, i));
        button->AddActionEventListener(*this);
        if (IsFailed(r = AddControl(*button))) {
            return r;
        }
        button.release();
    }
    return Kwd::E_SUCCESS;
}

Kwd::result SimplePopup::AddAnimation()
{
    Kwd::Base::Collection::ArrayList frames;
    for (std::size_t i = 0; i < animationBitmaps_.size(); ++i) {
        const std::string path = "/Res/Common/00_processing_ani_52x52_0" + std::to_string(i) + ".png";
        animationBitmaps_[i].reset(Decode(String(path.c_str()), kAnimationSide));
        if (!animationBitmaps_[i]) {
            return Kwd::E_FAILURE;
        }
        animationFrames_[i] = std::make_unique<Kwd::Ui::Controls::AnimationFrame>();
        if (IsFailed(animationFrames_[i]->Construct(*animationBitmaps_[i], kFrameMs))) {
            return Kwd::E_FAILURE;
        }
        frames.Add(*animationFrames_[i]);
    }
    auto animation = std::make_unique<Kwd::Ui::Controls::Animation>();
    const Kwd::Graphics::Rectangle client = GetClientAreaBounds();
    Kwd::result r = animation->Construct(
        Kwd::Graphics::Rectangle(animationX_ - client.x, animationY_ - client.y, kAnimationSide, kAnimationSide),
        frames);
    frames.RemoveAll(false);
    if (IsFailed(r)) {
        return r;
    }
    animation->AddAnimationEventListener(*this);
    if (IsFailed(r = AddControl(*animation))) {
        return r;
    }
    animation_ = animation.release();
    return animation_->Play();
}

void SimplePopup::ShowPopup(bool show)
{
    if (askShow_ && suppressed_) {
        return;
    }
    SetShowState(show);
    if (show) {
        Show();
    } else if (form_ != nullptr) {
        form_->Draw();
        form_->Show();
    }
}

void SimplePopup::PlayTouchSound()
{
    if (touchEffect_) {
        touchEffect_->Play(Kwd::Uix::TOUCH_EFFECT_TYPE_SOUND);
    }
}

Kwd::result SimplePopup::OnDraw()
{
    if (askShow_ && suppressed_) {
        return Kwd::E_SUCCESS;
    }
    std::unique_ptr<Kwd::Graphics::Canvas> canvas(GetCanvasN());
    if (!canvas) {
        return Kwd::E_SUCCESS;
    }
    const Kwd::Graphics::Color white(255, 255, 255);
    const int dx = 0, dy = 0;
    Util::DrawText(canvas.get(), textRect_.x + dx, textRect_.y + dy, text_, kPopupFontSize, white, textRect_.width,
                   textRect_.height, Kwd::Graphics::TEXT_ALIGNMENT_CENTER, Kwd::Graphics::TEXT_ALIGNMENT_TOP,
                   Kwd::Graphics::TEXT_WRAP_WORD_WRAP, true);
    if (askShow_) {
        if (checkBox_) {
            canvas->DrawBitmap(Kwd::Graphics::Point(checkX_ + dx, checkY_ + dy), *checkBox_);
        }
        if (ticked_ && checkMark_) {
            canvas->DrawBitmap(Kwd::Graphics::Point(checkX_ + dx, checkY_ + dy), *checkMark_);
        }
        Util::DrawText(canvas.get(), checkTextX_ + dx, checkTextY_ + dy, StringTable::Text(L"STR_DONT_SHOW_AGAIN"),
                       kPopupFontSize, white, checkTextWidthBox_, checkTextHeightBox_,
                       Kwd::Graphics::TEXT_ALIGNMENT_LEFT, Kwd::Graphics::TEXT_ALIGNMENT_MIDDLE,
                       Kwd::Graphics::TEXT_WRAP_WORD_WRAP, true);
    }
    return Kwd::E_SUCCESS;
}

void SimplePopup::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    ShowPopup(false);
    if (listener_ == nullptr) {
        return;
    }
    if (actionId < kActionOk || actionId > kActionNo) {
        return;
    }
    StoreAskShowChoice();
    // Nothing of the popup is touched after this call: the listener may replace or close it.
    IPopupEventListener* listener = listener_;
    const int id = popupId_;
    switch (actionId) {
        case kActionOk: listener->OnPopupActionOk(id); break;
        case kActionClose: listener->OnPopupActionClose(id); break;
        case kActionCancel: listener->OnPopupActionCancel(id); break;
        case kActionYes: listener->OnPopupActionYes(id); break;
        default: listener->OnPopupActionNo(id); break;
    }
}

void SimplePopup::OnAnimationStopped(const Kwd::Ui::Control&)
{
    if (animation_ != nullptr) {
        animation_->Play();
    }
}

bool SimplePopup::InCheckRow(const Kwd::Graphics::Point& at) const
{
    return at.x >= checkX_ - 15 && at.x <= checkX_ + checkRowWidth_ + 15 && at.y >= checkY_ - 15 &&
           at.y <= checkY_ + 65;
}

void SimplePopup::OnTouchPressed(const Kwd::Ui::Control&, const Kwd::Graphics::Point& at,
                                 const Kwd::Ui::TouchEventInfo&)
{
    if (InCheckRow(at)) {
        checkPressed_ = true;
    }
}

void SimplePopup::OnTouchReleased(const Kwd::Ui::Control&, const Kwd::Graphics::Point& at,
                                  const Kwd::Ui::TouchEventInfo&)
{
    if (!InCheckRow(at)) {
        return;
    }
    PlayTouchSound();
    if (checkPressed_) {
        checkPressed_ = false;
        ticked_ = !ticked_;
        RequestRedraw();
    }
}

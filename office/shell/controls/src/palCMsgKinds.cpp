#include "controls/palCMsgKinds.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "common/tq_string.h"
#include "controls/control_drawing.h"
#include "controls/control_text.h"
#include "controls/palCButton.h"
#include "controls/palCLineBreaker.h"
#include "framework/palCShell.h"
#include "framework/palCTimer.h"
#include "pal/palCDC.h"
#include "pal/palCFont.h"
#include "pal/palCResource.h"
#include "pal/pal_text_rules.h"
#include "pal/window_results.h"

namespace {

constexpr uint32_t kShadow = 0x666463;
constexpr uint32_t kShadowCornerOuter = 0x8D8C8E;
constexpr uint32_t kShadowCornerInner = 0xC6C6C6;
constexpr uint16_t kEllipsis[] = {'.', '.', '.'};
constexpr int kButtonGap = 5;
constexpr int kEdge = 5;

struct palCMsgLine : common_IHeapOpInline {
    tqWString text;
};

// A child button's 0x4500 reaches the kind of the box it sits in.
unsigned int OnChildNotify(PAL_WINDOW_EVENT* event, long)
{
    auto* button = dynamic_cast<palCButton*>(palCControl::FromHandle(event->param1));
    auto* box = button != nullptr ? dynamic_cast<palCMsgBox*>(button->Parent()) : nullptr;
    if (box != nullptr && box->Kind() != nullptr && event->type == palCButton::kNotifyCode) {
        box->Kind()->OnButton(button);
    }
    return palctl::kOk;
}

bool Inside(const tq_tagRECT& r, int x, int y) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; }

tq_tagRECT WindowRectOf(palCWindow* w)
{
    tq_tagRECT r{};
    if (w != nullptr) {
        w->GetWindowRect(static_cast<EPAL_WindowRectStyle>(0), &r);
    }
    return r;
}

int32_t TextWidth(palCControl& box, const tqWString& text, palCDC* dc, palCFont* font)
{
    return box.GetUnicodeTextSize(text, dc, font).cx;
}

}  // namespace

palCMsgData::palCMsgData(palCMsgBox* box, EPAL_MsgBoxType kind) : box_(box), kind_(kind)
{
    if (palCSkinManager* skins = palCSkinManager::Instance()) {
        maxRect_ = skins->MaxRect(kSkinMsgBox);
    }
}

palCMsgData::~palCMsgData()
{
    FreeLines();
    common_IHeapInl_Free(title_);
    common_IHeapInl_Free(message_);
}

palCMsgData* palCMsgData::Make(palCMsgBox* box, EPAL_MsgBoxType kind)
{
    switch (kind) {
        case kMsgAlert: return new (std::nothrow) palCMsgAlertData(box);
        case kMsgConfirm: return new (std::nothrow) palCMsgConfirmData(box);
        case kMsgTime: return new (std::nothrow) palCMsgTimeData(box);
        case kMsgOperation: return new (std::nothrow) palCMsgOperData(box);
        default: return nullptr;  // the edit kinds wait for the edit box
    }
}

void palCMsgData::FreeLines()
{
    while (lines_.GetCount() > 0) {
        delete static_cast<palCMsgLine*>(lines_.RemoveElementAt(0));
    }
}

void palCMsgData::InitReData() { FreeLines(); }

tqWString palCMsgData::LineAt(int k) const
{
    auto* line = static_cast<palCMsgLine*>(const_cast<tqVoidList&>(lines_).ElementAt(k));
    return line != nullptr ? line->text : tqWString();
}

void palCMsgData::GetResourceText(efIResource* resource, int id, char*& slot)
{
    char* text = nullptr;
    if (slot == nullptr && resource != nullptr && common::Succeeded(resource->GetText(id, &text))) {
        slot = StringDump(text);
    }
}

bool palCMsgData::InitMsgBoxData(const PAL_MSGBOX_STYLEPARAM& style, efIResource* resource)
{
    message_ = StringDump(style.message);
    title_ = StringDump(style.title);
    GetResourceText(resource, InitTItleText(), title_);
    return true;
}

void palCMsgData::GetMsgBoxData(PAL_CONTROL_MSGBOX_DATA* out)
{
    out->value = kDefaultValue;
    out->text = nullptr;
}

tqResult palCMsgData::OnCreate(palCDC*, palCFont*, efIResource*) { return palctl::kOk; }
tqResult palCMsgData::OnReSize(palCDC*, palCFont*, efIResource*) { return palctl::kOk; }
tqResult palCMsgData::OnLButtonUp(int, int) { return palctl::kNotSupported; }
tqResult palCMsgData::OnLButtonDown(int, int) { return palctl::kNotSupported; }
tqResult palCMsgData::OnLButtonClick(int, int) { return palctl::kNotSupported; }

tqResult palCMsgData::OnKeyDown(int32_t key)
{
    if (key == kVKeyClear) {
        box_->NotifyClient(palCMsgBox::kClearedCode);
    }
    return palctl::kKeyUsed;
}

void palCMsgData::End() { box_->NotifyClient(palCMsgBox::kDoneCode); }

bool palCMsgData::CalcContentHeight(palCDC* dc, palCFont* font, int32_t width)
{
    FreeLines();
    const int32_t step = lineHeight_ + 2;
    const tqWString text = palctl::FromDefaultCharset(message_);
    palCLineBreaker breaker(dc, font, static_cast<uint32_t>(std::max(width - 6, 1)), text);
    breaker.SetInfo(palCLineBreaker::kWordWrap, 1);
    breaker.SetInfo(palCLineBreaker::kCollapseWhiteSpace, 1);
    if (text.IsEmpty() || breaker.Parse2Lines() == 0) {
        messageHeight_ = step;
        return true;
    }
    const int fit = std::max(GetContentMaxHeight() / step, 1);
    const int count = static_cast<int>(breaker.LineCount());
    const int kept = count > fit ? fit - 1 : count;
    auto add = [&](const tqWString& line) {
        auto* stored = new (std::nothrow) palCMsgLine;
        if (stored == nullptr) {
            return false;
        }
        stored->text = line;
        if (lines_.AddTail(stored) == 0) {
            delete stored;
            return false;
        }
        return true;
    };
    for (int k = 0; k < kept; ++k) {
        if (!add(tqWString(breaker.LineAt(static_cast<uint32_t>(k))))) {
            return false;
        }
    }
    if (count > fit && !add(tqWString(kEllipsis, 3))) {
        return false;
    }
    messageHeight_ = step * lines_.GetCount();
    return true;
}

bool palCMsgData::CalcPosition(palCDC* dc, palCFont* font, int32_t width)
{
    titleHeight_ = CalcTitleHeight();
    CalcEditSize(dc, font);
    CalcButtonHeight(dc, font);
    return CalcContentHeight(dc, font, width);
}

void palCMsgData::DecisionMsgPosition(int32_t width)
{
    titleRect_ = {1, 1, width - 3, titleHeight_};
    messageRect_ = {2, titleRect_.bottom + 3, width - 2, titleRect_.bottom + 2 + messageHeight_};
}

void palCMsgData::DecisionPosition(tq_tagRECT& box)
{
    const int32_t W = box.right - box.left + 1;
    DecisionMsgPosition(W);
    DecisionEditPosition(W);
    DecisionButtonPosition(W);
    box.bottom = box.top + DecisionMsgBottomPosition() + kEdge;
    const int32_t h = box.bottom - box.top + 1;
    int32_t top = box.top + ((maxHeight_ - h) >> 1);
    tq_tagRECT edge{0, 0, 0, 0};
    if (palCShell* shell = palCShell::Instance()) {
        shell->GetPopupEdge(&edge);
    }
    if (top <= edge.top) {
        top = edge.top + 1;
    }
    box.top = top;
    box.bottom = top + h;
}

void palCMsgData::OnDraw(palCDC* dc, palCFont* font)
{
    DrawBackGround(dc);
    DrawTitle(dc, font);
    DrawContent(dc, font);
    DrawButton(dc);
    DrawOutline(dc);
}

void palCMsgData::DrawBackGround(palCDC* dc)
{
    palctl::Fill(dc, box_->Skin().colors[1], 1, 1, box_->Width() - 2, box_->Height() - 2);
}

void palCMsgData::DrawLine(palCDC* dc, palCFont* font, const tqWString& text, uint32_t colour, int left, int top,
                           int right)
{
    const PAL_DC_BRUSH none{palCDC::kNoBrush};
    const PAL_DC_PEN pen{colour, 1};
    dc->SetPen(&pen, nullptr);
    dc->SetBrush(&none, nullptr);
    tq_tagRECT at{left, top, right, top + lineHeight_};
    dc->DrawUnicodeText(font, text.GetWStr(), 0, static_cast<int>(text.SizeOf()), &at, kPreserve, 0);
}

// The title bar, its text centred when it fits.
void palCMsgData::DrawTitle(palCDC* dc, palCFont* font)
{
    const uint32_t* c = box_->Skin().colors;
    palctl::Fill(dc, c[2], titleRect_.left, titleRect_.top, titleRect_.right, titleRect_.bottom);
    palctl::Line(dc, c[0], titleRect_.left, titleRect_.bottom, titleRect_.right, titleRect_.bottom);
    const tqWString title = palctl::FromDefaultCharset(title_);
    if (!title.IsEmpty()) {
        const int32_t titleWidth = titleRect_.right - titleRect_.left + 1;
        const int32_t w = TextWidth(*box_, title, dc, font);
        const int left = w < titleWidth ? titleRect_.left + (titleWidth - w) / 2 : titleRect_.left;
        DrawLine(dc, font, title, c[3], left, titleRect_.top + 1, titleRect_.right);
    }
}

// Each message line centred, a line height and two apart.
void palCMsgData::DrawContent(palCDC* dc, palCFont* font)
{
    const int32_t messageWidth = messageRect_.right - messageRect_.left + 1;
    for (int k = 0; k < lines_.GetCount(); ++k) {
        const tqWString line = LineAt(k);
        const int left = (messageWidth - TextWidth(*box_, line, dc, font)) / 2 + 2;
        DrawLine(dc, font, line, box_->Skin().colors[0], left, messageRect_.top + 1 + k * (lineHeight_ + 2),
                 messageRect_.right);
    }
}

// The outline with its cut corners, and a drop shadow.
void palCMsgData::DrawOutline(palCDC* dc)
{
    const uint32_t outline = box_->Skin().colors[4];
    const int W = box_->Width();
    const int H = box_->Height();
    palctl::Line(dc, outline, 2, 0, W - 4, 0);
    palctl::Line(dc, outline, 0, 2, 0, H - 3);
    palctl::Line(dc, outline, W - 2, 2, W - 2, H - 3);
    palctl::Line(dc, outline, 1, H - 2, W - 2, H - 2);
    palctl::Line(dc, outline, 1, 1, 1, 1);
    palctl::Line(dc, outline, W - 3, 1, W - 3, 1);
    palctl::Fill(dc, kShadow, W - 1, 3, W - 1, H - 2);
    palctl::Fill(dc, kShadow, 2, H - 1, W - 2, H - 1);
    palctl::Line(dc, kShadowCornerOuter, W - 1, 2, W - 1, 2);
    palctl::Line(dc, kShadowCornerInner, W - 1, H - 1, W - 1, H - 1);
}

namespace {

tqResult CopyText(const char* text, char* buffer)
{
    if (buffer == nullptr) {
        return palctl::kBadArgument;
    }
    if (text == nullptr || *text == '\0') {
        return palctl::kNotSupported;
    }
    std::memcpy(buffer, text, std::strlen(text) + 1);
    return palctl::kOk;
}

int LengthOf(const char* text) { return text != nullptr ? static_cast<int>(std::strlen(text)) : 0; }

}  // namespace

tqResult palCMsgData::GetTitleText(char* buffer) const { return CopyText(title_, buffer); }
int palCMsgData::GetTitleTextLength() const { return LengthOf(title_); }
tqResult palCMsgData::GetContentText(char* buffer) const { return CopyText(message_, buffer); }
int palCMsgData::GetContentTextLength() const { return LengthOf(message_); }

tq_tagSIZE palCMsgData::ButtonSize(const char* text, palCDC* dc, palCFont* font)
{
    return palCButton::SizeAroundText(box_->GetUnicodeTextSize(palctl::FromDefaultCharset(text), dc, font));
}

palCButton* palCMsgData::MakeButton(const char* text, const tq_tagRECT& rect, palCFont* font)
{
    auto* button = new palCButton;
    if (button == nullptr) {
        return nullptr;
    }
    button->AddRef();
    button->SetFont(font);
    tq_tagRECT at = rect;
    if (!common::Succeeded(button->CreateUnicodeControl(&at, box_, 0, palctl::FromDefaultCharset(text)))) {
        button->Release();
        return nullptr;
    }
    button->RegisterNotify(&OnChildNotify);
    button->ShowWindow(1, 0);
    int style = 0;
    button->GetWindowStyle(&style);
    button->SetWindowStyle(style | 0x40000);
    return button;
}

// Alert.

palCMsgAlertData::~palCMsgAlertData()
{
    common_IHeapInl_Free(text_);
    DelControl();
}

void palCMsgAlertData::DelControl() { palref::ReleaseInto(button_); }

bool palCMsgAlertData::InitMsgBoxData(const PAL_MSGBOX_STYLEPARAM& style, efIResource* resource)
{
    palCMsgData::InitMsgBoxData(style, resource);
    if (style.button != nullptr) {
        value_ = style.button->value;
        text_ = StringDump(style.button->text);
    }
    GetResourceText(resource, 7, text_);
    return true;
}

void palCMsgAlertData::GetMsgBoxData(PAL_CONTROL_MSGBOX_DATA* out)
{
    out->value = value_;
    out->text = nullptr;
}

int32_t palCMsgAlertData::CalcButtonHeight(palCDC* dc, palCFont* font)
{
    size_ = ButtonSize(text_, dc, font);
    height_ = size_.cy;
    return height_;
}

void palCMsgAlertData::DecisionButtonPosition(int32_t width)
{
    area_ = {kEdge, MessageRect().bottom + 5, width - kEdge, MessageRect().bottom + height_ + 4};
    const int32_t areaWidth = area_.right - area_.left + 1;
    const int32_t w = size_.cx <= areaWidth ? size_.cx : 0;
    const int32_t left = area_.left + (areaWidth - w) / 2;
    buttonRect_ = {left, area_.top, left + w - 1, area_.bottom};
}

tqResult palCMsgAlertData::OnCreate(palCDC*, palCFont* font, efIResource*)
{
    DelControl();
    button_ = MakeButton(text_, buttonRect_, font);
    if (button_ == nullptr) {
        return palctl::kNotSupported;
    }
    state_ = 1;
    button_->Activate(1);
    return palctl::kOk;
}

tqResult palCMsgAlertData::OnReSize(palCDC*, palCFont*, efIResource*)
{
    if (button_ == nullptr) {
        return palctl::kNotSupported;
    }
    return button_->MoveWindow(buttonRect_.left, buttonRect_.top, buttonRect_.right - buttonRect_.left + 1,
                               buttonRect_.bottom - buttonRect_.top + 1, 1);
}

tqResult palCMsgAlertData::OnLButtonDown(int x, int y)
{
    if (button_ == nullptr || !Inside(WindowRectOf(button_), x, y)) {
        return palctl::kNotSupported;
    }
    state_ = 1;
    return palctl::kOk;
}

tqResult palCMsgAlertData::OnLButtonUp(int x, int y)
{
    if (button_ == nullptr || !Inside(WindowRectOf(button_), x, y)) {
        state_ = 0;
        return palctl::kNotSupported;
    }
    return palctl::kOk;
}

tqResult palCMsgAlertData::OnLButtonClick(int x, int y)
{
    if (state_ == 1 && button_ != nullptr && Inside(WindowRectOf(button_), x, y)) {
        End();
        return palctl::kOk;
    }
    return palctl::kNotSupported;
}

tqResult palCMsgAlertData::OnKeyDown(int32_t key)
{
    if (key == kVKeyOk) {
        End();
        return palctl::kKeyUsed;
    }
    return palCMsgData::OnKeyDown(key);
}

palCControl* palCMsgAlertData::GetFirstChildControl() { return button_; }

// Confirm.

palCMsgConfirmData::~palCMsgConfirmData()
{
    for (int k = 0; k < 2; ++k) {
        common_IHeapInl_Free(texts_[k]);
        common_IHeapInl_Free(defaultTexts_[k]);
    }
    DelControl();
}

void palCMsgConfirmData::DelControl()
{
    for (palCButton*& button : buttons_) {
        palref::ReleaseInto(button);
    }
}

bool palCMsgConfirmData::InitMsgBoxData(const PAL_MSGBOX_STYLEPARAM& style, efIResource* resource)
{
    palCMsgData::InitMsgBoxData(style, resource);
    GetResourceText(resource, 64, defaultTexts_[0]);
    GetResourceText(resource, 34, defaultTexts_[1]);
    const PAL_MSGBOX_BUTTON* record = style.button;
    for (int k = 0; k < 2 && record != nullptr; ++k, record = record->next) {
        values_[k] = record->value;
        texts_[k] = StringDump(record->text);
    }
    GetResourceText(resource, 64, texts_[0]);
    GetResourceText(resource, 34, texts_[1]);
    return true;
}

void palCMsgConfirmData::GetMsgBoxData(PAL_CONTROL_MSGBOX_DATA* out)
{
    if (chosen_ == 1 || chosen_ == 2) {
        out->value = values_[chosen_ - 1];
        out->text = texts_[chosen_ - 1];
    }
}

int32_t palCMsgConfirmData::CalcButtonHeight(palCDC* dc, palCFont* font)
{
    for (int k = 0; k < 2; ++k) {
        sizes_[k] = ButtonSize(texts_[k], dc, font);
        defaultSizes_[k] = ButtonSize(defaultTexts_[k], dc, font);
    }
    height_ = std::max(sizes_[0].cy, sizes_[1].cy);
    return height_;
}

void palCMsgConfirmData::DecisionButtonPosition(int32_t width)
{
    area_ = {kEdge, MessageRect().bottom + 5, width - kEdge, MessageRect().bottom + height_ + 4};
    const int32_t areaWidth = area_.right - area_.left + 1;
    if (sizes_[0].cx + sizes_[1].cx + 4 >= areaWidth) {
        // Side by side they do not fit: the default texts instead.
        for (int k = 0; k < 2; ++k) {
            common_IHeapInl_Free(texts_[k]);
            texts_[k] = StringDump(defaultTexts_[k]);
            sizes_[k] = defaultSizes_[k];
        }
    }
    const int32_t w1 = sizes_[0].cx, w2 = sizes_[1].cx;
    const int32_t x = area_.left + (areaWidth - w1 - w2 - kButtonGap) / 2;
    rects_[0] = {x, area_.top, x + w1 - 1, area_.bottom};
    rects_[1] = {x + w1 + kButtonGap, area_.top, x + w1 + w2 + 4, area_.bottom};
}

tqResult palCMsgConfirmData::OnCreate(palCDC*, palCFont* font, efIResource*)
{
    for (int k = 0; k < 2; ++k) {
        palref::ReleaseInto(buttons_[k]);
        buttons_[k] = MakeButton(texts_[k], rects_[k], font);
        if (buttons_[k] == nullptr) {
            return palctl::kNotSupported;
        }
    }
    state_ = 1;
    ShowFocus();
    return palctl::kOk;
}

tqResult palCMsgConfirmData::OnReSize(palCDC*, palCFont*, efIResource*)
{
    for (int k = 0; k < 2; ++k) {
        if (buttons_[k] == nullptr) {
            return palctl::kNotSupported;
        }
        buttons_[k]->MoveWindow(rects_[k].left, rects_[k].top, rects_[k].right - rects_[k].left + 1,
                                rects_[k].bottom - rects_[k].top + 1, 1);
    }
    return palctl::kOk;
}

void palCMsgConfirmData::ShowFocus()
{
    for (int k = 0; k < 2; ++k) {
        if (buttons_[k] != nullptr) {
            buttons_[k]->Activate(state_ == k + 1 ? 1 : 0);
        }
    }
}

void palCMsgConfirmData::Choose(int which)
{
    state_ = static_cast<uint8_t>(which);
    chosen_ = which;
    ShowFocus();
    End();
}

int palCMsgConfirmData::Hit(int x, int y) const
{
    for (int k = 0; k < 2; ++k) {
        if (buttons_[k] != nullptr && Inside(WindowRectOf(buttons_[k]), x, y)) {
            return k + 1;
        }
    }
    return 0;
}

tqResult palCMsgConfirmData::OnLButtonDown(int x, int y)
{
    const int hit = Hit(x, y);
    if (hit == 0) {
        return palctl::kNotSupported;
    }
    state_ = static_cast<uint8_t>(hit);
    return palctl::kOk;
}

tqResult palCMsgConfirmData::OnLButtonUp(int x, int y)
{
    if (Hit(x, y) == 0) {
        state_ = 0;
        return palctl::kNotSupported;
    }
    return palctl::kOk;
}

tqResult palCMsgConfirmData::OnLButtonClick(int x, int y)
{
    const int hit = Hit(x, y);
    if (hit == 0 || hit != state_) {
        return palctl::kNotSupported;
    }
    Choose(hit);
    return palctl::kOk;
}

tqResult palCMsgConfirmData::OnKeyDown(int32_t key)
{
    if (key >= kVKeyUp && key <= kVKeyRight) {
        state_ = state_ == 1 ? 2 : 1;
        ShowFocus();
        box_->UpdateControl(true);
    } else if (key == kVKeyOk) {
        Choose(state_ == 2 ? 2 : 1);
        return palctl::kKeyUsed;
    }
    return palCMsgData::OnKeyDown(key);
}

void palCMsgConfirmData::OnButton(palCButton* button) { Choose(button == buttons_[1] ? 2 : 1); }

palCControl* palCMsgConfirmData::GetFirstChildControl()
{
    counter_ = 0;
    return buttons_[0];
}

palCControl* palCMsgConfirmData::GetNextChildControl() { return counter_++ == 0 ? buttons_[1] : nullptr; }

// Time.

palCMsgTimeData::palCMsgTimeData(palCMsgBox* box) : palCMsgData(box, kMsgTime), timer_(new palCTimer)
{
    if (timer_ != nullptr) {
        timer_->AddRef();
    }
}

palCMsgTimeData::~palCMsgTimeData()
{
    if (timer_ != nullptr) {
        timer_->KillTimer();
        palref::ReleaseInto(timer_);
    }
}

bool palCMsgTimeData::InitMsgBoxData(const PAL_MSGBOX_STYLEPARAM& style, efIResource* resource)
{
    palCMsgData::InitMsgBoxData(style, resource);
    timeout_ = style.timeout;
    return timer_ != nullptr;
}

tqResult palCMsgTimeData::OnCreate(palCDC*, palCFont*, efIResource*)
{
    timer_->SetTimer(timeout_, &OnTimer, this, 2, 0);
    started_ = true;
    return palctl::kOk;
}

unsigned int palCMsgTimeData::OnTimer(void* data)
{
    auto* kind = static_cast<palCMsgTimeData*>(data);
    kind->timer_->KillTimer();
    kind->started_ = false;
    kind->End();
    return palctl::kOk;
}

bool palCMsgTimeData::IsTiming() const { return started_; }

tqResult palCMsgTimeData::OnDestroy()
{
    timer_->KillTimer();
    started_ = false;
    return 1;
}

tqResult palCMsgTimeData::OnKeyDown(int32_t key)
{
    if (key == kVKeyOk) {
        timer_->KillTimer();
        started_ = false;
        End();
        return palctl::kKeyUsed;
    }
    return palCMsgData::OnKeyDown(key);
}

void palCMsgTimeData::InitReData() { palCMsgData::InitReData(); }

#include "controls/palCMsgKinds.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "common/tq_string.h"
#include "controls/control_drawing.h"
#include "controls/control_text.h"
#include "controls/palCButton.h"
#include "controls/palCEditBox.h"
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
constexpr int kEditEdge = 7;
constexpr int32_t kEditFrame = 6;
constexpr uint32_t kEditDoneCode = 0x4308;
constexpr int kClearEndsEditProfileService = 11;

struct palCMsgLine : common_IHeapOpInline {
    tqWString text;
};

// A child button's 0x4500 and an edit field's notifications reach the kind of the box they
// sit in.
unsigned int OnChildNotify(PAL_WINDOW_EVENT* event, long)
{
    palCControl* child = palCControl::FromHandle(event->param1);
    auto* box = child != nullptr ? dynamic_cast<palCMsgBox*>(child->Parent()) : nullptr;
    if (box == nullptr || box->Kind() == nullptr) {
        return palctl::kOk;
    }
    if (auto* button = dynamic_cast<palCButton*>(child); button != nullptr && event->type == palCButton::kNotifyCode) {
        box->Kind()->OnButton(button);
    } else if (dynamic_cast<palCEditBox*>(child) != nullptr) {
        box->Kind()->OnEdit(event->type);
    }
    return palctl::kOk;
}

void MoveTo(palCWindow* w, const tq_tagRECT& r)
{
    w->MoveWindow(r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1, 1);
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
        case kMsgInput: return new (std::nothrow) palCMsgInPutData(box);
        case kMsgPrompt: return new (std::nothrow) palCMsgPromptData(box);
        default: return nullptr;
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
    Adopt(*button);
    return button;
}

void palCMsgData::Adopt(palCControl& child)
{
    child.RegisterNotifyHandler(&OnChildNotify);
    child.ShowWindow(1, 0);
    int style = 0;
    child.GetWindowStyle(&style);
    child.SetWindowStyle(style | 0x40000);
}

bool palCMsgData::PlaceChild(palCControl& child, const tq_tagRECT& rect, palCFont* font)
{
    child.SetFont(font);
    tq_tagRECT at = rect;
    if (!common::Succeeded(child.CreateControl(&at, box_, 0))) {
        return false;
    }
    Adopt(child);
    return true;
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

// The button pair.

palCMsgButtonPair::~palCMsgButtonPair()
{
    for (int k = 0; k < 2; ++k) {
        common_IHeapInl_Free(texts_[k]);
        common_IHeapInl_Free(defaultTexts_[k]);
    }
    Release();
}

void palCMsgButtonPair::Init(const PAL_MSGBOX_BUTTON* record, efIResource* resource, int first, int second)
{
    const int ids[2] = {first, second};
    for (int k = 0; k < 2 && record != nullptr; ++k, record = record->next) {
        values_[k] = record->value;
        texts_[k] = StringDump(record->text);
    }
    for (int k = 0; k < 2; ++k) {
        char* text = nullptr;
        if (resource != nullptr && common::Succeeded(resource->GetText(ids[k], &text))) {
            defaultTexts_[k] = StringDump(text);
        }
        if (texts_[k] == nullptr) {
            texts_[k] = StringDump(defaultTexts_[k]);
        }
    }
}

int32_t palCMsgButtonPair::Measure(palCMsgBox& box, palCDC* dc, palCFont* font)
{
    auto size = [&](const char* text) {
        return palCButton::SizeAroundText(box.GetUnicodeTextSize(palctl::FromDefaultCharset(text), dc, font));
    };
    for (int k = 0; k < 2; ++k) {
        sizes_[k] = size(texts_[k]);
        defaultSizes_[k] = size(defaultTexts_[k]);
    }
    height_ = std::max(sizes_[0].cy, sizes_[1].cy);
    return height_;
}

void palCMsgButtonPair::Place(const tq_tagRECT& area)
{
    const int32_t areaWidth = area.right - area.left + 1;
    if (sizes_[0].cx + sizes_[1].cx + 4 >= areaWidth) {
        // Side by side they do not fit: the default texts instead.
        for (int k = 0; k < 2; ++k) {
            common_IHeapInl_Free(texts_[k]);
            texts_[k] = StringDump(defaultTexts_[k]);
            sizes_[k] = defaultSizes_[k];
        }
    }
    const int32_t w1 = sizes_[0].cx, w2 = sizes_[1].cx;
    const int32_t x = area.left + (areaWidth - w1 - w2 - kButtonGap) / 2;
    rects_[0] = {x, area.top, x + w1 - 1, area.bottom};
    rects_[1] = {x + w1 + kButtonGap, area.top, x + w1 + w2 + 4, area.bottom};
}

bool palCMsgButtonPair::Create(palCMsgData& kind, palCFont* font)
{
    Release();
    for (int k = 0; k < 2; ++k) {
        buttons_[k] = kind.MakeButton(texts_[k], rects_[k], font);
        if (buttons_[k] == nullptr) {
            return false;
        }
    }
    return true;
}

bool palCMsgButtonPair::Move()
{
    for (int k = 0; k < 2; ++k) {
        if (buttons_[k] == nullptr) {
            return false;
        }
        MoveTo(buttons_[k], rects_[k]);
    }
    return true;
}

void palCMsgButtonPair::Activate(int which)
{
    for (int k = 0; k < 2; ++k) {
        if (buttons_[k] != nullptr) {
            buttons_[k]->Activate(which == k + 1 ? 1 : 0);
        }
    }
}

int palCMsgButtonPair::Hit(int x, int y) const
{
    for (int k = 0; k < 2; ++k) {
        if (buttons_[k] != nullptr && Inside(WindowRectOf(buttons_[k]), x, y)) {
            return k + 1;
        }
    }
    return 0;
}

void palCMsgButtonPair::Release()
{
    for (palCButton*& button : buttons_) {
        if (button != nullptr) {
            button->DestroyWindow();
        }
        palref::ReleaseInto(button);
    }
}

// Confirm.

bool palCMsgConfirmData::InitMsgBoxData(const PAL_MSGBOX_STYLEPARAM& style, efIResource* resource)
{
    palCMsgData::InitMsgBoxData(style, resource);
    buttons_.Init(style.button, resource, 64, 34);
    return true;
}

void palCMsgConfirmData::GetMsgBoxData(PAL_CONTROL_MSGBOX_DATA* out)
{
    if (chosen_ == 1 || chosen_ == 2) {
        out->value = buttons_.Value(chosen_ - 1);
        out->text = buttons_.ButtonText(chosen_ - 1);
    }
}

int32_t palCMsgConfirmData::CalcButtonHeight(palCDC* dc, palCFont* font) { return buttons_.Measure(*box_, dc, font); }

void palCMsgConfirmData::DecisionButtonPosition(int32_t width)
{
    area_ = {kEdge, MessageRect().bottom + 5, width - kEdge, MessageRect().bottom + buttons_.Height() + 4};
    buttons_.Place(area_);
}

tqResult palCMsgConfirmData::OnCreate(palCDC*, palCFont* font, efIResource*)
{
    if (!buttons_.Create(*this, font)) {
        return palctl::kNotSupported;
    }
    state_ = 1;
    buttons_.Activate(state_);
    return palctl::kOk;
}

tqResult palCMsgConfirmData::OnReSize(palCDC*, palCFont*, efIResource*)
{
    return buttons_.Move() ? palctl::kOk : palctl::kNotSupported;
}

void palCMsgConfirmData::Choose(int which)
{
    state_ = static_cast<uint8_t>(which);
    chosen_ = which;
    buttons_.Activate(which);
    End();
}

tqResult palCMsgConfirmData::OnLButtonDown(int x, int y)
{
    const int hit = buttons_.Hit(x, y);
    if (hit == 0) {
        return palctl::kNotSupported;
    }
    state_ = static_cast<uint8_t>(hit);
    return palctl::kOk;
}

tqResult palCMsgConfirmData::OnLButtonUp(int x, int y)
{
    if (buttons_.Hit(x, y) == 0) {
        state_ = 0;
        return palctl::kNotSupported;
    }
    return palctl::kOk;
}

tqResult palCMsgConfirmData::OnLButtonClick(int x, int y)
{
    const int hit = buttons_.Hit(x, y);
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
        buttons_.Activate(state_);
        box_->UpdateControl(true);
    } else if (key == kVKeyOk) {
        Choose(state_ == 2 ? 2 : 1);
        return palctl::kKeyUsed;
    }
    return palCMsgData::OnKeyDown(key);
}

void palCMsgConfirmData::OnButton(palCButton* button) { Choose(buttons_.Of(button)); }

palCControl* palCMsgConfirmData::GetFirstChildControl()
{
    counter_ = 0;
    return buttons_.ButtonAt(0);
}

palCControl* palCMsgConfirmData::GetNextChildControl() { return counter_++ == 0 ? buttons_.ButtonAt(1) : nullptr; }

// The edit field.

palCMsgEditField::~palCMsgEditField()
{
    common_IHeapInl_Free(text_);
    Release();
}

void palCMsgEditField::Init(const char* initial)
{
    common_IHeapInl_Free(text_);
    text_ = StringDump(initial);
}

// One line of the box's font inside the field's frame.
int32_t palCMsgEditField::CalcEditSize(palCMsgBox& box, palCDC* dc, palCFont* font)
{
    static const uint16_t kSample[] = {'A'};
    height_ = box.GetUnicodeTextSize(tqWString(kSample, 1), dc, font).cy + kEditFrame;
    return height_;
}

void palCMsgEditField::Place(int32_t above, int32_t width)
{
    area_ = {kEditEdge, above + 5, width - kEditEdge, above + height_ + 4};
}

bool palCMsgEditField::Create(palCMsgData& kind, palCFont* font)
{
    Release();
    edit_ = new palCEditBox;
    if (edit_ == nullptr) {
        return false;
    }
    edit_->AddRef();
    if (!kind.PlaceChild(*edit_, area_, font)) {
        return false;
    }
    edit_->SetData(text_);
    return true;
}

bool palCMsgEditField::Move()
{
    if (edit_ == nullptr) {
        return false;
    }
    MoveTo(edit_, area_);
    return true;
}

void palCMsgEditField::RefocusWhileTyping(uint8_t state)
{
    if (state == 5 && edit_ != nullptr) {
        edit_->SetFocus();
    }
}

bool palCMsgEditField::Inside(int x, int y) const { return edit_ != nullptr && ::Inside(WindowRectOf(edit_), x, y); }

tqResult palCMsgEditField::PassPointer(palCMsgBox& box, uint32_t type, int x, int y)
{
    edit_->SetFocus();
    tq_tagPOINT at{0, 0};
    box.IWindowPos2WindowPos(edit_, tq_tagPOINT{x, y}, &at);
    switch (type) {
        case palwin::kPenUp: edit_->OnLButtonUp(at.x, at.y, 0); break;
        case palwin::kPointerMove: edit_->OnMouseMove(at.x, at.y); break;
        case palwin::kDoubleTap: edit_->OnLButtonDBClick(at.x, at.y); break;
        case palwin::kClick: edit_->OnLButtonClick(at.x, at.y, 0); break;
        default: edit_->OnLButtonDown(at.x, at.y, 0); break;
    }
    box.SetCapture();
    return palctl::kOk;
}

void palCMsgEditField::CopyText()
{
    tqWString text;
    if (edit_ != nullptr) {
        edit_->GetUnicodeData(70, &text);
    }
    common_IHeapInl_Free(text_);
    text_ = text.IsEmpty() ? nullptr : palctl::ToDefaultCharset(text);
    if (text_ == nullptr) {
        EmptyText();
    }
}

// An empty field answers an empty text, not none.
void palCMsgEditField::EmptyText()
{
    common_IHeapInl_Free(text_);
    text_ = static_cast<char*>(common_IHeapInl_Alloc(1));
    if (text_ != nullptr) {
        text_[0] = '\0';
    }
}

void palCMsgEditField::Release()
{
    if (edit_ != nullptr) {
        edit_->DestroyWindow();
    }
    palref::ReleaseInto(edit_);
}

// Input.

bool palCMsgInPutData::InitMsgBoxData(const PAL_MSGBOX_STYLEPARAM& style, efIResource* resource)
{
    palCMsgData::InitMsgBoxData(style, resource);
    edit_.Init(style.initial);
    return true;
}

tqResult palCMsgInPutData::OnCreate(palCDC*, palCFont* font, efIResource*)
{
    if (!edit_.Create(*this, font)) {
        return palctl::kNotSupported;
    }
    edit_.Field()->Activate(1);
    state_ = 4;
    return palctl::kOk;
}

tqResult palCMsgInPutData::OnReSize(palCDC*, palCFont*, efIResource*)
{
    return edit_.Move() ? palctl::kOk : palctl::kNotSupported;
}

tqResult palCMsgInPutData::OnFocus()
{
    edit_.RefocusWhileTyping(state_);
    return 1;
}

tqResult palCMsgInPutData::Pointer(uint32_t type, int x, int y)
{
    if (!edit_.Inside(x, y)) {
        return palctl::kNotSupported;
    }
    state_ = 5;
    return edit_.PassPointer(*box_, type, x, y);
}

tqResult palCMsgInPutData::OnLButtonUp(int x, int y) { return Pointer(palwin::kPenUp, x, y); }
tqResult palCMsgInPutData::OnMouseMove(int x, int y) { return Pointer(palwin::kPointerMove, x, y); }
tqResult palCMsgInPutData::OnLButtonDBClick(int x, int y) { return Pointer(palwin::kDoubleTap, x, y); }

tqResult palCMsgInPutData::OnKeyDown(int32_t key)
{
    if (key == kVKeyOk && state_ == 4 && edit_.Field() != nullptr) {
        state_ = 5;
        edit_.Field()->SetFocus();
    }
    return palCMsgData::OnKeyDown(key);
}

void palCMsgInPutData::OnEdit(uint32_t code)
{
    if (code != palCEditBox::kEndCode && code != kEditDoneCode) {
        return;
    }
    edit_.CopyText();
    End();
    box_->SetFocus();
    state_ = 4;
}

void palCMsgInPutData::GetMsgBoxData(PAL_CONTROL_MSGBOX_DATA* out) { out->text = edit_.Text(); }

palCControl* palCMsgInPutData::GetFirstChildControl() { return edit_.Field(); }

// Prompt.

void palCMsgPromptData::DelControl()
{
    edit_.Release();
    buttons_.Release();
}

bool palCMsgPromptData::InitMsgBoxData(const PAL_MSGBOX_STYLEPARAM& style, efIResource* resource)
{
    palCMsgData::InitMsgBoxData(style, resource);
    edit_.Init(style.initial);
    buttons_.Init(style.button, resource, 7, 5);
    return true;
}

int32_t palCMsgPromptData::GetControlHeight() const
{
    return (edit_.Height() != 0 ? edit_.Height() + 5 : 0) + (buttons_.Height() != 0 ? buttons_.Height() + 5 : 0);
}

void palCMsgPromptData::DecisionButtonPosition(int32_t width)
{
    const int32_t above = edit_.Area().bottom;
    area_ = {kEdge, above + 5, width - kEdge, above + buttons_.Height() + 4};
    buttons_.Place(area_);
}

tqResult palCMsgPromptData::OnCreate(palCDC*, palCFont* font, efIResource*)
{
    if (!edit_.Create(*this, font) || !buttons_.Create(*this, font)) {
        return palctl::kNotSupported;
    }
    ShowEditFocus();
    return palctl::kOk;
}

tqResult palCMsgPromptData::OnReSize(palCDC*, palCFont*, efIResource*)
{
    return edit_.Move() && buttons_.Move() ? palctl::kOk : palctl::kNotSupported;
}

void palCMsgPromptData::ShowEditFocus()
{
    state_ = 4;
    if (edit_.Field() != nullptr) {
        edit_.Field()->Activate(1);
    }
    buttons_.Activate(0);
}

tqResult palCMsgPromptData::OnFocus()
{
    edit_.RefocusWhileTyping(state_);
    return 1;
}

void palCMsgPromptData::Choose(int which)
{
    edit_.CopyText();
    if (which == 2) {
        edit_.EmptyText();
    }
    state_ = static_cast<uint8_t>(which);
    chosen_ = which;
    buttons_.Activate(which);
    End();
}

tqResult palCMsgPromptData::OnKeyDown(int32_t key)
{
    palCEditBox* field = edit_.Field();
    switch (key) {
        case kVKeyUp: ShowEditFocus(); break;
        case kVKeyDown:
            state_ = state_ == 1 || state_ == 2 ? 2 : 1;
            if (field != nullptr) {
                field->Activate(0);
            }
            buttons_.Activate(state_);
            break;
        case kVKeyLeft:
        case kVKeyRight:
            if (state_ == 1 || state_ == 2) {
                state_ = state_ == 1 ? 2 : 1;
                buttons_.Activate(state_);
            }
            break;
        case kVKeyOk:
            if (state_ == 4 && field != nullptr) {
                state_ = 5;
                field->SetFocus();
            } else if (state_ == 5) {
                ShowEditFocus();
                edit_.EmptyText();
            } else {
                Choose(state_ == 2 ? 2 : 1);
                return palctl::kKeyUsed;
            }
            break;
        default: return palCMsgData::OnKeyDown(key);
    }
    box_->UpdateControl(true);
    return palCMsgData::OnKeyDown(key);
}

tqResult palCMsgPromptData::Pointer(uint32_t type, int x, int y)
{
    if (edit_.Field() == nullptr || buttons_.ButtonAt(0) == nullptr) {
        return palctl::kNotSupported;
    }
    if (edit_.Inside(x, y)) {
        state_ = 5;
        return edit_.PassPointer(*box_, type, x, y);
    }
    state_ = static_cast<uint8_t>(buttons_.Hit(x, y));
    return state_ != 0 ? palctl::kOk : palctl::kNotSupported;
}

tqResult palCMsgPromptData::OnLButtonDown(int x, int y) { return Pointer(palwin::kPenDown, x, y); }
tqResult palCMsgPromptData::OnMouseMove(int x, int y) { return Pointer(palwin::kPointerMove, x, y); }
tqResult palCMsgPromptData::OnLButtonDBClick(int x, int y) { return Pointer(palwin::kDoubleTap, x, y); }

tqResult palCMsgPromptData::OnLButtonUp(int x, int y)
{
    if (edit_.Field() == nullptr || buttons_.ButtonAt(0) == nullptr) {
        return palctl::kNotSupported;
    }
    if (edit_.Inside(x, y)) {
        return edit_.PassPointer(*box_, palwin::kPenUp, x, y);
    }
    if (state_ == 5 || (state_ == 1 && buttons_.Hit(x, y) != 1)) {
        state_ = 0;
    }
    return buttons_.Hit(x, y) != 0 ? palctl::kOk : palctl::kNotSupported;
}

tqResult palCMsgPromptData::OnLButtonClick(int x, int y)
{
    if (edit_.Field() == nullptr || buttons_.ButtonAt(0) == nullptr) {
        return palctl::kNotSupported;
    }
    if (state_ == 1 || state_ == 2) {
        Choose(state_);
        return palctl::kOk;
    }
    if (state_ == 5) {
        edit_.Field()->Activate(1);
        buttons_.Activate(0);
        return edit_.PassPointer(*box_, palwin::kClick, x, y);
    }
    return palctl::kNotSupported;
}

void palCMsgPromptData::OnButton(palCButton* button) { Choose(buttons_.Of(button)); }

void palCMsgPromptData::OnEdit(uint32_t code)
{
    palCShell* shell = palCShell::Instance();
    const bool clearEnds = code == palCEditBox::kClearAtStartCode && shell != nullptr &&
                           shell->GetProfileServiceInfo(kClearEndsEditProfileService) != 0;
    if (code != palCEditBox::kEndCode && code != kEditDoneCode && !clearEnds) {
        return;
    }
    edit_.CopyText();
    if (ending_ != 0) {
        return;
    }
    ending_ = 1;
    const bool typing = state_ == 5;
    if (!typing) {
        End();
    }
    ShowEditFocus();
    box_->SetFocus();
    box_->UpdateControl(true);
    ending_ = 0;
}

void palCMsgPromptData::GetMsgBoxData(PAL_CONTROL_MSGBOX_DATA* out)
{
    if (chosen_ == 1 || chosen_ == 2) {
        out->value = buttons_.Value(chosen_ - 1);
    }
    out->text = edit_.Text();
}

palCControl* palCMsgPromptData::GetFirstChildControl()
{
    counter_ = 0;
    return edit_.Field();
}

palCControl* palCMsgPromptData::GetNextChildControl() { return counter_ < 2 ? buttons_.ButtonAt(counter_++) : nullptr; }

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

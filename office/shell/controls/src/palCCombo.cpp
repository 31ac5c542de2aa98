#include "controls/palCCombo.h"

#include <algorithm>

#include "common/component_heap.h"
#include "controls/control_drawing.h"
#include "controls/control_text.h"
#include "controls/marked_text.h"
#include "controls/palCRichText.h"
#include "pal/palCApplet.h"
#include "pal/palCDC.h"
#include "pal/palCFont.h"
#include "pal/palCScrollBar.h"
#include "pal/ref_counted.h"
#include "pal/window_results.h"

namespace {

constexpr tqResult kComboNotHandled = 0x80360100u;
constexpr tqResult kComboListKeepsNot = 0x80360101u;
constexpr tqResult kComboOwnerPainted = 0x80360101u;
constexpr tqResult kComboClickSpent = 0x40360101u;
constexpr uint32_t kComboGrey = 0xc0c0c0;
constexpr int32_t kComboOpenFrameWidth = 5;
// What the box adds around its text: the arrow and the frame.
constexpr tq_tagSIZE kComboMargins{27, 6};
constexpr uint16_t kComboSample = 'A';
// The shell's screen begins at the top of the display here.
constexpr int32_t kComboScreenTop = 0;
// Profile services of the shell: activate before use, and no item colours in drop-downs.
constexpr int kComboProfileActivateFirst = 5;
constexpr int kComboProfileNoItemSkins = 7;
// The list style of a drop-down: selectable, plain focus, wrapping, sliding only a text
// wider than its row.
constexpr int32_t kComboDropDownStyle = kListSelectable | kListPlainFocus | kListWrap | kListSlideLong;

// The words of the combo's skin.
enum ComboWord {
    kCText = 0,
    kCFill = 1,
    kCBorder = 2,
    kCArrowLight = 3,
    kCArrowDark = 4,
    kCActiveText = 6,
    kCActiveFill = 7,
    kCActiveBorder = 8,
    kCActiveArrowLight = 9,
    kCActiveArrowDark = 10,
    kCArrow = 12,
    kCArrowFill = 13,
    kCOpenFrame = 14,
};

// The list skin's words a combo's colours go to.
enum DropDownWord { kDText = 0, kDFill = 1, kDFocusText = 6, kDFocusFill = 7, kDActive = 13, kDSpare = 14 };

palCWindow* ComboWindow(efIWindow* window) { return static_cast<palCWindow*>(window); }

}  // namespace

palCCombo::palCCombo() : palControlOf(kSkinCombo)
{
    type_ = kWindowCombo;
    Check4OwnerDrawing();
}

palCCombo::~palCCombo()
{
    palref::ReleaseInto(limit_);
    if (list_ != nullptr) {
        list_->SetAlternateWindow(nullptr);
        palref::ReleaseInto(list_);
    }
    if (odRecord_ != nullptr) {
        common_IHeapInl_Free(odRecord_->text);
        common_IHeapInl_Free(odRecord_);
    }
    delete rich_;
}

void palCCombo::Check4OwnerDrawing() { TakeOwnerDrawing(kClassId, style_, Own(), &odMetrics_, odRecord_); }

tqResult palCCombo::QueryInterface(ECLSID id, void** out)
{
    if (id == palCListCtrl::kClassId && out != nullptr) {
        if (list_ == nullptr) {
            return palctl::kNotSupported;
        }
        *out = list_->Own();
        return palctl::kOk;
    }
    return palControlOf::QueryInterface(id, out);
}

tqResult palCCombo::CreateControl(tq_tagRECT* rect, efIWindow* parent, long data)
{
    tq_tagRECT at = RectOrParents(rect, parent);
    const tqResult created = CreateWindow(0, &at, parent, data);
    if (created == palctl::kOk) {
        CreateList();
    }
    ResetFontSize();
    return created;
}

tqResult palCCombo::CreateList()
{
    list_ = new palCListCtrl;
    if (list_ == nullptr) {
        return palctl::kNotSupported;
    }
    list_->AddRef();
    list_->SetAlternateWindow(this);
    long style = 0;
    GetFontInfo(kFontInfoStyle, &style);
    list_->SetFontInfo(kFontInfoStyle, style);
    GiveSoftKeyActions(*list_);
    list_->RegisterHandler(&OnListEvent);
    // The list's events name the combo by its handle: it is the list's user data.
    tq_tagRECT none{0, 0, 0, 0};
    const tqResult created = list_->CreateControl(&none, this, static_cast<long>(Handle()));
    int windowStyle = 0;
    list_->GetWindowStyle(&windowStyle);
    list_->SetWindowStyle(windowStyle | palwin::kStylePopup);
    if (hasSkin_ != 0) {
        PAL_LISTCTRL_SKIN skin = ListSkinFrom(skin_.Current());
        PAL_LISTCTRL_SKIN base{};
        list_->IGetSkin(&base);
        for (const int word : {kDText, kDFill, kDActive, kDSpare}) {
            base.colors[word] = skin.colors[word];
        }
        list_->SetSkin(&base);
    }
    list_->SetStyle(kComboDropDownStyle);
    list_->ShowWindow(0, 0);
    list_->RegisterNotify(&OnListEvent);
    return created;
}

PAL_LISTCTRL_SKIN palCCombo::ListSkinFrom(const PAL_COMBO_SKIN& combo) const
{
    PAL_LISTCTRL_SKIN skin{};
    if (palCSkinManager* skins = palCSkinManager::Instance()) {
        skins->GetSkin(kSkinListCtrl, &skin);
    }
    skin.colors[kDText] = combo.colors[kCText];
    skin.colors[kDFill] = combo.colors[kCFill];
    skin.colors[kDFocusText] = combo.colors[kCActiveFill];
    skin.colors[kDActive] = combo.colors[kCActiveFill];
    skin.colors[kDSpare] = combo.colors[kCActiveText];
    if (!ProfileOn(kComboProfileNoItemSkins)) {
        skin.colors[kDFocusFill] = combo.colors[kCActiveText];
    }
    return skin;
}

tqResult palCCombo::SetStyle(int32_t style)
{
    style_ = style;
    laidOut_ = 0;
    return palctl::kOk;
}

unsigned int palCCombo::OnListEvent(PAL_WINDOW_EVENT* event, long user)
{
    palCControl* control = palCControl::FromHandle(static_cast<uint32_t>(user));
    if (control == nullptr || control->WindowType() != kWindowCombo || event == nullptr) {
        return kComboNotHandled;
    }
    return static_cast<palCCombo*>(control)->ListEvent(event);
}

unsigned int palCCombo::ListEvent(PAL_WINDOW_EVENT* event)
{
    switch (event->type) {
        case palwin::kDefocus: {
            // The focus is going elsewhere: the drop-down closes without taking it back.
            focusLeaving_ = 1;
            OnKeyDown(kVKeyClear, 0);
            focusLeaving_ = 0;
            return palctl::kOk;
        }
        case palwin::kKeyDown:
            if (event->param1 == kVKeyClear) {
                OnKeyDown(kVKeyClear, event->param2);
                return kComboListKeepsNot;
            }
            return palctl::kOk;
        case palwin::kClick:
            // The click that follows the pen lifted on a chosen item is spent with the list:
            // passed on to the box, it would open the drop-down again.
            return shown_ == 0 ? kComboClickSpent : palctl::kOk;
        case palCListCtrl::kOkCode:
            if (list_ != nullptr) {
                Chosen(static_cast<int32_t>(event->param1));
            }
            return palctl::kOk;
        case palCListCtrl::kFocusCode:
            selected_ = static_cast<int32_t>(event->param1);
            ShowText(selected_);
            UpdateControl(true);
            return SendNotify(kFocusCode, event->param1, event->param2, 0);
        default: return palctl::kOk;
    }
}

// The chosen item is the choice a later cancel keeps.
void palCCombo::Chosen(int index)
{
    selected_ = saved_ = index;
    ShowText(index);
    shown_ = 0;
    ShowDropDown(0);
    common_IObjectGuard guard(Own());
    SendNotify(kDoneCode, Handle(), 0, 0);
    SendNotify(kSelectedCode, Handle(), 1, 0);
}

void palCCombo::ShowText(int index)
{
    tqWString text;
    if (list_ != nullptr && index >= 0) {
        list_->GetUnicodeItemText(index, text);
    }
    text_ = text;
    laidOut_ = 0;
    if (text_.IsEmpty()) {
        delete rich_;
        rich_ = nullptr;
        return;
    }
    if (rich_ == nullptr) {
        rich_ = new palCRichText(this);
    }
    if (rich_ != nullptr) {
        rich_->SetText(text_);
    }
}

tqResult palCCombo::ShowDropDown(uint8_t show)
{
    if (Parent() == nullptr || list_ == nullptr) {
        return palctl::kNotSupported;
    }
    shown_ = show != 0 ? 1 : 0;
    if (shown_ != 0) {
        if (OwnerDrawingOn() && odMetrics_ != nullptr) {
            PlaceOwnerDrawnDropDown();
        } else {
            PlaceDropDown();
        }
    } else if (focusLeaving_ == 0) {
        SetFocus();
    }
    if (palCWindow* parent = list_->Parent()) {
        parent->InvalidateRect(nullptr, 0);
    }
    list_->ShowWindow(shown_, 1);
    if (shown_ != 0) {
        list_->SetFocus();
    }
    SendNotify(shown_ != 0 ? kOpenedCode : kClosedCode, Handle(), 0, 0);
    UpdateControl(true);
    if (palCApplet* applet = GetTheApplet()) {
        applet->SetFocusDimmingMode(shown_, this);
    }
    return palctl::kOk;
}

tq_tagRECT palCCombo::LimitRect()
{
    palCWindow* bounds = limit_ != nullptr ? ComboWindow(limit_) : GetRootWindow();
    tqRect limit{};
    if (bounds != nullptr) {
        bounds->GetWindowRect(kRectVisible, &limit);
    }
    if (limit_ == nullptr) {
        limit.top = kComboScreenTop;
    }
    if (palCSkinManager* skins = palCSkinManager::Instance()) {
        const tqRect& most = skins->MaxRect(kSkinCombo);
        if (!most.IsRectEmpty()) {
            limit = limit.IntersectRect(most);
        }
    }
    if (bounds != nullptr && bounds->VScrollBar() != nullptr) {
        limit.right -= bounds->VScrollBar()->WindowRect().Width();
    }
    if (bounds != nullptr && bounds->HScrollBar() != nullptr) {
        limit.bottom -= bounds->HScrollBar()->WindowRect().Height();
    }
    return limit;
}

void palCCombo::PlaceDropDown()
{
    tq_tagRECT c{};
    GetWindowRect(kRectVisible, &c);
    int rows = std::min(count_, kMostRows);
    tq_tagSIZE size{};
    list_->GetControlSize(1, rows, 0, &size);
    const tq_tagRECT limit = LimitRect();
    const int32_t left = std::max(limit.left, c.left);
    const int32_t right = std::min(limit.right, c.right);
    int32_t top = 0, bottom = 0;
    if (c.bottom + size.cy < limit.bottom) {
        top = c.bottom + 1;
        bottom = c.bottom + size.cy;
    } else if (limit.top < c.top - size.cy) {
        bottom = c.top - 1;
        top = c.top - size.cy;
    } else {
        // Neither side has the room: the larger one, with the rows that fit in it.
        const int32_t above = c.top - limit.top;
        const int32_t below = limit.bottom - c.bottom;
        const bool up = below < above;
        rows = std::max(((up ? above : below) - 5) / list_->RowHeight(), 0);
        list_->GetControlSize(1, rows, 0, &size);
        if (up) {
            bottom = c.top - 1;
            top = c.top - size.cy;
        } else {
            top = c.bottom + 1;
            bottom = c.bottom + size.cy;
        }
    }
    list_->MoveWindow(left, top, right - left + 1, bottom - top + 1, 1);
    list_->SetCurItem(std::max(selected_, 0));
}

// Centred in the parent, as high as the items or as the parent allows in whole rows.
void palCCombo::PlaceOwnerDrawnDropDown()
{
    const int32_t* m = odMetrics_;
    tq_tagRECT client{};
    Parent()->GetClientRect(&client);
    client.top += kComboScreenTop;
    const int32_t clientHeight = client.bottom - client.top + 1;
    const int32_t clientWidth = client.right - client.left + 1;
    const int32_t r = list_->RowHeight();
    const int32_t extra = m[10] + m[12];
    int32_t height = count_ * r + extra;
    if (clientHeight <= height + 2 * m[8]) {
        height = clientHeight - 2 * m[8];
        if (height % r != extra) {
            height = height + extra - height % r;
            while (height + 2 * m[8] >= clientHeight && height > r) {
                height -= r;
            }
        }
    }
    const int32_t width = m[9] + m[6] + m[11] - m[4];
    const int32_t left = clientWidth / 2 - width / 2;
    const int32_t top = kComboScreenTop + clientHeight / 2 - height / 2;
    const int32_t first = std::min(count_ - (height - extra) / r, selected_);
    list_->UpdateView(std::max(first, 0), false);
    list_->MoveWindow(left, top, width, height, 1);
    list_->SetCurItem(std::max(selected_, 0));
}

void palCCombo::OnCancel()
{
    if (shown_ == 0 || list_ == nullptr) {
        return;
    }
    ShowDropDown(0);
    list_->SetSelectedItem(saved_, 1);
    // The box shows the choice made before, not the item the focus last rested on.
    selected_ = saved_;
    ShowText(saved_);
    UpdateControl(true);
    SendNotify(kCancelledCode, 0, static_cast<uint32_t>(TranslateKeyAction(kVKeyClear)), 0);
}

tqResult palCCombo::SetSelectedItem(int index)
{
    selected_ = saved_ = index;
    if (list_ == nullptr) {
        return palctl::kNotSupported;
    }
    tqWString text;
    list_->GetUnicodeItemText(index, text);
    if (text != text_) {
        UpdateWindow();
    }
    ShowText(index);
    const tqResult answer = list_->SetSelectedItem(index, 1);
    SendNotify(kSelectedCode, Handle(), 0, 0);
    return answer;
}

tqResult palCCombo::EnableItem(int index, uint8_t enable)
{
    return list_ != nullptr ? list_->EnableItem(index, enable) : palctl::kNotSupported;
}

tqResult palCCombo::AddItem(const char* text, int value, long userData)
{
    return AddUnicodeItem(palctl::FromDefaultCharset(text), value, userData);
}

tqResult palCCombo::AddUnicodeItem(const tqWString& text, int value, long userData)
{
    if (list_ == nullptr) {
        return palctl::kNotSupported;
    }
    const tqResult answer = list_->AddUnicodeItem(text, value, userData);
    ++count_;
    return answer;
}

tqResult palCCombo::RemoveItem()
{
    if (count_ < 1 || list_ == nullptr) {
        return palctl::kNotSupported;
    }
    --count_;
    return list_->RemoveItem();
}

tq_tagSIZE palCCombo::Margins() const
{
    if (OwnerDrawingOn() && odMetrics_ != nullptr) {
        return {odMetrics_[0] + odMetrics_[1], odMetrics_[2] + odMetrics_[3]};
    }
    return kComboMargins;
}

tqResult palCCombo::GetControlSize(int characters, tq_tagSIZE* size)
{
    if (size == nullptr) {
        return palctl::kBadArgument;
    }
    if (ODControlSize(Own(), size, characters, nullptr, 0, kComboSample, 0) == 1) {
        return palctl::kOk;
    }
    const tq_tagSIZE text = GetTextSize(characters);
    const tq_tagSIZE margins = Margins();
    *size = {text.cx + margins.cx, text.cy + margins.cy};
    return palctl::kOk;
}

tqResult palCCombo::GetControlSizeEx(const char* text, tq_tagSIZE* size)
{
    if (size == nullptr) {
        return palctl::kBadArgument;
    }
    return GetUnicodeControlSizeEx(palctl::FromDefaultCharset(text), size);
}

tqResult palCCombo::GetUnicodeControlSizeEx(const tqWString& text, tq_tagSIZE* size)
{
    if (size == nullptr || text.IsEmpty()) {
        return palctl::kBadArgument;
    }
    if (ODControlSize(Own(), size, static_cast<int>(text.SizeOf()), text.GetWStr(), 0, kComboSample, 0) == 1) {
        return palctl::kOk;
    }
    const tq_tagSIZE measured = GetUnicodeTextSize(text);
    const tq_tagSIZE margins = Margins();
    *size = {measured.cx + margins.cx, measured.cy + margins.cy};
    return palctl::kOk;
}

tqResult palCCombo::SetSkin(const PAL_COMBO_SKIN* skin)
{
    if (!skin_.Set(skin)) {
        return skin == nullptr ? palctl::kBadArgument : palctl::kNotSupported;
    }
    hasSkin_ = 1;
    if (list_ != nullptr) {
        const PAL_LISTCTRL_SKIN made = ListSkinFrom(*skin);
        list_->SetSkin(&made);
    }
    UpdateControl(true);
    return palctl::kOk;
}

tqResult palCCombo::IGetSkin(PAL_COMBO_SKIN* out)
{
    if (!skin_.Get(out)) {
        return out == nullptr ? palctl::kBadArgument : palctl::kNotSupported;
    }
    hasSkin_ = 1;
    return palctl::kOk;
}

tqResult palCCombo::SetItemSkin(int index, const PAL_LISTITEM_SKIN* skin)
{
    return list_ != nullptr ? list_->SetItemSkin(index, skin) : palctl::kNotSupported;
}

tqResult palCCombo::GetSubMenuRect(tq_tagRECT* out)
{
    if (list_ == nullptr) {
        return palctl::kNotSupported;
    }
    if (out == nullptr) {
        return palctl::kBadArgument;
    }
    list_->GetWindowRect(kRectWindow, out);
    const int32_t shift = (Parent() != nullptr ? Parent()->ViewportOrigin().y : 0) - kComboScreenTop;
    out->top += shift;
    out->bottom += shift + 1;
    out->right += 1;
    return palctl::kOk;
}

tqResult palCCombo::GetItemText(int index, char** out)
{
    return list_ != nullptr ? list_->GetItemText(index, out) : palctl::kNotSupported;
}

tqResult palCCombo::GetUnicodeItemText(int index, tqWString& out)
{
    return list_ != nullptr ? list_->GetUnicodeItemText(index, out) : palctl::kNotSupported;
}

tqResult palCCombo::SetItemUserData(int index, long data)
{
    return list_ != nullptr ? list_->SetItemUserData(index, data) : palctl::kNotSupported;
}

tqResult palCCombo::GetItemUserData(int index, long* out)
{
    return list_ != nullptr ? list_->GetItemUserData(index, out) : palctl::kNotSupported;
}

tqResult palCCombo::SetLimitWindow(efIWindow* window)
{
    if (window == nullptr) {
        return palctl::kBadArgument;
    }
    window->AddRef();
    palref::ReleaseInto(limit_);
    limit_ = window;
    return palctl::kOk;
}

tqResult palCCombo::SetOptgroupItem(int index, uint8_t heading)
{
    if (list_ == nullptr) {
        return palctl::kNotSupported;
    }
    const tqResult answer = list_->SetOptgroupItem(index, heading);
    if (heading == 0 && selected_ < 0) {
        selected_ = index;
        ShowText(index);
    }
    return answer;
}

tqResult palCCombo::OnKeyDown(unsigned long key, unsigned long)
{
    const int32_t t = TranslateKeyAction(static_cast<int32_t>(key));
    switch (t) {
        case kVKeyUp:
        case kVKeyDown:
            if (shown_ != 0) {
                list_->OnKeyDown(key, 0);
            } else {
                SendNotify(kDoneCode, Handle(), 0, 0);
            }
            break;
        case kVKeyLeft:
        case kVKeyRight:
            if (shown_ == 0) {
                SendNotify(kDoneCode, Handle(), 0, 0);
            }
            break;
        case kVKeyClear: OnCancel(); break;
        default: break;
    }
    return palctl::kKeyUsed;
}

tqResult palCCombo::OnKeyUp(unsigned long key, unsigned long flags)
{
    if (TranslateKeyAction(static_cast<int32_t>(key)) == kVKeyOk) {
        if (shown_ != 0) {
            list_->OnKeyUp(key, flags);
        } else {
            ShowDropDown(1);
        }
    }
    return palctl::kOk;
}

tqResult palCCombo::OnLButtonClick(int, int, unsigned long)
{
    if (ProfileOn(kComboProfileActivateFirst)) {
        palCApplet* applet = GetTheApplet();
        if ((applet == nullptr || applet->ActivePolicyWindow() != this) && activePolicy_ == 0) {
            return palctl::kOk;
        }
    }
    if (shown_ != 0) {
        OnCancel();
    } else {
        ShowDropDown(1);
    }
    return palctl::kOk;
}

tqResult palCCombo::SetActivePolicy()
{
    activePolicy_ = IsActivateState() ? 1 : 0;
    return palctl::kOk;
}

tqResult palCCombo::OnLButtonUp(int, int, unsigned long)
{
    activePolicy_ = 0;
    return palctl::kOk;
}

tqResult palCCombo::OnMouseWheel(unsigned long first, unsigned long second)
{
    if (shown_ != 0) {
        return palctl::kPointerNotUsed;
    }
    return ForwardWheel(first, second);
}

tqResult palCCombo::OnSize(tq_tagSIZE* size)
{
    OnCancel();
    laidOut_ = 0;
    return palCControl::OnSize(size);
}

tqResult palCCombo::OnPltPosChanged()
{
    OnCancel();
    return palCControl::OnPltPosChanged();
}

tqResult palCCombo::MoveWindow(int x, int y, int width, int height, unsigned char repaint)
{
    laidOut_ = 0;
    return palCControl::MoveWindow(x, y, width, height, repaint);
}

tqResult palCCombo::OnBeforeDraw(palCDC* dc, tq_tagRECT* rect)
{
    if (!OwnerDrawingOn() || !HasODCallback() || odRecord_ == nullptr) {
        return OwnerPaint(Own(), dc, rect);
    }
    odRecord_->object = Own();
    odRecord_->style = style_;
    odRecord_->activated = IsActivateState() ? 1 : 0;
    common_IHeapInl_Free(odRecord_->text);
    odRecord_->text = palctl::ToDefaultCharset(text_);
    CallODCallback(odRecord_);
    return kComboOwnerPainted;
}

int32_t palCCombo::ArrowLeft(const tq_tagRECT& c) const
{
    const int32_t third = (c.bottom - c.top + 1) / 3;
    const int32_t q = (third + 1) / 3;
    return c.right - 4 - third - 2 * q;
}

void palCCombo::DrawLook(palCDC* dc, const tq_tagRECT& c, bool activated)
{
    const PAL_COMBO_SKIN skin = skin_.Current();
    const uint32_t* w = skin.colors;
    palctl::Fill(dc, w[activated ? kCActiveFill : kCFill], c.left, c.top, c.right, c.bottom);
    const uint32_t c1 = w[activated ? kCActiveBorder : kCBorder];
    const uint32_t c2 = w[activated ? kCActiveArrowLight : kCArrowLight];
    const uint32_t c3 = w[activated ? kCActiveArrowDark : kCArrowDark];
    const PAL_DC_PEN pen{c1, 1};
    const PAL_DC_BRUSH none{palCDC::kNoBrush};
    dc->SetPen(&pen, nullptr);
    dc->SetBrush(&none, nullptr);
    tq_tagRECT frame = c;
    dc->DrawRect(&frame);
    if (!ArrowOnLeft()) {
        const int32_t a = ArrowLeft(c);
        palctl::Line(dc, c2, c.right - 3, c.top + 2, a, c.top + 2);
        palctl::Line(dc, c2, a, c.bottom - 3, a, c.top + 2);
        palctl::Line(dc, c3, c.right - 2, c.bottom - 2, c.right - 2, c.top + 2);
        palctl::Line(dc, c3, a, c.bottom - 2, c.right - 2, c.bottom - 2);
    }
    DrawArrow(dc, c);
}

void palCCombo::DrawArrow(palCDC* dc, const tq_tagRECT& c)
{
    const PAL_COMBO_SKIN skin = skin_.Current();
    const int32_t third = (c.bottom - c.top + 1) / 3;
    const int32_t q = (third + 1) / 3;
    arrow_ = ArrowOnLeft() ? tq_tagRECT{c.left + 3, c.top + 3, c.left + 8 + third, c.bottom - 3}
                           : tq_tagRECT{ArrowLeft(c) + 1, c.top + 3, c.right - 3, c.bottom - 3};
    palctl::Fill(dc, skin.colors[kCArrowFill], arrow_.left, arrow_.top, arrow_.right, arrow_.bottom);
    int32_t x1 = arrow_.left + q;
    int32_t x2 = x1 + third;
    int32_t y = arrow_.top + (arrow_.bottom - arrow_.top) / 2;
    for (; x1 <= x2; ++x1, --x2, ++y) {
        palctl::Line(dc, skin.colors[kCArrow], x1, y, x2, y);
    }
}

void palCCombo::UpdateRichText(palCDC* dc, palCFont* font)
{
    if (laidOut_ != 0 || rich_ == nullptr) {
        return;
    }
    tq_tagRECT c{};
    GetClientRect(&c);
    const tq_tagSIZE size = rich_->GetTextSize(dc, font);
    const int32_t a = ArrowLeft(c);
    const int32_t left = ArrowOnLeft() ? c.right - 1 - size.cx : 5;
    const int32_t limit = ArrowOnLeft() ? c.right - 1 : std::min(a - 2, size.cx + 5);
    const int32_t bottom = std::min(c.bottom - 3, size.cy + 3);
    int32_t width = std::min(size.cx, limit - left);
    if (limit - left < size.cx && (style_ & kComboCutWithMarker) != 0) {
        width = palctl::MarkedWidth(*this, dc, font, text_, size.cx, limit - left, (style_ & kComboShortMarker) != 0);
    }
    rich_->SetDrawRect({left, 3, left + width, bottom});
    laidOut_ = 1;
}

bool palCCombo::AllItemsDisabled() const
{
    if (list_ == nullptr || count_ == 0) {
        return false;
    }
    for (int i = 0; i < count_; ++i) {
        const palCListItem* item = list_->Item(i);
        if (item != nullptr && item->GetEnable()) {
            return false;
        }
    }
    return true;
}

tqResult palCCombo::DrawText(palCDC* dc)
{
    if (rich_ == nullptr || text_.IsEmpty()) {
        return palctl::kOk;
    }
    palCFont* font = GetFont();
    if (font == nullptr) {
        return palctl::kNoFont;
    }
    UpdateRichText(dc, font);
    const PAL_COMBO_SKIN skin = skin_.Current();
    const bool activated = IsActivateState();
    uint32_t pen = skin.colors[activated ? kCActiveText : kCText];
    if (!IsEnabled() || AllItemsDisabled()) {
        pen = kComboGrey;
    }
    const PAL_DC_PEN textPen{pen, 1};
    const PAL_DC_BRUSH brush{skin.colors[activated ? kCActiveFill : kCFill]};
    PAL_DC_PEN oldPen{};
    PAL_DC_BRUSH oldBrush{};
    dc->SetPen(&textPen, &oldPen);
    dc->SetBrush(&brush, &oldBrush);
    tq_tagRECT at = rich_->DrawRect();
    dc->SetClipRect(&at);
    rich_->Draw(dc, font);
    dc->ClearClipRect();
    const tq_tagSIZE whole = rich_->GetTextSize(dc, font);
    if (at.right - at.left < whole.cx && (style_ & kComboCutWithMarker) != 0) {
        tq_tagRECT c{};
        GetClientRect(&c);
        palctl::DrawMarker(*this, dc, font, at, ArrowLeft(c) - 6, (style_ & kComboShortMarker) != 0);
    }
    dc->SetPen(&oldPen, nullptr);
    dc->SetBrush(&oldBrush, nullptr);
    ReleaseFont(font);
    return palctl::kOk;
}

tqResult palCCombo::OnDraw(palCDC* dc, tq_tagRECT*)
{
    if (dc == nullptr) {
        return palctl::kNothingToDo;
    }
    tq_tagRECT c{};
    GetClientRect(&c);
    DrawLook(dc, c, IsActivateState() && shown_ == 0);
    if (shown_ != 0) {
        const PAL_COMBO_SKIN skin = skin_.Current();
        const PAL_DC_PEN frame{skin.colors[kCOpenFrame], kComboOpenFrameWidth};
        dc->SetPen(&frame, nullptr);
        const tq_tagPOINT edges[4][2] = {{{c.left, c.top}, {c.right, c.top}},
                                         {{c.left, c.top}, {c.left, c.bottom - 1}},
                                         {{c.right, c.top}, {c.right, c.bottom}},
                                         {{c.left, c.bottom}, {c.right, c.bottom}}};
        for (const auto& edge : edges) {
            tq_tagPOINT from = edge[0];
            tq_tagPOINT to = edge[1];
            dc->DrawLine(&from, &to);
        }
    }
    DrawText(dc);
    if (list_ != nullptr) {
        palCFont* font = GetFont();
        list_->SetFont(font);
        ReleaseFont(font);
    }
    return palctl::kOk;
}

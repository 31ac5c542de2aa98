#include "ui/dvSlideNote.h"

#include <vector>

#include "engine/ev_comp_obj.h"
#include "engine_proxy.h"
#include "ui/dvCommon.h"
#include "ui/dvIME.h"
#include "ui/dvWidget.h"
#include "ui/evCompInterface.h"

namespace {

constexpr uint32_t kNoteStyle = 2;

}  // namespace

dvSlideNote::~dvSlideNote() { Destroy(); }

evCompInterface* dvSlideNote::Engine() const { return ui_engine::Proxy(); }

void dvSlideNote::ViewConfig(int& page, int& count) const
{
    _tagEV_CONFIG_INFO config{};
    if (evCompInterface* engine = Engine()) {
        engine->GetViewConfig(&config);
    }
    page = config.currentPage;
    count = config.pageCount;
}

void dvSlideNote::MeasureThumbnail()
{
    if (thumbnail_ != nullptr) {
        dvRect box;
        thumbnail_->GetRect(box);
        thumbnailWidth_ = box.Width();
        thumbnailHeight_ = box.Height();
    }
}

int dvSlideNote::Create(dvViewGroup* parent)
{
    if (dvForm::Create(parent, kLayout) != 1) {
        return 0;
    }
    dvViewGroup* content = GetContent();
    dvViewGroup* top = content != nullptr ? content->FindViewGroupById("slidenote_thumnail_layout") : nullptr;
    dvViewGroup* bottom = content != nullptr ? content->FindViewGroupById("slidenote_slidenote_layout") : nullptr;
    if (top != nullptr) {
        previous_ = top->FindWidgetById("pre_page");
        next_ = top->FindWidgetById("next_page");
        thumbnail_ = top->FindWidgetById("thumbnail");
    }
    for (dvWidget* button : {previous_, next_}) {
        if (button != nullptr) {
            button->SetOnClickListener(this);
        }
    }
    if (thumbnail_ != nullptr) {
        thumbnail_->SetOnPaintListener(this);
    }
    MeasureThumbnail();
    note_ =
        bottom != nullptr ? dynamic_cast<dvEditTextWidget*>(bottom->FindWidgetById("slide_note_edittext")) : nullptr;
    if (note_ != nullptr) {
        note_->SetEditWidgetStyle(kNoteStyle);
        note_->SetOnEditEventListener(this);
        note_->SetLineGap(kLineGap);
    }
    int page = 0, count = 0;
    ViewConfig(page, count);
    if (previous_ != nullptr && page <= 1) {
        previous_->SetEnable(0);
    }
    if (next_ != nullptr && page >= count) {
        next_->SetEnable(0);
    }
    return 1;
}

void dvSlideNote::Destroy()
{
    saveCurrentSlideNote();
    bitmaps_.Clear();
    shown_ = nullptr;
    dvForm::Destroy();
}

void dvSlideNote::SetSlideThumbnailData(const _tagEV_GUIERD_BITMAPBUFFER* bitmap)
{
    if (bitmap == nullptr || bitmap->pixels == nullptr) {
        return;
    }
    if (efIImage* copy = bitmaps_.Copy(bitmap->pixels, bitmap->width, bitmap->height)) {
        shown_ = copy;
    }
    InvalidateRect(nullptr, 1);
}

void dvSlideNote::SetSlideNoteText(const uint16_t* text)
{
    if (note_ == nullptr) {
        return;
    }
    static const uint16_t kEmpty[] = {0};
    const int cursor = note_->GetCursorPos();
    loading_ = true;
    note_->SetEditText(text != nullptr ? text : kEmpty);
    loading_ = false;
    note_->SetCursorPos(std::min(cursor, note_->GetEditTextLen()));
    changed_ = false;
}

int dvSlideNote::OnAfterTextChange(dvEditTextWidget*)
{
    if (!loading_) {
        changed_ = true;
    }
    return 1;
}

void dvSlideNote::saveCurrentSlideNote()
{
    evCompInterface* engine = Engine();
    if (!changed_ || note_ == nullptr || engine == nullptr) {
        return;
    }
    int page = 0, count = 0;
    ViewConfig(page, count);
    const int length = note_->GetEditTextLen();
    if (length < 1) {
        engine->SlideNoteInput(page, nullptr, 0);
    } else {
        std::vector<uint16_t> text(static_cast<size_t>(length) + 1, 0);
        note_->GetEditText(text.data());
        engine->SlideNoteInput(page, text.data(), length);
    }
    changed_ = false;
}

void dvSlideNote::ShowPage()
{
    int page = 0, count = 0;
    ViewConfig(page, count);
    if (previous_ != nullptr) {
        previous_->SetEnable(page > 1 ? 1 : 0);
    }
    if (next_ != nullptr) {
        next_->SetEnable(page < count ? 1 : 0);
    }
    if (evCompInterface* engine = Engine()) {
        engine->SlideNote(thumbnailWidth_, thumbnailHeight_, page);
    }
}

int dvSlideNote::OnWidgetClicked(const dvWidget& widget)
{
    const bool previous = &widget == previous_;
    if (!previous && &widget != next_) {
        return dvForm::OnWidgetClicked(widget);
    }
    saveCurrentSlideNote();
    if (evCompInterface* engine = Engine()) {
        engine->MovePage(previous ? kMovePrevious : kMoveNext, 0);
    }
    ShowPage();
    return 1;
}

void dvSlideNote::Pivot()
{
    dvForm::Pivot();
    MeasureThumbnail();
    saveCurrentSlideNote();
    ShowPage();
    if (note_ != nullptr) {
        note_->SetLineGap(kLineGap);
    }
}

int dvSlideNote::OnShowKeypad(unsigned char shown)
{
    if (note_ == nullptr) {
        return 0;
    }
    long bottom = kBottomMargin;
    dvRect keypad;
    dvIME* ime = dvIME::instance();
    if (shown != 0 && dvCommon::GetScreenStatus() == 1 && ime != nullptr && ime->GetSupposeKeypadRect(keypad) == 1) {
        bottom = keypad.Height() + kKeypadClearance;
    }
    const int cursor = note_->GetCursorPos();
    dvRect margin;
    note_->GetMargin(margin);
    note_->SetMargin(margin.left, margin.top, margin.right, bottom);
    note_->SetCursorPos(0);
    note_->RequestLayout();
    if (shown != 0) {
        note_->SetCursorPos(cursor);
    }
    return 1;
}

int dvSlideNote::OnWidgetPaint(const dvWidget& widget, mfDC* dc)
{
    if (&widget == thumbnail_) {
        dvSlideThumbnails::Paint(dc, widget, shown_);
    }
    return 1;
}

#include "ui/dvSlideList.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "engine/ev_comp_obj.h"
#include "engine_proxy.h"
#include "timer_handle.h"
#include "ui/dvLayout.h"
#include "ui/dvMenu.h"
#include "ui/dvMsgBox.h"
#include "ui/dvTextWidget.h"
#include "ui/dvUtil.h"
#include "ui/dvWidget.h"
#include "ui/evCompInterface.h"
#include "ui_strings.h"

namespace {

constexpr int kUnset = 0xffff;

}  // namespace

dvSlideList::~dvSlideList() { Destroy(); }

evCompInterface* dvSlideList::Engine() const { return ui_engine::Proxy(); }

int dvSlideList::PageCount() const
{
    _tagEV_CONFIG_INFO config{};
    if (evCompInterface* engine = Engine()) {
        engine->GetViewConfig(&config);
    }
    return config.pageCount;
}

int dvSlideList::Create(dvViewGroup* parent)
{
    if (dvForm::Create(parent, kLayout) != 1) {
        return 0;
    }
    dvViewGroup* content = GetContent();
    list_ = content != nullptr ? dynamic_cast<dvListView*>(content->FindViewGroupById("list_slidelist")) : nullptr;
    if (list_ == nullptr && content != nullptr) {
        list_ = dynamic_cast<dvListView*>(content);
    }
    dvViewGroup* bar = GetTitleBar();
    dvViewGroup* header = bar != nullptr ? bar->FindViewGroupById("dvSlideListHeader") : nullptr;
    if (header != nullptr) {
        count_ = header->FindWidgetById("of_000");
        search_ = dynamic_cast<dvEditTextWidget*>(header->FindWidgetById("edittext_search"));
        go_ = header->FindWidgetById("input_search");
    }
    ShowCount();
    if (search_ != nullptr) {
        search_->SetEditMode(dvEditTextWidget::kNumericMode);
        search_->SetOnEditEventListener(this);
    }
    if (go_ != nullptr) {
        go_->SetEnable(0);
        go_->SetOnClickListener(this);
    }
    if (list_ != nullptr) {
        list_->SetListEventListener(this);
        list_->SetOnScrollListner(this);
        // The thumbnail's size is the preview's of a row, measured on one made and taken away.
        if (dvWidget* row = list_->AddItem(new (std::nothrow) dvListItem, kItemLayout)) {
            if (dvWidget* preview = row->FindWidgetById("slide_preview")) {
                dvRect box;
                preview->GetRect(box);
                thumbnailWidth_ = box.Width();
                thumbnailHeight_ = box.Height();
            }
        }
        list_->RemoveAllItem();
    }
    return 1;
}

void dvSlideList::Destroy()
{
    KillTimer();
    waiting_.clear();
    records_.clear();
    bitmaps_.Clear();
    dvForm::Destroy();
}

void dvSlideList::ShowCount()
{
    const int pages = PageCount();
    if (pages <= 0) {
        return;
    }
    tqWString shown;
    static const uint16_t kFormat[] = {'/', ' ', '%', 'd', 0};
    ui_strings::FormatNumber(shown, kFormat, pages);
    if (auto* text = dynamic_cast<dvTextWidget*>(count_)) {
        text->SetText(shown.GetWStr());
    }
}

std::vector<int32_t> dvSlideList::RecordedSlides() const
{
    std::vector<int32_t> slides;
    for (const Record& record : records_) {
        slides.push_back(record.slide);
    }
    return slides;
}

void dvSlideList::ShowRow(unsigned long index)
{
    dvWidget* row = list_ != nullptr ? list_->GetItem(index) : nullptr;
    if (row == nullptr || index >= records_.size()) {
        return;
    }
    const Record& record = records_[index];
    if (dvWidget* preview = row->FindWidgetById("slide_preview")) {
        preview->SetOnPaintListener(this);
    }
    if (auto* note = dynamic_cast<dvTextWidget*>(row->FindWidgetById("slide_note"))) {
        if (!record.note.empty()) {
            note->SetText(record.note.data());
        }
    }
    if (dvWidget* handle = row->FindWidgetById("btn_slide_select")) {
        handle->SetOnTouchListener(this);
    }
}

void dvSlideList::AddItem(const _tagEV_SLIDESINFO_RESULT* result)
{
    if (result == nullptr || result->slide <= 0 || list_ == nullptr) {
        return;
    }
    Record record;
    record.slide = result->slide;
    record.width = result->width;
    record.height = result->height;
    for (const uint16_t* unit = result->note; unit != nullptr && *unit != 0; ++unit) {
        record.note.push_back(*unit);
    }
    if (!record.note.empty()) {
        record.note.push_back(0);
    }
    record.bitmap = bitmaps_.Copy(result->pixels, result->width, result->height);
    const auto slide = static_cast<unsigned long>(result->slide);
    if (slide > records_.size()) {
        dvWidget* row = list_->AddItem(new (std::nothrow) dvListItem, kItemLayout);
        if (row == nullptr) {
            return;
        }
        if (rowPitch_ == 0) {
            // The row's height and the separator after it.
            dvRect box;
            row->GetRect(box);
            const dvWidget* separator = row->GetNextWidget();
            dvRect gap;
            if (separator != nullptr) {
                separator->GetRect(gap);
            }
            rowPitch_ = std::max(1, box.Height() + (separator != nullptr ? gap.Height() : 0));
            tq_tagRECT window{};
            list_->GetClientRect(&window);
            rowsKept_ = (window.bottom - window.top) / rowPitch_ + 2;
        }
        records_.push_back(std::move(record));
        ShowRow(records_.size() - 1);
        if (result->slide == PageCount()) {
            checkThumbnailInList();
        }
        return;
    }
    Record& kept = records_[slide - 1];
    if (record.bitmap == nullptr) {
        record.bitmap = kept.bitmap;
    }
    kept = std::move(record);
    ShowRow(slide - 1);
    list_->InvalidateRect(nullptr, 1);
}

void dvSlideList::checkThumbnailInList()
{
    if (list_ == nullptr || rowPitch_ == 0) {
        return;
    }
    int x = 0, y = 0;
    list_->GetViewPort(&x, &y);
    const int first = y / rowPitch_;
    waiting_.clear();
    for (int row = first; row < first + rowsKept_ && row < static_cast<int>(records_.size()); ++row) {
        if (records_[static_cast<size_t>(row)].bitmap == nullptr) {
            waiting_.push_back(records_[static_cast<size_t>(row)].slide);
        }
    }
    if (!waiting_.empty()) {
        KillTimer();
        if (timer_.CreateInstance(palCTimer::kClassId)) {
            ui_timer::AsTimer(timer_)->SetTimer(kThumbnailTickMs, &OnTimer, this, 1, 0);
        }
    }
}

unsigned int dvSlideList::OnTimer(void* user)
{
    static_cast<dvSlideList*>(user)->OnThumbnailTick();
    return ui_timer::kAnswer;
}

void dvSlideList::OnThumbnailTick()
{
    KillTimer();
    if (waiting_.empty()) {
        return;
    }
    const int32_t slide = waiting_.front();
    waiting_.pop_front();
    if (evCompInterface* engine = Engine()) {
        engine->SlideObjStartEx(thumbnailWidth_, thumbnailHeight_, slide);
    }
    if (!waiting_.empty() && timer_.CreateInstance(palCTimer::kClassId)) {
        ui_timer::AsTimer(timer_)->SetTimer(kThumbnailTickMs, &OnTimer, this, 1, 0);
    }
}

void dvSlideList::KillTimer()
{
    if (timer_) {
        ui_timer::AsTimer(timer_)->KillTimer();
        timer_ = nullptr;
    }
}

int dvSlideList::OnListItemSelected(const dvListItem& item)
{
    if (evCompInterface* engine = Engine()) {
        engine->MovePage(kMoveToPage, static_cast<uint32_t>(item.GetIndex() + 1));
    }
    Close();
    return 1;
}

int dvSlideList::OnAfterTextChange(dvEditTextWidget* edit)
{
    if (edit != search_ || search_ == nullptr) {
        return 0;
    }
    std::vector<uint16_t> typed(static_cast<size_t>(search_->GetEditTextLen()) + 1, 0);
    search_->GetEditText(typed.data());
    char bytes[32] = {};
    dvUtil::convertToMultiByte(typed.data(), bytes, sizeof bytes, dvUtil::kUtf8CodePage);
    const long n = bytes[0] != '\0' ? std::strtol(bytes, nullptr, 10) : 0;
    const bool valid = n > 0 && n <= PageCount();
    searchNumber_ = valid ? static_cast<int>(n) : 0;
    if (go_ != nullptr) {
        go_->SetEnable(valid ? 1 : 0);
    }
    return 1;
}

int dvSlideList::OnWidgetClicked(const dvWidget& widget)
{
    if (&widget != go_ || go_ == nullptr) {
        return dvForm::OnWidgetClicked(widget);
    }
    if (go_->IsEnabled() && searchNumber_ > 0) {
        if (evCompInterface* engine = Engine()) {
            engine->MovePage(kMoveToPage, static_cast<uint32_t>(searchNumber_));
        }
        Close();
    }
    return 1;
}

bool dvSlideList::RowOf(const dvWidget& widget, unsigned long& index) const
{
    const dvWidget* row = &widget;
    if (const dvLayout* layout = widget.GetParentLayout(); layout != nullptr && layout->GetParentWidget() != nullptr) {
        row = layout->GetParentWidget();
    }
    const auto* item = dynamic_cast<const dvListItem*>(row->GetUserData());
    if (item == nullptr) {
        return false;
    }
    index = item->GetIndex();
    return true;
}

int dvSlideList::OnWidgetTouchDown(const dvWidget& widget, const dvTouchEventInfo& info)
{
    if (!widget.IsID("btn_slide_select")) {
        return 0;
    }
    const dvLayout* layout = widget.GetParentLayout();
    dvWidget* row = layout != nullptr ? layout->GetParentWidget() : nullptr;
    if (row != nullptr) {
        row->SetOnDragListener(this);
        row->StartDrag(info);
    }
    return 1;
}

int dvSlideList::OnDrop(const dvWidget& dragged, const dvWidget* target, const dvTouchEventInfo&)
{
    unsigned long from = 0, to = 0;
    if (target == nullptr || !RowOf(dragged, from) || !RowOf(*target, to) || from == to) {
        return 1;
    }
    if (evCompInterface* engine = Engine()) {
        engine->MovePage(kMoveToPage, static_cast<uint32_t>(from + 1));
        engine->SlideAddMove(kSlideMoveTo, static_cast<int>(to + 1), 1);
    }
    list_->MoveItem(from, to);
    if (from < records_.size() && to < records_.size()) {
        Record moved = std::move(records_[from]);
        records_.erase(records_.begin() + static_cast<long>(from));
        records_.insert(records_.begin() + static_cast<long>(to), std::move(moved));
        for (size_t i = 0; i < records_.size(); ++i) {
            records_[i].slide = static_cast<int32_t>(i + 1);
        }
    }
    return 1;
}

int dvSlideList::OnListItemLongTouchDown(const dvListItem& item, const dvTouchEventInfo&)
{
    if (PageCount() <= 1 || list_ == nullptr) {
        return 0;
    }
    contextIndex_ = item.GetIndex();
    dvWidget* row = list_->GetItem(contextIndex_);
    dvRect box;
    if (row != nullptr) {
        row->GetRect(box);
    }
    tq_tagRECT window{};
    list_->GetWindowRect(&window, kMfRectWindow);
    int viewX = 0, viewY = 0;
    list_->GetViewPort(&viewX, &viewY);
    box.top -= viewY;
    box.bottom -= viewY;
    PlaceContextMenu(window, box);
    return 1;
}

int dvSlideList::BackViewHeight() const
{
    dvViewGroup* back = GetView() != nullptr ? GetView()->FindViewGroupById("back_view") : nullptr;
    dvRect box;
    if (back != nullptr) {
        back->GetRect(box);
    }
    return back != nullptr ? box.Height() : 0;
}

void dvSlideList::PlaceContextMenu(const tq_tagRECT& window, const dvRect& row)
{
    const int top = row.top, bottom = row.bottom;
    const bool below = (top + bottom) / 2 < (window.bottom - window.top) / 2;
    if (menu_ != nullptr) {
        menu_->SetOnDismissListener(nullptr);
        menu_->Close();
    }
    menu_ = dvContextMenu::open(this, kContextLayout, this, kUnset, below ? window.top + top : kUnset, kUnset,
                                below ? kUnset : BackViewHeight() + window.bottom - bottom - window.top, 1);
    dvViewGroup* content =
        menu_ != nullptr && menu_->GetView() != nullptr ? menu_->GetView()->FindViewGroupById("content") : nullptr;
    const dvWidget* first = content != nullptr ? content->GetFirstWidget() : nullptr;
    if (first == nullptr) {
        return;
    }
    menu_->SetOnDismissListener(this);
    dvRect entry;
    first->GetRect(entry);
    const bool single = first->GetNextWidget() == nullptr;
    dvRect placed;
    menu_->GetRect(placed);
    if (single) {
        // A single entry sits level with the row it was opened on.
        const int shift = window.top + (top + bottom) / 2 - (placed.top + placed.bottom) / 2;
        placed.top += shift;
        placed.bottom += shift;
        menu_->MoveWindow(placed, 1);
    }
    // The content's edges on the screen: it lies in the menu's view.
    dvRect group;
    content->GetRect(group);
    group.top += placed.top;
    group.bottom += placed.top;
    const int arrowY = single  ? group.top + row.Height() / 2
                       : below ? group.top + entry.Height() / 2
                               : group.bottom - entry.Height() / 2;
    menu_->SetArrow(dvPopupWindow::kArrowLeft, 0, arrowY, kContextArrow);
}

int dvSlideList::OnMenuClicked(const dvWidget& item)
{
    if (!item.IsID("delete")) {
        return 0;
    }
    deleteBox_ = dvMsgBox::open(this, "dvDeleteConfirmMsgBox", 0);
    if (deleteBox_ != nullptr) {
        deleteBox_->SetPopupEventListener(this);
        deleteBox_->SetOnDismissListener(this);
    }
    return 1;
}

int dvSlideList::OnPopupPositive(const dvWidget& button)
{
    if (deleteBox_ == nullptr || deleteBox_->GetPositiveButton() != &button) {
        return 0;
    }
    // Answered: its close is posted, and a second press before it arrives would delete the
    // slide that moved up into this one's place.
    deleteBox_ = nullptr;
    const unsigned long index = contextIndex_;
    if (evCompInterface* engine = Engine()) {
        engine->SlideAddMove(kSlideDelete, static_cast<int>(index + 1), 1);
    }
    if (list_ != nullptr) {
        list_->RemoveItem(index);
    }
    ShowCount();
    if (index < records_.size()) {
        const int32_t deleted = records_[index].slide;
        records_.erase(records_.begin() + static_cast<long>(index));
        for (Record& record : records_) {
            if (record.slide > deleted) {
                --record.slide;
            }
        }
    }
    checkThumbnailInList();
    return 1;
}

void dvSlideList::OnViewGroupDismiss(const dvViewGroup& group)
{
    if (&group == deleteBox_) {
        deleteBox_ = nullptr;
    }
    if (&group == menu_) {
        menu_ = nullptr;
    }
}

void dvSlideList::OnViewGroupScroll(const dvViewGroup&, int, int) { KillTimer(); }

void dvSlideList::OnPhyEGComplete(const dvViewGroup& group)
{
    if (&group == list_) {
        checkThumbnailInList();
    }
}

int dvSlideList::OnWidgetPaint(const dvWidget& widget, mfDC* dc)
{
    unsigned long index = 0;
    if (RowOf(widget, index) && index < records_.size()) {
        dvSlideThumbnails::Paint(dc, widget, records_[index].bitmap);
    }
    return 1;
}

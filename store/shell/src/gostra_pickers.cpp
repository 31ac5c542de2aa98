#include "shell/gostra_pickers.h"

#include <algorithm>

#include "kwd/base/date_time.h"
#include "kwd/system/system_time.h"
#include "shell/gostra_resource_repository.h"
#include "shell/gostra_view_failure.h"
#include "shell/gostra_view_ids.h"
#include "shell/gostra_view_util.h"

using Kwd::Base::DateTime;
using Kwd::Base::String;
using Kwd::Graphics::Bitmap;
using Kwd::Graphics::Color;
using Kwd::Graphics::Dimension;
using Kwd::Graphics::Point;
using Kwd::Graphics::Rectangle;
using namespace Kwd::Ui::Controls;

namespace {

constexpr int kPickerButtonHeight = 60;
constexpr int kPickerTitleHeight = 34;
constexpr int kPickerTitleGap = 10;
constexpr int kPickerButtonGap = 10;
constexpr int kPopupPanelWidth = 388;
constexpr int kPopupListWidth = 373;
constexpr int kPopupRowHeight = 80;
constexpr int kPopupTallestList = 300;
// The popup's frame: 10 above the list, 10 below, and its title bar and margins.
constexpr int kPopupFrameHeight = 10 + 10 + 87;
constexpr int kYearsEachSide = 100;
constexpr int kStarGap = 12;
constexpr int kStarStep = 72;
constexpr GostraBitmapId kFullStar = 13013;
constexpr GostraBitmapId kEmptyStar = 13014;

DateTime Today()
{
    DateTime now;
    Kwd::System::SystemTime::GetCurrentTime(Kwd::System::TimeMode(2), now);
    return now;
}

// The title label of a picker over its full width; the y where its buttons start.
result AddPickerTitle(Panel& panel, const String& title, int& buttonsTop)
{
    buttonsTop = 0;
    if (title.IsEmpty()) {
        return E_SUCCESS;
    }
    auto* label = new Label();
    result r = label->Construct(Rectangle(0, 0, panel.GetWidth(), kPickerTitleHeight), title);
    if (IsFailed(r)) {
        delete label;
        return GostraViewFailed(r);
    }
    label->SetTextConfig(34, LABEL_TEXT_STYLE_NORMAL);
    label->SetTextHorizontalAlignment(ALIGNMENT_LEFT);
    label->SetTextVerticalAlignment(ALIGNMENT_MIDDLE);
    r = panel.AddControl(*label);
    if (IsFailed(r)) {
        delete label;
        return GostraViewFailed(r);
    }
    buttonsTop = kPickerTitleHeight + kPickerTitleGap;
    return E_SUCCESS;
}

// A transparent panel of the picker's height (60, or 104 with a title).
result ConstructPickerPanel(Panel& panel, Rectangle rect, const String& title)
{
    rect.height = kPickerButtonHeight + (title.IsEmpty() ? 0 : kPickerTitleHeight + kPickerTitleGap);
    result r = panel.Construct(rect);
    if (IsFailed(r)) {
        return GostraViewFailed(r);
    }
    panel.SetBackgroundColor(Color(0, 0, 0, 0));
    return E_SUCCESS;
}

Button* AddPickerButton(Panel& panel, const Rectangle& rect, int actionId, Kwd::Ui::IActionEventListener& listener)
{
    auto* button = new Button();
    result r = button->Construct(rect);
    if (!IsFailed(r)) {
        button->SetActionId(actionId);
        button->AddActionEventListener(listener);
        r = panel.AddControl(*button);
    }
    if (IsFailed(r)) {
        delete button;
        GostraViewFailed(r);
        return nullptr;
    }
    return button;
}

const String* TextAt(const Kwd::Base::Collection::IList* items, int index)
{
    if (items == nullptr || index < 0 || index >= items->GetCount()) {
        return nullptr;
    }
    return dynamic_cast<const String*>(items->GetAt(index));
}

}  // namespace

// ---- The choice popups ----

result GostraPickerPopup::Build(const String& title, int listHeight)
{
    result r = Construct(!title.IsEmpty(), Dimension(kPopupPanelWidth, kPopupFrameHeight + listHeight));
    if (IsFailed(r)) {
        return GostraViewFailed(r);
    }
    if (!title.IsEmpty()) {
        SetTitleText(title);
    }
    panel_ = new Panel();
    r = panel_->Construct(Rectangle(0, 0, kPopupPanelWidth, 10 + listHeight + 10));
    if (!IsFailed(r)) {
        r = AddControl(*panel_);
    }
    if (IsFailed(r)) {
        delete panel_;
        panel_ = nullptr;
        return GostraViewFailed(r);
    }
    list_ = new CustomList();
    r = list_->Construct(Rectangle(0, 10, kPopupListWidth, listHeight), CUSTOM_LIST_STYLE_RADIO);
    if (!IsFailed(r)) {
        list_->SetTextOfEmptyList(String());
        list_->AddCustomItemEventListener(*this);
        r = panel_->AddControl(*list_);
    }
    if (IsFailed(r)) {
        delete list_;
        list_ = nullptr;
        return GostraViewFailed(r);
    }
    format_ = std::make_unique<CustomListItemFormat>();
    format_->Construct();
    return GostraViewFailed(format_->AddElement(0, Rectangle(20, 0, kPopupListWidth - 40, kPopupRowHeight), 34));
}

result GostraPickerPopup::AddChoice(const String& text, int id)
{
    auto* item = new CustomListItem();
    item->Construct(kPopupRowHeight);
    item->SetItemFormat(*format_);
    item->SetElement(0, text);
    result r = list_->AddItem(*item, id);
    if (IsFailed(r)) {
        delete item;
    }
    return GostraViewFailed(r);
}

result GostraCalendarPickerPopup::Create(GostraCalendarPickerPopupListType type, GostraCalendarPicker& picker)
{
    picker_ = &picker;
    type_ = type;
    const wchar_t* titles[] = {L"IDS_VENDRA_HEADER_DAY", L"IDS_VENDRA_HEADER_MONTH", L"IDS_VENDRA_HEADER_YEAR"};
    if (type < GOSTRA_CALENDAR_DAY_LIST || type > GOSTRA_CALENDAR_YEAR_LIST) {
        return GostraViewMissing();
    }
    result r = Build(GostraViewUtil::LocalizedString(titles[type - GOSTRA_CALENDAR_DAY_LIST]), kPopupTallestList);
    if (IsFailed(r)) {
        return r;
    }
    int marked = -1;
    if (type == GOSTRA_CALENDAR_DAY_LIST) {
        const int days = DateTime::GetDaysInMonth(picker.Year(), picker.Month());
        for (int day = 1; day <= days && !IsFailed(r); ++day) {
            String text;
            text.Append(day);
            r = AddChoice(text, day);
        }
        marked = picker.Day() - 1;
    } else if (type == GOSTRA_CALENDAR_MONTH_LIST) {
        for (int month = 1; month <= 12 && !IsFailed(r); ++month) {
            r = AddChoice(GostraCalendarPicker::MonthName(month), month);
        }
        marked = picker.Month() - 1;
    } else {
        const int thisYear = Today().GetYear();
        for (int year = thisYear - kYearsEachSide; year < thisYear + kYearsEachSide && !IsFailed(r); ++year) {
            String text;
            text.Append(year);
            r = AddChoice(text, year);
        }
        marked = picker.Year() - thisYear + kYearsEachSide;
    }
    if (IsFailed(r)) {
        return r;
    }
    // A choice outside the list (a year far from today) marks nothing.
    if (marked >= 0 && marked < list_->GetItemCount()) {
        list_->SetItemChecked(marked, true);
    }
    return E_SUCCESS;
}

void GostraCalendarPickerPopup::OnItemStateChanged(const Kwd::Ui::Control&, int, int itemId, Kwd::Ui::ItemStatus)
{
    GostraCalendarPicker* picker = picker_;
    switch (type_) {
        case GOSTRA_CALENDAR_DAY_LIST: picker->SetDay(itemId); break;
        case GOSTRA_CALENDAR_MONTH_LIST: picker->SetMonth(itemId); break;
        case GOSTRA_CALENDAR_YEAR_LIST: picker->SetYear(itemId); break;
    }
    // Closing deletes this popup: nothing of it is touched afterwards.
    picker->ClosePopup();
}

result GostraItemPickerPopup::Create(GostraItemPicker& picker, const String& title,
                                     const Kwd::Base::Collection::IList& items)
{
    picker_ = &picker;
    const int count = items.GetCount();
    const int wanted = kPopupRowHeight * count;
    const int listHeight = wanted < 289 ? wanted : kPopupTallestList;
    result r = Build(title, listHeight);
    for (int i = 0; i < count && !IsFailed(r); ++i) {
        const String* text = TextAt(&items, i);
        r = AddChoice(text != nullptr ? *text : String(), i);
    }
    if (IsFailed(r)) {
        return r;
    }
    const int marked = picker.SelectedItemIndex();
    if (marked >= 0 && marked < list_->GetItemCount()) {
        list_->SetItemChecked(marked, true);
    }
    return E_SUCCESS;
}

void GostraItemPickerPopup::OnItemStateChanged(const Kwd::Ui::Control&, int, int itemId, Kwd::Ui::ItemStatus)
{
    GostraItemPicker* picker = picker_;
    picker->SetSelectedItemIndex(itemId);
    picker->ClosePopup();
}

// ---- The calendar picker ----

GostraCalendarPicker::~GostraCalendarPicker() = default;

String GostraCalendarPicker::MonthName(int month)
{
    static const wchar_t* const names[] = {L"January", L"February", L"March",     L"April",   L"May",      L"June",
                                           L"July",    L"August",   L"September", L"October", L"November", L"December"};
    return month >= 1 && month <= 12 ? String(names[month - 1]) : String();
}

result GostraCalendarPicker::Construct(const Rectangle& rect, unsigned long flags, const String& title)
{
    result r = ConstructPickerPanel(*this, rect, title);
    int top = 0;
    if (!IsFailed(r)) {
        r = AddPickerTitle(*this, title, top);
    }
    if (IsFailed(r)) {
        return r;
    }
    const int count = __builtin_popcountl(flags & 0x7UL);
    if (count > 0) {
        const int width = (GetWidth() - kPickerButtonGap * count + kPickerButtonGap) / count;
        int x = 0;
        const struct {
            unsigned long flag;
            GostraCalendarPickerButtonId id;
            Button** member;
        } buttons[] = {{GOSTRA_CALENDAR_WITH_DAY, GOSTRA_CALENDAR_DAY_BUTTON, &dayButton_},
                       {GOSTRA_CALENDAR_WITH_MONTH, GOSTRA_CALENDAR_MONTH_BUTTON, &monthButton_},
                       {GOSTRA_CALENDAR_WITH_YEAR, GOSTRA_CALENDAR_YEAR_BUTTON, &yearButton_}};
        for (const auto& button : buttons) {
            if ((flags & button.flag) == 0) {
                continue;
            }
            *button.member = AddPickerButton(*this, Rectangle(x, top, width, kPickerButtonHeight), button.id, *this);
            if (*button.member == nullptr) {
                return E_FAILURE;
            }
            x += width + kPickerButtonGap;
        }
    }
    const DateTime today = Today();
    SetDay(today.GetDay());
    SetMonth(today.GetMonth());
    SetYear(today.GetYear());
    return E_SUCCESS;
}

void GostraCalendarPicker::SetDay(int day)
{
    day_ = day;
    if (dayButton_ != nullptr) {
        String text;
        text.Append(day);
        dayButton_->SetText(text);
    }
}

void GostraCalendarPicker::SetMonth(int month)
{
    month_ = month;
    if (monthButton_ != nullptr) {
        monthButton_->SetText(MonthName(month));
    }
    const int days = DateTime::GetDaysInMonth(year_, month_);
    if (days > 0 && day_ > days) {
        SetDay(days);
    }
}

void GostraCalendarPicker::SetYear(int year)
{
    year_ = year;
    if (yearButton_ != nullptr) {
        String text;
        text.Append(year);
        yearButton_->SetText(text);
    }
}

void GostraCalendarPicker::ClosePopup() { popup_.reset(); }

void GostraCalendarPicker::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    if (actionId < GOSTRA_CALENDAR_DAY_BUTTON || actionId > GOSTRA_CALENDAR_YEAR_BUTTON) {
        GostraViewMissing();
        return;
    }
    OpenPopup(static_cast<GostraCalendarPickerPopupListType>(GOSTRA_CALENDAR_DAY_LIST + actionId -
                                                             GOSTRA_CALENDAR_DAY_BUTTON));
}

result GostraCalendarPicker::OpenPopup(GostraCalendarPickerPopupListType type)
{
    auto popup = std::make_unique<GostraCalendarPickerPopup>();
    result r = popup->Create(type, *this);
    if (!IsFailed(r)) {
        r = GostraViewFailed(popup->SetShowState(true));
    }
    if (IsFailed(r)) {
        return r;
    }
    popup->Show();
    popup_ = std::move(popup);
    return E_SUCCESS;
}

result GostraCalendarPicker::SetEnabled(bool enable)
{
    for (int i = 0; i < GetControlCount(); ++i) {
        GetControl(i)->SetEnabled(enable);
    }
    return Panel::SetEnabled(enable);
}

// ---- The item picker ----

GostraItemPicker::~GostraItemPicker() = default;

result GostraItemPicker::Construct(const Rectangle& rect, const String& title, const String& placeholder)
{
    title_ = title;
    placeholder_ = placeholder;
    result r = ConstructPickerPanel(*this, rect, title);
    int top = 0;
    if (!IsFailed(r)) {
        r = AddPickerTitle(*this, title, top);
    }
    if (IsFailed(r)) {
        return r;
    }
    button_ =
        AddPickerButton(*this, Rectangle(0, top, GetWidth(), kPickerButtonHeight), GOSTRA_ITEM_PICKER_BUTTON, *this);
    if (button_ == nullptr) {
        return E_FAILURE;
    }
    selected_ = -1;
    return UpdatePickerButton();
}

void GostraItemPicker::SetItemList(const Kwd::Base::Collection::IList* items)
{
    items_ = items;
    selected_ = items != nullptr && items->GetCount() > 0 ? 0 : -1;
    UpdatePickerButton();
}

void GostraItemPicker::SetSelectedItemIndex(int index)
{
    if (index == selected_) {
        return;
    }
    selected_ = index;
    if (!IsFailed(UpdatePickerButton()) && listener_ != nullptr) {
        listener_->OnItemChanged(*this, index);
    }
}

String GostraItemPicker::SelectedItemString() const
{
    const String* text = TextAt(items_, selected_);
    return text != nullptr ? *text : String();
}

result GostraItemPicker::UpdatePickerButton()
{
    if (button_ == nullptr) {
        return GostraViewMissing();
    }
    if (items_ == nullptr || selected_ < 0) {
        return GostraViewFailed(button_->SetText(placeholder_));
    }
    const String* text = TextAt(items_, selected_);
    if (text == nullptr) {
        return GostraViewFailed(Kwd::E_OUT_OF_RANGE);
    }
    return GostraViewFailed(button_->SetText(*text));
}

void GostraItemPicker::ClosePopup() { popup_.reset(); }

void GostraItemPicker::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    if (actionId == GOSTRA_ITEM_PICKER_BUTTON && items_ != nullptr) {
        OpenPopup();
    }
}

result GostraItemPicker::OpenPopup()
{
    if (items_ == nullptr) {
        return GostraViewMissing();
    }
    auto popup = std::make_unique<GostraItemPickerPopup>();
    result r = popup->Create(*this, title_, *items_);
    if (!IsFailed(r)) {
        r = GostraViewFailed(popup->SetShowState(true));
    }
    if (IsFailed(r)) {
        return r;
    }
    popup->Show();
    popup_ = std::move(popup);
    return E_SUCCESS;
}

// ---- The rating picker ----

result GostraRatingPicker::Construct(const Rectangle& rect)
{
    result r = Panel::Construct(rect);
    if (IsFailed(r)) {
        return GostraViewFailed(r);
    }
    SetBackgroundColor(Color(0, 0, 0, 0));
    auto* label = new Label();
    r = label->Construct(Rectangle(0, 0, rect.width, rect.height), String());
    if (!IsFailed(r)) {
        label->AddTouchEventListener(*this);
        r = AddControl(*label);
    }
    if (IsFailed(r)) {
        delete label;
        return GostraViewFailed(r);
    }
    label_ = label;
    return BuildRatingLabel(0);
}

int GostraRatingPicker::RatingByPosition(const Point& point) const
{
    // A drag may leave the label on either side: it still means one star, or five.
    const long long stars = point.x < 0 ? 0 : static_cast<long long>(point.x) / kStarStep + 1;
    return static_cast<int>(std::clamp<long long>(stars, kMinRating, kMaxRating));
}

result GostraRatingPicker::BuildRatingLabel(int rating)
{
    if (rating == rating_) {
        return E_SUCCESS;
    }
    if (label_ == nullptr) {
        return GostraViewMissing();
    }
    GostraResourceRepository* repository = GostraResourceRepository::Instance();
    Bitmap* full = repository != nullptr ? repository->BitmapById(kFullStar) : nullptr;
    Bitmap* empty = repository != nullptr ? repository->BitmapById(kEmptyStar) : nullptr;
    if (full == nullptr || empty == nullptr) {
        return GostraViewMissing();
    }
    Bitmap stars;
    result r = stars.Construct(Dimension(label_->GetWidth(), label_->GetHeight()),
                               Kwd::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
    for (int i = 0; i < kMaxRating && !IsFailed(r); ++i) {
        const Bitmap& star = i < rating ? *full : *empty;
        r = stars.Merge(Point(i * (star.GetWidth() + kStarGap), 0), star,
                        Rectangle(0, 0, star.GetWidth(), star.GetHeight()));
    }
    if (!IsFailed(r)) {
        r = label_->SetBackgroundBitmap(stars);
    }
    if (IsFailed(r)) {
        return GostraViewFailed(r);
    }
    label_->RequestRedraw(true);
    rating_ = rating;
    return E_SUCCESS;
}

void GostraRatingPicker::OnTouchPressed(const Kwd::Ui::Control&, const Point& position, const Kwd::Ui::TouchEventInfo&)
{
    BuildRatingLabel(RatingByPosition(position));
}

void GostraRatingPicker::OnTouchMoved(const Kwd::Ui::Control&, const Point& position, const Kwd::Ui::TouchEventInfo&)
{
    BuildRatingLabel(RatingByPosition(position));
}

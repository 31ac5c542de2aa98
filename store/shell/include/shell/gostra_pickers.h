#pragma once

#include <memory>

#include "protocol/gostra_protocol_types.h"
#include "kwd/base/collection/array_list.h"
#include "kwd/graphics/geometry.h"
#include "kwd/ui/controls/button.h"
#include "kwd/ui/controls/custom_list.h"
#include "kwd/ui/controls/label.h"
#include "kwd/ui/controls/panel.h"
#include "kwd/ui/controls/popup.h"
#include "kwd/ui/events.h"

// The three pickers store forms place in their panels: a date as day, month and year
// buttons, one text out of a list, and a rating of one to five stars.

enum GostraCalendarPickerButtonId {
    GOSTRA_CALENDAR_DAY_BUTTON = 80000,
    GOSTRA_CALENDAR_MONTH_BUTTON = 80001,
    GOSTRA_CALENDAR_YEAR_BUTTON = 80002
};
enum GostraCalendarPickerPopupListType {
    GOSTRA_CALENDAR_DAY_LIST = 70000,
    GOSTRA_CALENDAR_MONTH_LIST = 70001,
    GOSTRA_CALENDAR_YEAR_LIST = 70002
};
// Construction flags of the calendar picker: which buttons it has.
inline constexpr unsigned long GOSTRA_CALENDAR_WITH_DAY = 0x1;
inline constexpr unsigned long GOSTRA_CALENDAR_WITH_MONTH = 0x2;
inline constexpr unsigned long GOSTRA_CALENDAR_WITH_YEAR = 0x4;
inline constexpr int GOSTRA_ITEM_PICKER_BUTTON = 90000;

class GostraCalendarPicker;
class GostraItemPicker;

// The choice list of a picker: a titled platform popup over a single-choice list; a tap
// hands the choice to the picker, which then closes the popup.
class GostraPickerPopup : public Kwd::Ui::Controls::Popup, public Kwd::Ui::Controls::ICustomItemEventListener {
public:
    Kwd::Ui::Controls::CustomList* List() const { return list_; }
    void OnItemStateChanged(const Kwd::Ui::Control&, int, int, int, Kwd::Ui::ItemStatus) override {}

protected:
    // The popup of `listHeight` with its list of 373 x `listHeight` in a 388-wide panel.
    result Build(const Kwd::Base::String& title, int listHeight);
    // Appends a row of this text under this id.
    result AddChoice(const Kwd::Base::String& text, int id);

    Kwd::Ui::Controls::Panel* panel_ = nullptr;
    Kwd::Ui::Controls::CustomList* list_ = nullptr;
    std::unique_ptr<Kwd::Ui::Controls::CustomListItemFormat> format_;
};

class GostraCalendarPickerPopup : public GostraPickerPopup {
public:
    virtual result Create(GostraCalendarPickerPopupListType type, GostraCalendarPicker& picker);
    void OnItemStateChanged(const Kwd::Ui::Control& source, int index, int itemId, Kwd::Ui::ItemStatus status) override;
    using GostraPickerPopup::OnItemStateChanged;

private:
    GostraCalendarPicker* picker_ = nullptr;
    GostraCalendarPickerPopupListType type_ = GOSTRA_CALENDAR_DAY_LIST;
};

class GostraCalendarPicker : public Kwd::Ui::Controls::Panel, public Kwd::Ui::IActionEventListener {
public:
    GostraCalendarPicker() = default;
    ~GostraCalendarPicker() override;
    // The control is 60 high, 104 with a title; the buttons share its width, 10 apart.
    virtual result Construct(const Kwd::Graphics::Rectangle& rect, unsigned long flags, const Kwd::Base::String& title);
    virtual void SetDay(int day);
    // Also cuts the day to the month's last day.
    virtual void SetMonth(int month);
    virtual void SetYear(int year);
    virtual int Day() const { return day_; }
    virtual int Month() const { return month_; }
    virtual int Year() const { return year_; }
    virtual void ClosePopup();
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    virtual result OpenPopup(GostraCalendarPickerPopupListType type);
    result SetEnabled(bool enable);

    Kwd::Ui::Controls::Button* DayButton() const { return dayButton_; }
    Kwd::Ui::Controls::Button* MonthButton() const { return monthButton_; }
    Kwd::Ui::Controls::Button* YearButton() const { return yearButton_; }
    GostraCalendarPickerPopup* OpenedPopup() const { return popup_.get(); }
    // The month's name in the phone's language (1 to 12).
    static Kwd::Base::String MonthName(int month);

private:
    Kwd::Ui::Controls::Button* dayButton_ = nullptr;
    Kwd::Ui::Controls::Button* monthButton_ = nullptr;
    Kwd::Ui::Controls::Button* yearButton_ = nullptr;
    std::unique_ptr<GostraCalendarPickerPopup> popup_;
    int day_ = 1, month_ = 1, year_ = 2000;
};

class IGostraItemPickerEventListener {
public:
    virtual ~IGostraItemPickerEventListener() = default;
    virtual void OnItemChanged(const Kwd::Ui::Control& source, int index) = 0;
};

class GostraItemPickerPopup : public GostraPickerPopup {
public:
    virtual result Create(GostraItemPicker& picker, const Kwd::Base::String& title,
                          const Kwd::Base::Collection::IList& items);
    void OnItemStateChanged(const Kwd::Ui::Control& source, int index, int itemId, Kwd::Ui::ItemStatus status) override;
    using GostraPickerPopup::OnItemStateChanged;
    int ListHeight() const { return list_ != nullptr ? list_->GetHeight() : 0; }

private:
    GostraItemPicker* picker_ = nullptr;
};

class GostraItemPicker : public Kwd::Ui::Controls::Panel, public Kwd::Ui::IActionEventListener {
public:
    GostraItemPicker() = default;
    ~GostraItemPicker() override;
    virtual result Construct(const Kwd::Graphics::Rectangle& rect, const Kwd::Base::String& title,
                             const Kwd::Base::String& placeholder);
    // The list of texts (`String`s) stays the caller's.
    virtual void SetItemList(const Kwd::Base::Collection::IList* items);
    virtual const Kwd::Base::Collection::IList* ItemList() const { return items_; }
    virtual void SetSelectedItemIndex(int index);
    virtual int SelectedItemIndex() const { return selected_; }
    virtual Kwd::Base::String SelectedItemString() const;
    virtual void ClosePopup();
    virtual void SetEventListener(IGostraItemPickerEventListener* listener) { listener_ = listener; }
    virtual result UpdatePickerButton();
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    virtual result OpenPopup();

    Kwd::Ui::Controls::Button* PickerButton() const { return button_; }
    GostraItemPickerPopup* OpenedPopup() const { return popup_.get(); }

private:
    Kwd::Ui::Controls::Button* button_ = nullptr;
    std::unique_ptr<GostraItemPickerPopup> popup_;
    const Kwd::Base::Collection::IList* items_ = nullptr;
    int selected_ = -1;
    Kwd::Base::String title_;
    Kwd::Base::String placeholder_;
    IGostraItemPickerEventListener* listener_ = nullptr;
};

class GostraRatingPicker : public Kwd::Ui::Controls::Panel, public Kwd::Ui::ITouchEventListener {
public:
    static constexpr int kMinRating = 1;
    static constexpr int kMaxRating = 5;

    GostraRatingPicker() = default;
    virtual result Construct(const Kwd::Graphics::Rectangle& rect);
    virtual int Rating() const { return rating_; }
    virtual result BuildRatingLabel(int rating);
    // The rating a touch at this point of the label gives: one star each 72 pixels, never
    // fewer than one nor more than five.
    virtual int RatingByPosition(const Kwd::Graphics::Point& point) const;
    void OnTouchPressed(const Kwd::Ui::Control& source, const Kwd::Graphics::Point& position,
                        const Kwd::Ui::TouchEventInfo& info) override;
    void OnTouchMoved(const Kwd::Ui::Control& source, const Kwd::Graphics::Point& position,
                      const Kwd::Ui::TouchEventInfo& info) override;
    void OnTouchReleased(const Kwd::Ui::Control&, const Kwd::Graphics::Point&, const Kwd::Ui::TouchEventInfo&) override
    {}
    void OnTouchLongPressed(const Kwd::Ui::Control&, const Kwd::Graphics::Point&,
                            const Kwd::Ui::TouchEventInfo&) override
    {}
    void OnTouchDoublePressed(const Kwd::Ui::Control&, const Kwd::Graphics::Point&,
                              const Kwd::Ui::TouchEventInfo&) override
    {}
    void OnTouchFocusIn(const Kwd::Ui::Control&, const Kwd::Graphics::Point&, const Kwd::Ui::TouchEventInfo&) override
    {}
    void OnTouchFocusOut(const Kwd::Ui::Control&, const Kwd::Graphics::Point&, const Kwd::Ui::TouchEventInfo&) override
    {}
    Kwd::Ui::Controls::Label* StarLabel() const { return label_; }

private:
    Kwd::Ui::Controls::Label* label_ = nullptr;
    int rating_ = -1;
};

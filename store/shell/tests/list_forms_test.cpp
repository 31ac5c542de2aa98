// The store's lists: the pickers, the sort-by popup and the rich rows as controls, and the
// product list bases through a paged form over the paid and free lists, against the
// stand-in; and the engine test form's request.
#include <gtest/gtest.h>

#include "kwd/base/collection/array_list.h"
#include "kwdhost/golden.h"
#include "shell/gostra_custom_list_item.h"
#include "shell/gostra_eng_test_form.h"
#include "shell/gostra_pickers.h"
#include "shell/gostra_product_list_bases.h"
#include "shell/gostra_sortby_popup.h"
#include "shell_harness.h"

using Kwd::Base::String;
using Kwd::Graphics::Point;
using Kwd::Graphics::Rectangle;
using nlohmann::json;

namespace {

GostraViewManager& Manager() { return *GostraViewManager::Existing(); }

// A ready store on its featured list.
struct ListShell {
    ListShell() : shell(ReadyStoreSetup())
    {
        shell.WaitFor([&] { return shell.TopFormId() == GOSTRA_FORM_FEATURED_LIST; });
        shell.Settle();
    }
    int LogCount(const std::string& text)
    {
        int count = 0;
        for (const std::string& line : shell.LogLines()) {
            count += line.find(text) != std::string::npos;
        }
        return count;
    }
    ShellHarness shell;
};

// The paged list of the tests: the paid list, then the free list, no third page.
class PagedTestListForm : public GostraPageableProductListFormBase {
public:
    PagedTestListForm()
    {
        pageFunctionIds_[0] = EGOSTRA_FUNC_PAID_PRODUCT_LIST;
        pageFunctionIds_[1] = EGOSTRA_FUNC_FREE_PRODUCT_LIST;
        currentFunctionId_ = EGOSTRA_FUNC_PAID_PRODUCT_LIST;
        pageTitles_[0] = String(L"Paid");
        pageTitles_[1] = String(L"Free");
    }
};

class SortableTestListForm : public GostraSortableProductListFormBase {};

// A page of products P<first>.. with these prices, in the stand-in's list form.
json ProductPage(const ShellHarness& shell, int first, int count,
                 const std::vector<std::vector<std::pair<std::string, std::string>>>& extra = {})
{
    json items = json::array();
    for (int i = 0; i < count; ++i) {
        json item = json::array({json::array({"productID", "P" + std::to_string(first + i)}),
                                 json::array({"productName", "Product " + std::to_string(first + i)}),
                                 json::array({"productImgUrl", shell.StoreUrl() + "/img/none.png"}),
                                 json::array({"currencyUnit", "EUR"}), json::array({"averageRating", "7"}),
                                 json::array({"contentType", "application"})});
        const auto& more = i < static_cast<int>(extra.size())
                               ? extra[static_cast<std::size_t>(i)]
                               : std::vector<std::pair<std::string, std::string>>{{"price", "1.99"}};
        for (const auto& [name, value] : more) {
            item.push_back(json::array({name, value}));
        }
        items.push_back(item);
    }
    return json::object({{"items", items}});
}

}  // namespace

TEST(StoreControls, PickersSortPopupAndRichRowsBehaveAsTheirRows)
{
    ListShell list;
    list.shell.OnApp([&] {
        // Calendar buttons share the width, 10 apart; a title adds 44 above them.
        struct Layout {
            unsigned long flags;
            std::vector<int> xs;
            int width;
        };
        for (const Layout& row : {Layout{7, {0, 132, 264}, 122}, Layout{6, {0, 199}, 189}, Layout{1, {0}, 388}}) {
            SCOPED_TRACE(row.flags);
            GostraCalendarPicker picker;
            ASSERT_EQ(picker.Construct(Rectangle(0, 0, 388, 500), row.flags, String()), E_SUCCESS);
            EXPECT_EQ(picker.GetHeight(), 60);
            std::vector<int> xs;
            for (auto* button : {picker.DayButton(), picker.MonthButton(), picker.YearButton()}) {
                if (button != nullptr) {
                    xs.push_back(button->GetX());
                    EXPECT_EQ(button->GetWidth(), row.width);
                }
            }
            EXPECT_EQ(xs, row.xs);
        }
        GostraCalendarPicker titled;
        ASSERT_EQ(titled.Construct(Rectangle(0, 0, 388, 10), 7, String(L"Birth date")), E_SUCCESS);
        EXPECT_EQ(titled.GetHeight(), 104);
        EXPECT_EQ(titled.DayButton()->GetY(), 44);

        // The day follows the month: 31 in April is 30, 29 in February 2011 is 28; the
        // year alone changes no day.
        titled.SetYear(2011);
        titled.SetDay(31);
        titled.SetMonth(4);
        EXPECT_EQ(titled.Day(), 30);
        titled.SetDay(29);
        titled.SetMonth(2);
        EXPECT_EQ(titled.Day(), 28);
        titled.SetDay(29);
        titled.SetYear(2012);
        titled.SetYear(2011);
        EXPECT_EQ(titled.Day(), 29);
        EXPECT_EQ(titled.MonthButton()->GetText(), String(L"February"));

        // The day list holds the month's days with the day marked; a tap sets it and closes.
        titled.SetMonth(4);
        ASSERT_EQ(titled.OpenPopup(GOSTRA_CALENDAR_DAY_LIST), E_SUCCESS);
        EXPECT_EQ(titled.OpenedPopup()->List()->GetItemCount(), 30);
        EXPECT_TRUE(titled.OpenedPopup()->List()->IsItemChecked(28));
        titled.OpenedPopup()->OnItemStateChanged(*titled.OpenedPopup()->List(), 11, 12, Kwd::Ui::ITEM_SELECTED);
        EXPECT_EQ(titled.Day(), 12);
        EXPECT_EQ(titled.OpenedPopup(), nullptr);
        // Years from 100 before today; one farther away marks nothing.
        titled.SetYear(1700);
        ASSERT_EQ(titled.OpenPopup(GOSTRA_CALENDAR_YEAR_LIST), E_SUCCESS);
        auto* years = titled.OpenedPopup()->List();
        EXPECT_EQ(years->GetItemCount(), 200);
        int marked = 0;
        for (int i = 0; i < years->GetItemCount(); ++i) {
            marked += years->IsItemChecked(i);
        }
        EXPECT_EQ(marked, 0);
        titled.ClosePopup();

        // Item lists: two give a 160-high list, four 300; an empty one the placeholder.
        struct Listener : IGostraItemPickerEventListener {
            void OnItemChanged(const Kwd::Ui::Control&, int index) override { changes.push_back(index); }
            std::vector<int> changes;
        } listener;
        GostraItemPicker items;
        ASSERT_EQ(items.Construct(Rectangle(0, 0, 388, 60), String(L"Card"), String(L"Choose")), E_SUCCESS);
        EXPECT_EQ(items.GetHeight(), 104);
        EXPECT_EQ(items.PickerButton()->GetText(), String(L"Choose"));
        items.SetEventListener(&listener);
        for (const auto& [count, height] : {std::pair{2, 160}, std::pair{4, 300}, std::pair{3, 240}}) {
            Kwd::Base::Collection::ArrayList texts;
            for (int i = 0; i < count; ++i) {
                texts.Add(*new String(String(L"Item ") + String(std::to_string(i).c_str())));
            }
            items.SetItemList(&texts);
            EXPECT_EQ(items.SelectedItemIndex(), 0);
            ASSERT_EQ(items.OpenPopup(), E_SUCCESS);
            EXPECT_EQ(items.OpenedPopup()->ListHeight(), height);
            items.OpenedPopup()->OnItemStateChanged(*items.OpenedPopup()->List(), 1, 1, Kwd::Ui::ITEM_SELECTED);
            EXPECT_EQ(items.OpenedPopup(), nullptr);
            EXPECT_EQ(items.SelectedItemString(), String(L"Item 1"));
            items.SetSelectedItemIndex(1);
            items.SetItemList(nullptr);
            texts.RemoveAll(true);
        }
        // Each choice told once; choosing the same index again tells nothing.
        EXPECT_EQ(listener.changes, (std::vector<int>{1, 1, 1}));
        Kwd::Base::Collection::ArrayList empty;
        items.SetItemList(&empty);
        EXPECT_EQ(items.SelectedItemIndex(), -1);
        EXPECT_EQ(items.PickerButton()->GetText(), String(L"Choose"));
        items.SetItemList(nullptr);
        EXPECT_EQ(items.OpenPopup(), E_FAILURE);

        // A star each 72 pixels; a drag beyond either end stays within one to five.
        GostraRatingPicker stars;
        ASSERT_EQ(stars.Construct(Rectangle(0, 0, 420, 72)), E_SUCCESS);
        EXPECT_EQ(stars.Rating(), 0);
        for (const auto& [x, rating] : std::vector<std::pair<int, int>>{{0, 1},
                                                                        {71, 1},
                                                                        {72, 2},
                                                                        {143, 2},
                                                                        {288, 5},
                                                                        {359, 5},
                                                                        {360, 5},
                                                                        {5000, 5},
                                                                        {-1, 1},
                                                                        {-72, 1},
                                                                        {-100000, 1},
                                                                        {2147483647, 5}}) {
            SCOPED_TRACE(x);
            EXPECT_EQ(stars.RatingByPosition(Point(x, 10)), rating);
        }
        const Kwd::Ui::TouchEventInfo touch;
        stars.OnTouchPressed(*stars.StarLabel(), Point(100, 10), touch);
        EXPECT_EQ(stars.Rating(), 2);
        stars.OnTouchMoved(*stars.StarLabel(), Point(900, 10), touch);
        EXPECT_EQ(stars.Rating(), 5);
        stars.OnTouchMoved(*stars.StarLabel(), Point(-300, 10), touch);
        EXPECT_EQ(stars.Rating(), 1);

        // Rich rows: the same one-run text builds nothing again; an empty run is a space.
        Kwd::Ui::Controls::CustomListItemFormat format;
        format.Construct();
        format.AddElement(10005, Rectangle(10, 10, 300, 40));
        GostraCustomListItem row;
        row.Construct(100);
        row.SetItemFormat(format);
        const Kwd::Graphics::Color white(255, 255, 255);
        const auto left = Kwd::Graphics::TEXT_ALIGNMENT_LEFT;
        const auto middle = Kwd::Graphics::TEXT_ALIGNMENT_MIDDLE;
        EXPECT_EQ(row.SetGostraEnrichedTextListElement(10005, String(L"Name"), 30, white, left, middle), E_SUCCESS);
        EXPECT_EQ(row.SetGostraEnrichedTextListElement(10005, String(L"Name"), 30, white, left, middle), E_SUCCESS);
        EXPECT_EQ(row.BuildCount(), 1);
        EXPECT_EQ(row.SetGostraEnrichedTextListElement(10005, String(L"name"), 30, white, left, middle), E_SUCCESS);
        EXPECT_EQ(row.BuildCount(), 2);
        EXPECT_EQ(row.SetGostraEnrichedTextListElement(10005, String(), 30, white, String(L"1.99"), 30, white,
                                                       Kwd::Graphics::TEXT_ALIGNMENT_RIGHT, middle),
                  E_SUCCESS);
        ASSERT_NE(row.EnrichedElement(10005), nullptr);
        EXPECT_EQ(row.EnrichedElement(10005)->GetTextElementCount(), 2);
        EXPECT_EQ(row.EnrichedElement(10005)->GetTextElementAt(0)->GetText(), String(L" "));
        // After a two-run element the one-run text counts as new again.
        EXPECT_EQ(row.SetGostraEnrichedTextListElement(10005, String(L"name"), 30, white, left, middle), E_SUCCESS);
        EXPECT_EQ(row.BuildCount(), 4);
        // An element the format lacks is refused and the row keeps what it drew.
        EXPECT_EQ(row.SetGostraEnrichedTextListElement(99, String(L"x"), 30, white, left, middle), E_FAILURE);
        EXPECT_EQ(row.EnrichedElement(99), nullptr);
    });

    // The sort-by popup: four or three orders, each the same return value in both.
    struct SortRow {
        const char* name;
        bool withoutPrice;
        int current;
        int checkedRow;
        int tapped;
        int expected;  // the return value at closing
        int height;
    };
    const SortRow sorts[] = {
        {"FourRatingTapped", false, 0, 0, 3, 7054, 618}, {"FourPriceTapped", false, 2, 2, 1, 7052, 618},
        {"ThreeRatingChosen", true, 3, 2, 1, 7053, 518}, {"ThreePriceChosenShowsBest", true, 1, 0, 0, 7051, 518},
        {"FourCancelled", false, 1, 1, -1, -1, 618},     {"ThreeSameTappedAgain", true, 2, 1, 1, 7053, 518},
    };
    for (const SortRow& row : sorts) {
        SCOPED_TRACE(row.name);
        const std::string closed = "Popup 2016 closed with " + std::to_string(row.expected);
        const int before = list.LogCount(closed);
        list.shell.OnApp([&] {
            GostraViewParam params;
            params.AddParam(VP_SORT_ORDER, row.current);
            if (row.withoutPrice) {
                params.AddParam(VP_SORT_ALTERNATIVE, true);
            }
            ASSERT_EQ(Manager().OpenPopup(GOSTRA_POPUP_SORT_BY, &params), E_SUCCESS);
            auto* popup = dynamic_cast<GostraSortbyPopup*>(Manager().CurrentPopup());
            ASSERT_NE(popup, nullptr);
            EXPECT_EQ(popup->PopupSize().width, 458);
            EXPECT_EQ(popup->PopupSize().height, row.height);
            EXPECT_EQ(popup->GetItemCount(), row.withoutPrice ? 3 : 4);
            for (int i = 0; i < popup->GetItemCount(); ++i) {
                EXPECT_EQ(popup->List()->IsItemChecked(i), i == row.checkedRow) << i;
            }
            if (row.tapped < 0) {
                popup->HandleButtonAction(GOSTRA_BUTTON_CANCEL);
            } else {
                popup->OnListViewItemStateChanged(*popup->List(), row.tapped, 6000,
                                                  Kwd::Ui::Controls::LIST_ITEM_STATUS_SELECTED);
            }
        });
        list.shell.Settle();
        EXPECT_EQ(list.LogCount(closed), before + 1);
        list.shell.OnApp([&] { EXPECT_EQ(Manager().CurrentPopup(), nullptr); });
    }
    // Without the current order the popup does not load and is not shown.
    list.shell.OnApp([&] {
        EXPECT_TRUE(IsFailed(Manager().OpenPopup(GOSTRA_POPUP_SORT_BY, nullptr)));
        EXPECT_EQ(Manager().CurrentPopup(), nullptr);
    });
}

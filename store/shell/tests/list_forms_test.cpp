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
#include "shell/gostra_view_util.h"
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

namespace {

PagedTestListForm* PagedForm() { return dynamic_cast<PagedTestListForm*>(Manager().CurrentForm()); }

// True once the paged form is on top and waits for no answer.
bool WaitForAnswers(ShellHarness& shell)
{
    const bool answered = shell.WaitFor([&] {
        bool done = false;
        shell.OnApp([&] { done = PagedForm() != nullptr && PagedForm()->ExpectedCount() == 0; });
        return done;
    });
    shell.Settle();
    return answered;
}

// Stacks the paged form over the paid list; true once its first page is in.
bool OpenPagedForm(ShellHarness& shell)
{
    shell.OnApp([&] {
        auto* form = new PagedTestListForm();
        form->SetFormId(GOSTRA_FORM_TOP_LIST);
        ASSERT_EQ(form->Create(), E_SUCCESS);
        ASSERT_EQ(Manager().StackCreatedForm(form), E_SUCCESS);
    });
    return WaitForAnswers(shell);
}

int ListRows() { return PagedForm()->ListViewControl()->GetItemCount(); }

// The element a row of the paged form's list view draws at a point of the row.
int ElementOfRow(int index, const Point& point)
{
    std::unique_ptr<Kwd::Ui::Controls::ListItemBase> item(PagedForm()->CreateItem(index, 480));
    return item ? item->ElementAt(point) : -2;
}

}  // namespace

TEST(StoreProductList, PagesComeTwentyFiveAtATimeWithTheirRowsAndStates)
{
    ListShell list;
    ShellHarness& shell = list.shell;
    // A full page, then an empty one: the get-more row asks for 26 to 50, then goes.
    shell.fixture.Script("paidProductList", json::array({ProductPage(shell, 1, 25), ProductPage(shell, 26, 0)}));
    ASSERT_TRUE(OpenPagedForm(shell));
    auto first = shell.RequestsNamed("paidProductList");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(ShellHarness::Param(first[0], "startNum"), "1");
    EXPECT_EQ(ShellHarness::Param(first[0], "endNum"), "25");
    EXPECT_EQ(ShellHarness::Param(first[0], "imgWidth"), "128");
    shell.OnApp([&] {
        EXPECT_EQ(ListRows(), 26);
        EXPECT_TRUE(PagedForm()->HasMore());
        EXPECT_EQ(PagedForm()->MoreRowIndex(), 25);
        EXPECT_EQ(PagedForm()->ProductListRequestStartNum(), 26);
        EXPECT_EQ(PagedForm()->ProductListRequestEndNum(), 50);
        EXPECT_EQ(ElementOfRow(25, Point(240, 50)), GOSTRA_PRODUCT_ROW_MORE);
        auto& view = *PagedForm()->ListViewControl();
        PagedForm()->OnListViewItemStateChanged(view, 25, -1, Kwd::Ui::Controls::LIST_ITEM_STATUS_SELECTED);
        // A second tap while the page loads does nothing.
        PagedForm()->OnListViewItemStateChanged(view, 25, -1, Kwd::Ui::Controls::LIST_ITEM_STATUS_SELECTED);
        EXPECT_EQ(PagedForm()->MoreState(), 2);
    });
    ASSERT_TRUE(WaitForAnswers(shell));
    auto pages = shell.RequestsNamed("paidProductList");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(ShellHarness::Param(pages[1], "startNum"), "26");
    EXPECT_EQ(ShellHarness::Param(pages[1], "endNum"), "50");
    shell.OnApp([&] {
        EXPECT_EQ(ListRows(), 25);
        EXPECT_EQ(PagedForm()->HeldProductCount(), 25);
        // A row's tap opens its product.
        PagedForm()->OnListViewItemStateChanged(*PagedForm()->ListViewControl(), 3, -1,
                                                Kwd::Ui::Controls::LIST_ITEM_STATUS_SELECTED);
        EXPECT_EQ(Manager().CurrentForm()->FormId(), GOSTRA_FORM_PRODUCT_DETAIL);
        String product;
        Manager().CurrentForm()->ViewParam().GetParam(VP_PRODUCT_ID, product);
        EXPECT_EQ(product, String(L"P4"));
        Manager().RemoveForm(false);
    });
    ASSERT_TRUE(WaitForAnswers(shell));

    // A page that fails leaves the get-more row offering it again.
    // A cut connection is tried once more; cut twice, the page fails.
    const json cut = json::object({{"kind", "drop"}});
    shell.fixture.Script("paidProductList",
                         json::array({ProductPage(shell, 1, 25), cut, cut, ProductPage(shell, 26, 1)}));
    shell.OnApp([&] {
        PagedForm()->HandleButtonAction(GOSTRA_BUTTON_PAGE_FIRST + 1);
        PagedForm()->HandleButtonAction(GOSTRA_BUTTON_PAGE_FIRST);
    });
    ASSERT_TRUE(WaitForAnswers(shell));
    for (int tap = 0; tap < 2; ++tap) {
        shell.OnApp([&] {
            PagedForm()->OnListViewItemStateChanged(*PagedForm()->ListViewControl(), 25, -1,
                                                    Kwd::Ui::Controls::LIST_ITEM_STATUS_SELECTED);
        });
        ASSERT_TRUE(WaitForAnswers(shell));
        shell.WaitFor([&] { return shell.PopupId() != GOSTRA_POPUP_WAIT; });
        shell.OnApp([&] {
            // The error's popup goes with a value that asks nothing more of the form.
            if (Manager().CurrentPopup() != nullptr) {
                Manager().CurrentPopup()->SetReturnValue(7001);
                Manager().ClosePopup(GOSTRA_POPUP_ANY);
            }
        });
        shell.Settle();
    }
    shell.OnApp([&] {
        EXPECT_EQ(PagedForm()->MoreState(), 1);
        EXPECT_EQ(ListRows(), 26);
        EXPECT_FALSE(PagedForm()->HasMore());
    });

    // The free page: 24 products give no get-more row; a page without function does nothing.
    shell.fixture.Script("freeProductList", json::array({ProductPage(shell, 1, 24)}));
    shell.OnApp([&] { PagedForm()->HandleButtonAction(GOSTRA_BUTTON_PAGE_FIRST + 1); });
    ASSERT_TRUE(WaitForAnswers(shell));
    // The free page asked and cancelled above may or may not have reached the store.
    const size_t freePagesAsked = shell.RequestsNamed("freeProductList").size();
    shell.OnApp([&] {
        EXPECT_EQ(PagedForm()->CurrentFunctionId(), EGOSTRA_FUNC_FREE_PRODUCT_LIST);
        EXPECT_EQ(ListRows(), 24);
        EXPECT_FALSE(PagedForm()->HasMore());
        PagedForm()->HandleButtonAction(GOSTRA_BUTTON_PAGE_FIRST + 2);
        EXPECT_EQ(PagedForm()->SelectedPage(), 2);
        EXPECT_EQ(PagedForm()->CurrentFunctionId(), EGOSTRA_FUNC_FREE_PRODUCT_LIST);
        // The page already shown is not asked again.
        PagedForm()->HandleButtonAction(GOSTRA_BUTTON_PAGE_FIRST + 1);
        EXPECT_EQ(ListRows(), 24);
        // Page buttons: two share 480 less 20, at 10 and 240; the shown page is disabled.
        ASSERT_EQ(PagedForm()->CreatePageButtonPanel(), E_SUCCESS);
        ASSERT_EQ(PagedForm()->CreatePageButtons(), E_SUCCESS);
        EXPECT_EQ(PagedForm()->PageButton(0)->GetBounds(), Rectangle(10, 10, 230, 64));
        EXPECT_EQ(PagedForm()->PageButton(1)->GetBounds(), Rectangle(240, 10, 230, 64));
        EXPECT_TRUE(PagedForm()->PageButton(0)->IsEnabled());
        EXPECT_FALSE(PagedForm()->PageButton(1)->IsEnabled());
        EXPECT_EQ(PagedForm()->PageButton(1)->GetActionId(), GOSTRA_BUTTON_PAGE_FIRST + 1);
    });
    shell.Settle();
    EXPECT_EQ(shell.RequestsNamed("freeProductList").size(), freePagesAsked);

    // Download states: in progress (0, 1, 4, 6, 9) the status, else (2) the rating.
    shell.OnApp([&] {
        Kwd::Base::Collection::ArrayList jobs;
        const int states[] = {0, 1, 4, 6, 9, 2};
        for (int i = 0; i < 6; ++i) {
            auto* job = new CGostraReqAppBase();
            job->SetProductId(String(("P" + std::to_string(i + 1)).c_str()));
            job->SetTransactionId(9000 + i);
            job->SetReqStatus(static_cast<CGostraReqAppBase::ERequestStatus>(states[i]));
            jobs.Add(*job);
        }
        Manager().ReportPendingJobs(&jobs);
        jobs.RemoveAll(true);
        const Point statusOrRating(110, 70);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(ElementOfRow(i, statusOrRating), GOSTRA_PRODUCT_ROW_STATUS) << i;
        }
        EXPECT_EQ(ElementOfRow(5, statusOrRating), GOSTRA_PRODUCT_ROW_RATING);
        EXPECT_EQ(ElementOfRow(6, statusOrRating), GOSTRA_PRODUCT_ROW_RATING);
        // Reports of the last type below 100 redraw nothing; 100 or another type do.
        String p2(L"P2");
        PagedForm()->ReportAppDownloadProgress(EGOSTRA_PROGRESS_INSTALL, p2, 40);
        EXPECT_EQ(PagedForm()->ProgressRow(), -1);
        PagedForm()->ReportAppDownloadProgress(EGOSTRA_PROGRESS_INSTALL, p2, 100);
        EXPECT_EQ(PagedForm()->ProgressRow(), 1);
        String p5(L"P5");
        PagedForm()->ReportAppDownloadProgress(EGOSTRA_PROGRESS_DOWNLOAD, p5, 10);
        EXPECT_EQ(PagedForm()->ProgressRow(), 4);
        PagedForm()->ReportAppDownloadProgress(EGOSTRA_PROGRESS_DOWNLOAD, p2, 11);
        EXPECT_EQ(PagedForm()->ProgressRow(), 4);
    });
    struct StatusText {
        int status;
        bool customRow;
        const wchar_t* id;
    };
    for (const StatusText& row :
         {StatusText{0, false, L"IDS_VENDRA_BODY_WAITING_ING"},
          StatusText{1, false, L"IDS_VENDRA_BODY_DOWNLOADING_ING"}, StatusText{4, false, L"IDS_VENDRA_BODY_PAUSED"},
          StatusText{9, false, L"IDS_VENDRA_BODY_PAUSED"}, StatusText{6, false, L"IDS_VENDRA_BODY_INSTALLING_ING"},
          StatusText{11, false, L""}, StatusText{11, true, L"IDS_VENDRA_BODY_PAUSED"}, StatusText{2, false, L""},
          StatusText{-1, true, L""}}) {
        EXPECT_EQ(String(GostraProductListFormBase::StatusTextId(row.status, row.customRow)), String(row.id))
            << row.status;
        EXPECT_EQ(GostraProductListFormBase::InProgress(row.status),
                  row.status == 0 || row.status == 1 || row.status == 4 || row.status == 6 || row.status == 9);
    }
}

TEST(StoreProductList, PricesShowTheStruckOldPriceOrTheFreeText)
{
    ListShell list;
    ShellHarness& shell = list.shell;
    // Discounted, discounted too wide for both, free, plain.
    shell.fixture.Script(
        "paidProductList",
        json::array(
            {ProductPage(shell, 1, 4,
                         {{{"price", "4.99"}, {"discountPrice", "1.99"}, {"discountFlag", "Y"}},
                          {{"price", "123456789012.99"}, {"discountPrice", "98765432109.99"}, {"discountFlag", "Y"}},
                          {{"price", "0"}},
                          {{"price", "2.49"}, {"discountPrice", "0.99"}}})}));
    ASSERT_TRUE(OpenPagedForm(shell));
    shell.OnApp([&] {
        const Point oldPrice(300, 70);
        EXPECT_EQ(ElementOfRow(0, oldPrice), GOSTRA_PRODUCT_ROW_OLD_PRICE);
        EXPECT_NE(ElementOfRow(1, oldPrice), GOSTRA_PRODUCT_ROW_OLD_PRICE);
        EXPECT_NE(ElementOfRow(3, oldPrice), GOSTRA_PRODUCT_ROW_OLD_PRICE);
        struct Price {
            int row;
            bool struck;
        };
        for (const Price& p : {Price{0, true}, Price{1, false}, Price{2, false}, Price{3, false}}) {
            String current, old;
            GostraProductListFormBase::ChoosePrices(*PagedForm()->GetProductElement(p.row), 480 - 47, current, old);
            EXPECT_EQ(old != String(L" "), p.struck) << p.row;
            if (p.row == 2) {
                EXPECT_EQ(current, GostraViewUtil::LocalizedString(L"IDS_VENDRA_BUTTON_FREE_M_NO_PAY"));
            }
        }
    });
    shell.host.RunUntilIdle();
    const std::string shot = shell.host.DeviceFolder() + "/price-rows.png";
    ASSERT_TRUE(shell.host.Snapshot(shot));
    EXPECT_TRUE(kwdhost::MatchesGolden(shot, std::string(GOSTRA_GOLDEN_DIR) + "/product_list_prices.png"));
}

TEST(StoreProductList, TheEngineTestFormAsksForTenPaidProducts)
{
    ListShell list;
    ShellHarness& shell = list.shell;
    shell.fixture.Script("paidProductList", json::array({ProductPage(shell, 1, 3), ProductPage(shell, 4, 2)}));
    CGostraEngTestForm* form = nullptr;
    shell.OnApp([&] {
        form = new CGostraEngTestForm();
        ASSERT_EQ(form->Construct(nullptr), E_SUCCESS);
        form->OnActionPerformed(*form, CGostraEngTestForm::kGetListAction);
    });
    auto rows = [&](int count) {
        return shell.WaitFor([&] {
            int now = 0;
            shell.OnApp([&] { now = form->List()->GetItemCount(); });
            return now == count;
        });
    };
    ASSERT_TRUE(rows(3));
    shell.OnApp([&] { form->OnActionPerformed(*form, CGostraEngTestForm::kGetListAction); });
    ASSERT_TRUE(rows(5));
    shell.Settle();
    const auto sent = shell.RequestsNamed("paidProductList");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]["document"].value("transactionId", ""), "123456");
    EXPECT_EQ(ShellHarness::Param(sent[0], "startNum"), "0");
    EXPECT_EQ(ShellHarness::Param(sent[0], "endNum"), "10");
    EXPECT_EQ(ShellHarness::Param(sent[0], "contentType"), "application");
    shell.OnApp([&] {
        // The list keeps the rows of both answers; the kept answer is the last one.
        EXPECT_EQ(form->List()->GetItemCount(), 5);
        EXPECT_EQ(form->LastListAnswer()->GetList()->size(), 2u);
        delete form;
    });
}

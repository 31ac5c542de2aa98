// The file search on a device over the file manager: the bar docked above the list and gone
// with it undocked, a keyword in capitals finding names in small letters below the folder,
// results listed by name and then folder, the clear button, a cancelled search, and a result
// opened from its folder with the navigator left where the search began.
#include "file_manager_fixture.h"
#include "ui/dvEditTextWidget.h"
#include "ui/dvFileNavigator.h"
#include "ui/dvSearch.h"
#include "ui/dvSearchResult.h"
#include "ui/dvToast.h"

namespace {

using file_manager_fixture::FileManager;

class FileSearch : public FileManager {
protected:
    // The title bar's search button clicked: the bar docked.
    dvSearch* OpenBar()
    {
        dvSearch* bar = nullptr;
        host.Call([&] {
            dvWidget* button = files->GetTitleBar()->FindWidgetById("btn_search");
            EXPECT_NE(button, nullptr);
            if (button != nullptr) {
                button->OnClick();
            }
            bar = files->GetSearch();
        });
        return bar;
    }
    void TypeKeyword(dvSearch* bar, const std::u16string& keyword)
    {
        host.Call([&] { bar->GetEdit()->SetEditText(reinterpret_cast<const uint16_t*>(keyword.c_str())); });
    }
    int ListTop()
    {
        dvRect rect{};
        host.Call([&] { list->GetRect(rect); });
        return rect.top;
    }
    // The results form's rows: "name in folder".
    std::vector<std::string> Results(dvSearchResult* form)
    {
        std::vector<std::string> rows;
        host.Call([&] {
            auto* results = dynamic_cast<dvListView*>(form->GetContent());
            ASSERT_NE(results, nullptr);
            for (unsigned long i = 0; i < results->GetItemNum(); ++i) {
                dvWidget* row = results->GetItem(i);
                rows.push_back(Utf8(row->FindWidgetById("filename")) + " in " + Utf8(row->FindWidgetById("fullpath")));
            }
        });
        return rows;
    }
};

TEST_F(FileSearch, TheBarDocksAboveTheListAndItsGoingUndocksIt)
{
    const int top = ListTop();
    dvSearch* bar = OpenBar();
    ASSERT_NE(bar, nullptr);
    host.Call([&] { EXPECT_EQ(files->GetDockedUnit(), bar); });
    EXPECT_EQ(ListTop(), top + 56) << "the list starts below the bar";
    EXPECT_EQ(OpenBar(), bar) << "one bar, kept";
    host.Call([&] { bar->Close(); });
    host.Advance(20);
    host.Call([&] {
        EXPECT_EQ(files->GetSearch(), nullptr);
        EXPECT_EQ(files->GetDockedUnit(), nullptr);
    });
    EXPECT_EQ(ListTop(), top);
}

TEST_F(FileSearch, CapitalsFindSmallLettersBelowListedByNameThenFolder)
{
    Put(Local("b/report.txt"), "b");
    Put(Local("a/deeper/Report.txt"), "a");
    Put(Local("a/report.txt"), "a");
    Put(Local("zz_report_x.doc"), "z");
    Put(Local("other.txt"), "o");
    dvSearch* bar = OpenBar();
    ASSERT_NE(bar, nullptr);
    TypeKeyword(bar, u"REPORT");
    host.Call([&] {
        EXPECT_EQ(bar->StartSearch(), 1);
        EXPECT_STREQ(bar->GetKeyword(), "REPORT");
        EXPECT_EQ(bar->GetEdit()->GetEditTextLen(), 0) << "the edit is emptied";
        ASSERT_NE(bar->GetProgressBox(), nullptr);
        EXPECT_EQ(Utf8(bar->GetProgressBox()->GetView()->FindWidgetById("title")), "Search 'REPORT'");
    });
    RunOperator();
    dvSearchResult* form = nullptr;
    host.Call([&] {
        EXPECT_EQ(bar->GetProgressBox(), nullptr);
        form = bar->GetResultForm();
    });
    ASSERT_NE(form, nullptr);
    host.Call([&] { EXPECT_EQ(Utf8(form->GetTitleBar()->FindWidgetById("search_result_title")), "Search 'REPORT'"); });
    EXPECT_EQ(Results(form),
              (std::vector<std::string>{"report.txt in /Home/Local/a/", "Report.txt in /Home/Local/a/deeper/",
                                        "report.txt in /Home/Local/b/", "zz_report_x.doc in /Home/Local/"}));

    // The first result opens from its folder; the navigator stays where the search began.
    host.Call([&] {
        auto* results = dynamic_cast<dvListView*>(form->GetContent());
        const auto* item = dynamic_cast<const dvListItem*>(results->GetItem(0)->GetUserData());
        ASSERT_NE(item, nullptr);
        form->OnListItemSelected(*item);
        dvFileNavigator* navigator = dvFileNavigator::instance();
        EXPECT_STREQ(navigator->GetCurrentFilePath(), "hom:///a/report.txt");
        EXPECT_STREQ(navigator->GetCurrentFolder(), "hom:///");
    });
    // The results form gone, the bar goes with it.
    host.Call([&] { form->Close(); });
    host.Advance(20);
    host.Call([&] { EXPECT_EQ(files->GetSearch(), nullptr); });
}

TEST_F(FileSearch, TheClearButtonEmptiesTheEditWithoutSearching)
{
    dvSearch* bar = OpenBar();
    ASSERT_NE(bar, nullptr);
    TypeKeyword(bar, u"abc");
    host.Call([&] {
        bar->FindWidgetById("textfield_textdelete")->OnClick();
        EXPECT_EQ(bar->GetEdit()->GetEditTextLen(), 0);
        EXPECT_EQ(bar->GetProgressBox(), nullptr);
        EXPECT_EQ(dvFileOperator::instance()->GetState(), dvFileOperator::kStateIdle);
        EXPECT_EQ(bar->StartSearch(), 0) << "an empty edit searches nothing";
    });
}

// A start the operator refuses (a search already running, a keyword it cannot carry whole)
// keeps the typed text for another try and says so; the keypad takes no more once the
// keyword would not go whole, and the longest that does is searched.
TEST_F(FileSearch, ARefusedStartKeepsTheTextAndIsTold)
{
    const std::u16string longest(dvFileOperator::kSearchTextBytes - 1, u'a');
    dvSearch* bar = OpenBar();
    ASSERT_NE(bar, nullptr);
    host.Call([&] {
        dvEditTextWidget* edit = bar->GetEdit();
        const std::u16string pasted(longest.size() - 2, u'a');
        edit->SetEditText(reinterpret_cast<const uint16_t*>(pasted.c_str()));
        edit->SetFocus(1);
        for (int i = 0; i < 6; ++i) {
            edit->InsertChar(u'a');
        }
        EXPECT_EQ(edit->GetEditTextLen(), static_cast<int>(longest.size()) + 1) << "no more taken once over";
        EXPECT_EQ(bar->StartSearch(), 0);
        EXPECT_EQ(bar->GetProgressBox(), nullptr);
        EXPECT_EQ(edit->GetEditTextLen(), static_cast<int>(longest.size()) + 1) << "the text kept";
        EXPECT_EQ(Toast(), "Unknown error.");
        dvToast::Current()->Close();
    });
    host.Advance(20);
    host.Call([&] {
        bar->GetEdit()->OnClearData();
        EXPECT_EQ(bar->StartSearch(), 1) << "the longest that goes whole";
        EXPECT_EQ(bar->GetEdit()->GetEditTextLen(), 0) << "a started search empties the edit";
    });
    TypeKeyword(bar, u"second");
    host.Call([&] {
        dvMsgBox* running = bar->GetProgressBox();
        ASSERT_NE(running, nullptr);
        EXPECT_EQ(bar->StartSearch(), 0) << "one search at a time";
        EXPECT_EQ(Toast(), "Unknown error.");
        EXPECT_EQ(bar->GetEdit()->GetEditTextLen(), 6) << "the text kept";
        EXPECT_EQ(bar->GetProgressBox(), running) << "the running search's box stays";
        EXPECT_EQ(std::string(bar->GetKeyword()), std::string(longest.size(), 'a')) << "and its keyword";
    });
    RunOperator();
    host.Call([&] { EXPECT_EQ(bar->GetProgressBox(), nullptr); });
}

TEST_F(FileSearch, ACancelledSearchOpensNoResults)
{
    Put(Local("abc.txt"), "a");
    dvSearch* bar = OpenBar();
    ASSERT_NE(bar, nullptr);
    TypeKeyword(bar, u"abc");
    host.Call([&] {
        ASSERT_EQ(bar->StartSearch(), 1);
        ASSERT_NE(bar->GetProgressBox(), nullptr);
        EXPECT_EQ(bar->OnPopupNegative(*bar->GetProgressBox()->GetNegativeButton()), 1);
    });
    RunOperator();
    host.Call([&] {
        EXPECT_EQ(bar->GetProgressBox(), nullptr);
        EXPECT_EQ(bar->GetResultForm(), nullptr);
        EXPECT_EQ(files->GetSearch(), bar) << "the bar stays for another search";
    });
}

}  // namespace

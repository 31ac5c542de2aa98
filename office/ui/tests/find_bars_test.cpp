// The find bars over a document screen, their requests recorded as the engine's interface
// object hands them on: the keyword sent through the text operation (match case before
// whole word, as the engine's search record has them) or, on a workbook, through the sheet
// operation with its flag bits; nothing sent for an empty keyword or replacement, with the
// buttons that send disabled; a running search ended by every change of the keyword or an
// option; and the option popup, whose toggles reach the bar and the document's information.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "common/component_heap.h"
#include "engine/gui_events.h"
#include "find_bar_input.h"
#include "forms_fixture.h"
#include "ui/dvDocBase.h"
#include "ui/dvDocManager.h"
#include "ui/dvFind.h"
#include "ui/dvFindOption.h"
#include "ui/dvFindReplace.h"
#include "ui/dvMainFrame.h"
#include "ui/dvMsgBox.h"
#include "ui/dvTextWidget.h"
#include "ui/dvWndManager.h"
#include "ui/evCompInterface.h"
#include "widget_text.h"

namespace {

using find_bar_input::Click;
using find_bar_input::Type;
using find_bar_input::Widget;
using forms_fixture::FormsTest;

std::vector<std::string> gBarRequests;

std::string SheetFlagsText(int32_t flags)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(flags));
    return text;
}

// A search as "text <keyword> <match case> <whole word> <backward> <mode> <replacement>", a
// sheet search as "sheet <keyword> <replacement> <flags>", the end of a search as "end".
int RecordBarRequest(const FennikRequest* request, size_t, FennikResultCallback)
{
    if (request->requestCode == 51) {
        gBarRequests.emplace_back("end");
    } else if (request->requestCode == 45) {
        const auto& layout = *reinterpret_cast<const FennikSearchRequest*>(request);
        if (layout.layout == kFindReplaceLayout) {
            const auto& sheet = *reinterpret_cast<const FennikFindReplaceRequest*>(request);
            gBarRequests.push_back(std::string("sheet ") + sheet.find + " " + sheet.replacement + " " +
                                   SheetFlagsText(sheet.value476));
        } else {
            gBarRequests.push_back(std::string("text ") + layout.text + " " + std::to_string(layout.options[0]) + " " +
                                   std::to_string(layout.options[1]) + " " + std::to_string(layout.options[2]) + " " +
                                   std::to_string(layout.replaceMode) + " " + layout.replacement);
        }
    }
    return kGuiHandled;
}

class FindBars : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        evcomp::gRequestSink = RecordBarRequest;
        host.Call([this] {
            auto* proxy = new evCompInterface(evCompFactory::CreateInstance(evcomp::kInterfaceClass));
            ASSERT_EQ(proxy->Initialize(nullptr, 240, 320), 1);
            forms_fixture::StartDocumentFrame(app, proxy);
            documents = dvDocManager::instance();
        });
        gBarRequests.clear();
    }
    void TearDown() override
    {
        evcomp::gRequestSink = evcomp::SendToEngine;
        FormsTest::TearDown();
    }

    // The document of `path` open, its screen returned.
    dvDocBase* Opened(const char* path)
    {
        dvDocBase* screen = nullptr;
        host.Call([&] {
            documents->Open(path, 0);
            screen = documents->GetCurrentDoc();
        });
        EXPECT_NE(screen, nullptr) << path;
        return screen;
    }

    // The keypad's backspace until the field is empty.
    static void Erase(dvEditTextWidget* edit)
    {
        while (edit->GetEditTextLen() > 0) {
            edit->OnClearData();
        }
    }
    static dvEditTextWidget* ReplaceEdit(dvViewGroup* bar)
    {
        return dynamic_cast<dvEditTextWidget*>(Widget(bar, "replacewith"));
    }
    // The open box's text; empty without one.
    static std::u16string BoxText(const dvDocBase* screen)
    {
        dvMsgBox* box = screen->GetMsgBox();
        return TextOf(box != nullptr ? box->GetView()->FindWidgetById("content") : nullptr);
    }
    static bool Enabled(dvViewGroup* bar, const char* id) { return Widget(bar, id)->IsEnabled(); }

    // What `work` asked of the engine.
    static std::vector<std::string> Asked(const std::function<void()>& work)
    {
        gBarRequests.clear();
        work();
        return gBarRequests;
    }

    dvDocManager* documents = nullptr;
};

using Sent = std::vector<std::string>;
// The document screen's message of the engine's search results.
constexpr int kSearchResultMessage = 2;

TEST_F(FindBars, AnEmptyKeywordSendsNothingAndDisablesTheButtonsThatSend)
{
    dvDocBase* screen = Opened("hom:///paper.pdf");
    host.Call([&] {
        auto* find = new dvFind;
        ASSERT_EQ(find->Create(screen, 0), 1);
        auto* replace = new dvFindReplace;
        ASSERT_EQ(replace->Create(screen), 1);
        const struct {
            dvFindBar* bar;
            std::vector<const char*> sending;
        } bars[] = {{find, {"next", "prev"}}, {replace, {"next", "replace", "replaceall"}}};
        for (const auto& row : bars) {
            for (const char* id : row.sending) {
                SCOPED_TRACE(id);
                EXPECT_FALSE(Enabled(row.bar, id)) << "disabled while the keyword is empty";
                EXPECT_EQ(Asked([&] { Click(row.bar, id); }), Sent{});
            }
            EXPECT_EQ(row.bar->Search(0), 0);
            Type(row.bar->GetKeywordEdit(), "ab");
            for (const char* id : row.sending) {
                EXPECT_TRUE(Enabled(row.bar, id)) << id;
            }
            Erase(row.bar->GetKeywordEdit());
            for (const char* id : row.sending) {
                EXPECT_FALSE(Enabled(row.bar, id)) << id << " after the keyword was erased";
            }
            EXPECT_TRUE(Enabled(row.bar, "option"));
        }
        // A replacement left empty: replacing by nothing is not offered.
        Type(replace->GetKeywordEdit(), "ab");
        EXPECT_EQ(Asked([&] { Click(replace, "replace"); }), Sent{});
        EXPECT_EQ(Asked([&] { Click(replace, "replaceall"); }), Sent{});
        delete find;
        delete replace;
    });
}

// A replacement longer than the request carries would be refused without a word: like the
// keyword, the edit takes no more characters once it would not go whole, "replace" and
// "replaceall" are off and send nothing until it goes again, and "next" stays on.
TEST_F(FindBars, AReplacementTheRequestCannotCarryWholeIsNotTakenNorSent)
{
    const std::string longest(evcomp::kReplacementArea - 1, 'r');
    for (const char* path : {"hom:///paper.pdf", "hom:///book.xlsx"}) {
        SCOPED_TRACE(path);
        dvDocBase* screen = Opened(path);
        host.Call([&] {
            auto* replace = new dvFindReplace;
            ASSERT_EQ(replace->Create(screen), 1);
            Type(replace->GetKeywordEdit(), "ab");
            dvEditTextWidget* replacement = ReplaceEdit(replace);
            const struct {
                const char* typed;
                int length;
                bool sent;
            } rows[] = {
                {longest.c_str(), static_cast<int>(longest.size()), true},
                {"z", static_cast<int>(longest.size()) + 1, false},
                {"zz", static_cast<int>(longest.size()) + 1, false},
            };
            for (const auto& row : rows) {
                SCOPED_TRACE(row.length);
                Type(replacement, row.typed);
                EXPECT_EQ(replacement->GetEditTextLen(), row.length) << "no more taken once over";
                EXPECT_TRUE(Enabled(replace, "next"));
                for (const char* id : {"replace", "replaceall"}) {
                    EXPECT_EQ(Enabled(replace, id), row.sent) << id;
                    EXPECT_EQ(Asked([&] { Click(replace, id); }).size(), row.sent ? 1u : 0u) << id;
                }
            }
            replacement->OnClearData();
            EXPECT_TRUE(Enabled(replace, "replaceall")) << "whole again";
            const Sent all = Asked([&] { Click(replace, "replaceall"); });
            ASSERT_EQ(all.size(), 1u);
            EXPECT_NE(all[0].find(" " + longest), std::string::npos) << "sent whole";
            delete replace;
        });
    }
}

// A text document: keyword, match case, whole word, backward, mode, replacement.
TEST_F(FindBars, ATextDocumentIsSearchedAndReplacedThroughTheTextOperation)
{
    dvDocBase* screen = Opened("hom:///paper.pdf");
    host.Call([&] {
        dvDocInfo* info = documents->GetDocInfo();
        auto* find = new dvFind;
        ASSERT_EQ(find->Create(screen, 0), 1);
        find->GetKeywordEdit()->SetFocus(1);
        find->GetKeywordEdit()->InsertChar(u'c');
        find->GetKeywordEdit()->InsertChar(u'\u00E9');
        EXPECT_EQ(Asked([&] { Click(find, "next"); }), Sent{"text c\xC3\xA9 0 0 0 0 "}) << "UTF-8";
        EXPECT_EQ(info->IsFindStart(), 1);
        info->SetMatchCase(1);
        EXPECT_EQ(Asked([&] { Click(find, "prev"); }), Sent{"text c\xC3\xA9 1 0 1 0 "});
        info->SetMatchCase(0);
        info->SetWholeWord(1);
        EXPECT_EQ(Asked([&] { Click(find, "next"); }), Sent{"text c\xC3\xA9 0 1 0 0 "});
        delete find;

        auto* replace = new dvFindReplace;
        ASSERT_EQ(replace->Create(screen), 1);
        info->SetMatchCase(1);
        Type(replace->GetKeywordEdit(), "ab");
        Type(ReplaceEdit(replace), "xyz");
        EXPECT_EQ(Asked([&] { Click(replace, "replace"); }), Sent{"text ab 1 1 0 1 xyz"});
        EXPECT_EQ(Asked([&] { Click(replace, "replaceall"); }), Sent{"text ab 1 1 0 2 xyz"});
        EXPECT_EQ(Asked([&] { Click(replace, "next"); }), Sent{"text ab 1 1 0 0 "}) << "forward only";
        EXPECT_EQ(replace->IsReplaceMode(), 0) << "a text document replaces in one step";
        delete replace;
    });
}

// Flags: 0x01 always, 0x02 match case, 0x04 whole word, 0x08 backward, 0x10 replace all,
// 0x20 replace the occurrence found.
TEST_F(FindBars, AWorkbookIsSearchedThroughTheSheetOperationWithItsFlags)
{
    dvDocBase* screen = Opened("hom:///book.xlsx");
    host.Call([&] {
        dvDocInfo* info = documents->GetDocInfo();
        ASSERT_EQ(info->fileType, 8);
        auto* find = new dvFind;
        ASSERT_EQ(find->Create(screen, 0), 1);
        Type(find->GetKeywordEdit(), "ab");
        EXPECT_EQ(Asked([&] { find->Search(0); }), Sent{"sheet ab  0x01"});
        info->SetFindStart(0);
        info->SetMatchCase(1);
        info->SetWholeWord(1);
        EXPECT_EQ(Asked([&] { Click(find, "prev"); }), Sent{"sheet ab  0x0F"});
        delete find;

        auto* replace = new dvFindReplace;
        ASSERT_EQ(replace->Create(screen), 1);
        Type(replace->GetKeywordEdit(), "ab");
        Type(ReplaceEdit(replace), "c");
        info->SetFindStart(0);
        EXPECT_EQ(Asked([&] { Click(replace, "replaceall"); }), Sent{"sheet ab c 0x17"});
        info->SetFindStart(0);
        info->SetMatchCase(0);
        // One replace: the first step only finds, the engine's "found" brings the second.
        EXPECT_EQ(Asked([&] { Click(replace, "replace"); }), Sent{"sheet ab c 0x05"});
        EXPECT_EQ(replace->IsReplaceMode(), 1);
        info->SetFindStart(0);
        screen->SetFindBar(replace);
        EXPECT_EQ(Asked([&] { screen->OnEVCompMsgProcess(kSearchResultMessage, 1, 0); }), Sent{"sheet ab c 0x25"})
            << "the engine's find brings the replacing step";
        EXPECT_EQ(replace->IsReplaceMode(), 0);
        // Nothing found ends a waiting step; a plain search drops it too.
        info->SetFindStart(0);
        Click(replace, "replace");
        screen->OnEVCompMsgProcess(kSearchResultMessage, 0, 0);
        EXPECT_EQ(replace->IsReplaceMode(), 0);
        EXPECT_EQ(replace->GetFindResult(), 0);
        info->SetFindStart(0);
        Click(replace, "replace");
        info->SetFindStart(0);
        EXPECT_EQ(Asked([&] { Click(replace, "next"); }), Sent{"sheet ab  0x05"});
        EXPECT_EQ(replace->IsReplaceMode(), 0);
        delete replace;
        EXPECT_EQ(screen->GetFindBar(), nullptr) << "a bar gone is not asked";
    });
}

TEST_F(FindBars, EveryChangeOfTheKeywordOrAnOptionAndTheCloseEndTheRunningSearch)
{
    dvDocBase* screen = Opened("hom:///paper.pdf");
    host.Call([&] {
        dvDocInfo* info = documents->GetDocInfo();
        auto* find = new dvFind;
        ASSERT_EQ(find->Create(screen, 0), 1);
        Type(find->GetKeywordEdit(), "ab");
        const auto searched = [&] {
            info->SetFindStart(0);
            find->Search(0);
            ASSERT_EQ(info->IsFindStart(), 1);
        };
        searched();
        EXPECT_EQ(Asked([&] { find->GetKeywordEdit()->InsertChar(u'c'); }), Sent{"end"}) << "typed";
        EXPECT_EQ(info->IsFindStart(), 0);
        EXPECT_EQ(Asked([&] { find->GetKeywordEdit()->InsertChar(u'd'); }), Sent{}) << "none ran";
        searched();
        EXPECT_EQ(Asked([&] { find->GetKeywordEdit()->OnClearData(); }), Sent{"end"}) << "erased";
        const std::pair<int, unsigned> options[] = {
            {dvFindBar::kCommandMatchCase, 1}, {dvFindBar::kCommandWholeWord, 1}, {dvFindBar::kCommandMatchCase, 0}};
        for (const auto& option : options) {
            searched();
            EXPECT_EQ(Asked([&] { find->OnCommand(static_cast<E_DV_COMMAND>(option.first), option.second); }),
                      Sent{"end"});
        }
        EXPECT_EQ(info->IsMatchCase(), 0);
        EXPECT_EQ(info->IsWholeWord(), 1) << "kept in the document's information";
        searched();
        EXPECT_EQ(Asked([&] { delete find; }), Sent{"end"}) << "closed";
        EXPECT_EQ(info->IsFindStart(), 0);
    });
}

// The option popup: the toggles shown as the document's information has them, each flip told
// to the bar; the toggle that switches bars only where replacing is allowed.
TEST_F(FindBars, TheOptionPopupFlipsTheOptionsAndOffersTheOtherBarWhereAllowed)
{
    dvDocBase* screen = Opened("hom:///paper.pdf");
    dvFind* find = nullptr;
    const auto popup = [] { return dynamic_cast<dvFindOption*>(dvWndManager::instance()->GetActivePopup()); };
    host.Call([&] {
        documents->GetDocInfo()->SetWholeWord(1);
        find = new dvFind;
        ASSERT_EQ(find->Create(screen, 0), 1);
        Click(find, "option");
        ASSERT_NE(popup(), nullptr);
        dvViewGroup* view = popup()->GetView();
        EXPECT_EQ(view->FindWidgetById("replace"), nullptr) << "the find command's bar never offers replacing";
        EXPECT_FALSE(view->FindWidgetById("case")->IsSelected());
        EXPECT_TRUE(view->FindWidgetById("word")->IsSelected());
        ASSERT_NE(popup()->GetArrow(), nullptr);
        Click(view, "case");
        EXPECT_TRUE(view->FindWidgetById("case")->IsSelected()) << "flipped once";
    });
    host.Advance(20);  // the posted command
    host.Call([&] {
        EXPECT_EQ(documents->GetDocInfo()->IsMatchCase(), 1) << "told to the bar";
        Click(popup()->GetView(), "word");
    });
    host.Advance(20);  // the posted command
    host.Call([&] {
        EXPECT_EQ(documents->GetDocInfo()->IsWholeWord(), 0);
        delete find;
        EXPECT_EQ(popup(), nullptr) << "the options go with their bar";

        find = new dvFind;
        ASSERT_EQ(find->Create(screen, 1), 1);
        Click(find, "option");
        ASSERT_NE(popup(), nullptr);
        ASSERT_NE(popup()->GetView()->FindWidgetById("replace"), nullptr);
        EXPECT_FALSE(popup()->GetView()->FindWidgetById("replace")->IsSelected());
        delete find;

        auto* replace = new dvFindReplace;
        ASSERT_EQ(replace->Create(screen), 1);
        Click(replace, "option");
        ASSERT_NE(popup(), nullptr);
        ASSERT_NE(popup()->GetView()->FindWidgetById("replace"), nullptr);
        EXPECT_TRUE(popup()->GetView()->FindWidgetById("replace")->IsSelected());
        delete replace;
    });
}

}  // namespace

namespace {

// The document screen's answers to the engine's search results, as the find bars see them.
TEST_F(FindBars, TheDocumentScreenTellsTheEnginesAnswersAndAHitIsOnlyShown)
{
    dvDocBase* screen = Opened("hom:///notes.txt");
    host.Call([&] {
        auto* replace = new dvFindReplace;
        ASSERT_EQ(replace->Create(screen), 1);
        screen->SetFindBar(replace);
        const struct {
            int code;
            int value;
            int box;
            const char16_t* text;
        } rows[] = {
            {1, 4, kDocMsgBoxNone, u""},  // a hit: shown on the page, nothing to tell
            {0, 0, kDocMsgBoxSearchResult, u"No match found."},
            {2, 0, kDocMsgBoxSearchResult, u"No match found."},
            {16, 0, kDocMsgBoxSearchResult, u"End of document reached."},
            {49, 3, kDocMsgBoxSearchResult, u"3 replaced."},
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(row.code);
            screen->CloseMsgBox();
            screen->SetSearchStatus(kDocSearching);
            ASSERT_EQ(screen->GetMsgBoxType(), kDocMsgBoxSearching);
            replace->SetFindResult(1);
            screen->OnEVCompMsgProcess(kSearchResultMessage, row.code, row.value);
            EXPECT_EQ(screen->GetMsgBoxType(), row.box);
            EXPECT_EQ(BoxText(screen), row.text);
            if (row.code == 0 || row.code == 2 || row.code == 16) {
                EXPECT_EQ(replace->GetFindResult(), 0) << "the bar is told nothing more was found";
            }
        }
        delete replace;
    });
}

// The find command's bar switches to the find-and-replace bar only where its options offer
// it: the "replace" toggle closes the bar and the document screen docks the other.
TEST_F(FindBars, TheFindCommandsDockTheBarsAndTheReplaceToggleSwitchesThem)
{
    dvDocBase* screen = Opened("hom:///paper.pdf");
    const auto docked = [&] { return screen->GetDockedUnit(); };
    host.Call([&] { EXPECT_EQ(screen->OnCommand(static_cast<E_DV_COMMAND>(dvDocBase::kCommandFind), 0), 1); });
    host.Call([&] {
        auto* find = dynamic_cast<dvFind*>(docked());
        ASSERT_NE(find, nullptr);
        EXPECT_EQ(screen->GetAdjustReason(), kDocAdjustFind);
        EXPECT_EQ(screen->GetFindBar(), find);
        EXPECT_EQ(screen->IsSearchMode(), 1);
        Click(find, "option");
        auto* option = dynamic_cast<dvFindOption*>(dvWndManager::instance()->GetActivePopup());
        ASSERT_NE(option, nullptr);
        EXPECT_EQ(option->GetView()->FindWidgetById("replace"), nullptr);
        // Opened to switch back from the find-and-replace bar, it offers the way there.
        EXPECT_EQ(screen->OnCommand(static_cast<E_DV_COMMAND>(dvDocBase::kCommandFindReplace), 0), 1);
        find = dynamic_cast<dvFind*>(docked());
        ASSERT_NE(find, nullptr);
        EXPECT_EQ(dynamic_cast<dvFindOption*>(dvWndManager::instance()->GetActivePopup()), nullptr)
            << "the old bar's options went with it";
        Click(find, "option");
        option = dynamic_cast<dvFindOption*>(dvWndManager::instance()->GetActivePopup());
        ASSERT_NE(option, nullptr);
        Click(option->GetView(), "replace");
    });
    host.Advance(20);  // the posted commands
    host.Advance(20);
    host.Call([&] {
        auto* replace = dynamic_cast<dvFindReplace*>(docked());
        ASSERT_NE(replace, nullptr);
        EXPECT_EQ(screen->GetAdjustReason(), kDocAdjustFindReplace);
        EXPECT_EQ(screen->GetFindBar(), replace);
        EXPECT_EQ(screen->IsSearchMode(), 1) << "the bar closed before the new one opened";
        Click(replace, "option");
        auto* option = dynamic_cast<dvFindOption*>(dvWndManager::instance()->GetActivePopup());
        ASSERT_NE(option, nullptr);
        Click(option->GetView(), "replace");
    });
    host.Advance(20);
    host.Advance(20);
    host.Call([&] {
        EXPECT_NE(dynamic_cast<dvFind*>(docked()), nullptr) << "and back";
        EXPECT_EQ(screen->GetAdjustReason(), kDocAdjustFind);
        // Its "back" closes it.
        docked()->FindViewGroupById("titlebar")->FindWidgetById("back")->OnClick();
    });
    host.Advance(20);
    host.Call([&] {
        EXPECT_EQ(docked(), nullptr);
        EXPECT_EQ(screen->GetAdjustReason(), kDocAdjustNone);
        EXPECT_EQ(screen->GetFindBar(), nullptr);
        EXPECT_EQ(screen->IsSearchMode(), 0);
    });
}

}  // namespace

namespace {

// A heap that refuses each request of a search or a replace in turn: either the whole request
// reaches the engine and the search runs, or nothing is sent and nothing says a search runs.
TEST_F(FindBars, ARefusedHeapRequestAtAnyStepSendsAllOrNothing)
{
    dvDocBase* screen = Opened("hom:///paper.pdf");
    host.Call([&] {
        dvDocInfo* info = documents->GetDocInfo();
        auto* replace = new dvFindReplace;
        ASSERT_EQ(replace->Create(screen), 1);
        Type(replace->GetKeywordEdit(), "caf");
        replace->GetKeywordEdit()->InsertChar(u'\u00E9');
        Type(ReplaceEdit(replace), "tea");
        const struct {
            const char* button;
            const char* sent;
        } rows[] = {{"next", "text caf\xC3\xA9 0 0 0 0 "}, {"replace", "text caf\xC3\xA9 0 0 0 1 tea"}};
        for (const auto& row : rows) {
            long refused = 1;
            // Until the work asks the heap fewer times than the refusal waits for.
            for (bool reached = true; reached; ++refused) {
                SCOPED_TRACE(std::string(row.button) + " refusing request " + std::to_string(refused));
                info->SetFindStart(0);
                screen->SetSearchStatus(dvFindBar::kSearchStatusBarOpen);
                common::RefuseComponentHeapRequest(refused);
                const Sent sent = Asked([&] { Click(replace, row.button); });
                reached = !common::ComponentHeapRefusalPending();
                common::RefuseComponentHeapRequest(0);
                if (sent.empty()) {
                    EXPECT_EQ(info->IsFindStart(), 0);
                    EXPECT_EQ(screen->IsSearchMode(), 1);
                } else {
                    EXPECT_EQ(sent, Sent{row.sent});
                    EXPECT_EQ(info->IsFindStart(), 1);
                }
            }
            EXPECT_GT(refused, 2) << "the search asks the heap";
        }
        delete replace;
    });
}

}  // namespace

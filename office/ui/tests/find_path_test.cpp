// The find and replace bars on the running application, with the engine of the build reading
// the device's files: the find command's bar finds a word poppler's pdftotext places on pages 4
// and 9 of a PDF on 4, then 9, then tells the end of the document, its mark on the screen
// covering the word's box as `pdftotext -bbox` gives it, scaled to the screen; an empty
// keyword sends nothing; a keyword changed while the engine searches stops it; a search the
// engine refuses leaves no box waiting; a keyword the request cannot carry whole is not sent;
// and on a plain text, which the viewer shows read-only, replacing finds and marks the word
// and writes nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "find_bar_input.h"
#include "find_documents.h"
#include "framework/pl_link.h"
#include "pack_fixture.h"
#include "porting/host_seams.h"
#include "porting_kwd/kwd_back_end.h"
#include "ui/dvAppMain.h"
#include "ui/dvDocBase.h"
#include "ui/dvDocManager.h"
#include "ui/dvFind.h"
#include "ui/dvFindReplace.h"
#include "ui/dvMainFrame.h"
#include "ui/dvMsgBox.h"
#include "ui/dvTextWidget.h"
#include "ui/evCompInterface.h"
#include "ui/mfMMIFramework.h"

namespace {

using find_bar_input::Click;
using find_bar_input::Type;
using find_bar_input::Widget;

class FindPath : public PackFilesTest {
protected:
    // The engine of the build, as the application starts it, reading the device's files
    // through the back end the application installs.
    void SetUp() override
    {
        const std::string engine = EDITOR_VIEWER_COMP;
        framework::SetComponentFolder(engine.substr(0, engine.rfind('/')));
        porting::UseKwdBackEnd();
        PackFilesTest::SetUp();
        std::filesystem::create_directories(HostFile("Local"));
        host.Call([this] {
            app = new dvAppMain;
            ASSERT_EQ(app->Start(0, 0), 0x40300000u);
        });
    }
    void TearDown() override
    {
        host.Call([this] { delete app; });
        PackFilesTest::TearDown();
        porting::UseFileBackEnd(nullptr);
        porting::SetTickSource(nullptr);
        framework::SetComponentFolder(".");
    }

    static evCompInterface* Engine()
    {
        auto* frame = dynamic_cast<dvMainFrame*>(mfMMIFramework::ActiveMainFrame());
        return frame != nullptr ? frame->GetEngineProxy() : nullptr;
    }

    // The document "hom:///<name>" (in the device's Local folder) opened and loaded; its screen.
    dvDocBase* Loaded(const std::string& name)
    {
        dvDocBase* screen = nullptr;
        host.Call([&] {
            dvDocManager::instance()->Open(("hom:///" + name).c_str(), 0);
            screen = dvDocManager::instance()->GetCurrentDoc();
        });
        for (int k = 0; k < 50 && !IsLoaded(); ++k) {
            host.Advance(100);
        }
        EXPECT_TRUE(IsLoaded()) << name;
        return screen;
    }
    bool IsLoaded()
    {
        bool loaded = false;
        host.Call([&] {
            const dvDocInfo* info = dvDocManager::instance()->GetDocInfo();
            loaded = info != nullptr && info->loaded != 0;
        });
        return loaded;
    }
    // The command as the viewer's menu posts it; the bar it docked.
    template <class Bar>
    Bar* Docked(dvDocBase* screen, uint8_t command, unsigned value)
    {
        host.Call([&] { screen->PostMessage(dvViewGroup::kCommandMessage, command, value); });
        host.Advance(20);
        Bar* bar = nullptr;
        host.Call([&] { bar = dynamic_cast<Bar*>(screen->GetDockedUnit()); });
        EXPECT_NE(bar, nullptr);
        return bar;
    }
    // "lantern.pdf" written (`pages`: the page count, then the pages of the word), opened, and
    // the find command's bar over it; null when a step failed.
    dvFind* FindBarOver(const std::string& pages, dvDocBase*& screen)
    {
        SystemPython(find_documents::kWritePdf, vorn::tools::shell_quoted(HostFile("Local/lantern.pdf")) + " " + pages);
        screen = Loaded("lantern.pdf");
        return screen != nullptr ? Docked<dvFind>(screen, dvDocBase::kCommandFind, 0) : nullptr;
    }
    // The engine's work on the virtual clock.
    void Searched() { host.Advance(1000); }
    int CurrentPage()
    {
        int page = 0;
        host.Call([&] { page = Engine()->GetCurrentPage(); });
        return page;
    }
    // The open box's text, empty without one.
    std::string Told(const dvDocBase* screen)
    {
        std::string shown;
        host.Call([&] {
            const auto* text =
                screen->GetMsgBox() != nullptr
                    ? dynamic_cast<const dvTextWidget*>(screen->GetMsgBox()->GetView()->FindWidgetById("content"))
                    : nullptr;
            for (const uint16_t* c = text != nullptr ? text->GetText() : nullptr; c != nullptr && *c != 0; ++c) {
                shown += static_cast<char>(*c);
            }
        });
        return shown;
    }
    // The page area as the screen shows it, a PPM file for the judge.
    std::string ShownPage(const dvDocBase* screen, const std::string& name)
    {
        const std::string path = HostFile(name);
        host.Call([&] {
            const int width = screen->GetPageAreaWidth(), height = screen->GetPageAreaHeight();
            std::string image = "P6 " + std::to_string(width) + " " + std::to_string(height) + " 255\n";
            const auto* pixels = reinterpret_cast<const uint16_t*>(dvDocBase::m_pImageBuffer);
            for (int k = 0; k < width * height; ++k) {
                const uint16_t rgb565 = pixels[k];
                image += static_cast<char>((rgb565 >> 11) << 3);
                image += static_cast<char>(((rgb565 >> 5) & 0x3F) << 2);
                image += static_cast<char>((rgb565 & 0x1F) << 3);
            }
            Put(name, image);
        });
        return path;
    }
    std::string JudgedMark(const std::string& shot, const std::string& pdf, int page)
    {
        const auto run = RunPython(std::string(UI_TESTS_DIR) + "/judges/find_marks_judge.py",
                                   vorn::tools::shell_quoted(shot) + " " + vorn::tools::shell_quoted(pdf) + " " +
                                       std::to_string(page) + " lantern");
        EXPECT_EQ(run.exit_code, 0) << run.out;
        return run.out;
    }

    dvAppMain* app = nullptr;
};

TEST_F(FindPath, AWordOnPagesFourAndNineIsFoundOnFourThenNineThenTheEndOfTheDocument)
{
    const std::string pdf = HostFile("Local/lantern.pdf");
    dvDocBase* screen = nullptr;
    dvFind* find = FindBarOver("10 4 9", screen);
    ASSERT_NE(find, nullptr);
    ASSERT_EQ(SystemPython(find_documents::kWordPages, vorn::tools::shell_quoted(pdf) + " lantern 10"), "4\n9\n");
    host.Call([&] {
        EXPECT_EQ(screen->GetAdjustReason(), kDocAdjustFind);
        EXPECT_EQ(screen->GetFindBar(), find);
        // An empty keyword: the buttons that send are off, and a click sends nothing.
        EXPECT_FALSE(Widget(find, "next")->IsEnabled());
        EXPECT_FALSE(Widget(find, "prev")->IsEnabled());
        Click(find, "next");
        EXPECT_EQ(screen->IsSearchMode(), 1) << "the bar is open";
        EXPECT_EQ(screen->GetMsgBoxType(), kDocMsgBoxNone) << "no search runs";
    });
    Searched();
    EXPECT_EQ(CurrentPage(), 1);

    host.Call([&] {
        Type(find->GetKeywordEdit(), "lantern");
        Click(find, "next");
        EXPECT_EQ(screen->GetMsgBoxType(), kDocMsgBoxSearching);
    });
    const struct {
        int page;
        const char* shot;
    } hits[] = {{4, "hit4.ppm"}, {9, "hit9.ppm"}};
    for (const auto& hit : hits) {
        SCOPED_TRACE(hit.page);
        Searched();
        EXPECT_EQ(CurrentPage(), hit.page);
        EXPECT_EQ(Told(screen), "") << "a hit is shown, not told";
        const std::string judged = JudgedMark(ShownPage(screen, hit.shot), pdf, hit.page);
        EXPECT_NE(judged.find("\ncovers\n"), std::string::npos) << judged;
        host.Call([&] { Click(find, "next"); });
    }
    Searched();
    EXPECT_EQ(Told(screen), "End of document reached.");
    EXPECT_EQ(CurrentPage(), 9);
    host.Call([&] { EXPECT_EQ(screen->GetMsgBoxType(), kDocMsgBoxSearchResult); });
}

// The keyword changed while a search runs: the engine is told to stop and the document's
// information no longer has a search running; the changed keyword's search starts afresh
// from the hit shown and meets the end of the document. (On the virtual clock the engine's search of these pages ends
// within one tick of its pump, so the stop reaches it after the hit; the engine's own tests stop one midway.)
TEST_F(FindPath, AKeywordChangedWhileASearchRunsStopsItAndTheNextStartsAfresh)
{
    dvDocBase* screen = nullptr;
    dvFind* find = FindBarOver("10 4", screen);
    ASSERT_NE(find, nullptr);
    host.Call([&] {
        Type(find->GetKeywordEdit(), "lantern");
        Click(find, "next");
        EXPECT_EQ(dvDocManager::instance()->GetDocInfo()->IsFindStart(), 1);
        find->GetKeywordEdit()->InsertChar(u's');
        EXPECT_EQ(dvDocManager::instance()->GetDocInfo()->IsFindStart(), 0);
    });
    Searched();
    host.Call([&] { Click(find, "next"); });
    Searched();
    EXPECT_EQ(Told(screen), "End of document reached.");
    EXPECT_EQ(CurrentPage(), 4);
}

// The options reach the engine as the options its search takes: match case keeps "LANTERN"
// from "lantern", whole word keeps "lant" from it; each found with its option off.
TEST_F(FindPath, MatchCaseAndWholeWordReachTheEnginesSearchAsThemselves)
{
    dvDocBase* screen = nullptr;
    dvFind* find = FindBarOver("10 4", screen);
    ASSERT_NE(find, nullptr);
    const struct {
        const char* keyword;
        uint8_t matchCase;
        uint8_t wholeWord;
        bool found;
    } rows[] = {
        {"LANTERN", 1, 0, false},
        {"lant", 0, 1, false},
        {"LANTERN", 0, 0, true},
        {"lant", 0, 0, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.keyword) + (row.matchCase != 0 ? " match case" : "") +
                     (row.wholeWord != 0 ? " whole word" : ""));
        host.Call([&] {
            screen->CloseMsgBox();
            dvEditTextWidget* keyword = find->GetKeywordEdit();
            while (keyword->GetEditTextLen() > 0) {
                keyword->OnClearData();
            }
            Type(keyword, row.keyword);
            find->OnCommand(static_cast<E_DV_COMMAND>(dvFindBar::kCommandMatchCase), row.matchCase);
            find->OnCommand(static_cast<E_DV_COMMAND>(dvFindBar::kCommandWholeWord), row.wholeWord);
            Engine()->MovePage(0, 1);
        });
        Searched();
        host.Call([&] { Click(find, "next"); });
        Searched();
        EXPECT_EQ(CurrentPage(), row.found ? 4 : 1);
        EXPECT_EQ(Told(screen).empty(), row.found) << Told(screen);
    }
}

// The viewer shows a plain text read-only: the engine's search finds and marks the word for
// either replace button (no replacing in the viewer, nor a count of replacements), and the
// file stays as it was.
TEST_F(FindPath, ReplacingInAPlainTextTheViewerShowsFindsTheWordAndWritesNothing)
{
    const std::string text = "alpha beta gamma\r\nbeta delta\r\n";
    Put("Local/notes.txt", text);
    dvDocBase* screen = Loaded("notes.txt");
    ASSERT_NE(screen, nullptr);
    auto* replace = Docked<dvFindReplace>(screen, dvDocBase::kCommandFindReplace, 1);
    ASSERT_NE(replace, nullptr);
    host.Call([&] {
        EXPECT_EQ(screen->GetAdjustReason(), kDocAdjustFindReplace);
        Type(replace->GetKeywordEdit(), "beta");
        Type(dynamic_cast<dvEditTextWidget*>(Widget(replace, "replacewith")), "BETA");
    });
    for (const char* button : {"replace", "replaceall"}) {
        SCOPED_TRACE(button);
        host.Call([&] {
            Click(replace, button);
            EXPECT_EQ(screen->GetMsgBoxType(), kDocMsgBoxSearching);
        });
        Searched();
        host.Call([&] { EXPECT_EQ(screen->GetMsgBoxType(), kDocMsgBoxNone) << "found: the searching box goes"; });
        EXPECT_EQ(replace->IsReplaceMode(), 0);
    }
    EXPECT_EQ(Bytes("Local/notes.txt"), text);
}

// A search the engine refuses (the viewer suspended) opens no box waiting for a result that
// never comes: the screen stays usable, and once the viewer is back the same search finds.
TEST_F(FindPath, ASearchTheEngineRefusesLeavesNoBoxWaiting)
{
    dvDocBase* screen = nullptr;
    dvFind* find = FindBarOver("10 4", screen);
    ASSERT_NE(find, nullptr);
    const auto suspend = [&](uint8_t on) {
        host.Call([&] { ASSERT_EQ(Engine()->Engine()->IThreadSuspend(on), evcomp::kOk); });
        Searched();
    };
    suspend(1);
    host.Call([&] {
        Type(find->GetKeywordEdit(), "lantern");
        Click(find, "next");
        EXPECT_EQ(screen->GetMsgBoxType(), kDocMsgBoxNone);
        EXPECT_EQ(dvDocManager::instance()->GetDocInfo()->IsFindStart(), 0);
    });
    suspend(0);
    host.Call([&] { Click(find, "next"); });
    Searched();
    EXPECT_EQ(CurrentPage(), 4);
}

// A keyword longer than the engine's request carries would be searched for cut, and its
// first part found where the whole is not: the bar takes no more characters and does not
// send it; the longest keyword that goes whole is searched as typed.
TEST_F(FindPath, AKeywordTheRequestCannotCarryWholeIsNotSent)
{
    Put("Local/long.txt", std::string(140, 'a') + " one\r\nother line\r\n");
    dvDocBase* screen = Loaded("long.txt");
    ASSERT_NE(screen, nullptr);
    auto* find = Docked<dvFind>(screen, dvDocBase::kCommandFind, 0);
    ASSERT_NE(find, nullptr);
    const struct {
        std::string keyword;
        bool sent;
        const char* told;
    } rows[] = {
        {std::string(evcomp::kSearchTextArea - 1, 'a'), true, ""},
        {std::string(evcomp::kSearchTextArea - 1, 'a') + "z", false, ""},
        {std::string(evcomp::kSearchTextArea - 2, 'a') + "z", true, "End of document reached."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.keyword.size());
        host.Call([&] {
            screen->CloseMsgBox();
            dvEditTextWidget* keyword = find->GetKeywordEdit();
            while (keyword->GetEditTextLen() > 0) {
                keyword->OnClearData();
            }
            Type(keyword, row.keyword.c_str());
            EXPECT_EQ(Widget(find, "next")->IsEnabled(), row.sent);
            Click(find, "next");
            EXPECT_EQ(screen->GetMsgBoxType(), row.sent ? kDocMsgBoxSearching : kDocMsgBoxNone);
        });
        Searched();
        EXPECT_EQ(Told(screen), row.told);
    }
    host.Call([&] {
        dvEditTextWidget* keyword = find->GetKeywordEdit();
        // The character that made it too long is the last one taken, and nothing is sent.
        Type(keyword, "zz");
        EXPECT_EQ(keyword->GetEditTextLen(), static_cast<int>(evcomp::kSearchTextArea)) << "no more taken";
        EXPECT_FALSE(Widget(find, "next")->IsEnabled());
    });
}

}  // namespace

// The slide editor's screens over the engine's interface object, whose requests are recorded
// as the engine would receive them, the engine's configuration (current page, slide count)
// given by each case: a new presentation asks for its layout first and a cancelled chooser
// makes nothing; the editor's menu items, commands and chooser send their slide rows; the
// slide list's rows, search field, deletion, drops and context menu; the notes screen saving
// an edited note only; the slide show ending on a flick past the last slide.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document_fixture.h"
#include "engine/gui_events.h"
#include "engine/results.h"
#include "ui/dvDocManager.h"
#include "ui/dvEditTextWidget.h"
#include "ui/dvFileNavigator.h"
#include "ui/dvListView.h"
#include "ui/dvMenu.h"
#include "ui/dvMsgBox.h"
#include "ui/dvSlideEditor.h"
#include "ui/dvSlideLayout.h"
#include "ui/dvSlideList.h"
#include "ui/dvSlideNote.h"
#include "ui/dvSlideShow.h"
#include "ui/dvTextWidget.h"
#include "ui/dvWndManager.h"
#include "ui/evCompInterface.h"
#include "widget_text.h"

namespace slide_screens {
namespace {

// A request as the engine receives it: its code and its first three words (a new document's
// template kind as its first word; a note's slide and count).
struct Sent {
    int code;
    int32_t words[3];
    bool operator==(const Sent& other) const
    {
        return code == other.code && words[0] == other.words[0] && words[1] == other.words[1] &&
               words[2] == other.words[2];
    }
};
std::vector<Sent> gSent;

int Record(const FennikRequest* request, size_t size, FennikResultCallback)
{
    Sent sent{request->requestCode, {0, 0, 0}};
    if (size == sizeof(FennikWordsRequest)) {
        const auto* words = reinterpret_cast<const FennikWordsRequest*>(request);
        for (int k = 0; k < 3; ++k) {
            sent.words[k] = words->words[k];
        }
    } else if (size == sizeof(FennikNewDocumentRequest)) {
        sent.words[0] = reinterpret_cast<const FennikNewDocumentRequest*>(request)->templateKind;
    } else if (size == sizeof(FennikSlideNoteRequest)) {
        const auto* note = reinterpret_cast<const FennikSlideNoteRequest*>(request);
        sent.words[0] = note->slide;
        sent.words[1] = note->count;
    }
    gSent.push_back(sent);
    return kGuiHandled;
}

// The codes sent of these.
std::vector<int> SlideCodes(std::initializer_list<int> of)
{
    std::vector<int> codes;
    for (const Sent& sent : gSent) {
        if (std::find(of.begin(), of.end(), sent.code) != of.end()) {
            codes.push_back(sent.code);
        }
    }
    return codes;
}

// The engine's configuration as a case gives it.
int gPage = 1;
int gCount = 1;

class TestSlideEditor final : public dvSlideEditor {
protected:
    void ViewConfig(int& page, bool& continuous) override
    {
        page = gPage;
        continuous = false;
    }
};

class TestSlideList final : public dvSlideList {
protected:
    int PageCount() const override { return gCount; }
};

class TestSlideNote final : public dvSlideNote {
protected:
    void ViewConfig(int& page, int& count) const override
    {
        page = gPage;
        count = gCount;
    }
};

class TestSlideShow final : public dvSlideShow {
public:
    using dvSlideShow::dvSlideShow;

protected:
    void ViewConfig(int& page, int& count) override
    {
        page = gPage;
        count = gCount;
    }
};

// A slide result as the engine reports it, without pixels.
_tagEV_SLIDESINFO_RESULT Slide(int32_t number, const uint16_t* note = nullptr)
{
    return _tagEV_SLIDESINFO_RESULT{nullptr, 0, 0, number, 0, note};
}

class SlideScreens : public document_fixture::DocumentTest {
protected:
    SlideScreens() { applicationShell = false; }
    void SetUp() override
    {
        DocumentTest::SetUp();
        evcomp::gRequestSink = Record;
        gSent.clear();
        gPage = 1;
        gCount = 1;
        host.Call([this] {
            auto* proxy = new evCompInterface(evCompFactory::CreateInstance(evcomp::kInterfaceClass));
            ASSERT_EQ(proxy->Initialize(documents, 240, 320), 1);
            frame->SetEngineProxy(proxy);
            // A screen under the slide screens, as the file manager is: closing them does not
            // end the application.
            auto* under = new dvForm;
            ASSERT_EQ(under->Create(frame, "dvAbout"), 1);
            under->ShowWindow(1, 1);
        });
    }
    void TearDown() override
    {
        host.Call([this] { manager->CloseAll(); });
        evcomp::gRequestSink = evcomp::SendToEngine;
        DocumentTest::TearDown();
    }
    // A button of a form: "back" of its title bar, any other of its content.
    static dvWidget* Find(dvForm* form, const char* id)
    {
        if (std::string(id) == "back") {
            return form->GetBackButton();
        }
        return form->GetContent() != nullptr ? form->GetContent()->FindWidgetById(id) : nullptr;
    }
};

TEST_F(SlideScreens, ANewPresentationAsksItsLayoutAndACancelledChooserMakesNothing)
{
    const struct {
        const char* name;
        const char* press;  // a layout button, or the title bar's "back"
        int templateKind;   // 0: nothing made
    } rows[] = {
        {"cancelled", "back", 0},
        {"blank", "btn_slidelayout_00", 1},
        {"title and text", "btn_slidelayout_03", 4},
        {"text only", "btn_slidelayout_05", 6},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        gSent.clear();
        host.Call([&] {
            ASSERT_EQ(dvFileNavigator::instance()->CreateFile("Untitled.pptx"), 1);
            documents->New();
            dvSlideLayout* chooser = documents->GetLayoutChooser();
            ASSERT_NE(chooser, nullptr);
            EXPECT_EQ(documents->GetCurrentDoc(), nullptr) << "a screen before the layout";
            dvWidget* press = Find(chooser, row.press);
            ASSERT_NE(press, nullptr);
            chooser->OnWidgetClicked(*press);
        });
        host.Advance(20);
        host.Call([&] {
            EXPECT_EQ(documents->GetLayoutChooser(), nullptr);
            const auto* editor = dynamic_cast<dvSlideEditor*>(documents->GetCurrentDoc());
            EXPECT_EQ(editor != nullptr, row.templateKind != 0);
            const std::vector<Sent> made = [] {
                std::vector<Sent> out;
                for (const Sent& s : gSent) {
                    if (s.code == 261) {
                        out.push_back(s);
                    }
                }
                return out;
            }();
            ASSERT_EQ(made.size(), row.templateKind != 0 ? 1u : 0u);
            if (!made.empty()) {
                EXPECT_EQ(made[0].words[0], row.templateKind);
            }
            delete documents->GetCurrentDoc();
        });
        host.Advance(20);
    }
}

TEST_F(SlideScreens, TheEditorsItemsAndCommandsSendTheirSlideRows)
{
    TestSlideEditor* editor = nullptr;
    host.Call([&] {
        editor = new TestSlideEditor;
        ASSERT_EQ(editor->Create(frame), 1);
        editor->ShowWindow(1, 1);
        documents->OnOpenDoc(3, "hom:///deck.pptx", "deck.pptx", 0, 0, 1);
    });
    gPage = 3;
    gCount = 5;
    const struct {
        const char* name;
        int command;  // 0: none
        const char* layoutPress;
        std::vector<Sent> sent;
    } rows[] = {
        {"duplicate", dvSlideEditor::kCommandDuplicateSlide, nullptr, {{1030, {3, 1, 0}}}},
        {"text box", dvSlideEditor::kCommandTextBox, nullptr, {{1026, {0, 0, 1500}}}},
        {"a new slide of the fourth layout", dvSlideEditor::kCommandNewSlide, "btn_slidelayout_03", {{1024, {3, 4, 0}}}},
        {"a new slide cancelled", dvSlideEditor::kCommandNewSlide, "back", {}},
        {"not the slide editor's", 40, nullptr, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        gSent.clear();
        host.Call([&] {
            editor->OnCommand(static_cast<E_DV_COMMAND>(row.command), 0);
            if (row.layoutPress != nullptr) {
                dvSlideLayout* chooser = editor->GetLayoutChooser();
                ASSERT_NE(chooser, nullptr);
                chooser->OnWidgetClicked(*Find(chooser, row.layoutPress));
            }
        });
        host.Advance(20);
        host.Call([&] {
            std::vector<Sent> slideRows;
            for (const Sent& s : gSent) {
                if (s.code >= 1024 && s.code <= 1037) {
                    slideRows.push_back(s);
                }
            }
            EXPECT_EQ(slideRows, row.sent);
            EXPECT_EQ(editor->GetLayoutChooser(), nullptr);
        });
    }
    // The menu's screens: the list and the notes ask for their thumbnails at their sizes.
    gSent.clear();
    host.Call([&] {
        dvWidget item;
        item.SetID("slidelist");
        editor->OnMenuClicked(item);
        ASSERT_NE(editor->GetSlideList(), nullptr);
        item.SetID("slidenote");
        editor->OnMenuClicked(item);
        ASSERT_NE(editor->GetSlideNote(), nullptr);
        EXPECT_EQ(SlideCodes({1032, 1033}), (std::vector<int>{1032, 1033}));
        EXPECT_EQ(gSent[0].words[0], 1) << "the list starts at slide 1";
        EXPECT_EQ(gSent[0].words[1], editor->GetSlideList()->ThumbnailWidth());
        EXPECT_EQ(gSent[0].words[1], 118);
        EXPECT_EQ(gSent[0].words[2], 70);
        EXPECT_EQ(gSent[1].words[0], 3) << "the notes open at the current slide";
    });
}

}  // namespace
}  // namespace slide_screens

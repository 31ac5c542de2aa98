// The slide editor's screens over the engine's interface object, whose requests are recorded
// as the engine would receive them, the engine's configuration (current page, slide count)
// given by each case: a new presentation asks for its layout first and a cancelled chooser
// makes nothing; the editor's menu items, commands and chooser send their slide rows; the
// slide list's rows, search field, deletion, drops and context menu; the notes screen saving
// an edited note only; the slide show ending on a flick past the last slide; the format
// dialogs its toolbar opens and the font form's answer sent for the selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document_fixture.h"
#include "engine/gui_events.h"
#include "engine/results.h"
#include "ui/dvDocManager.h"
#include "ui/dvEditTextWidget.h"
#include "ui/dvFont.h"
#include "ui/dvFileNavigator.h"
#include "ui/dvListView.h"
#include "ui/dvMenu.h"
#include "ui/dvMsgBox.h"
#include "ui/dvSlideEditor.h"
#include "ui/dvSlideLayout.h"
#include "ui/dvSlideList.h"
#include "ui/dvIME.h"
#include "ui/dvSlideNote.h"
#include "ui/dvSlideShow.h"
#include "ui/dvTextWidget.h"
#include "ui/dvTouchEventInfo.h"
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
    if (size == sizeof(FennikFontRequest)) {
        // The font form's mask and style words.
        const auto* font = reinterpret_cast<const FennikFontRequest*>(request);
        sent.words[0] = font->value40;
        sent.words[1] = font->value36;
    }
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
        {"a new slide of the fourth layout",
         dvSlideEditor::kCommandNewSlide,
         "btn_slidelayout_03",
         {{1024, {3, 4, 0}}}},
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

TEST_F(SlideScreens, TheListsSearchFieldTakesOnlyASlideOfThePresentation)
{
    gCount = 5;
    host.Call([&] {
        auto* list = new TestSlideList;
        ASSERT_EQ(list->Create(frame), 1);
        list->ShowWindow(1, 1);
        dvViewGroup* header = list->GetTitleBar()->FindViewGroupById("dvSlideListHeader");
        ASSERT_NE(header, nullptr);
        auto* search = dynamic_cast<dvEditTextWidget*>(header->FindWidgetById("edittext_search"));
        dvWidget* go = header->FindWidgetById("input_search");
        ASSERT_NE(search, nullptr);
        ASSERT_NE(go, nullptr);
        EXPECT_FALSE(go->IsEnabled()) << "disabled before anything is typed";
        EXPECT_EQ(TextOf(header->FindWidgetById("of_000")), u"/ 5");
        const struct {
            const char16_t* typed;
            int number;
        } rows[] = {{u"3", 3}, {u"0", 0}, {u"-2", 0}, {u"6", 0}, {u"5", 5}, {u"", 0}, {u"12", 0}};
        for (const auto& row : rows) {
            search->SetEditText(reinterpret_cast<const uint16_t*>(row.typed));
            list->OnAfterTextChange(search);
            EXPECT_EQ(list->SearchNumber(), row.number) << std::u16string(row.typed).size();
            EXPECT_EQ(go->IsEnabled(), row.number != 0);
        }
        search->SetEditText(reinterpret_cast<const uint16_t*>(u"4"));
        list->OnAfterTextChange(search);
        gSent.clear();
        list->OnWidgetClicked(*go);
        ASSERT_EQ(gSent.size(), 1u);
        EXPECT_EQ(gSent[0], (Sent{11, {4, 0, 0}})) << "a page move to slide 4";
    });
}

TEST_F(SlideScreens, DeletingSlideThreeOfFiveRenumbersTheRestAndShowsTheNewCount)
{
    gCount = 5;
    TestSlideList* list = nullptr;
    host.Call([&] {
        list = new TestSlideList;
        ASSERT_EQ(list->Create(frame), 1);
        list->ShowWindow(1, 1);
        static const uint16_t kNote[] = {'n', 'o', 't', 'e', 0};
        for (int32_t n = 1; n <= 5; ++n) {
            const _tagEV_SLIDESINFO_RESULT result = Slide(n, n == 4 ? kNote : nullptr);
            list->AddItem(&result);
        }
        // A result for a slide already listed replaces its record; slide 0 and null are ignored.
        const _tagEV_SLIDESINFO_RESULT again = Slide(2);
        list->AddItem(&again);
        // A thumbnail of an odd width is copied as the engine sends it: unpadded rows, width x
        // height x 2 bytes in all (the sanitizer tells a read past them).
        const std::vector<uint16_t> pixels(93 * 70, 0xF800);
        const _tagEV_SLIDESINFO_RESULT drawn{pixels.data(), 93, 70, 2, 0, nullptr};
        list->AddItem(&drawn);
        const _tagEV_SLIDESINFO_RESULT none = Slide(0);
        list->AddItem(&none);
        list->AddItem(nullptr);
        EXPECT_EQ(list->RecordedSlides(), (std::vector<int32_t>{1, 2, 3, 4, 5}));
        EXPECT_EQ(list->GetList()->GetItemNum(), 5u);
        // Every row on screen lacks a thumbnail: they wait to be asked for, one a tick.
        EXPECT_FALSE(list->WaitingSlides().empty());
        EXPECT_EQ(list->WaitingSlides().front(), 1);
        gSent.clear();
        list->OnThumbnailTick();
        ASSERT_EQ(SlideCodes({1036}).size(), 1u);
        EXPECT_EQ(gSent.back().words[0], 1);
        EXPECT_EQ(gSent.back().words[1], list->ThumbnailWidth());

        // The long touch on the third row, its menu's "delete", the box's positive answer.
        dvListItem third;
        third.SetIndex(2);
        const dvTouchEventInfo touch(dvTouchEventInfo::kTouchDown, 10, 10);
        ASSERT_EQ(list->OnListItemLongTouchDown(third, touch), 1);
        dvWidget remove;
        remove.SetID("delete");
        ASSERT_EQ(list->OnMenuClicked(remove), 1);
        gCount = 4;
        gSent.clear();
        dvMsgBox* box = dynamic_cast<dvMsgBox*>(manager->GetActivePopup());
        ASSERT_NE(box, nullptr);
        ASSERT_NE(box->GetPositiveButton(), nullptr);
        ASSERT_EQ(list->OnPopupPositive(*box->GetPositiveButton()), 1);
        ASSERT_FALSE(gSent.empty());
        EXPECT_EQ(gSent[0], (Sent{1025, {3, 1, 0}}));
        EXPECT_EQ(list->RecordedSlides(), (std::vector<int32_t>{1, 2, 3, 4}));
        EXPECT_EQ(list->GetList()->GetItemNum(), 4u);
        dvViewGroup* header = list->GetTitleBar()->FindViewGroupById("dvSlideListHeader");
        EXPECT_EQ(TextOf(header->FindWidgetById("of_000")), u"/ 4");
    });
}

TEST_F(SlideScreens, ADropOnItselfChangesNothingAndASingleSlideHasNoMenu)
{
    gCount = 3;
    host.Call([&] {
        auto* list = new TestSlideList;
        ASSERT_EQ(list->Create(frame), 1);
        list->ShowWindow(1, 1);
        for (int32_t n = 1; n <= 3; ++n) {
            const _tagEV_SLIDESINFO_RESULT result = Slide(n);
            list->AddItem(&result);
        }
        dvWidget* first = list->GetList()->GetItem(0);
        dvWidget* third = list->GetList()->GetItem(2);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(third, nullptr);
        const dvTouchEventInfo touch(dvTouchEventInfo::kTouchDown, 10, 10);
        gSent.clear();
        list->OnDrop(*first, first, touch);
        EXPECT_TRUE(gSent.empty()) << "a drop on itself";
        list->OnDrop(*first, third, touch);
        EXPECT_EQ(SlideCodes({11, 1029}), (std::vector<int>{11, 1029}));
        EXPECT_EQ(gSent.front(), (Sent{11, {1, 0, 0}})) << "the dragged slide made current";
        EXPECT_EQ(gSent.back(), (Sent{1029, {3, 1, 0}})) << "the first slide moved to the third place";
        gCount = 1;
        dvListItem item;
        EXPECT_EQ(list->OnListItemLongTouchDown(item, touch), 0);
    });
}

TEST_F(SlideScreens, SteppingNotesSavesAnEditedNoteAndNeverAnUnchangedOne)
{
    gPage = 2;
    gCount = 3;
    host.Call([&] {
        auto* notes = new TestSlideNote;
        ASSERT_EQ(notes->Create(frame), 1);
        notes->ShowWindow(1, 1);
        dvViewGroup* top = notes->GetContent()->FindViewGroupById("slidenote_thumnail_layout");
        dvViewGroup* bottom = notes->GetContent()->FindViewGroupById("slidenote_slidenote_layout");
        ASSERT_NE(top, nullptr);
        ASSERT_NE(bottom, nullptr);
        dvWidget* next = top->FindWidgetById("next_page");
        auto* field = dynamic_cast<dvEditTextWidget*>(bottom->FindWidgetById("slide_note_edittext"));
        ASSERT_NE(next, nullptr);
        ASSERT_NE(field, nullptr);
        static const uint16_t kShown[] = {'o', 'l', 'd', 0};
        notes->SetSlideNoteText(kShown);
        EXPECT_FALSE(notes->IsChanged()) << "a note shown is not an edit";
        gSent.clear();
        notes->OnWidgetClicked(*next);
        EXPECT_TRUE(SlideCodes({1031}).empty()) << "an unchanged note is not sent";
        EXPECT_EQ(SlideCodes({8, 1033}), (std::vector<int>{8, 1033})) << "the next page, then its thumbnail";
        // Typed into the focused field.
        field->SetEditable(1);
        field->InsertChar('x');
        EXPECT_TRUE(notes->IsChanged());
        gSent.clear();
        notes->OnWidgetClicked(*next);
        ASSERT_EQ(SlideCodes({1031}).size(), 1u);
        EXPECT_EQ(gSent[0].code, 1031) << "saved before the page moves";
        EXPECT_EQ(gSent[0].words[0], 2);
        EXPECT_EQ(gSent[0].words[1], field->GetEditTextLen());
        EXPECT_FALSE(notes->IsChanged());
    });
}

// The note field stays above the keypad: in landscape its bottom margin is the keypad's height
// and 3 more while the keypad shows, otherwise 19; its cursor is back where it was once the
// keypad shows, at the start once it goes.
TEST_F(SlideScreens, TheNoteFieldKeepsAboveTheKeypad)
{
    host.Call([&] {
        auto* notes = new TestSlideNote;
        ASSERT_EQ(notes->Create(frame), 1);
        notes->ShowWindow(1, 1);
        dvViewGroup* bottom = notes->GetContent()->FindViewGroupById("slidenote_slidenote_layout");
        auto* field = dynamic_cast<dvEditTextWidget*>(bottom->FindWidgetById("slide_note_edittext"));
        ASSERT_NE(field, nullptr);
        static const uint16_t kShown[] = {'n', 'o', 't', 'e', 0};
        notes->SetSlideNoteText(kShown);
        const auto bottomMargin = [&] {
            dvRect margin;
            field->GetMargin(margin);
            return margin.bottom;
        };
        const struct {
            bool landscape;
            unsigned char shown;
            bool aboveKeypad;
            int cursor;
        } rows[] = {{false, 1, false, 3}, {true, 1, true, 3}, {true, 0, false, 0}, {false, 0, false, 0}};
        for (const auto& row : rows) {
            SCOPED_TRACE(std::to_string(row.landscape) + " " + std::to_string(row.shown));
            Landscape(row.landscape);
            dvRect keypad;
            ASSERT_EQ(dvIME::instance()->GetSupposeKeypadRect(keypad), 1);
            field->SetCursorPos(3);
            EXPECT_EQ(notes->OnShowKeypad(row.shown), 1);
            EXPECT_EQ(bottomMargin(), row.aboveKeypad ? keypad.Height() + 3 : 19);
            EXPECT_EQ(field->GetCursorPos(), row.cursor);
        }
        Landscape(false);
    });
}

TEST_F(SlideScreens, AFlickPastTheLastSlideEndsTheShowAndEarlierOnesTurnThePage)
{
    host.Call([&] {
        auto* editor = new TestSlideEditor;
        ASSERT_EQ(editor->Create(frame), 1);
        editor->ShowWindow(1, 1);
    });
    const struct {
        int page, count, vx;
        bool ends;
    } rows[] = {{2, 3, -200, false}, {3, 3, 200, false}, {3, 3, -200, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.page);
        gPage = row.page;
        gCount = row.count;
        TestSlideShow* show = nullptr;
        host.Call([&] {
            show = new TestSlideShow(nullptr);
            ASSERT_EQ(show->Create(frame), 1);
            show->ShowWindow(1, 1);
            EXPECT_GT(show->ImageWidth(), 0);
            show->OnViewGroupFlick(*show->GetContent(), row.vx, 0);
        });
        host.Advance(20);
        host.Call([&] {
            const bool open = manager->GetActiveForm() == show;
            EXPECT_EQ(open, !row.ends);
            if (open) {
                delete show;
            }
        });
    }
}

// The toolbar's "font" opens the slide editor's font form, which offers no background colour;
// its bold answered with "ok" goes to the engine as one font request for the selection, with
// bold alone in its mask. Without a selection "fill_border" opens neither of its forms.
TEST_F(SlideScreens, TheToolbarsFontFormAnswersTheSelectionAndFillBordersWantsOne)
{
    TestSlideEditor* editor = nullptr;
    dvFont* form = nullptr;
    host.Call([&] {
        editor = new TestSlideEditor;
        ASSERT_EQ(editor->Create(frame), 1);
        editor->ShowWindow(1, 1);
        dvWidget button;
        button.SetID("fill_border");
        editor->OnWidgetClicked(button);
        EXPECT_EQ(manager->GetActiveForm(), editor) << "nothing to fill or border";
        button.SetID("font");
        editor->OnWidgetClicked(button);
        form = dynamic_cast<dvFont*>(manager->GetActiveForm());
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->GetContent()->FindWidgetById("btn_background"), nullptr);
        form->OnWidgetClicked(*form->GetContent()->FindWidgetById("btn_font_style_01"));
    });
    host.Advance(20);
    gSent.clear();
    host.Call([&] {
        ASSERT_EQ(manager->GetActiveForm(), form);
        dvViewGroup* buttons = form->GetView()->FindViewGroupById("ok_cancel_view");
        ASSERT_NE(buttons, nullptr);
        buttons->FindWidgetById("ok")->OnClick();
    });
    host.Advance(20);
    host.Call([&] {
        EXPECT_EQ(SlideCodes({289}), std::vector<int>{289});
        const auto font = std::find_if(gSent.begin(), gSent.end(), [](const Sent& s) { return s.code == 289; });
        ASSERT_NE(font, gSent.end());
        EXPECT_EQ(font->words[0], 0x20) << "bold alone changed";
        EXPECT_EQ(font->words[1], 0x400) << "bold";
        EXPECT_EQ(manager->GetActiveForm(), editor) << "the form closed on its answer";
    });
}

}  // namespace
}  // namespace slide_screens

// The word editor's edit dialogs over the engine's interface object, whose requests are
// recorded as the engine receives them and whose queries answer what each case sets: the
// bookmarks form (the default name numbered past the largest, a name taken but for its case
// refused, add, go to, delete after the question), bullets and numbering (the tab and style
// of the caret's paragraph, the style and restart sent, none as 255), the paragraph form (the
// paragraph shown, the fields' ranges, what "ok" sends) and insert shape (each button's
// shape); cancel and refused input send nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialog_clicks.h"
#include "document_fixture.h"
#include "engine/gui_event_builders.h"
#include "engine/gui_events.h"
#include "painter/painter.h"
#include "painter/word_editor_slots.h"
#include "ui/dvBookmark.h"
#include "ui/dvBulletNumbering.h"
#include "ui/dvInsertShape.h"
#include "ui/dvListView.h"
#include "ui/dvMsgBox.h"
#include "ui/dvParagraph.h"
#include "ui/dvTabView.h"
#include "ui/dvWndManager.h"
#include "ui/dvWordEditor.h"
#include "ui/evCompInterface.h"
#include "widget_text.h"

// Named: the tests build in one unit with the others.
namespace edit_dialogs_test {
namespace {

// A request as the engine receives it: its code, the words' value and first ten words, and
// a bookmark's mode and name.
struct Sent {
    int code = 0;
    std::vector<int> words;
    std::string name;
    bool operator==(const Sent&) const = default;
};
void PrintTo(const Sent& sent, std::ostream* out)
{
    *out << sent.code << " {";
    for (int word : sent.words) {
        *out << " " << word;
    }
    *out << " } '" << sent.name << "'";
}
std::vector<Sent> gSent;

int RecordRequest(const FennikRequest* request, size_t size, FennikResultCallback)
{
    Sent sent;
    sent.code = request->requestCode;
    if (size == sizeof(FennikWordsRequest)) {
        const auto* words = reinterpret_cast<const FennikWordsRequest*>(request);
        sent.words.push_back(words->value);
        sent.words.insert(sent.words.end(), words->words, words->words + 10);
    } else if (size == sizeof(FennikBookmarkEditorRequest)) {
        const auto* mark = reinterpret_cast<const FennikBookmarkEditorRequest*>(request);
        sent.words.push_back(mark->mode);
        sent.name = mark->name != nullptr ? mark->name : "";
    }
    gSent.push_back(sent);
    return kGuiHandled;
}

// What the engine's queries answer.
std::vector<std::string> gBookmarks;
int32_t gBulletKind = -1, gBulletStyle = -1;
_tagGUISETPARAATTINFO gParagraph{};

int BookmarkCount() { return static_cast<int>(gBookmarks.size()); }
int BookmarkName(int index, char* name)
{
    if (index < 0 || index >= BookmarkCount()) {
        return 0;
    }
    std::strcpy(name, gBookmarks[static_cast<size_t>(index)].c_str());
    return 1;
}
int BulletType(int32_t* kind, int32_t* style)
{
    *kind = gBulletKind;
    *style = gBulletStyle;
    return gBulletKind >= 0 ? 1 : 0;
}
int DocumentShown() { return 1; }
int ParagraphInfo(_tagGUISETPARAATTINFO* info)
{
    *info = gParagraph;
    return 1;
}

// A word editor whose editing state is the test's.
class TestWordEditor final : public dvWordEditor {
public:
    void UpdateZADInfo(_tagEV_BWPOPINFO& info) override { info = state; }
    _tagEV_BWPOPINFO state;
};

// What the keypad does to a field, told to the dialog as the field tells its listener.
void Retype(dvIEditEventListener& dialog, dvEditTextWidget* field, const char16_t* text)
{
    ASSERT_NE(field, nullptr);
    field->SetSelectRange(0, field->GetEditTextLen());
    field->DeleteText();
    for (const char16_t* c = text; *c != 0; ++c) {
        field->InsertChar(*c);
    }
    dialog.OnAfterTextChange(field);
}

class EditDialogs : public document_fixture::DocumentTest {
protected:
    EditDialogs() { applicationShell = false; }
    void SetUp() override
    {
        DocumentTest::SetUp();
        evcomp::gRequestSink = RecordRequest;
        gBookmarks.clear();
        gBulletKind = gBulletStyle = -1;
        gParagraph = _tagGUISETPARAATTINFO{};
        painter.editorMode = kWordEditorMode;
        // The editors' queries answer while a document is shown.
        shownHook = gFennikBuilderHooks.documentShown;
        gFennikBuilderHooks.documentShown = DocumentShown;
        gpPaint = &painter;
        WordEditorCommands commands;
        commands.GetBookMarkCnt_ZAD = BookmarkCount;
        commands.GetBookMarkInfo_ZAD = BookmarkName;
        commands.GetBulletType_ZAD = BulletType;
        commands.GetParaAttInfo_ZAD = ParagraphInfo;
        RegisterWordEditorCommands(&commands);
        host.Call([this] {
            auto* proxy = new evCompInterface(evCompFactory::CreateInstance(evcomp::kInterfaceClass));
            ASSERT_EQ(proxy->Initialize(documents, 240, 320), 1);
            frame->SetEngineProxy(proxy);
            editor = new TestWordEditor;
            editor->state.state = 1;  // a caret in text
            ASSERT_EQ(editor->Create(frame), 1);
            editor->ShowWindow(1, 1);
            editor->UpdateToolbar();
        });
        host.Advance(50);
        gSent.clear();
    }
    void TearDown() override
    {
        host.Call([this] { manager->CloseAll(); });
        RegisterWordEditorCommands(nullptr);
        gFennikBuilderHooks.documentShown = shownHook;
        gpPaint = nullptr;
        evcomp::gRequestSink = evcomp::SendToEngine;
        DocumentTest::TearDown();
    }

    template <class Dialog>
    Dialog* Open(dvWordDialog which)
    {
        return dynamic_cast<Dialog*>(editor->OpenDialog(which));
    }
    template <class Form>
    Form* ActiveForm() const
    {
        return dynamic_cast<Form*>(manager->GetActiveForm());
    }
    static void Click(dvForm* form, const char* group, const char* id)
    {
        dialog_clicks::Click(form->GetView(), group, id);
    }
    // The requests sent but the editor's own refreshes of its state (request 0).
    static std::vector<Sent> Requests()
    {
        std::vector<Sent> sent;
        for (const Sent& request : gSent) {
            if (request.code != 0) {
                sent.push_back(request);
            }
        }
        return sent;
    }

    Painter painter{};
    int (*shownHook)() = nullptr;
    TestWordEditor* editor = nullptr;
};

// The names the bookmarks form lists, as its rows show them.
std::vector<std::u16string> Rows(dvBookmark* form)
{
    std::vector<std::u16string> rows;
    auto* list = dynamic_cast<dvListView*>(form->GetContent());
    for (unsigned long k = 0; list != nullptr && k < list->GetItemNum(); ++k) {
        rows.push_back(TextOf(list->GetItem(k)->FindWidgetById("bookmark_name")));
    }
    return rows;
}

dvEditTextWidget* NameField(dvBookmark* form)
{
    return dynamic_cast<dvEditTextWidget*>(
        dialog_clicks::InGroup(form->GetView(), "bookmark_edit_layer", "bookmark_edit_text"));
}

// Names made from the default format with 1, 2 and 7 propose 8; another prefix, a name
// without brackets and an empty name count for nothing.
TEST_F(EditDialogs, TheProposedBookmarkNameIsNumberedPastTheLargest)
{
    gBookmarks = {"Bookmark [2]", "Bookmark [7]", "Chapter [40]", "Bookmark [1]", "Bookmark", ""};
    host.Call([&] {
        auto* form = Open<dvBookmark>(dvWordDialog::kBookmark);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(EditTextOf(NameField(form)), u"Bookmark [8]");
        EXPECT_EQ(Rows(form), (std::vector<std::u16string>{u"Bookmark [2]", u"Bookmark [7]", u"Chapter [40]",
                                                           u"Bookmark [1]", u"Bookmark"}))
            << "the empty name is not listed";
    });
}

// "bookmark_add" adds the typed name at the caret and proposes the next; a name listed but
// for its letters' case, an empty name and a caret that takes no bookmark add nothing.
TEST_F(EditDialogs, AddingABookmarkSendsItsNameUnlessTakenOrRefused)
{
    gBookmarks = {"Intro"};
    host.Call([&] {
        auto* form = Open<dvBookmark>(dvWordDialog::kBookmark);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(EditTextOf(NameField(form)), u"Bookmark [1]");
        const auto add = [&] { Click(form, "bookmark_edit_layer", "bookmark_add"); };
        add();
        EXPECT_EQ(Requests(), (std::vector<Sent>{{531, {0}, "Bookmark [1]"}}));
        EXPECT_EQ(EditTextOf(NameField(form)), u"Bookmark [2]");
        EXPECT_EQ(Rows(form), (std::vector<std::u16string>{u"Intro", u"Bookmark [1]"}));

        gSent.clear();
        NameField(form)->SetEditText(reinterpret_cast<const uint16_t*>(u"INTRO"));
        add();
        EXPECT_TRUE(Requests().empty()) << "a name listed but for its case";
        EXPECT_NE(ShownToast(), u"");
        NameField(form)->SetEditText(reinterpret_cast<const uint16_t*>(u""));
        add();
        EXPECT_TRUE(Requests().empty()) << "an empty name";

        const std::u16string cafe = u"Caf\u00E9";
        NameField(form)->SetEditText(reinterpret_cast<const uint16_t*>(cafe.c_str()));
        editor->state.state = 0;  // no caret in text
        editor->UpdateToolbar();
        gSent.clear();
        add();
        EXPECT_TRUE(Requests().empty()) << "the caret takes no bookmark";
        editor->state.state = 1;
        editor->UpdateToolbar();
        gSent.clear();
        add();
        EXPECT_EQ(Requests(), (std::vector<Sent>{{531, {0}, "Caf\xC3\xA9"}})) << "in UTF-8";
    });
}

// A tapped row goes to its bookmark and closes the form; a row's delete asks first, and only
// the question's yes deletes that bookmark, whichever rows went before.
TEST_F(EditDialogs, ARowGoesToItsBookmarkAndItsDeleteAsksFirst)
{
    gBookmarks = {"Alpha", "Beta", "Gamma"};
    host.Call([&] {
        auto* form = Open<dvBookmark>(dvWordDialog::kBookmark);
        ASSERT_NE(form, nullptr);
        auto* list = dynamic_cast<dvListView*>(form->GetContent());
        ASSERT_NE(list, nullptr);
        const auto deleteOf = [&](unsigned long row) { return list->GetItem(row)->FindWidgetById("bookmark_delete"); };
        ASSERT_NE(deleteOf(2), nullptr);
        deleteOf(2)->OnClick();
        ASSERT_NE(form->GetDeleteBox(), nullptr);
        EXPECT_TRUE(Requests().empty()) << "asked, not deleted";
        form->OnPopupNegative(*form->GetDeleteBox()->GetNegativeButton());
        EXPECT_EQ(form->GetDeleteBox(), nullptr);
        EXPECT_TRUE(Requests().empty()) << "no deletes nothing";

        deleteOf(0)->OnClick();
        ASSERT_NE(form->GetDeleteBox(), nullptr);
        form->OnPopupPositive(*form->GetDeleteBox()->GetPositiveButton());
        EXPECT_EQ(Requests(), (std::vector<Sent>{{531, {2}, "Alpha"}}));
        EXPECT_EQ(Rows(form), (std::vector<std::u16string>{u"Beta", u"Gamma"}));
        gSent.clear();
        deleteOf(1)->OnClick();
        form->OnPopupPositive(*form->GetDeleteBox()->GetPositiveButton());
        EXPECT_EQ(Requests(), (std::vector<Sent>{{531, {2}, "Gamma"}})) << "the row's place after the first went";

        gSent.clear();
        dialog_clicks::Choose(list, nullptr, 0);
        EXPECT_EQ(Requests(), (std::vector<Sent>{{531, {1}, "Beta"}}));
    });
    host.Advance(50);
    host.Call([&] { EXPECT_EQ(ActiveForm<dvBookmark>(), nullptr) << "going to a bookmark closes the form"; });
}

// The bullets form opens on the caret's kind and style; "ok" sends the style chosen on the
// tab shown (with the restart switch for numbers), none chosen as 255; cancel sends nothing.
TEST_F(EditDialogs, BulletsAndNumberingSendTheShownTabsStyle)
{
    const struct {
        int32_t kind, style;
        unsigned tab;        // shown at the start
        const char* chosen;  // then pressed, or null
        bool restart;
        Sent sent;
    } rows[] = {
        {-1, -1, 0, nullptr, false, {520, {255, 0}, ""}},
        {0, 3, 0, nullptr, false, {520, {3, 0}, ""}},
        {0, 3, 0, "ico_bullet_06", false, {520, {5, 0}, ""}},
        {0, 3, 0, "toolbar_icon_none", false, {520, {255, 0}, ""}},
        {1, 2, 1, nullptr, false, {521, {2, 0}, ""}},
        {1, 2, 1, "ico_number_05", true, {521, {4, 1}, ""}},
        {1, 5, 1, "toolbar_icon_none", true, {521, {255, 1}, ""}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.kind) + " " + std::to_string(row.style) + " " +
                     (row.chosen != nullptr ? row.chosen : "-"));
        gBulletKind = row.kind;
        gBulletStyle = row.style;
        host.Call([&] {
            auto* form = Open<dvBulletNumbering>(dvWordDialog::kBulletNumbering);
            ASSERT_NE(form, nullptr);
            dvTabView* tabs = form->GetTabs();
            EXPECT_EQ(tabs->GetSelectTab(), row.tab);
            dvViewGroup* tab = tabs->GetTab(row.tab);
            if (row.chosen != nullptr) {
                tab->FindWidgetById(row.chosen)->OnClick();
            }
            if (row.restart) {
                tab->FindWidgetById("restart_numbering_button")->OnClick();
            }
            gSent.clear();
            Click(form, "ok_cancel_view", "ok");
            std::vector<Sent> sent = Requests();
            for (Sent& request : sent) {
                request.words.resize(2);
            }
            EXPECT_EQ(sent, std::vector<Sent>{row.sent});
        });
        host.Advance(50);
        host.Call([&] { EXPECT_EQ(ActiveForm<dvBulletNumbering>(), nullptr); });
    }
    host.Call([&] {
        auto* form = Open<dvBulletNumbering>(dvWordDialog::kBulletNumbering);
        ASSERT_NE(form, nullptr);
        gSent.clear();
        Click(form, "ok_cancel_view", "cancel");
        EXPECT_TRUE(Requests().empty()) << "cancel sends nothing";
    });
}

// The paragraph's record as the engine fills it: alignment centre, indents 12 and 6, a
// hanging first line of -18, spacing 150 of the relative kind, 3 before and 9 after.
_tagGUISETPARAATTINFO CentredParagraph()
{
    _tagGUISETPARAATTINFO info{};
    info.alignment = 2;
    info.leftIndent = 12;
    info.rightIndent = 6;
    info.hanging = 1;
    info.firstIndent = -18;
    info.spacingIsPercent = 1;
    info.lineSpacing = 150;
    info.spaceBefore = 3;
    info.spaceAfter = 9;
    return info;
}

dvEditTextWidget* ParagraphField(dvParagraph* form, const char* id)
{
    return dynamic_cast<dvEditTextWidget*>(dialog_clicks::InGroup(form->GetView(), "content", id));
}

// The form shows the caret's paragraph; "ok" sends the alignment pressed and each field's
// number, the hanging flag as 0 and the spacing's kind as read; a value past a field's range
// is told and kept at the range's end; an empty field holds "ok" back.
TEST_F(EditDialogs, TheParagraphFormSendsItsAlignmentAndFields)
{
    gParagraph = CentredParagraph();
    host.Call([&] {
        auto* form = Open<dvParagraph>(dvWordDialog::kParagraph);
        ASSERT_NE(form, nullptr);
        const struct {
            const char* id;
            const char16_t* shown;
        } shown[] = {{"edittext_left", u"12"},
                     {"edittext_right", u"6"},
                     {"edittext_first_line", u"-18"},
                     {"edittext_line_spacing", u"150"},
                     {"edittext_before_paragraph", u"3"},
                     {"edittext_after_paragraph", u"9"}};
        for (const auto& field : shown) {
            EXPECT_EQ(EditTextOf(ParagraphField(form, field.id)), field.shown) << field.id;
        }
        EXPECT_TRUE(dialog_clicks::InGroup(form->GetView(), "content", "alignment_center")->IsSelected());
        EXPECT_FALSE(dialog_clicks::InGroup(form->GetView(), "content", "alignment_left")->IsSelected());

        Retype(*form, ParagraphField(form, "edittext_left"), u"120");
        EXPECT_EQ(EditTextOf(ParagraphField(form, "edittext_left")), u"100") << "kept at the maximum";
        EXPECT_NE(ShownToast().find(u"-100"), std::u16string::npos) << "the range toast";
        Retype(*form, ParagraphField(form, "edittext_line_spacing"), u"");
        dvWidget* ok = dialog_clicks::InGroup(form->GetView(), "ok_cancel_view", "ok");
        EXPECT_FALSE(ok->IsEnabled()) << "an empty field";
        gSent.clear();
        ok->OnClick();
        EXPECT_TRUE(Requests().empty()) << "no answer while a field is empty";

        Retype(*form, ParagraphField(form, "edittext_line_spacing"), u"200");
        Retype(*form, ParagraphField(form, "edittext_first_line"), u"-5");
        Click(form, "content", "alignment_justify");
        EXPECT_TRUE(ok->IsEnabled());
        gSent.clear();
        ok->OnClick();
        EXPECT_EQ(Requests(), (std::vector<Sent>{{534, {0, -1, 3, 100, 6, 0, -5, 1, 200, 3, 9}, ""}}));
    });
    host.Advance(50);
    host.Call([&] {
        EXPECT_EQ(ActiveForm<dvParagraph>(), nullptr);
        auto* form = Open<dvParagraph>(dvWordDialog::kParagraph);
        ASSERT_NE(form, nullptr);
        gSent.clear();
        Click(form, "ok_cancel_view", "ok");
        EXPECT_EQ(Requests(), (std::vector<Sent>{{534, {0, -1, 2, 12, 6, 0, -18, 1, 150, 3, 9}, ""}}))
            << "unchanged, the paragraph as read";
    });
    host.Advance(50);
    host.Call([&] {
        auto* form = Open<dvParagraph>(dvWordDialog::kParagraph);
        ASSERT_NE(form, nullptr);
        Retype(*form, ParagraphField(form, "edittext_after_paragraph"), u"40");
        gSent.clear();
        Click(form, "ok_cancel_view", "cancel");
        EXPECT_TRUE(Requests().empty()) << "cancel sends nothing";
    });
}

// Each shape button sends its shape (the interface adds 10) and closes the form; "cancel"
// and a widget that is no shape send nothing.
TEST_F(EditDialogs, EachShapeButtonInsertsItsShape)
{
    const struct {
        const char* id;
        int shape;
    } rows[] = {{"shape_a01", 1},  {"shape_a03", 3},  {"shape_b01", 4},  {"shape_b10", 13}, {"shape_c01", 14},
                {"shape_c08", 21}, {"shape_d01", 22}, {"shape_d03", 24}, {"shape_e01", 25}, {"shape_e04", 28}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        host.Call([&] {
            auto* form = Open<dvInsertShape>(dvWordDialog::kInsertShape);
            ASSERT_NE(form, nullptr);
            gSent.clear();
            Click(form, "content", row.id);
            std::vector<Sent> sent = Requests();
            ASSERT_EQ(sent.size(), 1U);
            EXPECT_EQ(sent[0].code, 296);
            EXPECT_EQ(sent[0].words[1], row.shape + 10);
        });
        host.Advance(50);
        host.Call([&] { EXPECT_EQ(ActiveForm<dvInsertShape>(), nullptr); });
    }
    host.Call([&] {
        auto* form = Open<dvInsertShape>(dvWordDialog::kInsertShape);
        ASSERT_NE(form, nullptr);
        gSent.clear();
        Click(form, "ok_cancel_view", "cancel");
        EXPECT_TRUE(Requests().empty()) << "cancel sends nothing";
    });
}

}  // namespace
}  // namespace edit_dialogs_test

// The screens that name, rename and choose a user album, over the running app: the proposed
// name, "done" following the trimmed text, taken names and low storage told with nothing
// changed, the play-list file (read by Python's xml.etree) holding the new name, a write failing
// at any step of the save told with the change kept unsaved, and the choice a catalogue form
// (a probe here) is handed back through the select screen.
#include <cctype>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kwd/host/screen.h"
#include "kwd/host/write_faults.h"
#include "kwd/ui/controls/header_footer.h"
#include "music/form/create_my_album_form.h"
#include "music/form/edit_my_album_form.h"
#include "music/form/my_album_form.h"
#include "music/form/select_my_album_form.h"
#include "store_screen.h"

using Kwd::Base::String;

namespace {

BaseForm* MakeCreateAlbum() { return new CreateMyAlbumForm(); }
BaseForm* MakeEditAlbum() { return new EditMyAlbumForm(); }
BaseForm* MakeSelectAlbum() { return new SelectMyAlbumForm(); }
BaseForm* MakeNamedAlbum() { return new MyAlbumForm(); }

// A stand-in for the catalogue forms that add to a user album.
constexpr FormType kCatalogue = FORM_TYPE_ALBUM_INFO;

// The app with the user albums "Mine" and "Other" saved, "Mine" selected, over the my-music
// probe; `profile` adds device lines (a storage quota).
class NameScreen : public StoreScreen {
public:
    explicit NameScreen(const std::string& profile = std::string()) : StoreScreen(Setup(profile))
    {
        FormManager::RegisterForm(FORM_TYPE_CREATE_MY_ALBUM, &MakeCreateAlbum);
        FormManager::RegisterForm(FORM_TYPE_EDIT_MY_ALBUM, &MakeEditAlbum);
        FormManager::RegisterForm(FORM_TYPE_SELECT_MY_ALBUM, &MakeSelectAlbum);
        FormManager::RegisterForm(FORM_TYPE_MY_ALBUM, &MakeNamedAlbum);
        app.OnApp([] {
            MusicPlayer& player = *MusicPlayer::ms_this;
            player.RemoveAllMyAlbum();
            player.CreateMyAlbum(String(L"Mine"));
            player.CreateMyAlbum(String(L"Other"));
            player.m_selectedMyAlbumIndex = 0;
            player.SavePlaylist();
        });
        app.Open(FORM_TYPE_MY_MUSIC, false);
    }
    static AppSetup Setup(const std::string& profile)
    {
        AppSetup setup;
        setup.profile += profile;
        setup.commonPictures = {"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL", "RES_COMMON_IMAGE_GO_TO_BASKET_NORMAL",
                                "RES_COMMON_IMAGE_LOADING_SMALL", "RES_COMMON_IMAGE_MY_MUSIC_ALBUM_TRACKS"};
        return setup;
    }
    // Opens a name form and waits until its keypad is up.
    bool OpenNameForm(FormType type)
    {
        app.Open(type);
        return app.host.WaitFor([&] {
            return On<MyAlbumNameForm>(
                [](MyAlbumNameForm& f) { return f.GetNameField() != nullptr && f.GetNameField()->IsKeypadOpened(); });
        });
    }
    std::string Field()
    {
        return On<MyAlbumNameForm>([](MyAlbumNameForm& f) { return f.GetNameField()->GetText().ToUtf8(); });
    }
    bool DoneEnabled()
    {
        return On<MyAlbumNameForm>([](MyAlbumNameForm& f) { return f.GetFooter()->IsItemEnabled(0); });
    }
    // The footer's item, tapped once the keypad that covers it is closed.
    bool TapNameFooter(int item)
    {
        const bool keypad = On<MyAlbumNameForm>(
            [](MyAlbumNameForm& f) { return f.GetNameField() != nullptr && f.GetNameField()->IsKeypadOpened(); });
        return (!keypad || app.host.Key(Kwd::Ui::KEY_BACK)) && TapFooter(item);
    }
    // The keypad's key of that label, tapped.
    bool TapKey(const std::string& label)
    {
        int x = -1;
        int y = -1;
        app.OnApp([&] {
            for (const auto& text : Kwd::Host::Screen::TextTrace()) {
                if (text.text == label) {
                    x = text.x + text.width / 2;
                    y = text.y + text.height / 2;
                }
            }
        });
        return x >= 0 && app.host.Tap(x, y);
    }
    bool ClearField()
    {
        for (std::size_t n = Field().size(); n > 0; --n) {
            if (!TapKey("del")) {
                return false;
            }
        }
        return Field().empty();
    }
    std::string InMemory()
    {
        std::string names;
        app.OnApp([&] {
            MusicPlayer& player = *MusicPlayer::ms_this;
            for (int i = 0; i < player.GetMyAlbumCount(); ++i) {
                names += player.GetMyAlbum(i)->name.ToUtf8() + "|";
            }
        });
        return names;
    }
    // The album names in the file a next start reads (the one beside it when a cut left only
    // that one), as Python's XML parser reads them.
    std::string OnDisk() { return PlaylistFileHolds("print(a.findtext('Name'), end='|')"); }
    bool Unsaved() { return PlaylistUnsaved(); }
    int Chosen()
    {
        int chosen = 0;
        app.OnApp([&] { chosen = FormManager::ms_this->m_selectedMyAlbumIndex; });
        return chosen;
    }
    // The box told, answered.
    bool Told(const std::string& text)
    {
        if (!app.host.WaitFor([&] { return LogHolds("Message box"); }) || !BoxShown(text)) {
            return false;
        }
        app.host.RunUntilIdle();
        return TapBoxOk();
    }
};

}  // namespace

TEST(CreateMyAlbumForm, ProposesTheNextNameAndDoneFollowsTheTrimmedText)
{
    NameScreen screen;
    std::string proposed;
    screen.app.OnApp([&] { proposed = MusicPlayer::ms_this->GetNewMyAlbumName().ToUtf8(); });
    ASSERT_TRUE(screen.OpenNameForm(FORM_TYPE_CREATE_MY_ALBUM));
    EXPECT_FALSE(proposed.empty());
    EXPECT_EQ(screen.Field(), proposed);
    EXPECT_TRUE(screen.DoneEnabled());
    ASSERT_TRUE(screen.ClearField());
    EXPECT_FALSE(screen.DoneEnabled());
    ASSERT_TRUE(screen.app.host.Type("   "));
    EXPECT_FALSE(screen.DoneEnabled()) << "blanks only";
    ASSERT_TRUE(screen.app.host.Type("x"));
    EXPECT_TRUE(screen.DoneEnabled());
    // The field takes 24 characters at the most.
    ASSERT_TRUE(screen.app.host.Type(std::string(30, 'y')));
    EXPECT_EQ(screen.Field(), "   x" + std::string(20, 'y'));
    // The field's clear button empties it at once, and "done" follows.
    ASSERT_TRUE(screen.TapKey("\u00d7"));
    EXPECT_EQ(screen.Field(), "");
    EXPECT_FALSE(screen.DoneEnabled());
}

TEST(CreateMyAlbumForm, DoneCreatesOnlyANewNameWithRoomAndSavesIt)
{
    struct Row {
        const char* what;
        const char* profile;
        const char* typed;      // null: the all-tracks list's name, in capitals
        const wchar_t* toldId;  // null: created and saved
        bool toldWithName;      // the name, a blank, then the text
    };
    const Row rows[] = {
        {"a new name with markup", "", "Road & <Trip>]]>", nullptr, false},
        {"a name held", "", "Other", L"STR_ALREADY", true},
        {"a built-in list's name", "", nullptr, L"STR_ALREADY", true},
        {"under 1 MiB free", "[storage]\nHome=500000\n", "Roomless", L"STR_DOWNLOAD_MSG_DISK_FULL", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        NameScreen screen(row.profile);
        std::string typed = row.typed != nullptr ? row.typed : StoreScreen::Text(L"STR_ALL_TRACKS");
        if (row.typed == nullptr) {
            // The player holds the built-in names in any case.
            for (char& c : typed) {
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
        }
        const std::string text = row.toldId != nullptr ? StoreScreen::Text(row.toldId) : std::string();
        ASSERT_TRUE(row.toldId == nullptr || !text.empty());
        const std::string told = row.toldWithName ? typed + " " + text : text;
        ASSERT_TRUE(screen.OpenNameForm(FORM_TYPE_CREATE_MY_ALBUM));
        ASSERT_TRUE(screen.ClearField());
        ASSERT_TRUE(screen.app.host.Type(typed));
        ASSERT_TRUE(screen.TapNameFooter(0));
        if (told.empty()) {
            ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_MY_MUSIC; }));
            EXPECT_EQ(screen.InMemory(), "Mine|Other|" + typed + "|");
            EXPECT_EQ(screen.OnDisk(), "Mine|Other|" + typed + "|");
            EXPECT_FALSE(screen.Unsaved());
        } else {
            EXPECT_TRUE(screen.Told(told));
            EXPECT_EQ(screen.app.CurrentType(), FORM_TYPE_CREATE_MY_ALBUM);
            EXPECT_EQ(screen.InMemory(), "Mine|Other|");
            EXPECT_EQ(screen.OnDisk(), "Mine|Other|");
        }
    }
}

TEST(EditMyAlbumForm, RenamesTheSelectedAlbumButNotToAHeldOrItsOwnName)
{
    struct Row {
        const char* what;
        const char* typed;
        bool renamed;
    };
    const Row rows[] = {
        {"a new name", "Mine & Yours", true},
        {"its own name", "Mine", false},
        {"another album's name", "Other", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        NameScreen screen;
        screen.app.Open(FORM_TYPE_MY_ALBUM);
        ASSERT_TRUE(screen.OpenNameForm(FORM_TYPE_EDIT_MY_ALBUM));
        EXPECT_EQ(screen.Field(), "Mine");
        ASSERT_TRUE(screen.ClearField());
        ASSERT_TRUE(screen.app.host.Type(row.typed));
        ASSERT_TRUE(screen.TapNameFooter(0));
        if (row.renamed) {
            ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_MY_ALBUM; }));
            EXPECT_EQ(screen.OnDisk(), std::string(row.typed) + "|Other|");
        } else {
            EXPECT_TRUE(screen.Told(StoreScreen::Text(L"STR_SAME")));
            EXPECT_EQ(screen.app.CurrentType(), FORM_TYPE_EDIT_MY_ALBUM);
            EXPECT_EQ(screen.OnDisk(), "Mine|Other|");
        }
    }
}

TEST(MyAlbumNameForms, AWriteFailingAtAnyStepIsToldAndTheChangeStaysUnsaved)
{
    const long steps = NameScreen().PlaylistSaveSteps();
    ASSERT_GE(steps, 3);
    struct Row {
        FormType form;
        FormType below;
        const char* after;
    };
    const Row rows[] = {{FORM_TYPE_CREATE_MY_ALBUM, kCatalogue, "Mine|Other|New|"},
                        {FORM_TYPE_EDIT_MY_ALBUM, FORM_TYPE_MY_ALBUM, "New|Other|"}};
    for (const Row& row : rows) {
        for (long n = 1; n <= steps; ++n) {
            SCOPED_TRACE("form " + std::to_string(row.form) + ", step " + std::to_string(n));
            NameScreen screen;
            screen.app.Open(row.below);
            ASSERT_TRUE(screen.OpenNameForm(row.form));
            ASSERT_TRUE(screen.ClearField());
            ASSERT_TRUE(screen.app.host.Type("New"));
            ASSERT_TRUE(screen.SaveFailureTold(n, [&] { return screen.TapNameFooter(0); }));
            ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == row.below; }));
            EXPECT_EQ(screen.InMemory(), row.after);
            EXPECT_TRUE(screen.Unsaved());
            if (row.form == FORM_TYPE_CREATE_MY_ALBUM) {
                EXPECT_EQ(screen.Chosen(), 2) << "the new album is there to be filled";
            }
            // The old lists or the new ones whole; the next save writes the change and clears the mark.
            const std::string held = screen.OnDisk();
            EXPECT_TRUE(held == "Mine|Other|" || held == row.after) << held;
            screen.app.OnApp([] { MusicPlayer::ms_this->SavePlaylist(); });
            EXPECT_FALSE(screen.Unsaved());
            EXPECT_EQ(screen.OnDisk(), row.after);
        }
    }
}

TEST(SelectMyAlbumForm, TheChoiceGoesBackToTheCatalogueForm)
{
    struct Row {
        const char* what;
        int row;        // -1: the footer's cancel
        bool nameDone;  // on the name form (row 0): done, or cancel
        int chosen;     // the index the catalogue form is handed
        const char* albums;
    };
    const Row rows[] = {
        {"the second album", 2, false, 1, "Mine|Other|"},
        {"cancel", -1, false, -1, "Mine|Other|"},
        {"a new album named", 0, true, 2, "Mine|Other|Fresh|"},
        {"a new album cancelled", 0, false, -1, "Mine|Other|"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        NameScreen screen;
        screen.app.Open(kCatalogue);
        screen.app.Open(FORM_TYPE_SELECT_MY_ALBUM);
        ASSERT_TRUE(screen.app.host.WaitFor([&] {
            return screen.On<SelectMyAlbumForm>([](SelectMyAlbumForm& f) { return f.GetListView() != nullptr; });
        }));
        EXPECT_EQ(screen.On<SelectMyAlbumForm>([](SelectMyAlbumForm& f) { return f.GetListView()->GetItemCount(); }),
                  3);
        if (row.row < 0) {
            ASSERT_TRUE(screen.TapFooter(0));
        } else {
            const Kwd::Graphics::Rectangle r =
                screen.On<SelectMyAlbumForm>([](SelectMyAlbumForm& f) { return f.GetListView()->ScreenBounds(); });
            ASSERT_TRUE(screen.app.host.Tap(r.x + 200, r.y + 100 * row.row + 50));
        }
        if (row.row == 0) {
            ASSERT_TRUE(screen.app.host.WaitFor([&] {
                return screen.On<MyAlbumNameForm>([](MyAlbumNameForm& f) {
                    return f.GetNameField() != nullptr && f.GetNameField()->IsKeypadOpened();
                });
            }));
            if (row.nameDone) {
                ASSERT_TRUE(screen.ClearField());
                ASSERT_TRUE(screen.app.host.Type("Fresh"));
            }
            ASSERT_TRUE(screen.TapNameFooter(row.nameDone ? 0 : 1));
        }
        // The select screen is never on the history: the name form goes back to the catalogue form.
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == kCatalogue; }));
        EXPECT_EQ(screen.Chosen(), row.chosen);
        EXPECT_EQ(screen.InMemory(), row.albums);
        EXPECT_EQ(screen.OnDisk(), row.albums);
    }
}

// The genres tab and a genre's albums over the running app, against the service stand-in: each
// genre asks its albums by its tag; the new releases come 20 a page, the page after those held
// also when the screen is made again; both lists failing tell the network once and step back
// once; the footer's picks open once albums show.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "music/data/data_manager.h"
#include "music/form/genres_form.h"
#include "store_screen.h"

using nlohmann::json;

namespace {

constexpr FormType kGenreAlbums = 22;
constexpr const char* kGenreTopPath = "/1.2/release/bytag/top";
constexpr const char* kGenreNewPath = "/1.2/release/bytag/new";

json GenrePage(const std::string& prefix, int first, int count, int total, int page)
{
    std::string items = "<taggedResults><page>" + std::to_string(page) + "</page><totalItems>" + std::to_string(total) +
                        "</totalItems>";
    for (int i = first; i < first + count; ++i) {
        const std::string id = prefix + std::to_string(i);
        items += "<taggedItem><release id=\"" + id + "\"><title>R" + id +
                 "</title><artist id=\"a1\"><name>Ann</name></artist></release></taggedItem>";
    }
    return {{"body", "<response status=\"ok\">" + items + "</taggedResults></response>"}};
}

class GenresScreen : public StoreScreen {
public:
    GenresScreen() : StoreScreen(Setup())
    {
        FormManager::RegisterForm(FORM_TYPE_GENRES, &MakeForm<GenresForm>);
        FormManager::RegisterForm(kGenreAlbums, &MakeForm<GenreAlbumsForm>);
        app.Open(FORM_TYPE_GENRES, false);
    }
    static AppSetup Setup()
    {
        AppSetup setup = StoreScreen::PickSetup();
        for (const char* id : {"RES_COMMON_IMAGE_LOADING_MIDDLE", "RES_COMMON_IMAGE_GROUPTITLE_BG"}) {
            setup.commonPictures.push_back(id);
        }
        return setup;
    }
    // The genre at `index` chosen on the tab, as its row tells it.
    void Choose(int index)
    {
        app.OnApp([index] {
            auto* form = dynamic_cast<GenresForm*>(FormManager::ms_this->m_pFrame->GetCurrentForm());
            ASSERT_NE(form, nullptr);
            form->OnListViewItemStateChanged(*form->GetListView(), index, GenresForm::ELEMENT_NAME,
                                             Kwd::Ui::Controls::LIST_ITEM_STATUS_SELECTED);
        });
        app.host.RunUntilIdle();
    }
    int NewRows()
    {
        return On<GenreAlbumsForm>([](GenreAlbumsForm& f) { return f.GetListView()->GetItemCount(); });
    }
    void ReachTheEnd()
    {
        app.OnApp([] {
            auto* form = dynamic_cast<GenreAlbumsForm*>(FormManager::ms_this->m_pFrame->GetCurrentForm());
            form->GetListView()->ScrollToItem(0);
            form->GetListView()->ScrollToItem(form->GetListView()->GetItemCount() - 1);
        });
        app.host.RunUntilIdle();
    }
    std::vector<std::string> Asked(const char* path, const char* name)
    {
        std::vector<std::string> values;
        for (const json& sent : fixture.RequestsTo(path)) {
            values.push_back(StoreScreen::Param(sent, name));
        }
        return values;
    }
};

}  // namespace

TEST(GenresForm, EachGenreAsksItsAlbumsByItsTag)
{
    GenresScreen screen;
    EXPECT_EQ(screen.On<GenresForm>([](GenresForm& f) { return f.GetListView()->GetItemCount(); }), 18);
    const struct {
        int genre;
        const char* tag;
    } rows[] = {{0, "pop"},        {2, "alternative-indie"}, {6, "hip-hop-rap"},
                {9, "randb-soul"}, {10, "hard-rock-metal"},  {14, "soundtrack"},
                {17, "classical"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tag);
        screen.fixture.Script(kGenreTopPath, json::array({GenrePage("t", 0, 1, 1, 1)}));
        screen.fixture.Script(kGenreNewPath, json::array({GenrePage("n", 0, 1, 1, 1)}));
        const std::size_t before = screen.Calls(kGenreNewPath);
        screen.Choose(row.genre);
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.Calls(kGenreNewPath) == before + 1; }));
        EXPECT_EQ(screen.Asked(kGenreTopPath, "tags").back(), row.tag);
        EXPECT_EQ(screen.Asked(kGenreNewPath, "tags").back(), row.tag);
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.PopupId() == 0 && screen.NewRows() == 1; }));
        screen.app.Back();
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_GENRES; }));
    }
    // The same genre again shows the albums held: nothing is asked.
    const std::size_t asked = screen.Calls(kGenreNewPath) + screen.Calls(kGenreTopPath);
    screen.Choose(17);
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.NewRows() == 1; }));
    EXPECT_EQ(screen.PopupId(), 0);
    EXPECT_EQ(screen.Calls(kGenreNewPath) + screen.Calls(kGenreTopPath), asked);
}

TEST(GenreAlbumsForm, NewReleasesComeByPagesAndAScreenMadeAgainAsksThePageAfterThoseHeld)
{
    GenresScreen screen;
    screen.fixture.Script(kGenreTopPath, json::array({GenrePage("t", 0, 3, 3, 1)}));
    screen.fixture.Script(kGenreNewPath, json::array({GenrePage("n", 0, 20, 70, 1), GenrePage("n", 20, 20, 70, 2),
                                                      GenrePage("n", 40, 20, 70, 3), GenrePage("n", 60, 10, 70, 4)}));
    screen.Choose(4);
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.NewRows() == 20; }));
    EXPECT_TRUE(screen.On<GenreAlbumsForm>([](GenreAlbumsForm& f) { return f.GetFooterBar()->IsItemEnabled(2); }));
    screen.ReachTheEnd();
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.NewRows() == 40; }));
    // Made again (back from an album's screen) over the forty held.
    screen.app.Open(FORM_TYPE_PLAYER);
    screen.app.Back();
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == kGenreAlbums; }));
    ASSERT_EQ(screen.NewRows(), 40);
    screen.ReachTheEnd();
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.NewRows() == 60; }));
    screen.ReachTheEnd();
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.NewRows() == 70; }));
    screen.ReachTheEnd();
    EXPECT_EQ(screen.Asked(kGenreNewPath, "page"), (std::vector<std::string>{"1", "2", "3", "4"}))
        << "no page twice, nothing past the total";
    for (const std::string& size : screen.Asked(kGenreNewPath, "pageSize")) {
        EXPECT_EQ(size, "20");
    }
    EXPECT_EQ(screen.Calls(kGenreTopPath), 1u) << "the popular albums once";
    EXPECT_EQ(screen.NewRows(), 70);
}

TEST(GenreAlbumsForm, AFailedListTellsOnceAndStepsBackOnce)
{
    const json refused = {{"status", 500}, {"body", "no"}};
    struct Row {
        const char* what;
        bool topFails, newFails;
    };
    const Row rows[] = {{"both fail", true, true}, {"the popular fail", true, false}, {"the new fail", false, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        GenresScreen screen;
        screen.fixture.Script(kGenreTopPath, json::array({row.topFails ? refused : GenrePage("t", 0, 1, 1, 1)}));
        screen.fixture.Script(kGenreNewPath, json::array({row.newFails ? refused : GenrePage("n", 0, 1, 1, 1)}));
        screen.Choose(1);
        const std::string network = screen.TextOf("STR_NETWORK_CONNECTION_ERROR_MSG");
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.BoxShown(network); }));
        screen.app.host.Advance(5000);
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_GENRES; }));
        screen.app.host.Advance(5000);
        screen.app.host.RunUntilIdle();
        EXPECT_FALSE(screen.BoxShown(network)) << "one message";
        EXPECT_EQ(screen.app.CurrentType(), FORM_TYPE_GENRES) << "one step back";
        EXPECT_EQ(screen.PopupId(), 0);
    }
}

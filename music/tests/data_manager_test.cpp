#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>

#include "kwd/host/write_faults.h"
#include "kwdhost/host.h"
#include "music/data/data_manager.h"
#include "testing/child_exit.h"
#include "testing/hanging_step.h"

using Kwd::Base::String;
using Kwd::Host::WriteFaults;

namespace {

const String kBasketFile(L"/Home/basket.xml");

class BasketFile : public testing::Test {
protected:
    BasketFile() { DataManager::Create(); }
    ~BasketFile() override
    {
        WriteFaults::Reset();
        DataManager::Destroy();
    }
    DataManager& Data() { return *DataManager::ms_this; }
    bool Save(const char* id)
    {
        Data().SetBasketID(String(id));
        return Data().SaveBasket(kBasketFile);
    }
    // The id a fresh start reads back.
    std::string Loaded()
    {
        Data().SetBasketID(String());
        return Data().LoadBasket(kBasketFile) ? Data().GetBasketID().ToUtf8() : "<none>";
    }
    // Runs `work`, the step `what` names, in a forked child, as a process a power cut may
    // end; its exit status, -1 when it did not exit. One still running after `patience` is
    // killed, and the test fails naming the step.
    static int InChild(const std::string& what, const std::function<void()>& work,
                       std::chrono::milliseconds patience = child_wait::kChildPatience)
    {
        const pid_t child = fork();
        if (child == 0) {
            work();
            _exit(0);
        }
        return child_wait::ExitCode(child, what, patience).value_or(-1);
    }
    long StepsOfASave()
    {
        WriteFaults::Reset();
        EXPECT_TRUE(Save("NEW"));
        long steps = WriteFaults::Steps();
        EXPECT_TRUE(Save("OLD"));
        return steps;
    }

    kwdhost::Host host{"", "orvane"};
};

}  // namespace

TEST_F(BasketFile, AFailureAtEachStepLeavesTheOldIdOrTheNew)
{
    EXPECT_EQ(Loaded(), "<none>");
    ASSERT_TRUE(Save("OLD"));
    long steps = StepsOfASave();
    ASSERT_GE(steps, 3);
    for (long n = 1; n <= steps; ++n) {
        ASSERT_TRUE(Save("OLD"));
        WriteFaults::Reset();
        WriteFaults::FailAt(n);
        bool saved = Save("NEW");
        WriteFaults::Reset();
        std::string id = Loaded();
        EXPECT_TRUE(id == "OLD" || id == "NEW") << "step " << n << ": " << id;
        if (saved) {
            EXPECT_EQ(id, "NEW") << "step " << n;
        }
        // A later save still works.
        EXPECT_TRUE(Save("LATER"));
        EXPECT_EQ(Loaded(), "LATER");
    }
}

TEST_F(BasketFile, ACutAtEachStepLeavesTheOldIdOrTheNew)
{
    ASSERT_TRUE(Save("OLD"));
    long steps = StepsOfASave();
    for (long n = 1; n <= steps; ++n) {
        ASSERT_TRUE(Save("OLD"));
        int exit = InChild("the save cut at step " + std::to_string(n), [&] {
            WriteFaults::Reset();
            WriteFaults::CutAt(n);
            Save("NEW");
        });
        EXPECT_EQ(exit, WriteFaults::kCutExitCode) << "step " << n;
        std::string id = Loaded();
        EXPECT_TRUE(id == "OLD" || id == "NEW") << "step " << n << ": " << id;
    }
}

// A save that failed at some step, and then, before any load, a save cut at some step: a
// fresh start still reads one of the three ids.
TEST_F(BasketFile, ACutAfterAFailedSaveLeavesAnIdThatWasSaved)
{
    ASSERT_TRUE(Save("OLD"));
    long steps = StepsOfASave();
    for (long failed = 1; failed <= steps; ++failed) {
        for (long cut = 1; cut <= steps; ++cut) {
            ASSERT_TRUE(Save("OLD"));
            const std::string what =
                "the save failed at step " + std::to_string(failed) + " and cut at " + std::to_string(cut);
            int exit = InChild(what, [&] {
                WriteFaults::Reset();
                WriteFaults::FailAt(failed);
                Save("MID");
                WriteFaults::Reset();
                WriteFaults::CutAt(cut);
                Save("NEW");
            });
            EXPECT_EQ(exit, WriteFaults::kCutExitCode) << failed << "/" << cut;
            std::string id = Loaded();
            EXPECT_TRUE(id == "OLD" || id == "MID" || id == "NEW")
                << "failed at " << failed << ", cut at " << cut << ": " << id;
        }
    }
}

// A save whose child hangs fails its test naming its step, and is killed after one run: the
// sweep goes on without it rather than holding its slot.
TEST_F(BasketFile, AHungSaveFailsNamingItsStepAndIsKilledAfterOneRun)
{
    const child_wait::HangingStep hanging;
    int exit = 0;
    EXPECT_NONFATAL_FAILURE(exit = InChild(
                                "the save cut at step 2", [&] { hanging(); }, child_wait::kShortPatience),
                            "the child of the save cut at step 2 hung");
    EXPECT_EQ(exit, -1);
    EXPECT_TRUE(hanging.ranOnceAndWasReaped());
}

TEST_F(BasketFile, NoIdNoFileAndXmlTextRoundTrips)
{
    EXPECT_FALSE(Save(""));
    ASSERT_TRUE(Save("a<b>&\"c\""));
    EXPECT_EQ(Loaded(), "a<b>&\"c\"");
    EXPECT_EQ(Data().DeleteBasket(kBasketFile), Kwd::E_SUCCESS);
    EXPECT_EQ(Loaded(), "<none>");
}

TEST(DataRecords, RefusedRecordsStayWithTheCaller)
{
    DataManager::Create();
    EXPECT_FALSE(DataManager::Create());
    DataManager& data = *DataManager::ms_this;
    auto* first = new Track();
    first->strId = String("t1");
    ASSERT_TRUE(data.AddTrack(first));
    Track again;
    again.strId = String("t1");
    again.strFormattedPrice = String("0.99");
    again.iDuration = 200;
    EXPECT_FALSE(data.AddTrack(&again));
    EXPECT_EQ(data.GetTrack(String("t1"))->strFormattedPrice.ToUtf8(), "0.99");
    EXPECT_EQ(data.GetTrack(String("t1"))->iDuration, 200);
    Track unnamed;
    EXPECT_FALSE(data.AddTrack(&unnamed));
    EXPECT_FALSE(data.AddTrack(nullptr));

    BasketItem item;
    item.strId = String("i1");
    EXPECT_TRUE(data.AddBasketItem(new BasketItem(item)));
    EXPECT_FALSE(data.AddBasketItem(&item));
    EXPECT_EQ(data.GetBasketItem(1), nullptr);
    EXPECT_FALSE(data.AddTrackUnderAlbum(String()));
    EXPECT_EQ(data.GetTrackIDUnderAlbum(0).ToUtf8(), "");
    DataManager::Destroy();
}

TEST(DataService, TheServiceFileByMobileCountryCode)
{
    kwdhost::Host host("", "orvane");
    DataManager::Create();
    DataManager& data = *DataManager::ms_this;
    EXPECT_FALSE(data.LoadServiceData(String("/Home/service.xml")));
    std::filesystem::create_directories(host.HostPath("/Home"));
    std::ofstream(host.HostPath("/Home/service.xml"))
        << "<?xml version=\"1.0\"?><Service><Country name=\"UK\" mcc=\"234\"><Code>GB</Code><Help>http://h/gb</Help>"
           "<Shop>34</Shop></Country><Country name=\"again\" mcc=\"234\"><Code>XX</Code></Country>"
           "<Country name=\"Korea\" mcc=\"450\"><Code>KR</Code></Country></Service>";
    ASSERT_TRUE(data.LoadServiceData(String("/Home/service.xml")));
    EXPECT_TRUE(data.IsServiceAvailable(234));
    EXPECT_FALSE(data.IsServiceAvailable(310));
    EXPECT_EQ(data.GetCountryCode(234).ToUtf8(), "GB");  // the first entry of an mcc holds
    EXPECT_EQ(data.GetShopID(234).ToUtf8(), "34");
    EXPECT_EQ(data.GetHelpUrl(450).ToUtf8(), "");
    EXPECT_EQ(data.GetCountryCode(310).ToUtf8(), "");
    std::ofstream(host.HostPath("/Home/service.xml")) << "<Other/>";
    EXPECT_FALSE(data.LoadServiceData(String("/Home/service.xml")));
    EXPECT_TRUE(data.IsServiceAvailable(234));  // a refused file keeps the table

    data.AddTrackUnderAlbum(String("t1"));
    data.SetCurrentAlbumID(String("r1"));
    EXPECT_EQ(data.GetTrackCountUnderAlbum(), 0);
    data.AddTrackUnderAlbum(String("t1"));
    data.SetCurrentAlbumID(String("r1"));
    EXPECT_EQ(data.GetTrackCountUnderAlbum(), 1);

    auto* release = new BasketItem();
    release->strId = String("i1");
    release->strType = String("release");
    release->strReleaseId = String("r1");
    auto* track = new BasketItem();
    track->strId = String("i2");
    track->strType = String("track");
    track->strTrackId = String("t1");
    ASSERT_TRUE(data.AddBasketItem(release));
    ASSERT_TRUE(data.AddBasketItem(track));
    EXPECT_EQ(data.GetAlbumBasketItemCount(), 1);
    EXPECT_EQ(data.GetTrackBasketItemCount(), 1);
    EXPECT_TRUE(data.IsAlbumInBasket(String("r1")));
    EXPECT_FALSE(data.IsAlbumInBasket(String("t1")));
    EXPECT_TRUE(data.IsTrackInBasket(String("t1")));
    EXPECT_TRUE(data.RemoveBasketItem(String("i2")));
    EXPECT_FALSE(data.RemoveBasketItem(String("i2")));
    EXPECT_FALSE(data.IsTrackInBasket(String("t1")));

    // A clear empties the service table and the result lists, and keeps what was bought and
    // the totals the replies announced.
    data.AddNewRelease(String("n1"));
    data.SetListTotal(DataManager::List::NewRelease, 60);
    auto* bought = new PurchasedAlbumInfo();
    bought->strAlbumId = String("p1");
    ASSERT_TRUE(data.AddAlbumToPurchasedList(bought));
    data.Clear();
    EXPECT_FALSE(data.IsServiceAvailable(234));
    EXPECT_EQ(data.GetListCount(DataManager::List::NewRelease), 0);
    EXPECT_EQ(data.GetListTotal(DataManager::List::NewRelease), 60);
    EXPECT_EQ(data.GetPurchasedAlbumCount(), 1);
    DataManager::Destroy();
}

namespace {

class DataLists : public testing::Test {
protected:
    ~DataLists() override { DataManager::Destroy(); }
    static DataManager& Made()
    {
        DataManager::Create();
        return *DataManager::ms_this;
    }
    DataManager& data = Made();
};

// The ids a family lists, read through its shared list.
std::string Ids(const DataManager& data, DataManager::List list)
{
    std::string ids;
    for (int i = 0; i < data.GetListCount(list); ++i) {
        ids += data.GetListID(list, i).ToUtf8();
    }
    return ids;
}

}  // namespace

TEST_F(DataLists, EachIdFamilyRemovesTheFirstMatchOrTheIndexOfItsOwnListOnly)
{
    using Kind = DataManager::List;
    struct Family {
        Kind list;
        std::function<bool(DataManager&, const String&)> add;
        std::function<bool(DataManager&, const String&)> removeId;
        std::function<bool(DataManager&, int)> removeAt;
    };
#define FAMILY(name)                                                                  \
    Family                                                                            \
    {                                                                                 \
        Kind::name, [](DataManager& d, const String& id) { return d.Add##name(id); }, \
            [](DataManager& d, const String& id) { return d.Remove##name(id); },      \
            [](DataManager& d, int index) { return d.Remove##name(index); }           \
    }
    const Family families[] = {FAMILY(NewRelease),      FAMILY(GenreTopAlbum),  FAMILY(GenreNewAlbum),
                               FAMILY(SimilarAlbum),    FAMILY(ArtistAlbum),    FAMILY(ArtistTopTrack),
                               FAMILY(SearchAlbum),     FAMILY(SearchArtist),   FAMILY(SearchTrack),
                               FAMILY(TrackUnderAlbum), FAMILY(TrackToAddAlbum)};
#undef FAMILY
    for (const Family& family : families) {
        SCOPED_TRACE(static_cast<int>(family.list));
        data.Clear();
        for (const char* id : {"b", "a", "c", "a"}) {
            ASSERT_TRUE(family.add(data, String(id)));
        }
        data.SetListTotal(family.list, 40);
        EXPECT_FALSE(family.removeId(data, String("z")));
        EXPECT_FALSE(family.removeId(data, String()));
        EXPECT_TRUE(family.removeId(data, String("a")));
        EXPECT_EQ(Ids(data, family.list), "bca");  // the first "a" only
        EXPECT_FALSE(family.removeAt(data, 3));
        EXPECT_FALSE(family.removeAt(data, -1));
        EXPECT_TRUE(family.removeAt(data, 1));
        EXPECT_EQ(Ids(data, family.list), "ba");
        EXPECT_TRUE(family.removeAt(data, 1));
        EXPECT_TRUE(family.removeAt(data, 0));
        EXPECT_FALSE(family.removeAt(data, 0));
        EXPECT_EQ(data.GetListTotal(family.list), 40);  // a removal is not a new reply
        for (int other = 0; other < static_cast<int>(Kind::Count); ++other) {
            if (other != static_cast<int>(family.list)) {
                family.add(data, String("x"));
                EXPECT_EQ(data.GetListCount(static_cast<Kind>(other)), 0) << "list " << other;
                family.removeId(data, String("x"));
            }
        }
    }
    // The named album-track getters read the same shared list.
    data.AddTrackUnderAlbum(String("t1"));
    data.AddTrackUnderAlbum(String("t2"));
    EXPECT_TRUE(data.RemoveTrackUnderAlbum(0));
    EXPECT_EQ(data.GetTrackCountUnderAlbum(), 1);
    EXPECT_EQ(data.GetTrackIDUnderAlbum(0).ToUtf8(), "t2");
}

TEST_F(DataLists, RecordFamiliesRemoveByIdOrIndexAndTheFeedIsSearchedById)
{
    for (const char* id : {"r1", "r2", "r1"}) {
        auto* top = new TopAlbum();
        top->albumId = String(id);
        ASSERT_TRUE(data.AddTopAlbum(top));
        auto* track = new TopTrack();
        track->strId = String(id);
        ASSERT_TRUE(data.AddTopTrack(track));
        auto* featured = new FeaturedAlbum();
        featured->releaseId = String(id);
        featured->title = String(std::string(id) == "r1" && data.GetFeaturedAlbumCount() > 0 ? "second" : "first");
        ASSERT_TRUE(data.AddFeaturedAlbum(featured));
    }
    EXPECT_TRUE(data.IsFeaturedAlbum(String("r2")));
    EXPECT_FALSE(data.IsFeaturedAlbum(String("r3")));
    EXPECT_FALSE(data.IsFeaturedAlbum(String()));
    ASSERT_NE(data.GetFeaturedAlbum(String("r1")), nullptr);
    EXPECT_EQ(data.GetFeaturedAlbum(String("r1"))->title.ToUtf8(), "first");

    EXPECT_TRUE(data.RemoveTopAlbum(String("r1")));
    EXPECT_EQ(data.GetTopAlbum(0)->albumId.ToUtf8(), "r2");
    EXPECT_EQ(data.GetTopAlbum(1)->albumId.ToUtf8(), "r1");
    EXPECT_FALSE(data.RemoveTopAlbum(String("r3")));
    EXPECT_FALSE(data.RemoveTopAlbum(2));
    EXPECT_TRUE(data.RemoveTopAlbum(1));
    EXPECT_EQ(data.GetTopAlbumCount(), 1);

    EXPECT_TRUE(data.RemoveTopTrack(1));
    EXPECT_FALSE(data.RemoveTopTrack(String("r2")));
    EXPECT_TRUE(data.RemoveTopTrack(String("r1")));
    EXPECT_EQ(data.GetTopTrack(0)->strId.ToUtf8(), "r1");
    EXPECT_EQ(data.GetTopTrackCount(), 1);

    EXPECT_TRUE(data.RemoveFeaturedAlbum(String("r1")));
    EXPECT_EQ(data.GetFeaturedAlbum(String("r1"))->title.ToUtf8(), "second");
    EXPECT_FALSE(data.RemoveFeaturedAlbum(-1));
    EXPECT_TRUE(data.RemoveFeaturedAlbum(0));
    EXPECT_FALSE(data.IsFeaturedAlbum(String("r2")));
}

TEST_F(DataLists, CachedRecordsGoByIdAndListsThenFindNone)
{
    for (const char* id : {"1", "2"}) {
        auto* album = new Album();
        album->strId = String(id);
        ASSERT_TRUE(data.AddAlbum(album));
        auto* track = new Track();
        track->strId = String(id);
        ASSERT_TRUE(data.AddTrack(track));
        auto* artist = new Artist();
        artist->strId = String(id);
        ASSERT_TRUE(data.AddArtist(artist));
    }
    data.AddSearchTrack(String("1"));
    ASSERT_NE(data.GetSearchTrack(String("1")), nullptr);
    EXPECT_TRUE(data.RemoveTrack(String("1")));
    EXPECT_FALSE(data.RemoveTrack(String("1")));
    EXPECT_EQ(data.GetSearchTrack(String("1")), nullptr);  // listed, but the record is gone
    EXPECT_NE(data.GetTrack(String("2")), nullptr);
    EXPECT_TRUE(data.RemoveAlbum(String("2")));
    EXPECT_EQ(data.GetAlbum(String("2")), nullptr);
    EXPECT_NE(data.GetAlbum(String("1")), nullptr);
    EXPECT_FALSE(data.RemoveArtist(String("3")));
    EXPECT_TRUE(data.RemoveArtist(String("1")));
    EXPECT_NE(data.GetArtist(String("2")), nullptr);

    data.RemoveAllAlbum();
    data.RemoveAllTrack();
    data.RemoveAllArtist();
    EXPECT_EQ(data.GetAlbum(String("1")), nullptr);
    EXPECT_EQ(data.GetTrack(String("2")), nullptr);
    EXPECT_EQ(data.GetArtist(String("2")), nullptr);
    // A removed id may be cached afresh.
    auto* album = new Album();
    album->strId = String("1");
    EXPECT_TRUE(data.AddAlbum(album));
}

TEST_F(DataLists, BasketItemsByIndexCountOnlyTheirType)
{
    const char* types[][2] = {{"i1", "track"}, {"i2", "release"}, {"i3", "other"}, {"i4", "track"}, {"i5", "release"}};
    for (const auto& [id, type] : types) {
        auto* item = new BasketItem();
        item->strId = String(id);
        item->strType = String(type);
        ASSERT_TRUE(data.AddBasketItem(item));
    }
    struct Row {
        BasketItem* (DataManager::*get)(int) const;
        int index;
        const char* id;
    } rows[] = {{&DataManager::GetAlbumBasketItem, 0, "i2"},    {&DataManager::GetAlbumBasketItem, 1, "i5"},
                {&DataManager::GetAlbumBasketItem, 2, nullptr}, {&DataManager::GetAlbumBasketItem, -1, nullptr},
                {&DataManager::GetTrackBasketItem, 0, "i1"},    {&DataManager::GetTrackBasketItem, 1, "i4"},
                {&DataManager::GetTrackBasketItem, 2, nullptr}, {&DataManager::GetTrackBasketItem, -1, nullptr}};
    for (const Row& row : rows) {
        BasketItem* item = (data.*row.get)(row.index);
        if (row.id == nullptr) {
            EXPECT_EQ(item, nullptr) << row.index;
        } else {
            ASSERT_NE(item, nullptr) << row.index;
            EXPECT_EQ(item->strId.ToUtf8(), row.id);
        }
    }
}

TEST_F(DataLists, DeviceTracksAddAndInsertInsideTheListOnly)
{
    EXPECT_FALSE(data.AddDeviceMp3(String(), String("t"), String("a")));
    ASSERT_TRUE(data.AddDeviceMp3(String("b"), String("tb"), String("ab")));
    EXPECT_FALSE(data.InsertDeviceMp3(1, String("end"), String(), String()));  // count is not inside
    EXPECT_FALSE(data.InsertDeviceMp3(-1, String("x"), String(), String()));
    EXPECT_FALSE(data.InsertDeviceMp3(0, String(), String("t"), String("a")));
    ASSERT_TRUE(data.InsertDeviceMp3(0, String("a"), String("ta"), String("aa")));
    ASSERT_TRUE(data.AddDeviceMp3(String("d"), String(), String()));
    ASSERT_TRUE(data.InsertDeviceMp3(2, String("c"), String("tc"), String("ac")));
    std::string order;
    for (int i = 0; i < data.GetDeviceMp3Count(); ++i) {
        order += data.GetDeviceMp3(i)->strFirst.ToUtf8();
    }
    EXPECT_EQ(order, "abcd");
    EXPECT_EQ(data.GetDeviceMp3(2)->strSecond.ToUtf8(), "tc");
    EXPECT_EQ(data.GetDeviceMp3(2)->strThird.ToUtf8(), "ac");
    EXPECT_EQ(data.GetDeviceMp3(4), nullptr);
    EXPECT_EQ(data.GetDeviceMp3(-1), nullptr);
    data.Clear();
    EXPECT_EQ(data.GetDeviceMp3Count(), 0);
    ASSERT_TRUE(data.AddDeviceMp3(String("e"), String(), String()));
    data.RemoveAllDeviceMp3();
    EXPECT_EQ(data.GetDeviceMp3(0), nullptr);
}

TEST_F(DataLists, LimitingPurchasedAlbumsDropsTheOldestWithTheirTracks)
{
    struct Row {
        int albums;
        int limit;
        std::string albumsLeft;  // album ids, oldest first
        std::string tracksLeft;  // the album ids of the tracks left, in order
    } rows[] = {{30, 50, "", ""},         {5, 5, "01234", "0011223344x"},
                {5, 3, "234", "223344x"}, {5, 0, "", "x"},
                {5, -1, "", "x"},         {0, 3, "", "x"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.albums) + " limited to " + std::to_string(row.limit));
        data.RemoveAllPurchasedAlbums();
        data.RemoveAllPurchasedTracks();
        for (int a = 0; a < row.albums; ++a) {
            auto* album = new PurchasedAlbumInfo();
            album->strAlbumId = String(std::to_string(a).c_str());
            ASSERT_TRUE(data.AddAlbumToPurchasedList(album));
            if (row.albums <= 10) {
                for (int t = 0; t < 2; ++t) {
                    auto* track = new PurchasedTrackInfo();
                    track->strAlbumId = album->strAlbumId;
                    track->strTrackId = String((std::to_string(a) + "." + std::to_string(t)).c_str());
                    ASSERT_TRUE(data.AddTrackToPurchasedList(track));
                }
            }
        }
        if (row.albums <= 10) {
            auto* stray = new PurchasedTrackInfo();  // a track of an album not listed
            stray->strAlbumId = String("x");
            stray->strTrackId = String("x.0");
            ASSERT_TRUE(data.AddTrackToPurchasedList(stray));
        }
        data.LimitPurchasedAblumListCount(row.limit);
        if (row.albums > 10) {
            EXPECT_EQ(data.GetPurchasedAlbumCount(), row.albums);
            continue;
        }
        std::string albums;
        for (int a = 0; a < row.albums; ++a) {
            if (data.GetPurchasedAlbumInfoByAlbumId(String(std::to_string(a).c_str())) != nullptr) {
                albums += std::to_string(a);
            }
        }
        EXPECT_EQ(albums, row.albumsLeft);
        EXPECT_EQ(data.GetPurchasedAlbumCount(), static_cast<int>(row.albumsLeft.size()));
        std::string tracks;
        for (int a = 0; a < row.albums; ++a) {
            for (int t = 0; t < 2; ++t) {
                if (data.GetPurchasedTrackInfoByTrackId(
                        String((std::to_string(a) + "." + std::to_string(t)).c_str()))) {
                    tracks += std::to_string(a);
                }
            }
        }
        if (data.GetPurchasedTrackInfoByTrackId(String("x.0")) != nullptr) {
            tracks += "x";
        }
        EXPECT_EQ(tracks, row.tracksLeft);
        EXPECT_EQ(data.GetPurchasedTrackCount(), static_cast<int>(row.tracksLeft.size()));
    }
}

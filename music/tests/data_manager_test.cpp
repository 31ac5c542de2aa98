#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>

#include "kwd/host/write_faults.h"
#include "kwdhost/host.h"
#include "music/data/data_manager.h"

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
    // Runs `work` in a forked child, as a process a power cut may end; its exit status, -1
    // when it did not exit.
    static int InChild(const std::function<void()>& work)
    {
        pid_t child = fork();
        if (child == 0) {
            work();
            _exit(0);
        }
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
            return -1;
        }
        return WEXITSTATUS(status);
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
        int exit = InChild([&] {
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
            int exit = InChild([&] {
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
    DataManager::Destroy();
}

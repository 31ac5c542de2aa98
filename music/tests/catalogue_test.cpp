#include <gtest/gtest.h>

#include "music/data/data_manager.h"
#include "music/request/request_manager.h"
#include "music_harness.h"

using Kwd::Base::String;
using List = DataManager::List;
using nlohmann::json;

namespace {

std::string OkResponse(const std::string& inner) { return "<response status=\"ok\">" + inner + "</response>"; }

std::string Release(const std::string& id)
{
    return "<release id=\"" + id + "\"><title>R" + id +
           "</title><artist id=\"a1\"><name>Ann</name></artist>"
           "<image>http://img/" +
           id +
           "_50.jpg</image><releaseDate>2026-01-02</releaseDate>"
           "<price><currency>GBP</currency><value>7.99</value><formattedPrice>7.99 GBP</formattedPrice></price>"
           "<label><name>Lbl</name></label></release>";
}

std::string UnpricedTrackXml(const std::string& id)
{
    return "<track id=\"" + id +
           "\"><title>T</title><artist id=\"a1\"><name>Ann</name></artist>"
           "<release id=\"r1\"><title>R</title><image>http://img/x_50.jpg</image></release></track>";
}

json BodyOnlyReply(const std::string& body) { return {{"body", body}}; }

class Catalogue : public testing::Test {
protected:
    RequestManager& Manager() { return *RequestManager::ms_this; }
    DataManager& Data() { return *DataManager::ms_this; }
    std::string Call(const std::function<void()>& call)
    {
        h.OnUi(call);
        EXPECT_TRUE(h.WaitForEvents(++heard_));
        return h.recorder.Lines().back();
    }
    // The query the stand-in saw last on a path.
    std::string Query(const std::string& path) { return h.fixture.RequestsTo(path).back()["query"]; }

    MusicHarness h;

private:
    std::size_t heard_ = 0;
};

}  // namespace

TEST_F(Catalogue, EachCallSendsItsTemplateAndFillsItsList)
{
    h.fixture.Script("/1.2/release/bytag/new",
                     {BodyOnlyReply(OkResponse("<taggedResults><page>1</page><totalItems>41</totalItems><taggedItem>" +
                                               Release("g1") + "</taggedItem><taggedItem>" + Release("g2") +
                                               "</taggedItem></taggedResults>")),
                      BodyOnlyReply(OkResponse("<taggedResults><page>2</page><totalItems>41</totalItems><taggedItem>" +
                                               Release("g3") + "</taggedItem></taggedResults>"))});
    EXPECT_EQ(Call([this] { Manager().RequestGenreNewAlbum(static_cast<GenreType>(6), 1); }), "completed 20");
    EXPECT_EQ(Query("/1.2/release/bytag/new"),
              "tags=hip-hop-rap&page=1&pageSize=20&oauth_consumer_key=orvanekey&country=GB");
    EXPECT_EQ(Call([this] { Manager().RequestGenreNewAlbum(static_cast<GenreType>(6), 3); }), "completed 20");
    EXPECT_EQ(Query("/1.2/release/bytag/new"),
              "tags=hip-hop-rap&page=3&pageSize=20&oauth_consumer_key=orvanekey&country=GB");
    h.OnUi([this] {
        EXPECT_EQ(Data().GetListCount(List::GenreNewAlbum), 3);  // page 2 appends
        EXPECT_EQ(Data().GetListTotal(List::GenreNewAlbum), 41);
        Album* album = Data().GetAlbum(String("g1"));
        ASSERT_NE(album, nullptr);
        EXPECT_EQ(album->strImageSmall.ToUtf8(), "http://img/g1_100.jpg");
        EXPECT_EQ(album->strImageBig.ToUtf8(), "http://img/g1_350.jpg");
        EXPECT_EQ(album->strFormattedPrice.ToUtf8(), "");  // the tagged lists carry no price
    });

    h.fixture.Script("/1.2/artist/releases",
                     {BodyOnlyReply(OkResponse("<releases><totalItems>2</totalItems>" + Release("g1") + Release("x2") +
                                               "</releases>"))});
    EXPECT_EQ(Call([this] { Manager().RequestArtistAlbum(String("a1"), 1); }), "completed 21");
    EXPECT_EQ(Query("/1.2/artist/releases"), "artistid=a1&page=1&pageSize=20&oauth_consumer_key=orvanekey&country=GB");
    h.OnUi([this] {
        EXPECT_EQ(Data().GetListCount(List::ArtistAlbum), 2);
        EXPECT_FLOAT_EQ(Data().GetAlbum(String("x2"))->fPrice, 0);  // no price value in this list
        EXPECT_EQ(Data().GetAlbum(String("x2"))->strLabel.ToUtf8(), "Lbl");
        EXPECT_EQ(Data().GetAlbum(String("g1"))->strFormattedPrice.ToUtf8(), "7.99 GBP");  // completed
    });

    h.fixture.Script("/1.2/release/search",
                     {BodyOnlyReply(OkResponse("<searchResults><page>1</page><totalItems>9</totalItems><searchResult>" +
                                               Release("s1") + "</searchResult><searchResult>" + Release("s1") +
                                               "</searchResult></searchResults>"))});
    EXPECT_EQ(Call([this] { Manager().RequestSearchAlbum(String("a%20b"), 1); }), "completed 12");
    EXPECT_EQ(Query("/1.2/release/search"),
              "q=a%20b&type=album,single&page=1&pageSize=100&oauth_consumer_key=orvanekey&country=GB");
    h.fixture.Script("/1.2/track/search",
                     {BodyOnlyReply(OkResponse("<searchResults><page>1</page><totalItems>3</totalItems><searchResult>" +
                                               UnpricedTrackXml("k1") + "</searchResult></searchResults>")),
                      BodyOnlyReply(OkResponse("<searchResults><page>2</page><totalItems>3</totalItems><searchResult>" +
                                               UnpricedTrackXml("k1") + "</searchResult><searchResult>" +
                                               UnpricedTrackXml("k2") + "</searchResult></searchResults>"))});
    EXPECT_EQ(Call([this] { Manager().RequestSearchTrack(String("k"), 1); }), "completed 14");
    EXPECT_EQ(Call([this] { Manager().RequestSearchTrack(String("k"), 2); }), "completed 14");
    h.OnUi([this] {
        EXPECT_EQ(Data().GetListCount(List::SearchAlbum), 2);  // an album listed twice stays twice
        EXPECT_EQ(Data().GetListCount(List::SearchTrack), 2);  // a track listed before is dropped
        EXPECT_EQ(Data().GetListTotal(List::SearchTrack), 3);
    });
}

TEST_F(Catalogue, EmptyChartsAndReleaseListsAreError1003)
{
    h.OnUi([this] {
        Manager().SetCacheOn(REQUEST_TOP_ALBUM, true);
        Manager().SetCacheOn(REQUEST_NEW_RELEASE, true);
    });
    h.fixture.Script("/1.2/release/chart", {BodyOnlyReply(OkResponse("<chart/>")),
                                            BodyOnlyReply(OkResponse("<chart><chartItem><position>1</position>" +
                                                                     Release("c1") + "</chartItem></chart>"))});
    h.fixture.Script("/1.2/release/bydate", {BodyOnlyReply(OkResponse("")),
                                             BodyOnlyReply(OkResponse("<releases>" + Release("n1") + "</releases>"))});
    EXPECT_EQ(Call([this] { Manager().RequestTopAlbum(String("20261219")); }), "error 2 0");
    h.OnUi([this] { EXPECT_EQ(Data().GetErrorCode().ToUtf8(), "1003"); });
    EXPECT_EQ(Call([this] { Manager().RequestTopAlbum(String("20261219")); }), "completed 2");
    EXPECT_EQ(Query("/1.2/release/chart"),
              "period=week&todate=20261219&pagesize=20&oauth_consumer_key=orvanekey&country=GB");
    EXPECT_EQ(Call([this] { Manager().RequestNewRelease(String("20261201"), String("20261219")); }), "error 5 0");
    EXPECT_EQ(Call([this] { Manager().RequestNewRelease(String("20261201"), String("20261219")); }), "completed 5");
    EXPECT_EQ(Query("/1.2/release/bydate"),
              "fromDate=20261201&toDate=20261219&pageSize=20&oauth_consumer_key=orvanekey&country=GB");
    EXPECT_EQ(h.fixture.RequestsTo("/1.2/release/chart").size(), 2u);
    EXPECT_EQ(h.fixture.RequestsTo("/1.2/release/bydate").size(), 2u);
    h.OnUi([this] {
        EXPECT_EQ(Data().GetTopAlbumCount(), 1);
        EXPECT_EQ(Data().GetTopAlbum(0)->albumId.ToUtf8(), "c1");
        EXPECT_EQ(Data().GetNewReleaseCount(), 1);
    });
}

TEST_F(Catalogue, BasketCreationSavesItsIdAndFeaturedFeedTakesEveryChild)
{
    h.fixture.Script("/1.2/basket/create",
                     {BodyOnlyReply(OkResponse("<basket id=\"NEW-1\"><price><value>0</value></price></basket>")),
                      BodyOnlyReply(OkResponse("<basket/>"))});
    EXPECT_EQ(Call([this] { Manager().RequestCreateBasket(); }), "completed 15");
    EXPECT_EQ(Query("/1.2/basket/create"), "oauth_consumer_key=orvanekey&country=GB");
    h.OnUi([this] {
        Data().SetBasketID(String());
        EXPECT_TRUE(Data().LoadBasket(String("/Home/basket.xml")));
        EXPECT_EQ(Data().GetBasketID().ToUtf8(), "NEW-1");
        Data().SetBasketID(String());
    });
    // A reply without the new basket's id is a failed call (not a full disk), and keeps the
    // basket the phone holds.
    EXPECT_EQ(Call([this] { Manager().RequestCreateBasket(); }), "error 15 1");
    h.OnUi([this] {
        EXPECT_TRUE(Data().LoadBasket(String("/Home/basket.xml")));
        EXPECT_EQ(Data().GetBasketID().ToUtf8(), "NEW-1");
        Data().SetBasketID(String());
    });

    h.fixture.Script(
        "/1.2/basket/removeitem",
        {BodyOnlyReply(OkResponse("<basket><basketItems><basketItem id=\"i2\"/></basketItems></basket>"))});
    EXPECT_EQ(Call([this] { Manager().RequestDeleteBasketItem(String("B1"), String("i1"), 4); }), "completed 18");
    EXPECT_EQ(Query("/1.2/basket/removeitem"), "basketid=B1&itemid=i1&oauth_consumer_key=orvanekey&country=GB");
    h.OnUi([this] { EXPECT_EQ(Data().GetBasketItemCount(), 1); });

    h.OnUi([this] { Data().SetShopID(String("34")); });
    h.fixture.Script(
        "/stores/assets/zirevivadirazedi/editorialdata.aspx",
        {BodyOnlyReply("<feed><a releaseid=\"f1\" title=\"One\"/><b releaseid=\"f2\"/><c releaseid=\"f3\"/></feed>")});
    EXPECT_EQ(Call([this] { Manager().RequestFeaturedAlbum(); }), "completed 4");
    EXPECT_EQ(Query("/stores/assets/zirevivadirazedi/editorialdata.aspx"), "shop=34");
    h.OnUi([this] {
        EXPECT_EQ(Data().GetFeaturedAlbumCount(), 3);
        EXPECT_EQ(Data().GetFeaturedAlbum(0)->title.ToUtf8(), "One");
    });

    h.fixture.Script("/1.2/artist/details",
                     {BodyOnlyReply(OkResponse("<artist id=\"a9\"><name>Nine</name></artist>"))});
    EXPECT_EQ(Call([this] { Manager().RequestArtist(String("a9")); }), "completed 7");
    h.fixture.Script("/1.2/release/details", {BodyOnlyReply(OkResponse(""))});
    EXPECT_EQ(Call([this] { Manager().RequestAlbum(String("r9"), 2); }), "completed 6");
    h.OnUi([this] {
        EXPECT_EQ(Data().GetArtist(String("a9"))->strName.ToUtf8(), "Nine");
        EXPECT_EQ(Data().GetAlbum(String("r9")), nullptr);
    });
}

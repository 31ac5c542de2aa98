#pragma once

#include <array>
#include <deque>
#include <memory>
#include <vector>

#include "content/http_post.h"
#include "content/thumbnail_cache.h"
#include "content/user_events.h"
#include "content/web2mobile_content.h"
#include "kwd/io/database.h"
#include "kwd/social/services/sns_profile.h"

namespace Vexel {

constexpr int kCategoryCount = 7;

// Where shares go: the web service's content push address, its authorization header and
// the device id the service knows the phone by. The application fills it.
struct ShareService {
    Kwd::Base::String contentPushUrl;
    Kwd::Base::String authorization;
    Kwd::Base::String deviceId;
    // The web map service's query address; a location's post links it with "?q=lat,lng".
    Kwd::Base::String mapServiceUrl;
};

// The contents the user received, kept in the content database: the `contents` table (one
// row per received content) and `rawcontents` (contents announced by a push message, not
// yet fetched). Category 0 is every content, 1 to 6 one content type each. Every value
// reaches SQL as a bound parameter; ids that are not safe file names are refused before
// any file is touched.
class Web2MobileContentManager {
public:
    Web2MobileContentManager() = default;
    Web2MobileContentManager(const Web2MobileContentManager&) = delete;
    Web2MobileContentManager& operator=(const Web2MobileContentManager&) = delete;

    // Opens (creating when missing) the database and its tables, and counts the categories.
    result Construct(const Kwd::Base::String& dbPath = L"/Home/vexel_contents.db3");

    int GetCurrentCategory() const { return currentCategory_; }
    // E_INVALID_ARG outside 0 to 6.
    result SetCurrentCategory(int category);
    // Contents per category (index 0: all) and the sum of their list heights.
    int GetContentCount(int category) const;
    int GetListHeightSum(int category) const;
    result RefreshCategories();

    // The `index`th content of the current category, newest first; null outside the
    // category or when the row cannot be read.
    std::unique_ptr<Web2MobileContent> FetchContentItem(int index, bool useListHeight, bool selectable);
    // A cursor on the content's row (cntid, typeid, timestamp, hrefpage, hrefcontent, title,
    // itemdesc, listheight, filepath, viewcnt, sender, exinfo), or null.
    Kwd::Io::DbEnumerator* FetchContentData(const Kwd::Base::String& contentId);
    Kwd::Io::DbEnumerator* FetchRawContentData(const Kwd::Base::String& contentId);
    void GetContentsText(const Kwd::Base::String& contentId, Kwd::Base::String& out);
    int GetUnreadCounts();
    bool IsContentExistInContentDB(const Kwd::Base::String& contentId);
    void SelectAllIDs(std::vector<Web2MobileContent::ID>& ids);
    result SetReadContent(const Kwd::Base::String& contentId);

    // Rows and their "<folder><id>.thumb" and "<folder><id>.jpg" files, all or none: the
    // files go only once the rows' deletion is committed. DeleteItem answers whether its
    // row went. An unsafe id is refused whole: DeleteItems then deletes nothing and answers
    // E_INVALID_ARG.
    bool DeleteItem(const Kwd::Base::String& contentId, bool refresh);
    result DeleteItems(const std::vector<Web2MobileContent::ID>& ids);
    result DeleteAllContentsFromDB();

    void SetUserEventSink(UserEventSink sink)
    {
        thumbnails_.SetUserEventSink(sink);
        sink_ = std::move(sink);
    }

    // True when the content's picture is at hand: for kind 8 its "<folder><id>.jpg", else its
    // thumbnail, in memory or in "<folder><id>.thumb". Otherwise its download starts (once)
    // and the form on screen hears 7404 or 7999 with `tag`; a failed one is not asked again.
    // `force` reads the local files again.
    bool LoadThumbnail(const Kwd::Base::String& contentId, int typeId, const Kwd::Base::String& folder,
                       const Kwd::Base::String& url, int kind, int tag, bool force);
    // The decoded thumbnail (the manager's), or null; `failed` when its download failed.
    void LookupThumbnail(const Kwd::Base::String& contentId, Kwd::Graphics::Bitmap*& bitmap, bool& failed) const
    {
        thumbnails_.Lookup(contentId, bitmap, failed);
    }
    void CancelAll() { thumbnails_.CancelAll(); }
    void CancelLoad(const Kwd::Base::String& contentId) { thumbnails_.CancelLoad(contentId); }
    const ThumbnailCache& Thumbnails() const { return thumbnails_; }
    void SetShareService(const ShareService& service) { shareService_ = service; }
    // Shares the first content with the buddies (9953 for an empty list, 9951 once it is
    // sent or queued behind the running one, 9952 when it cannot be sent or the service
    // refuses it). Queued shares go one after the other, each whatever became of the last.
    bool RequestShare(const std::vector<Web2MobileContent::ID>& contents,
                      const std::vector<Kwd::Base::String>& buddyIds);
    bool IsProgressingShare() const { return sharePost_.IsOpen(); }
    // The Facebook post of a stored content with the user's message: a link to the page
    // (images attached, videos as flash), a location as a map link; only the message for an
    // id without a row.
    std::unique_ptr<Kwd::Social::Services::SnsPostInfo> MakeFacebookContent(const Kwd::Base::String& contentId,
                                                                            const Kwd::Base::String& message);

    // The content a viewer showed last (a viewer opened without an id shows it again).
    const Kwd::Base::String& GetLastFetchedContentId() const { return lastFetchedContentId_; }
    void SetLastFetchedContentId(const Kwd::Base::String& contentId) { lastFetchedContentId_ = contentId; }

    // Seconds since 2010-01-01 00:00 as the lists count ages.
    int GetNow() const { return now_; }
    void SetNow(int now) { now_ = now; }
    // The current time into the clock.
    void UpdateNow();
    void FormatTimeSpan(int timestamp, Kwd::Base::String& out) const;

private:
    Kwd::Io::DbEnumerator* QueryById(const char* sql, const Kwd::Base::String& contentId);
    Kwd::Base::String FolderOf(const Kwd::Base::String& contentId);
    result DeleteRows(const std::vector<Web2MobileContent::ID>& ids);
    static void RemoveFiles(const Kwd::Base::String& folder, const Kwd::Base::String& contentId);

    void Post(RequestId id) const;
    result SendShare(const Kwd::Base::String& contentId, const std::vector<Kwd::Base::String>& buddyIds);
    void OnShareDone(const HttpReply& reply);

    std::unique_ptr<Kwd::Io::Database> db_;
    UserEventSink sink_;
    ShareService shareService_;
    HttpPost sharePost_;
    std::deque<std::pair<Kwd::Base::String, std::vector<Kwd::Base::String>>> queuedShares_;
    ThumbnailCache thumbnails_;
    int currentCategory_ = 0;
    std::array<int, kCategoryCount> counts_{};
    std::array<int, kCategoryCount> heights_{};
    int now_ = 0;
    Kwd::Base::String lastFetchedContentId_;
};

}  // namespace Vexel

#include "content/web2mobile_content_manager.h"

#include "content/commit_or_roll_back.h"
#include "content/content_id.h"
#include "content/location.h"
#include "content/time_span.h"
#include "content/upload_request.h"
#include "content/whole_file.h"
#include "kwd/app/app_resource.h"
#include "kwd/io/file.h"
#include "kwd/system/system_time.h"

namespace Vexel {

using Kwd::Base::String;
using Kwd::Io::DbEnumerator;
using Kwd::Io::DbStatement;

namespace {

constexpr const char* kCreateContents =
    "CREATE TABLE IF NOT EXISTS contents (cntid TEXT PRIMARY KEY, typeid INTEGER, timestamp INTEGER, "
    "hrefpage TEXT, hrefcontent TEXT, title TEXT, itemdesc TEXT, listheight INTEGER, filepath TEXT, "
    "viewcnt INTEGER DEFAULT 0, sender TEXT, exinfo TEXT)";
constexpr const char* kCreateRawContents =
    "CREATE TABLE IF NOT EXISTS rawcontents (cntid TEXT PRIMARY KEY, typeid INTEGER, timestamp INTEGER)";
constexpr const char* kContentColumns =
    "cntid, typeid, timestamp, hrefpage, hrefcontent, title, itemdesc, listheight, filepath, viewcnt, sender, exinfo";
// Column positions of kContentColumns.
enum Column {
    CNTID,
    TYPEID,
    TIMESTAMP,
    HREFPAGE,
    HREFCONTENT,
    TITLE,
    ITEMDESC,
    LISTHEIGHT,
    FILEPATH,
    VIEWCNT,
    SENDER,
    EXINFO
};
constexpr int kDefaultItemHeight = 100;

String Text(const DbEnumerator& row, int column)
{
    String value;
    row.GetStringAt(column, value);
    return value;
}

int Int(const DbEnumerator& row, int column)
{
    int value = 0;
    row.GetIntAt(column, value);
    return value;
}

String WithoutScheme(const String& url)
{
    for (const char* scheme : {"http://", "https://"}) {
        const String prefix(scheme);
        if (url.StartsWith(prefix, 0)) {
            String rest;
            url.SubString(prefix.GetLength(), rest);
            return rest;
        }
    }
    return url;
}

String ResourceText(const std::string& id)
{
    String text;
    if (auto* resources = Kwd::App::AppResource::GetInstance()) {
        resources->GetString(String(id.c_str()), text);
    }
    return text;
}

}  // namespace

result Web2MobileContentManager::Construct(const String& dbPath)
{
    auto db = std::make_unique<Kwd::Io::Database>();
    result r = db->Construct(dbPath, true);
    if (IsFailed(r)) {
        return r;
    }
    for (const char* sql : {kCreateContents, kCreateRawContents}) {
        r = db->ExecuteSql(sql);
        if (IsFailed(r)) {
            return r;
        }
    }
    db_ = std::move(db);
    return RefreshCategories();
}

result Web2MobileContentManager::SetCurrentCategory(int category)
{
    if (category < 0 || category >= kCategoryCount) {
        return E_INVALID_ARG;
    }
    currentCategory_ = category;
    return E_SUCCESS;
}

int Web2MobileContentManager::GetContentCount(int category) const
{
    return category >= 0 && category < kCategoryCount ? counts_[category] : 0;
}

int Web2MobileContentManager::GetListHeightSum(int category) const
{
    return category >= 0 && category < kCategoryCount ? heights_[category] : 0;
}

result Web2MobileContentManager::RefreshCategories()
{
    counts_.fill(0);
    heights_.fill(0);
    if (!db_) {
        return E_INVALID_STATE;
    }
    std::unique_ptr<DbEnumerator> rows(
        db_->QueryN("SELECT typeid, count(cntid), total(listheight) FROM contents GROUP BY typeid"));
    if (!rows) {
        return GetLastResult();
    }
    while (rows->MoveNext() == E_SUCCESS) {
        const int type = Int(*rows, 0);
        const int count = Int(*rows, 1);
        double height = 0;
        rows->GetDoubleAt(2, height);
        if (type >= 1 && type < kCategoryCount) {
            counts_[type] += count;
            heights_[type] += static_cast<int>(height);
        }
        counts_[0] += count;
        heights_[0] += static_cast<int>(height);
    }
    return E_SUCCESS;
}

std::unique_ptr<Web2MobileContent> Web2MobileContentManager::FetchContentItem(int index, bool useListHeight,
                                                                              bool selectable)
{
    if (!db_ || index < 0 || index >= counts_[currentCategory_]) {
        return nullptr;
    }
    const String columns(kContentColumns);
    String sql = String("SELECT ") + columns + String(" FROM contents ");
    if (currentCategory_ != 0) {
        sql += String("WHERE typeid=? ");
    }
    sql += String("ORDER BY timestamp DESC LIMIT 1 OFFSET ?");
    std::unique_ptr<DbStatement> statement(db_->CreateStatementN(sql));
    if (!statement) {
        return nullptr;
    }
    int parameter = 0;
    if (currentCategory_ != 0) {
        statement->BindInt(parameter++, currentCategory_);
    }
    statement->BindInt(parameter, index);
    std::unique_ptr<DbEnumerator> row(db_->ExecuteStatementN(*statement));
    if (!row || row->MoveNext() != E_SUCCESS) {
        return nullptr;
    }
    auto item = std::make_unique<Web2MobileContent>();
    item->listIndex = index;
    item->contentId = Text(*row, CNTID);
    item->typeId = Int(*row, TYPEID);
    item->timestamp = Int(*row, TIMESTAMP);
    item->pageUrl = Text(*row, HREFPAGE);
    item->pageAddress = WithoutScheme(item->pageUrl);
    item->contentUrl = Text(*row, HREFCONTENT);
    item->title = Text(*row, TITLE);
    item->description = Text(*row, ITEMDESC);
    item->folderPath = Text(*row, FILEPATH);
    item->viewCount = Int(*row, VIEWCNT);
    if (item->typeId == CONTENT_TYPE_MAP) {
        item->extraInfo = Text(*row, EXINFO);
    }
    const int stored = Int(*row, LISTHEIGHT);
    item->height = useListHeight && !selectable && stored >= 1 ? stored : kDefaultItemHeight;
    item->selectable = selectable;
    return item;
}

DbEnumerator* Web2MobileContentManager::QueryById(const char* sql, const String& contentId)
{
    if (!db_) {
        return nullptr;
    }
    std::unique_ptr<DbStatement> statement(db_->CreateStatementN(String(sql)));
    if (!statement || IsFailed(statement->BindString(0, contentId))) {
        return nullptr;
    }
    std::unique_ptr<DbEnumerator> row(db_->ExecuteStatementN(*statement));
    if (!row || row->MoveNext() != E_SUCCESS) {
        return nullptr;
    }
    return row.release();
}

DbEnumerator* Web2MobileContentManager::FetchContentData(const String& contentId)
{
    static const std::string sql = std::string("SELECT ") + kContentColumns + " FROM contents WHERE cntid=?";
    return QueryById(sql.c_str(), contentId);
}

DbEnumerator* Web2MobileContentManager::FetchRawContentData(const String& contentId)
{
    return QueryById("SELECT cntid, typeid, timestamp FROM rawcontents WHERE cntid=?", contentId);
}

void Web2MobileContentManager::GetContentsText(const String& contentId, String& out)
{
    std::unique_ptr<DbEnumerator> row(QueryById("SELECT itemdesc FROM contents WHERE cntid=?", contentId));
    if (row) {
        out = Text(*row, 0);
    }
}

int Web2MobileContentManager::GetUnreadCounts()
{
    if (!db_) {
        return 0;
    }
    std::unique_ptr<DbEnumerator> row(db_->QueryN("SELECT count(cntid) FROM contents WHERE viewcnt=0"));
    return row && row->MoveNext() == E_SUCCESS ? Int(*row, 0) : 0;
}

bool Web2MobileContentManager::IsContentExistInContentDB(const String& contentId)
{
    std::unique_ptr<DbEnumerator> row(QueryById("SELECT cntid FROM contents WHERE cntid=?", contentId));
    return row != nullptr;
}

void Web2MobileContentManager::SelectAllIDs(std::vector<Web2MobileContent::ID>& ids)
{
    if (!db_) {
        return;
    }
    String sql("SELECT cntid FROM contents ");
    if (currentCategory_ != 0) {
        sql += String("WHERE typeid=? ");
    }
    sql += String("ORDER BY cntid");
    std::unique_ptr<DbStatement> statement(db_->CreateStatementN(sql));
    if (!statement) {
        return;
    }
    if (currentCategory_ != 0) {
        statement->BindInt(0, currentCategory_);
    }
    std::unique_ptr<DbEnumerator> rows(db_->ExecuteStatementN(*statement));
    while (rows && rows->MoveNext() == E_SUCCESS) {
        ids.push_back({Text(*rows, 0)});
    }
}

result Web2MobileContentManager::SetReadContent(const String& contentId)
{
    if (!db_) {
        return E_INVALID_STATE;
    }
    std::unique_ptr<DbStatement> statement(
        db_->CreateStatementN(String("UPDATE contents SET viewcnt=viewcnt+1 WHERE cntid=?")));
    if (!statement) {
        return GetLastResult();
    }
    statement->BindString(0, contentId);
    delete db_->ExecuteStatementN(*statement);
    return GetLastResult();
}

String Web2MobileContentManager::FolderOf(const String& contentId)
{
    std::unique_ptr<DbEnumerator> row(QueryById("SELECT filepath FROM contents WHERE cntid=?", contentId));
    return row ? Text(*row, 0) : String();
}

result Web2MobileContentManager::DeleteRows(const std::vector<Web2MobileContent::ID>& ids)
{
    // All rows or none: a failed write leaves every content listed with its files.
    result r = db_->BeginTransaction();
    for (std::size_t i = 0; !IsFailed(r) && i < ids.size(); ++i) {
        std::unique_ptr<DbStatement> statement(db_->CreateStatementN(String("DELETE FROM contents WHERE cntid=?")));
        r = statement ? statement->BindString(0, ids[i].contentId) : GetLastResult();
        if (!IsFailed(r)) {
            delete db_->ExecuteStatementN(*statement);
            r = GetLastResult();
        }
    }
    if (IsFailed(r)) {
        db_->RollbackTransaction();
        return r;
    }
    return CommitOrRollBack(*db_);
}

bool Web2MobileContentManager::DeleteItem(const String& contentId, bool refresh)
{
    if (!db_ || !IsSafeContentId(contentId)) {
        return false;
    }
    const String folder = FolderOf(contentId);
    const bool deleted = !IsFailed(DeleteRows({{contentId}}));
    if (deleted) {
        RemoveFiles(folder, contentId);
    }
    if (refresh) {
        RefreshCategories();
    }
    return deleted;
}

void Web2MobileContentManager::RemoveFiles(const String& folder, const String& contentId)
{
    if (folder.GetLength() == 0) {
        return;
    }
    for (const char* suffix : {".thumb", ".jpg"}) {
        RemoveWholeFile(folder + contentId + String(suffix));
    }
}

result Web2MobileContentManager::DeleteItems(const std::vector<Web2MobileContent::ID>& ids)
{
    if (!db_) {
        return E_INVALID_STATE;
    }
    std::vector<String> folders;
    for (const auto& id : ids) {
        if (!IsSafeContentId(id.contentId)) {
            return E_INVALID_ARG;
        }
        folders.push_back(FolderOf(id.contentId));
    }
    const result deleted = DeleteRows(ids);
    if (!IsFailed(deleted)) {
        for (std::size_t i = 0; i < ids.size(); ++i) {
            RemoveFiles(folders[i], ids[i].contentId);
        }
    }
    const result refreshed = RefreshCategories();
    return IsFailed(deleted) ? deleted : refreshed;
}

result Web2MobileContentManager::DeleteAllContentsFromDB()
{
    if (!db_) {
        return E_FAILURE;
    }
    const result deleted = db_->ExecuteSql(String("DELETE FROM contents"));
    const result refreshed = RefreshCategories();
    return IsFailed(deleted) || IsFailed(refreshed) ? E_FAILURE : E_SUCCESS;
}

bool Web2MobileContentManager::LoadThumbnail(const String& contentId, int /*typeId*/, const String& folder,
                                             const String& url, int kind, int tag, bool force)
{
    return thumbnails_.Load(contentId, folder, url, kind, tag, force);
}

void Web2MobileContentManager::Post(RequestId id) const
{
    if (sink_) {
        sink_(id, nullptr);
    }
}

bool Web2MobileContentManager::RequestShare(const std::vector<Web2MobileContent::ID>& contents,
                                            const std::vector<String>& buddyIds)
{
    if (contents.empty() || buddyIds.empty()) {
        Post(USER_EVENT_SHARE_NOTHING);
        return true;
    }
    if (sharePost_.IsOpen()) {
        // The caller goes on to its next content: this one must not be lost behind the first.
        queuedShares_.emplace_back(contents.front().contentId, buddyIds);
        Post(USER_EVENT_SHARE_RUNNING);
        return true;
    }
    if (IsFailed(SendShare(contents.front().contentId, buddyIds))) {
        Post(USER_EVENT_SHARE_FAILED);
        return false;
    }
    Post(USER_EVENT_SHARE_RUNNING);
    return true;
}

result Web2MobileContentManager::SendShare(const String& contentId, const std::vector<String>& buddyIds)
{
    std::unique_ptr<DbEnumerator> row(FetchContentData(contentId));
    if (!row) {
        return Kwd::E_OBJ_NOT_FOUND;
    }
    UploadRequest upload;
    upload.deviceId = shareService_.deviceId;
    upload.typeLetter = ContentTypeLetter(Int(*row, TYPEID));
    upload.title = Text(*row, TITLE);
    upload.pageUrl = Text(*row, HREFPAGE);
    upload.contentUrl = Text(*row, HREFCONTENT);
    upload.description = Text(*row, ITEMDESC);
    upload.buddyIds = buddyIds;
    const HttpFields fields = {{L"Authorization", shareService_.authorization},
                               {L"Content-Type", L"text/xml; charset=UTF-8"}};
    return sharePost_.Send(shareService_.contentPushUrl, fields, BuildUploadRequest(upload), false,
                           [this](const HttpReply& reply) { OnShareDone(reply); });
}

void Web2MobileContentManager::OnShareDone(const HttpReply& reply)
{
    if (!reply.responded || reply.statusCode < 200 || reply.statusCode > 299) {
        Post(USER_EVENT_SHARE_FAILED);
    }
    while (!queuedShares_.empty()) {
        const auto [contentId, buddyIds] = std::move(queuedShares_.front());
        queuedShares_.pop_front();
        if (!IsFailed(SendShare(contentId, buddyIds))) {
            return;
        }
        Post(USER_EVENT_SHARE_FAILED);
    }
}

std::unique_ptr<Kwd::Social::Services::SnsPostInfo> Web2MobileContentManager::MakeFacebookContent(
    const String& contentId, const String& message)
{
    auto post = std::make_unique<Kwd::Social::Services::SnsPostInfo>();
    post->SetMessage(message);
    std::unique_ptr<DbEnumerator> row(FetchContentData(contentId));
    if (!row) {
        return post;
    }
    const String title = Text(*row, TITLE);
    const String page = Text(*row, HREFPAGE);
    const String content = Text(*row, HREFCONTENT);
    const String description = Text(*row, ITEMDESC);
    const int type = Int(*row, TYPEID);
    if (type != CONTENT_TYPE_MAP) {
        post->SetTitle(title, page);
        post->SetSummary(description);
        post->SetLink(title, page);
        if (type == CONTENT_TYPE_IMAGE) {
            post->AttachImage(content);
        } else if (type == CONTENT_TYPE_VIDEO) {
            post->AttachFlash(page, content);
        }
        return post;
    }
    double latitude = 0;
    double longitude = 0;
    String address;
    ReadLocationAndAddress(description, latitude, longitude, address);
    const String map =
        shareService_.mapServiceUrl + String("?q=") + String(CoordinatesText(latitude, longitude).c_str());
    post->SetTitle(title, map);
    post->SetLink(title, map);
    post->SetSummary(address);
    post->AttachImage(content);
    return post;
}

void Web2MobileContentManager::UpdateNow()
{
    Kwd::Base::DateTime current;
    Kwd::Base::DateTime epoch;
    epoch.SetValue(2010, 1, 1);
    if (Kwd::System::SystemTime::GetCurrentTime(Kwd::System::UTC_TIME, current) == E_SUCCESS) {
        now_ = static_cast<int>((current.GetTime().GetTicks() - epoch.GetTime().GetTicks()) / 1000);
    }
}

void Web2MobileContentManager::FormatTimeSpan(int timestamp, String& out) const
{
    const TimeSpanText span = TimeSpanOf(now_, timestamp);
    if (span.resourceId.empty()) {
        out = String(span.date.c_str());
        return;
    }
    const std::string text = ResourceText(span.resourceId).ToUtf8();
    out = String(span.count < 0 ? text.c_str() : FillCount(text, span.count).c_str());
}

}  // namespace Vexel

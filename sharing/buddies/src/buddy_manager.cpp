#include "buddies/buddy_manager.h"

#include <algorithm>
#include <string>

#include "app/marlo/util.h"
#include "buddies/buddy_index.h"
#include "buddies/buddy_recommendation.h"
#include "content/commit_or_roll_back.h"
#include "content/content_id.h"
#include "content/whole_file.h"
#include "kwd/io/directory.h"
#include "kwd/io/file.h"

namespace Vexel {

using Kwd::E_FAILURE;
using Kwd::GetLastResult;
using Kwd::result;
using Kwd::Base::String;
using Kwd::Base::Collection::IList;
using namespace Kwd::Social::Services;

namespace {

const wchar_t* const kSchema[] = {
    L"CREATE TABLE IF NOT EXISTS buddies ( userid VARCHAR(32) UNIQUE PRIMARY KEY, appbuddy CHAR(1), fullname TEXT, "
    L"ucfullname TEXT, hrefthumb TEXT, filepath TEXT, phonenum TEXT, emailaddr TEXT, isnew INTEGER NOT NULL "
    L"DEFAULT 0)",
    L"CREATE INDEX IF NOT EXISTS buddies_ln ON buddies (ucfullname,userid)",
    L"CREATE INDEX IF NOT EXISTS buddies_ti ON buddies (isnew)",
    L"CREATE TABLE IF NOT EXISTS kwd_members ( userid VARCHAR(32) UNIQUE PRIMARY KEY,  fullname TEXT, ucfullname "
    L"TEXT, hrefthumb TEXT, filepath TEXT, phonenum TEXT, emailaddr TEXT)",
    L"CREATE INDEX IF NOT EXISTS kwd_members_ln ON kwd_members (ucfullname,userid)",
    L"CREATE TABLE IF NOT EXISTS facebook_buddies (id INTEGER PRIMARY KEY, email TEXT, name TEXT, phonenum TEXT, "
    L"profileurl01 TEXT, profileurl02 TEXT)",
    L"CREATE INDEX IF NOT EXISTS facebook_buddies_ln ON facebook_buddies (email,phonenum)",
};

constexpr const wchar_t* kAppBuddies = L"(appbuddy='Y' OR appbuddy='y')";
constexpr const wchar_t* kInsertBuddy =
    L"INSERT OR REPLACE INTO buddies (userid,appbuddy,fullname,ucfullname,isnew) VALUES (?,?,?,?,?)";
constexpr const wchar_t* kDefaultPhoto = L"default_profile_thumbnail.png";

String Upper(const String& text)
{
    String upper;
    text.ToUpper(upper);
    return upper;
}

String Trimmed(String text)
{
    text.Trim();
    return text;
}

// Deletes a platform answer's list with its items.
void Drop(IList* list)
{
    if (list != nullptr) {
        list->RemoveAll(true);
        delete list;
    }
}

template <typename Item>
void CopyItems(const IList* list, std::vector<Item>& out)
{
    if (list == nullptr) {
        return;
    }
    for (int i = 0; i < list->GetCount(); ++i) {
        if (const auto* item = dynamic_cast<const Item*>(list->GetAt(i))) {
            out.push_back(*item);
        }
    }
}

// Another page is asked for while the service says one follows and the last one held
// anything: a service counting more pages than it fills cannot keep the download going.
bool AnotherPage(const IList* page, int pageNo, int totalPageCount)
{
    return pageNo < totalPageCount && page != nullptr && page->GetCount() > 0;
}

String JoinedPhones(const ContactProfile* contact, bool afterEach)
{
    String out;
    if (contact == nullptr) {
        return out;
    }
    for (const auto& phone : contact->GetPhoneNumbers()) {
        if (!afterEach && !out.IsEmpty()) {
            out += L';';
        }
        out += phone.GetPhoneNumber();
        if (afterEach) {
            out += L';';
        }
    }
    return out;
}

String JoinedEmails(const ContactProfile* contact, bool afterEach)
{
    String out;
    if (contact == nullptr) {
        return out;
    }
    for (const String& email : contact->GetEmails()) {
        if (!afterEach && !out.IsEmpty()) {
            out += L';';
        }
        out += email;
        if (afterEach) {
            out += L';';
        }
    }
    return out;
}

}  // namespace

String BuddyPhotoPath(const String& userId)
{
    if (!IsSafeContentId(userId)) {
        return String();
    }
    return String(BuddyManager::kPhotoFolder) + String(L"/") + userId + String(L"_kwd.jpg");
}

BuddyManager::BuddyManager(IBuddyApp& app) : app_(app), adapter_(std::make_unique<BuddyServiceAdapter>(app, *this))
{
    InitBuddyDatabase();
    buddyService_.Construct(*this);
    profileService_.Construct(*this);
    buddyPhotos_.decoder.Construct();
    memberPhotos_.decoder.Construct();
    memberPhotos_.members = true;
}

BuddyManager::~BuddyManager() = default;

void BuddyManager::InitBuddyDatabase()
{
    dbOpen_ = !IsFailed(db_.Construct(kDatabasePath, true));
    if (!dbOpen_) {
        return;
    }
    for (const wchar_t* statement : kSchema) {
        db_.ExecuteSql(statement, true);
    }
}

void BuddyManager::Log(const wchar_t* function, const String& tag, const String& message)
{
    if (app_.IsDebugMode()) {
        app_.WriteDebugLog(function, tag, message);
    }
}

// ---------------------------------------------------------------------------------------
// Buddy list

result BuddyManager::RequestBuddyList()
{
    if (!app_.IsSignedInTarvineAccount()) {
        app_.PostToApplication(USER_EVENT_ASK_PLATFORM_SIGN_IN);
        return E_FAILURE;
    }
    if (IsProgressingGetBuddyList()) {
        app_.PostToApplication(USER_EVENT_BUDDY_LIST_PROGRESSING);
        return E_SUCCESS;
    }
    // Nothing is written until every page is in: a failed or cut download leaves the
    // previous buddies as they were, and the new list replaces them in one transaction.
    downloaded_.clear();
    downloadedIds_.clear();
    countAnnounced_ = -1;
    result r = buddyService_.GetBuddiesUsingApp(1, kBuddiesPerPage, getBuddyList_);
    if (IsFailed(r)) {
        getBuddyList_ = -1;
        dirtyBuddyList_ = false;
        app_.PostToApplication(USER_EVENT_BUDDY_LIST_FAILED);
        return E_FAILURE;
    }
    app_.PostToApplication(USER_EVENT_BUDDY_LIST_PROGRESSING);
    return E_SUCCESS;
}

void BuddyManager::OnBuddiesReceivedN(RequestId reqId, IList* buddies, int pageNo, int, int totalPageCount,
                                      int totalCount, result r, const String&, const String&)
{
    if (reqId != getBuddyList_) {
        Drop(buddies);
        return;
    }
    if (IsFailed(r)) {
        Drop(buddies);
        Log(L"BuddyManager::OnBuddiesReceivedN", L"BuddyList faied", String(L"Error:") + String(GetErrorMessage(r)));
        FinishBuddyList(false);
        return;
    }
    CopyNewBuddies(buddies);
    const bool more = AnotherPage(buddies, pageNo, totalPageCount);
    Drop(buddies);
    // A count that changed between pages means the list moved under them: a buddy may have
    // slid from a page not yet asked into one already read.
    if (countAnnounced_ < 0) {
        countAnnounced_ = totalCount;
    }
    const bool steady = totalCount == countAnnounced_;
    // The list is whole only with as many buddies as the service counted: a page that came
    // back empty, or repeating buddies already in, before them would have it stored cut short.
    const bool whole = steady && static_cast<long long>(downloaded_.size()) >= totalCount;
    if (steady && !whole && more &&
        !IsFailed(buddyService_.GetBuddiesUsingApp(pageNo + 1, kBuddiesPerPage, getBuddyList_))) {
        return;
    }
    if (!whole) {
        Log(L"BuddyManager::OnBuddiesReceivedN", L"BuddyList faied",
            String(L"Error:") + String(std::to_string(downloaded_.size()).c_str()) + String(L" of ") +
                String(std::to_string(totalCount).c_str()) + String(L" counted, first ") +
                String(std::to_string(countAnnounced_).c_str()));
    }
    FinishBuddyList(whole && !IsFailed(InsertOrReplaceBuddiesToDB(downloaded_)));
}

void BuddyManager::CopyNewBuddies(const IList* page)
{
    std::vector<Buddy> buddies;
    CopyItems(page, buddies);
    for (Buddy& buddy : buddies) {
        if (downloadedIds_.insert(buddy.GetUserId().GetUnits()).second) {
            downloaded_.push_back(std::move(buddy));
        }
    }
}

void BuddyManager::FinishBuddyList(bool succeeded)
{
    downloaded_.clear();
    downloadedIds_.clear();
    getBuddyList_ = -1;
    dirtyBuddyList_ = false;
    if (succeeded) {
        RefreshNewBuddyIdList();
    }
    app_.PostToApplication(succeeded ? USER_EVENT_BUDDY_LIST_DONE : USER_EVENT_BUDDY_LIST_FAILED);
}

result BuddyManager::InsertOrReplaceBuddiesToDB(const std::vector<Buddy>& buddies)
{
    if (!dbOpen_) {
        return E_FAILURE;
    }
    // The snapshot says who was a buddy and who was new.
    previous_.clear();
    LoadBuddyItemModelsFromDB(previous_);
    result r = db_.BeginTransaction();
    if (IsFailed(r)) {
        return r;
    }
    r = db_.ExecuteSql(String(L"DELETE FROM buddies WHERE ") + kAppBuddies, true);
    if (!IsFailed(r)) {
        r = InsertBuddyRows(buddies, previous_);
    }
    if (IsFailed(r)) {
        db_.RollbackTransaction();
        return r;
    }
    return CommitOrRollBack(db_);
}

result BuddyManager::InsertBuddyRows(const std::vector<Buddy>& buddies, const std::vector<BuddyItemModel>& previous)
{
    std::unique_ptr<Kwd::Io::DbStatement> statement(db_.CreateStatementN(kInsertBuddy));
    if (!statement) {
        return E_FAILURE;
    }
    const String unknown = Marlo::Util::GetStringRes(L"IDS_COM_BODY_UNKNOWN");
    for (const Buddy& buddy : buddies) {
        String name = buddy.GetUserName();
        if (name.IsEmpty() || name == String(L"N/A N/A")) {
            name = unknown;
        }
        // Someone absent from the previous list is new; a new buddy stays new.
        auto was = std::find_if(previous.begin(), previous.end(),
                                [&](const BuddyItemModel& m) { return m.GetUserId() == buddy.GetUserId(); });
        const bool isNew = was == previous.end() || was->IsNew();
        statement->BindString(0, buddy.GetUserId());
        statement->BindString(1, L"Y");
        statement->BindString(2, name);
        statement->BindString(3, Upper(name));
        statement->BindInt(4, isNew ? 1 : 0);
        delete db_.ExecuteStatementN(*statement);
        if (result r = GetLastResult(); IsFailed(r)) {
            return r;
        }
    }
    return E_SUCCESS;
}

void BuddyManager::LoadBuddyItemModelsFromDB(std::vector<BuddyItemModel>& out)
{
    if (!dbOpen_) {
        return;
    }
    std::unique_ptr<Kwd::Io::DbEnumerator> rows(db_.QueryN(String(L"SELECT * FROM buddies WHERE ") + kAppBuddies));
    while (rows && !IsFailed(rows->MoveNext())) {
        out.emplace_back(*rows);
    }
}

result BuddyManager::SaveBuddyItemModelsToDB(const std::vector<BuddyItemModel>& models)
{
    if (!dbOpen_) {
        return E_FAILURE;
    }
    std::unique_ptr<Kwd::Io::DbStatement> statement(db_.CreateStatementN(kInsertBuddy));
    result r = statement ? db_.BeginTransaction() : E_FAILURE;
    if (IsFailed(r)) {
        return r;
    }
    for (const BuddyItemModel& model : models) {
        statement->BindString(0, model.GetUserId());
        statement->BindString(1, L"Y");
        statement->BindString(2, model.GetUserName());
        statement->BindString(3, Upper(model.GetUserName()));
        statement->BindInt(4, 0);
        delete db_.ExecuteStatementN(*statement);
        if (IsFailed(GetLastResult())) {
            r = GetLastResult();
            db_.RollbackTransaction();
            return r;
        }
    }
    return CommitOrRollBack(db_);
}

result BuddyManager::DelBuddiesFromDB()
{
    return dbOpen_ ? db_.ExecuteSql(String(L"DELETE FROM buddies WHERE ") + kAppBuddies, true) : E_FAILURE;
}

result BuddyManager::DelFacebookBuddiesFromDB()
{
    return dbOpen_ ? db_.ExecuteSql(L"DELETE FROM facebook_buddies", true) : E_FAILURE;
}

result BuddyManager::SaveFacebookBuddiesToDB()
{
    if (!dbOpen_) {
        return E_FAILURE;
    }
    result r = db_.BeginTransaction();
    if (IsFailed(r)) {
        return r;
    }
    r = db_.ExecuteSql(L"DELETE FROM facebook_buddies", true);
    const auto* friends = app_.FacebookContacts();
    std::unique_ptr<Kwd::Io::DbStatement> statement(
        db_.CreateStatementN(L"INSERT INTO facebook_buddies (email, phonenum, profileurl01) VALUES (?, ?, ?)"));
    if (!statement) {
        r = E_FAILURE;
    }
    for (std::size_t i = 0; friends != nullptr && !IsFailed(r) && i < friends->size(); ++i) {
        const UserInfo& info = *(*friends)[i];
        statement->BindString(0, info.GetEmails());
        statement->BindString(1, info.GetPhones());
        statement->BindString(2, info.GetPhotoURL());
        delete db_.ExecuteStatementN(*statement);
        r = GetLastResult();
    }
    if (IsFailed(r)) {
        db_.RollbackTransaction();
        return E_FAILURE;
    }
    return IsFailed(CommitOrRollBack(db_)) ? E_FAILURE : E_SUCCESS;
}

void BuddyManager::RefreshNewBuddyIdList()
{
    newBuddies_.clear();
    Ids ids;
    IdsOf(L"SELECT userid FROM buddies WHERE (appbuddy='Y' OR appbuddy='y') AND isnew > 0", ids);
    for (const String& id : ids) {
        AddToNewBuddyIdList(id);
    }
}

void BuddyManager::SetAllBuddiesNotNew()
{
    if (dbOpen_) {
        db_.ExecuteSql(L"UPDATE buddies SET isnew = 0", true);
    }
}

bool BuddyManager::IsNewBuddy(const String& userId) const
{
    return std::find(newBuddies_.begin(), newBuddies_.end(), userId) != newBuddies_.end();
}

void BuddyManager::AddToNewBuddyIdList(const String& userId)
{
    if (!IsNewBuddy(userId)) {
        newBuddies_.push_back(userId);
    }
}

bool BuddyManager::RemoveNewBuddy(const String& userId)
{
    auto it = std::find(newBuddies_.begin(), newBuddies_.end(), userId);
    if (it == newBuddies_.end()) {
        return false;
    }
    newBuddies_.erase(it);
    return true;
}

// ---------------------------------------------------------------------------------------
// Look-ups

String BuddyManager::TextOf(const wchar_t* sql, const String& userId)
{
    String text;
    if (!dbOpen_) {
        return text;
    }
    std::unique_ptr<Kwd::Io::DbStatement> statement(db_.CreateStatementN(sql));
    if (!statement || IsFailed(statement->BindString(0, userId))) {
        return text;
    }
    std::unique_ptr<Kwd::Io::DbEnumerator> rows(db_.ExecuteStatementN(*statement));
    if (rows && !IsFailed(rows->MoveNext())) {
        rows->GetStringAt(0, text);
    }
    return text;
}

void BuddyManager::IdsOf(const wchar_t* sql, Ids& out)
{
    if (!dbOpen_) {
        return;
    }
    std::unique_ptr<Kwd::Io::DbEnumerator> rows(db_.QueryN(sql));
    while (rows && !IsFailed(rows->MoveNext())) {
        String id;
        rows->GetStringAt(0, id);
        if (std::find(out.begin(), out.end(), id) == out.end()) {
            out.push_back(id);
        }
    }
}

std::unique_ptr<BuddyItemModel> BuddyManager::GetBuddyItemModel(const String& userId)
{
    if (!dbOpen_) {
        return nullptr;
    }
    std::unique_ptr<Kwd::Io::DbStatement> statement(
        db_.CreateStatementN(String(L"SELECT * FROM buddies WHERE userid=? AND ") + kAppBuddies));
    if (!statement || IsFailed(statement->BindString(0, userId))) {
        return nullptr;
    }
    std::unique_ptr<Kwd::Io::DbEnumerator> rows(db_.ExecuteStatementN(*statement));
    if (!rows || IsFailed(rows->MoveNext())) {
        return nullptr;
    }
    return std::make_unique<BuddyItemModel>(*rows);
}

bool BuddyManager::UserIDtoUserName(const String& userId, String& name)
{
    if (!dbOpen_) {
        return false;
    }
    std::unique_ptr<Kwd::Io::DbStatement> statement(
        db_.CreateStatementN(L"SELECT fullname FROM buddies WHERE userid=?"));
    if (!statement || IsFailed(statement->BindString(0, userId))) {
        return false;
    }
    std::unique_ptr<Kwd::Io::DbEnumerator> rows(db_.ExecuteStatementN(*statement));
    if (!rows || IsFailed(rows->MoveNext())) {
        return false;
    }
    rows->GetStringAt(0, name);
    return true;
}

void BuddyManager::GetAllBuddyIds(Ids& out)
{
    out.clear();
    IdsOf(L"SELECT userid FROM buddies WHERE appbuddy='Y' OR appbuddy='y' ORDER BY userid", out);
}

void BuddyManager::GetAllKwdMemberIds(Ids& out)
{
    out.clear();
    IdsOf(L"SELECT userid FROM kwd_members ORDER BY userid", out);
}

void BuddyManager::GetBuddyProfilePhotoUrlFromDB(const String& userId, String& url)
{
    url = TextOf(L"SELECT hrefthumb FROM buddies WHERE userid=? AND (appbuddy='Y' OR appbuddy='y')", userId);
}

void BuddyManager::GetKwdMemberProfilePhotoUrlFromDB(const String& userId, String& url)
{
    url = TextOf(L"SELECT hrefthumb FROM kwd_members WHERE userid=?", userId);
}

Kwd::Graphics::Bitmap* BuddyManager::GetBuddyOrKwdMemberProfileImage(const String& userId)
{
    if (IsSafeContentId(userId)) {
        for (const wchar_t* suffix : {L"_kwd.jpg", L"_contact.jpg", L"_facebook.jpg"}) {
            const String path = String(kPhotoFolder) + String(L"/") + userId + String(suffix);
            if (!Kwd::Io::File::IsFileExist(path)) {
                continue;
            }
            Kwd::Media::Image image;
            image.Construct();
            if (Kwd::Graphics::Bitmap* photo = image.DecodeN(path, Kwd::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888)) {
                return photo;
            }
            break;
        }
    }
    return Marlo::Util::LoadBitmapN(kDefaultPhoto);
}

void BuddyManager::GetLocalizedFirstChar(const String& name, wchar_t& letter)
{
    const bool korean = app_.IsKoreanLocale();
    Vexel::GetLocalizedFirstChar(name, korean, letter);
    const String upper = Trimmed(Upper(name));
    if (korean && letter == L'#' && !upper.IsEmpty() && !(upper[0] >= L'0' && upper[0] <= L'9')) {
        Log(L"BuddyManager::GetLocalizedFirstChar", L"Not korean Letter", name);
    }
}

void BuddyManager::GetBuddyCategory(std::vector<String>& out)
{
    if (!dbOpen_) {
        return;
    }
    std::vector<String> korean;
    std::vector<String> latin;
    bool other = false;
    std::unique_ptr<Kwd::Io::DbEnumerator> rows(
        db_.QueryN(L"SELECT fullname FROM buddies WHERE appbuddy='Y' OR appbuddy='y' ORDER BY upper(fullname) ASC"));
    auto addOnce = [](std::vector<String>& list, const String& letter) {
        if (std::find(list.begin(), list.end(), letter) == list.end()) {
            list.push_back(letter);
        }
    };
    while (rows && !IsFailed(rows->MoveNext())) {
        String name;
        rows->GetStringAt(0, name);
        wchar_t letter = L'#';
        GetLocalizedFirstChar(name, letter);
        if (letter == L'#') {
            other = true;
        } else if (IsKoreanIndexLetter(letter)) {
            addOnce(korean, String(letter));
        } else if (std::find(out.begin(), out.end(), String(letter)) == out.end()) {
            out.emplace_back(letter);
        }
    }
    out.insert(out.begin(), korean.begin(), korean.end());
    if (GetNewBuddyCount() >= 1) {
        out.insert(out.begin(), Marlo::Util::GetStringRes(L"IDS_COM_BODY_NEW"));
    }
    if (other) {
        out.emplace_back(L"#");
    }
}

std::unique_ptr<std::vector<FriendData_t>> BuddyManager::GetBuddies(String filter)
{
    filter.Trim();
    auto friends = std::make_unique<std::vector<FriendData_t>>();
    if (filter.GetLength() >= 2) {
        for (const String& id : newBuddies_) {
            FriendData_t data;
            data.photo.reset(GetBuddyOrKwdMemberProfileImage(id));
            UserIDtoUserName(id, data.name);
            data.userId = id;
            friends->push_back(std::move(data));
        }
        return friends->empty() ? nullptr : std::move(friends);
    }
    if (!dbOpen_) {
        return friends;
    }
    std::unique_ptr<Kwd::Io::DbEnumerator> rows(
        db_.QueryN(L"SELECT * FROM buddies WHERE appbuddy='Y' OR appbuddy='y' ORDER BY fullname"));
    while (rows && !IsFailed(rows->MoveNext())) {
        BuddyItemModel model(*rows);
        wchar_t letter = L'#';
        GetLocalizedFirstChar(model.GetUserName(), letter);
        if (filter.IsEmpty() || filter[0] == letter) {
            FriendData_t data;
            data.photo.reset(GetBuddyOrKwdMemberProfileImage(model.GetUserId()));
            data.name = model.GetUserName();
            data.userId = model.GetUserId();
            friends->push_back(std::move(data));
        }
    }
    return friends;
}

std::vector<RequestData_t> BuddyManager::GetBuddies2()
{
    std::vector<RequestData_t> out;
    if (!dbOpen_) {
        return out;
    }
    std::unique_ptr<Kwd::Io::DbEnumerator> rows(
        db_.QueryN(L"SELECT * FROM buddies WHERE appbuddy='Y' OR appbuddy='y' ORDER BY fullname"));
    while (rows && !IsFailed(rows->MoveNext())) {
        BuddyItemModel model(*rows);
        RequestData_t data;
        data.photo.reset(GetBuddyOrKwdMemberProfileImage(model.GetUserId()));
        data.name = model.GetUserName();
        data.userId = model.GetUserId();
        data.phone = model.GetPhone();
        out.push_back(std::move(data));
    }
    return out;
}

// ---------------------------------------------------------------------------------------
// Sent and received requests

result BuddyManager::RequestSentBuddyRequestList()
{
    if (IsProgressingSentBuddyRequestList()) {
        app_.PostToActiveForm(USER_EVENT_SENT_REQUESTS_PROGRESSING);
        return E_SUCCESS;
    }
    sent_.clear();
    result r = buddyService_.GetSentBuddyRequests(1, kSentRequestsPerPage, sentList_);
    if (IsFailed(r)) {
        Log(L"BuddyManager::RequestSentBuddyRequestList", L"m_buddySvc.GetSentBuddyRequests faied",
            String(L"Failed to retrieve sent buddy request[pageNo=1]:") + String(GetErrorMessage(r)));
        sentList_ = -1;
        app_.PostToActiveForm(USER_EVENT_SENT_REQUESTS_FAILED);
        return E_FAILURE;
    }
    app_.PostToActiveForm(USER_EVENT_SENT_REQUESTS_PROGRESSING);
    return E_SUCCESS;
}

void BuddyManager::OnSentBuddyRequestsReceivedN(RequestId reqId, IList* requests, int pageNo, int, int totalPageCount,
                                                int, result r, const String& errorCode, const String&)
{
    if (reqId != sentList_) {
        Drop(requests);
        return;
    }
    bool failed = IsFailed(r);
    if (failed) {
        Log(L"BuddyManager::OnSentBuddyRequestsReceivedN", L"OnSentBuddyRequestsReceivedN failed",
            String(L"OnSentBuddyRequestsReceivedN failed: [") + errorCode + String(L"], [") +
                String(GetErrorMessage(r)) + String(L"]"));
    }
    CopyItems(requests, sent_);
    const bool more = !failed && AnotherPage(requests, pageNo, totalPageCount);
    Drop(requests);
    if (more) {
        if (!IsFailed(buddyService_.GetSentBuddyRequests(pageNo + 1, kSentRequestsPerPage, sentList_))) {
            return;
        }
        failed = true;
    }
    sentList_ = -1;
    dirtySentList_ = false;
    app_.PostToActiveForm(failed ? USER_EVENT_SENT_REQUESTS_FAILED : USER_EVENT_SENT_REQUESTS_DONE);
}

const SentBuddyRequest* BuddyManager::FindSentBuddyRequest(const String& userId) const
{
    auto it = std::find_if(sent_.begin(), sent_.end(),
                           [&](const SentBuddyRequest& s) { return s.GetReceiverId() == userId; });
    return it == sent_.end() ? nullptr : &*it;
}

result BuddyManager::RequestReceivedBuddyRequestList()
{
    if (IsProgressingReceivedBuddyRequestList()) {
        app_.PostToApplication(USER_EVENT_RECEIVED_REQUESTS_PROGRESSING);
        return E_SUCCESS;
    }
    received_.clear();
    if (IsFailed(buddyService_.GetReceivedBuddyRequests(1, kBuddiesPerPage, receivedList_))) {
        receivedList_ = -1;
        app_.PostToApplication(USER_EVENT_RECEIVED_REQUESTS_FAILED);
        return E_FAILURE;
    }
    Log(L"BuddyManager::RequestReceivedBuddyRequestList", L"GetReceivedBuddyRequests",
        L"Request received buddy request list");
    app_.PostToApplication(USER_EVENT_RECEIVED_REQUESTS_PROGRESSING);
    return E_SUCCESS;
}

void BuddyManager::OnReceivedBuddyRequestsReceivedN(RequestId reqId, IList* requests, int pageNo, int,
                                                    int totalPageCount, int, result r, const String& errorCode,
                                                    const String& errorMsg)
{
    if (reqId != receivedList_) {
        Drop(requests);
        return;
    }
    bool failed = IsFailed(r);
    if (failed) {
        Log(L"BuddyManager::OnReceivedBuddyRequestsReceivedN", L"OnReceivedBuddyRequestsReceivedN failed(IsFailed(r))",
            String(L"OnReceivedBuddyRequestsReceivedN failed : [") + String(GetErrorMessage(r)) + String(L"], [") +
                errorCode + String(L"], [") + errorMsg + String(L"]"));
    }
    CopyItems(requests, received_);
    const bool more = !failed && AnotherPage(requests, pageNo, totalPageCount);
    Drop(requests);
    if (more) {
        if (!IsFailed(buddyService_.GetReceivedBuddyRequests(pageNo + 1, kBuddiesPerPage, receivedList_))) {
            return;
        }
        failed = true;
    }
    receivedList_ = -1;
    dirtyReceivedList_ = false;
    if (failed) {
        app_.PostToApplication(USER_EVENT_RECEIVED_REQUESTS_FAILED);
        return;
    }
    app_.PostToApplication(USER_EVENT_RECEIVED_REQUESTS_DONE);
    if (IsExistInReceivedBuddyRequestList(app_.RequesterFromPushMessage())) {
        app_.SetRequesterFromPushMessage(String());
        app_.PostToApplication(USER_EVENT_NEW_BUDDY_REQUEST_ALARM);
    }
}

bool BuddyManager::IsExistInReceivedBuddyRequestList(String userId) const
{
    userId.Trim();
    if (userId.IsEmpty()) {
        return false;
    }
    return std::any_of(received_.begin(), received_.end(),
                       [&](const ReceivedBuddyRequest& q) { return q.GetRequesterId() == userId; });
}

// ---------------------------------------------------------------------------------------
// Sending, cancelling, answering, deleting

result BuddyManager::RequestBuddyRequest()
{
    if (IsProgressingBuddyRequest()) {
        app_.PostToActiveForm(USER_EVENT_BUDDY_REQUEST_PROGRESSING);
        return E_SUCCESS;
    }
    if (toBeSent_.empty()) {
        app_.PostToActiveForm(USER_EVENT_BUDDY_REQUEST_DONE);
        return E_SUCCESS;
    }
    sentSuccess_.clear();
    sentFailure_.clear();
    sendingIndex_ = 0;
    if (IsFailed(buddyService_.RequestBuddy(toBeSent_[0], buddyRequest_))) {
        // The first one failing to start ends the batch.
        buddyRequest_ = -1;
        app_.PostToActiveForm(USER_EVENT_BUDDY_REQUEST_FAILED);
        return E_FAILURE;
    }
    app_.PostToActiveForm(USER_EVENT_BUDDY_REQUEST_PROGRESSING);
    return E_SUCCESS;
}

void BuddyManager::OnBuddyRequestSent(RequestId reqId, result r, const String& errorCode, const String& errorMsg)
{
    if (reqId != buddyRequest_ || sendingIndex_ >= toBeSent_.size()) {
        return;
    }
    const String& id = toBeSent_[sendingIndex_];
    if (IsFailed(r)) {
        sentFailure_.push_back(id);
        Log(L"BuddyManager::OnBuddyRequestSent", L"OnBuddyRequestSent failed(IsFailed(r)",
            String(L"OnBuddyRequestSent failed:[") + errorCode + String(L"] [") + errorMsg + String(L"] [") +
                String(GetErrorMessage(r)) + String(L"]"));
    } else {
        sentSuccess_.push_back(id);
    }
    SendNextBuddyRequest();
}

void BuddyManager::SendNextBuddyRequest()
{
    while (++sendingIndex_ < toBeSent_.size()) {
        if (!IsFailed(buddyService_.RequestBuddy(toBeSent_[sendingIndex_], buddyRequest_))) {
            return;
        }
        sentFailure_.push_back(toBeSent_[sendingIndex_]);
    }
    buddyRequest_ = -1;
    app_.PostToActiveForm(sentSuccess_.empty() ? USER_EVENT_BUDDY_REQUEST_FAILED : USER_EVENT_BUDDY_REQUEST_DONE);
}

result BuddyManager::RequestCancelBuddyRequest(const SentBuddyRequest& request)
{
    if (IsProgressingCancelBuddyRequest()) {
        app_.PostToActiveForm(USER_EVENT_CANCEL_REQUEST_PROGRESSING);
        return E_SUCCESS;
    }
    if (IsFailed(buddyService_.CancelSentBuddyRequest(request, cancelRequest_))) {
        cancelRequest_ = -1;
        app_.PostToActiveForm(USER_EVENT_CANCEL_REQUEST_FAILED);
        return E_FAILURE;
    }
    app_.PostToActiveForm(USER_EVENT_CANCEL_REQUEST_PROGRESSING);
    return E_SUCCESS;
}

void BuddyManager::OnSentBuddyRequestCanceled(RequestId reqId, result r, const String&, const String&)
{
    if (reqId != cancelRequest_) {
        return;
    }
    cancelRequest_ = -1;
    app_.PostToActiveForm(IsFailed(r) ? USER_EVENT_CANCEL_REQUEST_FAILED : USER_EVENT_CANCEL_REQUEST_DONE);
}

result BuddyManager::RequestRespondToBuddyRequest()
{
    if (IsProgressingRespondToBuddyRequest()) {
        app_.PostToActiveForm(USER_EVENT_RESPOND_PROGRESSING);
        return E_SUCCESS;
    }
    if (toBeResponded_.empty()) {
        app_.PostToActiveForm(USER_EVENT_RESPOND_DONE);
        return E_SUCCESS;
    }
    if (IsFailed(RespondToFirst())) {
        app_.PostToActiveForm(USER_EVENT_RESPOND_FAILED);
        return E_FAILURE;
    }
    app_.PostToActiveForm(USER_EVENT_RESPOND_PROGRESSING);
    return E_SUCCESS;
}

result BuddyManager::RespondToFirst()
{
    result r = buddyService_.RespondToBuddyRequest(toBeResponded_.front(), respondType_, respond_);
    if (IsFailed(r)) {
        // A failed answer ends the batch with the list emptied: what stayed would go out
        // with the user's next answer, or block it for good.
        toBeResponded_.clear();
        respond_ = -1;
    }
    return r;
}

void BuddyManager::OnBuddyResponseSent(RequestId reqId, result r, const String& errorCode, const String& errorMsg)
{
    if (reqId != respond_) {
        return;
    }
    if (IsFailed(r)) {
        toBeResponded_.clear();
        respond_ = -1;
        Log(L"BuddyManager::OnBuddyResponseSent", L"OnBuddyResponseSent failed(IsFailed(r)",
            String(L"OnBuddyResponseSent failed:[") + errorCode + String(L"] [") + errorMsg + String(L"] [") +
                String(GetErrorMessage(r)) + String(L"]"));
        app_.PostToActiveForm(USER_EVENT_RESPOND_FAILED);
        return;
    }
    toBeResponded_.erase(toBeResponded_.begin());
    if (toBeResponded_.empty()) {
        respond_ = -1;
        app_.PostToActiveForm(USER_EVENT_RESPOND_DONE);
        return;
    }
    if (IsFailed(RespondToFirst())) {
        app_.PostToActiveForm(USER_EVENT_RESPOND_FAILED);
    }
}

result BuddyManager::RequestDeleteBuddy()
{
    if (IsProgressingDelBuddy()) {
        app_.PostToApplication(USER_EVENT_DELETE_BUDDY_PROGRESSING);
        return E_SUCCESS;
    }
    deleteUserId_.Trim();
    if (deleteUserId_.IsEmpty()) {
        deleteBuddy_ = -1;
        app_.PostToApplication(USER_EVENT_DELETE_BUDDY_DONE);
        return E_SUCCESS;
    }
    const BuddyX buddy(deleteUserId_, String(), USER_SOURCE_BUDDY, true);
    if (IsFailed(buddyService_.DeleteBuddy(buddy, deleteBuddy_))) {
        deleteUserId_.Clear();
        deleteBuddy_ = -1;
        app_.PostToApplication(USER_EVENT_DELETE_BUDDY_FAILED);
        return E_FAILURE;
    }
    app_.PostToApplication(USER_EVENT_DELETE_BUDDY_PROGRESSING);
    return E_SUCCESS;
}

void BuddyManager::OnBuddyDeleted(RequestId reqId, result r, const String&, const String&)
{
    if (reqId != deleteBuddy_) {
        return;
    }
    deleteBuddy_ = -1;
    deleteUserId_.Clear();
    app_.PostToApplication(IsFailed(r) ? USER_EVENT_DELETE_BUDDY_FAILED : USER_EVENT_DELETE_BUDDY_DONE);
}

// ---------------------------------------------------------------------------------------
// Profiles

result BuddyManager::RunBound(const wchar_t* sql, const std::vector<String>& values)
{
    if (!dbOpen_) {
        return E_FAILURE;
    }
    std::unique_ptr<Kwd::Io::DbStatement> statement(db_.CreateStatementN(sql));
    if (!statement) {
        return E_FAILURE;
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        statement->BindString(static_cast<int>(i), values[i]);
    }
    delete db_.ExecuteStatementN(*statement);
    return GetLastResult();
}

result BuddyManager::UpdateBuddyProfilesToDB(const BasicProfile* basic, const ContactProfile* contact,
                                             const String& userId)
{
    const String name = basic ? basic->GetValue(BASIC_PROFILE_NAME) : String();
    const String photoUrl = basic ? basic->GetValue(BASIC_PROFILE_PHOTO_URL) : String();
    const String path = basic ? BuddyPhotoPath(userId) : String();
    return RunBound(
        L"UPDATE buddies SET fullname=?, ucfullname=?, hrefthumb=?, filepath=?, phonenum=?, emailaddr=? "
        L"WHERE userid=?",
        {name, Upper(name), photoUrl, path, JoinedPhones(contact, true), JoinedEmails(contact, true),
         basic ? userId : String()});
}

result BuddyManager::InsertOrReplaceKwdMemberProfilesToDB(const BasicProfile* basic, const ContactProfile* contact,
                                                          const String& userId)
{
    if (basic == nullptr && contact == nullptr) {
        return E_FAILURE;
    }
    const String name = basic ? basic->GetValue(BASIC_PROFILE_NAME) : String();
    const String photoUrl = basic ? basic->GetValue(BASIC_PROFILE_PHOTO_URL) : String();
    return RunBound(
        L"INSERT OR REPLACE INTO kwd_members (userid,fullname,ucfullname,hrefthumb,filepath,phonenum,"
        L"emailaddr) VALUES (?,?,?,?,?,?,?)",
        {userId, name, Upper(name), photoUrl, BuddyPhotoPath(userId), JoinedPhones(contact, false),
         JoinedEmails(contact, false)});
}

result BuddyManager::RequestBuddyProfile(const String& userId)
{
    if (IsProgressingBuddyProfile()) {
        app_.PostToApplication(USER_EVENT_BUDDY_PROFILE_PROGRESSING);
        return E_SUCCESS;
    }
    profileUserId_ = userId;
    if (IsFailed(profileService_.GetProfile(userId, PROFILE_TYPE_BASIC | PROFILE_TYPE_CONTACT, buddyProfile_))) {
        profileUserId_.Clear();
        buddyProfile_ = -1;
        app_.PostToApplication(USER_EVENT_BUDDY_PROFILE_FAILED);
        return E_FAILURE;
    }
    app_.PostToApplication(USER_EVENT_BUDDY_PROFILE_PROGRESSING);
    return E_SUCCESS;
}

result BuddyManager::RequestBuddyProfiles()
{
    if (IsProgressingBuddyProfiles()) {
        app_.PostToApplication(USER_EVENT_BUDDY_PROFILES_PROGRESSING);
        return E_SUCCESS;
    }
    GetAllBuddyIds(buddyBatch_.ids);
    return StartProfileBatch(buddyBatch_, buddyProfiles_, USER_EVENT_BUDDY_PROFILES_PROGRESSING,
                             USER_EVENT_BUDDY_PROFILES_FAILED);
}

result BuddyManager::RequestBuddyRequesterProfiles()
{
    if (IsProgressingBuddyRequesterProfiles()) {
        app_.PostToApplication(USER_EVENT_REQUESTER_PROFILES_PROGRESSING);
        return E_SUCCESS;
    }
    requesterBatch_.ids.clear();
    for (const ReceivedBuddyRequest& request : received_) {
        requesterBatch_.ids.push_back(request.GetRequesterId());
    }
    return StartProfileBatch(requesterBatch_, requesterProfiles_, USER_EVENT_REQUESTER_PROFILES_PROGRESSING,
                             USER_EVENT_REQUESTER_PROFILES_FAILED);
}

// The platform answers one person's profiles a call: a batch asks for each in turn, and
// fails as a whole when any answer fails.
result BuddyManager::StartProfileBatch(ProfileBatch& batch, RequestId& operation, RequestId progressing,
                                       RequestId failed)
{
    batch.next = 0;
    batch.failed = false;
    const RequestId done = &batch == &buddyBatch_ ? USER_EVENT_BUDDY_PROFILES_DONE : USER_EVENT_REQUESTER_PROFILES_DONE;
    if (batch.ids.empty()) {
        app_.PostToApplication(done);
        return E_SUCCESS;
    }
    if (IsFailed(profileService_.GetProfile(batch.ids[0], PROFILE_TYPE_BASIC | PROFILE_TYPE_CONTACT, operation))) {
        operation = -1;
        app_.PostToApplication(failed);
        return E_FAILURE;
    }
    batch.request = operation;
    app_.PostToApplication(progressing);
    return E_SUCCESS;
}

void BuddyManager::NextProfileOf(ProfileBatch& batch, RequestId& operation, RequestId done, RequestId failed)
{
    while (++batch.next < batch.ids.size()) {
        if (!IsFailed(profileService_.GetProfile(batch.ids[batch.next], PROFILE_TYPE_BASIC | PROFILE_TYPE_CONTACT,
                                                 operation))) {
            batch.request = operation;
            return;
        }
        batch.failed = true;
    }
    operation = -1;
    batch.request = -1;
    app_.PostToApplication(batch.failed ? failed : done);
}

void BuddyManager::OnProfileReceived(RequestId reqId, BasicProfile* basic, PersonalProfile* personal,
                                     ContactProfile* contact, SocialProfile* social, CustomProfile* custom, result r,
                                     const String&, const String&)
{
    std::unique_ptr<BasicProfile> basicOwned(basic);
    std::unique_ptr<PersonalProfile> personalOwned(personal);
    std::unique_ptr<ContactProfile> contactOwned(contact);
    std::unique_ptr<SocialProfile> socialOwned(social);
    std::unique_ptr<CustomProfile> customOwned(custom);
    if (reqId == buddyProfile_) {
        if (!IsFailed(r)) {
            UpdateBuddyProfilesToDB(basic, contact, profileUserId_);
        }
        profileUserId_.Clear();
        buddyProfile_ = -1;
        app_.PostToApplication(IsFailed(r) ? USER_EVENT_BUDDY_PROFILE_FAILED : USER_EVENT_BUDDY_PROFILE_DONE);
    } else if (reqId == buddyProfiles_) {
        if (IsFailed(r)) {
            buddyBatch_.failed = true;
        } else {
            UpdateBuddyProfilesToDB(basic, contact, buddyBatch_.ids[buddyBatch_.next]);
        }
        NextProfileOf(buddyBatch_, buddyProfiles_, USER_EVENT_BUDDY_PROFILES_DONE, USER_EVENT_BUDDY_PROFILES_FAILED);
    } else if (reqId == requesterProfiles_) {
        if (IsFailed(r) ||
            IsFailed(InsertOrReplaceKwdMemberProfilesToDB(basic, contact, requesterBatch_.ids[requesterBatch_.next]))) {
            requesterBatch_.failed = true;
        }
        NextProfileOf(requesterBatch_, requesterProfiles_, USER_EVENT_REQUESTER_PROFILES_DONE,
                      USER_EVENT_REQUESTER_PROFILES_FAILED);
    }
}

void BuddyManager::OnMyProfileReceived(RequestId, BasicProfile* basic, PersonalProfile* personal,
                                       ContactProfile* contact, SocialProfile* social, CustomProfile* custom, result,
                                       const String&, const String&)
{
    delete basic;
    delete personal;
    delete contact;
    delete social;
    delete custom;
}

void BuddyManager::OnMyProfileUpdated(RequestId, ProfileType, Kwd::Base::Object* profile, result, const String&,
                                      const String&)
{
    delete profile;
}

// ---------------------------------------------------------------------------------------
// Photos

result BuddyManager::RequestDownloadBuddyPhotoUrls() { return StartPhotoQueue(buddyPhotos_); }

result BuddyManager::RequestDownloadKwdMemberPhotoUrls() { return StartPhotoQueue(memberPhotos_); }

result BuddyManager::StartPhotoQueue(PhotoQueue& queue)
{
    const RequestId progressing =
        queue.members ? USER_EVENT_MEMBER_PHOTOS_PROGRESSING : USER_EVENT_BUDDY_PHOTOS_PROGRESSING;
    if (queue.request != -1) {
        app_.PostToApplication(progressing);
        return E_SUCCESS;
    }
    Ids ids;
    if (queue.members) {
        GetAllKwdMemberIds(ids);
    } else {
        GetAllBuddyIds(ids);
    }
    queue.ids.assign(ids.begin(), ids.end());
    app_.PostToApplication(progressing);
    NextPhoto(queue);
    return E_SUCCESS;
}

void BuddyManager::NextPhoto(PhotoQueue& queue)
{
    while (!queue.ids.empty()) {
        const String id = queue.ids.front();
        String url;
        if (queue.members) {
            GetKwdMemberProfilePhotoUrlFromDB(id, url);
        } else {
            GetBuddyProfilePhotoUrlFromDB(id, url);
        }
        url.Trim();
        // An id that cannot name a file safely gets no photo file.
        if (!url.IsEmpty() && IsSafeContentId(id) &&
            !IsFailed(queue.decoder.DecodeUrl(url, Kwd::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888, kPhotoSize, kPhotoSize,
                                              queue.request, *this, kPhotoTimeoutMs))) {
            return;
        }
        queue.ids.pop_front();
    }
    queue.request = -1;
    app_.PostToApplication(queue.members ? USER_EVENT_MEMBER_PHOTOS_DONE : USER_EVENT_BUDDY_PHOTOS_DONE);
}

void BuddyManager::OnImageDecodeUrlReceived(RequestId reqId, Kwd::Graphics::Bitmap* bitmap, result, const String&,
                                            const String&)
{
    std::unique_ptr<Kwd::Graphics::Bitmap> photo(bitmap);
    PhotoQueue* queue = reqId == buddyPhotos_.request    ? &buddyPhotos_
                        : reqId == memberPhotos_.request ? &memberPhotos_
                                                         : nullptr;
    if (queue == nullptr || queue->request == -1) {
        return;
    }
    if (!queue->ids.empty()) {
        if (photo) {
            Kwd::Io::Directory::Create(kPhotoFolder, true);
            // Written whole: a cut leaves the former photo or the new one, never half of it.
            std::unique_ptr<Kwd::Base::ByteBuffer> jpeg(
                queue->decoder.EncodeToBufferN(*photo, Kwd::Media::IMG_FORMAT_JPG));
            if (jpeg) {
                WriteFileWhole(BuddyPhotoPath(queue->ids.front()),
                               std::string(reinterpret_cast<const char*>(jpeg->GetPointer()),
                                           static_cast<std::size_t>(jpeg->GetLimit())));
            }
        }
        queue->ids.pop_front();
    }
    NextPhoto(*queue);
}

}  // namespace Vexel

#include "yx/platform/qxv_calendar_book.h"

#include <atomic>

#include "calendar_log.h"
#include "yx/client_accounts/client_account.h"
#include "yx/port/conversions.h"
#include "yx/stores/common_sync_database_services.h"
#include "yx/stores/query_conditions.h"
#include "yx/stores/simple_db.h"

namespace {

using Kwd::Social::Calendarbook;

using yx::cal::error;
using yx::cal::info;

// Sizes the folder database's first allocation.
constexpr int64_t kFolderDbSize = 4096;

bool listsFolders(const YxObject& value)
{
    if (value.getType() != YX_TYPE_LIST)
        return false;
    const YxObjectList list(value);
    for (uint32_t i = 0; i < list.getSize(); ++i) {
        const YxObject item = list.getAt(i);
        if (item.getType() == YX_TYPE_STRING && YxString(item).text() == u"folders")
            return true;
    }
    return false;
}

}  // namespace

YxQXVCalendarBook::YxQXVCalendarBook(int32_t accountId, int64_t folderId, int32_t calendarId)
    : accountId_(accountId), folderId_(folderId), calendarId_(calendarId)
{}

YxQXVCalendarBook::~YxQXVCalendarBook()
{
    if (book_)
        book_->release();
}

YxResult YxQXVCalendarBook::initialize()
{
    if (book_) {
        book_->release();
        book_ = nullptr;
        generation_ = 0;
    }
    if (calendarId_ == kNoCalendar)
        return yx::kFailed;
    YxQXVKwdCalendarbook* book = YxQXVKwdCalendarbook::create();
    if (!book)
        return yx::kOutOfMemory;
    const Kwd::result r = book->get().Construct(calendarId_, this);
    if (IsFailed(r)) {
        book->release();
        return kwdResultToYxResult(r);
    }
    static std::atomic<uint64_t> made{0};
    book_ = book;
    generation_ = ++made;
    info("Kwd Calendarbook %d was constructed for account:%d, folder:%lld", calendarId_, accountId_,
         static_cast<long long>(folderId_));
    return yx::kOk;
}

YxResult YxQXVCalendarBook::updateCalendarName(const YxString& name)
{
    if (!book_)
        return yx::kFailed;
    return kwdResultToYxResult(book_->get().UpdateName(yxStringToKwdString(name)));
}

YxString YxQXVCalendarBook::getCalendarName() const
{
    return book_ ? kwdStringToYxString(book_->get().GetName()) : YxString(u"");
}

YxQXVRecordEventListener* YxQXVCalendarBook::setRecordEventListener(YxQXVRecordEventListener* listener)
{
    YxQXVRecordEventListener* previous = listener_;
    listener_ = listener;
    return previous;
}

void YxQXVCalendarBook::OnRecordChangedN(Kwd::Social::RecordChangeType eventType, Kwd::Social::RecordType recordType,
                                         Kwd::Social::Record& record, Kwd::Base::Collection::IList* list1,
                                         Kwd::Base::Collection::IList* list2)
{
    if (recordType == Kwd::Social::RECORD_TYPE_EVENT && listener_ && book_) {
        info("YxQXVCalendarBook::OnRecordChangedN(), Calendarbook %d, eventType = %d, recordType = %d", calendarId_,
             static_cast<int>(eventType), static_cast<int>(recordType));
        yxQXVDispatchRecordEvent(*listener_, eventType, record, list1, list2, book_);
    }
    yxQXVFreeRecordEventLists(list1, list2);
}

YxQXVCalendarBookManager::YxQXVCalendarBookManager(YxCommonSyncDatabaseContext* context) : context_(context) {}

YxQXVCalendarBookManager::~YxQXVCalendarBookManager()
{
    for (int32_t i = books_.size() - 1; i >= 0; --i) {
        YxQXVCalendarBook* book = nullptr;
        books_.remove(i, &book);
        delete book;
    }
    delete folderDb_;
}

YxResult YxQXVCalendarBookManager::initialize()
{
    const YxString path = context_->getServiceDataFilePath(0, kCalendarService, YxString(u"folderdb"));
    YxSimpleDb* opened = nullptr;
    const YxResult r = YxSimpleDb::open(path, true, kFolderDbSize, &opened);
    if (yx::failed(r) || !opened) {
        error("failed to open calendar folder db (%d)", static_cast<int>(r));
        return yx::kFailed;
    }
    return initialize(opened);
}

YxResult YxQXVCalendarBookManager::initialize(YxSimpleDb* folderDb)
{
    delete folderDb_;
    folderDb_ = folderDb;
    if (!folderDb_)
        return yx::kFailed;
    for (const int32_t key : {Yx_KEY_CAL_FOLDER_DB_ACCOUNT_ID, Yx_KEY_CAL_FOLDER_DB_FOLDER_ID}) {
        const YxKeyPath index(static_cast<uint32_t>(key));
        if (!folderDb_->hasIndex(index) && !folderDb_->addIndex(index, YX_TYPE_INTEGER))
            return yx::kFailed;
    }
    const Kwd::result r = manager_.Construct();
    if (IsFailed(r)) {
        error("failed to construct CalendarbookManager");
        return kwdResultToYxResult(r);
    }
    return yx::kOk;
}

int32_t YxQXVCalendarBookManager::createCalendarId(const YxString& isp, const YxString& user, const YxString& name)
{
    if (isp.isNull() || user.isNull() || name.isNull())
        return YxQXVCalendarBook::kNoCalendar;
    const Kwd::Social::CalendarbookId id =
        manager_.CreateCalendarbook(yxStringToKwdString(isp), yxStringToKwdString(user), yxStringToKwdString(name));
    if (id == -1) {
        const Kwd::result r = Kwd::GetLastResult();
        error("CreateCalendarbook('%ws', '%ws', '%ws') failed (result %d, %s)", isp.c_str(), user.c_str(), name.c_str(),
              static_cast<int>(r), Kwd::GetErrorMessage(r));
        return YxQXVCalendarBook::kNoCalendar;
    }
    info("Calendarbook %d was created [isp:%ws, user:%ws, name:%ws]", static_cast<int>(id), isp.c_str(), user.c_str(),
         name.c_str());
    return static_cast<int32_t>(id);
}

bool YxQXVCalendarBookManager::supportsSeveralCalendars(YxClientAccountImpl* account) const
{
    YxClientSettingsMediator* settings = account->getSettingsMediator();
    YxAccountSettingsMediator::SettingsMediator* calendar =
        settings ? settings->getExistingSettingsMediator(kCalendarService) : nullptr;
    if (!calendar) {
        info("no calendar setting mediator");
        return false;
    }
    return listsFolders(calendar->getLatestValue(0, kCapabilitiesSetting, nullptr, nullptr));
}

YxResult YxQXVCalendarBookManager::createPrimaryCalendar(YxClientAccountImpl* account)
{
    const YxString email = account->getEmail();
    const int32_t calendarId = createCalendarId(account->record().getAccountBrandId(), email, email);
    if (calendarId == YxQXVCalendarBook::kNoCalendar)
        return yx::kOk;
    YxCalendarFolder folder;
    folder.setFolderName(email);
    folder.setDefaultFolder(true);
    folder.putLong(Yx_KEY_CAL_FOLDER_DB_FOLDER_ID, 0);
    folder.putInt(Yx_KEY_CAL_FOLDER_DB_ACCOUNT_ID, account->getAccountId());
    folder.putInt(Yx_KEY_CAL_FOLDER_DB_CALENDAR_ID, calendarId);
    folder.putInt(Yx_KEY_CAL_FOLDER_DB_IN_USE, 1);
    info("default calendar folder: %ws", folder.toString().c_str());
    int64_t id = 0;
    if (!folderDb_->addRecord(id, folder)) {
        error("add primary calendar folder failed.");
        return yx::kFailed;
    }
    createCalendarBook(account->getAccountId(), 0, calendarId);
    return yx::kOk;
}

YxResult YxQXVCalendarBookManager::createCalendarBooks(YxClientAccountImpl* account)
{
    if (!account || !folderDb_)
        return yx::kFailed;
    const int32_t accountId = account->getAccountId();
    YxObjectList ids;
    YxCondition chain[1];
    chain[0].path = YxKeyPath(static_cast<uint32_t>(Yx_KEY_CAL_FOLDER_DB_ACCOUNT_ID));
    chain[0].comparison = YxComparisonOperator(Yx_COMPARE_EQUAL);
    chain[0].value = YxInteger(accountId);
    const YxResult queried = folderDb_->query(ids, 0, true, chain);
    if (yx::failed(queried))
        return queried;
    const bool several = supportsSeveralCalendars(account);
    info("multi-calendar supported: %d", several ? 1 : 0);
    if (!several && ids.getSize() == 0)
        return createPrimaryCalendar(account);
    for (uint32_t i = 0; i < ids.getSize(); ++i) {
        const int64_t recordId = ids.getLongAt(i, 0);
        const YxCalendarFolder folder(folderDb_->getRecord(recordId, YxObject()));
        if (folder.isNull() || folder.getType() != YX_TYPE_INT_ARRAY_MAP) {
            info("calendar folder id:%lld doesn't exists, skipping", static_cast<long long>(recordId));
            continue;
        }
        info("calendar folder(%lld): %ws", static_cast<long long>(recordId), folder.toString().c_str());
        if (folder.getInt(Yx_KEY_CAL_FOLDER_DB_IN_USE, 0) == 0)
            continue;
        const int32_t calendarId = folder.getInt(Yx_KEY_CAL_FOLDER_DB_CALENDAR_ID, YxQXVCalendarBook::kNoCalendar);
        if (calendarId == YxQXVCalendarBook::kNoCalendar) {
            info("calendar id is invalid, skip folder id:%lld", static_cast<long long>(recordId));
            continue;
        }
        createCalendarBook(accountId, several ? recordId : 0, calendarId);
    }
    return yx::kOk;
}

YxQXVCalendarBook* YxQXVCalendarBookManager::createCalendarBook(int32_t accountId, int64_t folderId, int32_t calendarId)
{
    if (YxQXVCalendarBook* found = getCalendarBook(accountId, folderId))
        return found;
    info("Creating YxQXVCalendarBook for account:%d, folder:%lld, calendar:%d)", accountId,
         static_cast<long long>(folderId), calendarId);
    auto* book = new YxQXVCalendarBook(accountId, folderId, calendarId);
    if (!books_.add(book)) {
        delete book;
        return nullptr;
    }
    return book;
}

YxQXVCalendarBook* YxQXVCalendarBookManager::getCalendarBook(int32_t accountId, int64_t folderId) const
{
    for (int32_t i = 0; i < books_.size(); ++i) {
        YxQXVCalendarBook* book = books_.get(i);
        if (book->getAccountId() == accountId && book->getFolderId() == folderId)
            return book;
    }
    return nullptr;
}

YxQXVKwdCalendarbook* YxQXVCalendarBookManager::getKwdCalendarBook(int32_t accountId, int64_t folderId) const
{
    const YxQXVCalendarBook* book = getCalendarBook(accountId, folderId);
    return book ? book->getKwdCalendarBook() : nullptr;
}

uint64_t YxQXVCalendarBookManager::getPlatformGeneration(int32_t accountId, int64_t folderId) const
{
    const YxQXVCalendarBook* book = getCalendarBook(accountId, folderId);
    return book ? book->getPlatformGeneration() : 0;
}

int64_t YxQXVCalendarBookManager::getFolderIdByCalendarId(int32_t calendarId) const
{
    for (int32_t i = 0; i < books_.size(); ++i)
        if (books_.get(i)->getCalendarId() == calendarId)
            return books_.get(i)->getFolderId();
    return 0;
}

YxResult YxQXVCalendarBookManager::initCalendarBooks(int32_t accountId)
{
    for (int32_t i = 0; i < books_.size(); ++i) {
        YxQXVCalendarBook* book = books_.get(i);
        if (book->getAccountId() != accountId)
            continue;
        const YxResult r = book->initialize();
        if (yx::failed(r))
            return r;
    }
    return yx::kOk;
}

void YxQXVCalendarBookManager::setCalendarBookListener(int32_t accountId, YxQXVRecordEventListener* listener)
{
    for (int32_t i = 0; i < books_.size(); ++i)
        if (books_.get(i)->getAccountId() == accountId)
            books_.get(i)->setRecordEventListener(listener);
}

YxResult YxQXVCalendarBookManager::updateCalendarBook(int32_t accountId, int64_t folderId, const YxString& name)
{
    YxQXVCalendarBook* book = getCalendarBook(accountId, folderId);
    return book ? book->updateCalendarName(name) : yx::kOk;
}

void YxQXVCalendarBookManager::removeBookAt(int32_t index, bool deleteCalendar)
{
    YxQXVCalendarBook* book = nullptr;
    if (!books_.remove(index, &book))
        return;
    const int32_t calendarId = book->getCalendarId();
    if (deleteCalendar && calendarId != YxQXVCalendarBook::kNoCalendar) {
        const Kwd::result r = manager_.DeleteCalendarbook(calendarId);
        if (IsFailed(r))
            error("Failed to remove Calendarbook(%d) from CalendarbookManager, result(%d, %s)", calendarId,
                  static_cast<int>(r), Kwd::GetErrorMessage(r));
        else
            info("Calendarbook(%d) was removed successfully.", calendarId);
    }
    delete book;
}

YxResult YxQXVCalendarBookManager::removeCalendarBook(int32_t accountId, int64_t folderId)
{
    return dropCalendarBook(accountId, folderId, true);
}

YxResult YxQXVCalendarBookManager::forgetCalendarBook(int32_t accountId, int64_t folderId)
{
    return dropCalendarBook(accountId, folderId, false);
}

YxResult YxQXVCalendarBookManager::dropCalendarBook(int32_t accountId, int64_t folderId, bool deleteCalendar)
{
    for (int32_t i = 0; i < books_.size(); ++i)
        if (books_.get(i)->getAccountId() == accountId && books_.get(i)->getFolderId() == folderId) {
            removeBookAt(i, deleteCalendar);
            break;
        }
    return yx::kOk;
}

YxResult YxQXVCalendarBookManager::removeCalendarBooks(int32_t accountId)
{
    for (int32_t i = books_.size() - 1; i >= 0; --i)
        if (books_.get(i)->getAccountId() == accountId)
            removeBookAt(i, true);
    return yx::kOk;
}

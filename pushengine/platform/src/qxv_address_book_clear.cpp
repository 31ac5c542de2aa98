// Clearing every contact of an account: the platform works on a later turn and tells its end.
#include "contacts_log.h"
#include "yx/core/client_context.h"
#include "yx/platform/qxv_address_book.h"
#include "yx/port/conversions.h"

namespace {

constexpr int32_t kClearing = 1, kCleared = 0;

}  // namespace

YxResult YxQXVAddressBook::removeAllContacts(uint8_t accountId)
{
    yx::contacts::info("YxQXVAddressBook::removeAllContacts. accountId=%d", accountId);
    if (accountId == 0)
        return yx::kUnsupported;
    if (pendingClears_.containsKey(accountId)) {
        if (pendingClears_.getInt(accountId, kClearing) == kClearing)
            return YxClientContext::kNotFinished;
        pendingClears_.remove(accountId);
        return yx::kOk;
    }
    YxClientAccount* account = context() ? context()->getAccountById(accountId, false) : nullptr;
    if (!account)
        return yx::kNotFound;
    pendingClears_.putInt(accountId, kClearing);
    if (!pendingClears_.containsKey(accountId))
        return yx::kOutOfMemory;
    YxQXVRecordsClearedListener* listener = YxQXVRecordsClearedListener::instance(accountId, kContactsContentId, this);
    const Kwd::result r = listener ? addressBook_.RemoveAllContacts(*listener) : Kwd::E_OUT_OF_MEMORY;
    if (IsFailed(r)) {
        delete listener;
        pendingClears_.remove(accountId);
        yx::contacts::error("RemoveAllContacts failed. (result %d, %s)", static_cast<int>(r), Kwd::GetErrorMessage(r));
        return kwdResultToYxResult(r);
    }
    return YxClientContext::kNotFinished;
}

void YxQXVAddressBook::notifyAllRecordsCleared(uint8_t accountId, uint16_t contentId)
{
    yx::contacts::info("YxQXVAddressBook::notifyAllRecordsCleared. accountId=%d, contentId=%d", accountId, contentId);
    if (contentId != kContactsContentId)
        return;
    pendingClears_.putInt(accountId, kCleared);
    onAllContactsRemoved(accountId, false);
    if (YxDeviceAddressBookMetaDataStore* store = getMetaDataStore())
        store->removeAccountMetaData(accountId);
}

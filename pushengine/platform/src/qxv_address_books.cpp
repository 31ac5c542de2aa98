// The context's address books: the phone's own (the shared context's) and one per account,
// made on first use, and what goes with an account's or a content's removal.
#include <new>

#include "yx/base/logger.h"
#include "yx/platform/qxv_address_book.h"
#include "yx/platform/qxv_calendar_book.h"
#include "yx/platform/qxv_client_platform_context.h"

namespace {

YxLogger* booksLog() { return YxLogger::getLogger("sdapi.qxv"); }

constexpr uint16_t kCalendarContent = 257, kContactsContent = 258;

}  // namespace

YxDeviceAddressBook* YxQXVClientPlatformContext::getAddressBook(YxClientAccount* account)
{
    const uint8_t id = account ? account->getAccountId() : kLocalAccount;
    YxLogger* log = booksLog();
    if (log)
        log->debug("YxQXVClientPlatformContext::getAddressBook. accountId=%d", int{id});
    if (id == kLocalAccount)
        return YxCommonClientPlatformContext::getAddressBook(account);
    if (const auto found = addressBooks_.find(id); found != addressBooks_.end())
        return found->second;
    if (log)
        log->info("creating new address book. accountId=%d", int{id});
    auto* book = new (std::nothrow) YxQXVAddressBook(this, account);
    const YxResult opened = book ? book->initialize() : yx::kOutOfMemory;
    if (yx::failed(opened)) {
        if (log)
            log->error("failed to initialize address book. err=0x%x)", static_cast<unsigned>(opened));
        delete book;
        return nullptr;
    }
    try {
        addressBooks_.emplace(id, book);
    } catch (const std::bad_alloc&) {
        delete book;
        return nullptr;
    }
    return book;
}

void YxQXVClientPlatformContext::deleteAddressBook(uint8_t accountId)
{
    YxLogger* log = booksLog();
    const auto found = addressBooks_.find(accountId);
    if (found == addressBooks_.end()) {
        if (log)
            log->warning("failed to delete addressbook. accountId=%d;", int{accountId});
        return;
    }
    if (log)
        log->info("YxQXVClientPlatformContext::deleting address book. accountId=%d", int{accountId});
    YxQXVAddressBook* book = found->second;
    addressBooks_.erase(found);
    delete book;
}

void YxQXVClientPlatformContext::deleteAddressBooks()
{
    // The shutdown's: a destroyed adapter would delete its platform book, and the next start
    // would find the account's contacts gone while its sync map still names them.
    for (auto& [id, book] : addressBooks_) {
        book->keepPlatformBook();
        delete book;
    }
    addressBooks_.clear();
}

void YxQXVClientPlatformContext::removePlatformAccountDataFiles(YxClientAccount* account)
{
    if (!account)
        return;
    const uint8_t id = account->getAccountId();
    if (YxQXVCalendarBookManager* calendars = getCalendarBookManager())
        calendars->removeCalendarBooks(id);
    // Only the accounts that own a platform book have one in the table.
    if (addressBooks_.count(id) != 0)
        deleteAddressBook(id);
}

void YxQXVClientPlatformContext::removePlatformContentDataFiles(YxClientAccount* account, uint16_t type)
{
    YxLogger* log = booksLog();
    if (log)
        log->info("removePlatformContentDataFiles");
    if (!account)
        return;
    const uint8_t id = account->getAccountId();
    if (type == kCalendarContent) {
        if (log)
            log->info("removing calendar book for account %d.", int{id});
        if (YxQXVCalendarBookManager* calendars = getCalendarBookManager())
            calendars->removeCalendarBooks(id);
    } else if (type == kContactsContent) {
        deleteAddressBook(id);
    }
}

// What every device book shares: its listeners, its meta-data store and the answers of the
// operations a platform book may leave out.
#include <new>

#include "yx/base/logger.h"
#include "yx/base/scalars.h"
#include "yx/core/account_services.h"
#include "yx/core/client_context.h"
#include "yx/core/device_address_book_meta_data_store.h"

namespace {

constexpr uint16_t kContactsService = 258;

}  // namespace

YxDeviceAddressBook::~YxDeviceAddressBook() { delete metaDataStore_; }

YxResult YxDeviceAddressBook::initialize()
{
    delete metaDataStore_;
    metaDataStore_ = createMetaDataStore();
    return metaDataStore_ ? metaDataStore_->intialize() : yx::kOutOfMemory;
}

YxDeviceAddressBookMetaDataStore* YxDeviceAddressBook::createMetaDataStore()
{
    return new (std::nothrow) YxDeviceAddressBookMetaDataStore(context_);
}

YxResult YxDeviceAddressBook::removeContact(int64_t id)
{
    if (metaDataStore_)
        metaDataStore_->removeContactMetaData(id);
    return yx::kOk;
}

YxResult YxDeviceAddressBook::touchContact(int64_t id)
{
    if (!metaDataStore_)
        return yx::kOk;
    if (!hasContact(id)) {
        if (YxLogger* l = YxLogger::getLogger("sdapi.ab"))
            l->warning("touchContact failed to find contact. id=%ws", YxLong(id).toString().c_str());
        metaDataStore_->removeContactMetaData(id);
        return yx::kOk;
    }
    YxContactAccountTagMap tags = metaDataStore_->getAccountTagMap(id);
    bool removed = false;
    for (int32_t i = static_cast<int32_t>(tags.getNumAccounts()) - 1; i >= 1; --i) {
        // A removal takes every copy of a repeated id (stored data may hold some): the map
        // can shrink by more than the one examined.
        if (static_cast<uint32_t>(i) >= tags.getNumAccounts())
            continue;
        const uint8_t account = tags.getAccountAt(static_cast<uint32_t>(i));
        YxClientAccount* holder = context_ ? context_->getAccountById(account, false) : nullptr;
        if (!holder || !holder->getActiveService(kContactsService)) {
            tags.removeAccount(account);
            removed = true;
        }
    }
    if (removed)
        metaDataStore_->setAccountTagMap(id, tags);
    return yx::kOk;
}

void YxDeviceAddressBook::addAddressBookListener(YxDeviceAddressBookListener* listener) { listeners_.add(listener); }

void YxDeviceAddressBook::removeAddressBookListener(YxDeviceAddressBookListener* listener)
{
    for (int32_t i = listeners_.size() - 1; i >= 0; --i)
        if (listeners_.get(i) == listener)
            listeners_.remove(i);
}

bool YxDeviceAddressBook::tellListenersContactChanged(int32_t kind, int64_t id, const YxContact& contact)
{
    if (kind != kAdded && kind != kUpdated && kind != kRemoved)
        return false;
    for (int32_t i = 0; i < listeners_.size(); ++i) {
        YxDeviceAddressBookListener* listener = listeners_.get(i);
        switch (kind) {
            case kAdded: listener->onContactAdded(id, contact); break;
            case kUpdated: listener->onContactUpdated(id, contact); break;
            default: listener->onContactRemoved(id); break;
        }
    }
    return true;
}

void YxDeviceAddressBook::onContactChanged(int32_t kind, int64_t id, const YxContact& contact)
{
    if (!tellListenersContactChanged(kind, id, contact))
        return;
    if (kind == kUpdated)
        touchContact(id);
    else if (kind == kRemoved && metaDataStore_)
        metaDataStore_->removeContactMetaData(id);
}

void YxDeviceAddressBook::onAllContactsUpdated()
{
    YxObjectList ids;
    if (!yx::failed(getContactsList(1, true, nullptr, 0, -1, ids)))
        for (uint32_t i = 0; i < ids.getSize(); ++i)
            onContactChanged(kUpdated, ids.getLongAt(i, 0), YxContact());
    for (int32_t i = 0; i < listeners_.size(); ++i)
        listeners_.get(i)->onAllContactsUpdated();
}

void YxDeviceAddressBook::onAllContactsRemoved(uint8_t accountId, bool flag)
{
    for (int32_t i = 0; i < listeners_.size(); ++i)
        listeners_.get(i)->onAllContactsRemoved(accountId, flag);
}

YxArrayMap YxDeviceAddressBook::getTagMap() { return metaDataStore_ ? metaDataStore_->tagTable() : YxArrayMap(); }

void YxDeviceAddressBook::dumpToLog()
{
    if (metaDataStore_)
        metaDataStore_->dumpToLog();
}

YxObjectList YxDeviceAddressBook::getContactsForAccount(uint8_t accountId)
{
    YxObjectList ids;
    if (metaDataStore_)
        metaDataStore_->getContactsForAccount(accountId, ids);
    return ids;
}

YxIntArrayMap YxDeviceAddressBook::getAccountTagMap(int64_t id)
{
    YxIntArrayMap accounts;
    if (!metaDataStore_)
        return accounts;
    const YxContactAccountTagMap tags = metaDataStore_->getAccountTagMap(id);
    for (uint32_t i = 0; i < tags.getNumAccounts(); ++i)
        accounts.putBoolean(tags.getAccountAt(i), true);
    return accounts;
}

YxResult YxDeviceAddressBook::setAccountTagMap(int64_t id, const YxIntArrayMap& accounts)
{
    if (!metaDataStore_)
        return yx::kNotFound;
    YxContactAccountTagMap tags;
    for (int32_t i = 0; i < accounts.getCount(); ++i)
        tags.addAccount(static_cast<uint8_t>(accounts.getKeyAt(i)));
    return metaDataStore_->setAccountTagMap(id, tags);
}

YxResult YxDeviceAddressBook::removeContactMetaData(int64_t id)
{
    return metaDataStore_ ? metaDataStore_->removeContactMetaData(id) : yx::kNotFound;
}

#include "yx/api/contacts_api.h"

#include "yx/accounts/account_settings_mediator.h"
#include "yx/accounts/client_settings_mediator.h"
#include "yx/api/account_api.h"
#include "yx/base/error_string.h"
#include "yx/base/logger.h"
#include "yx/base/mutex.h"
#include "yx/base/scalars.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/client_sync_service.h"
#include "yx/core/account_services.h"
#include "yx/stores/client_mail_sync_data_store.h"
#include "yx/stores/common_client_contacts_sync_database.h"
#include "yx/sync/sync_map.h"

#include "sync_service_access.h"

namespace {

using yx::api::databaseOf;
using yx::api::idHashOf;
using yx::api::serviceContextOf;
using yx::api::syncServiceOf;
using Database = YxClientSyncDatabase;
using IdList = YxSyncItemIdentifierList;

constexpr uint8_t kLocalAccount = 254;
constexpr uint16_t kLocalAddressBookService = 278;
constexpr uint16_t kRecentContactsService = 279;
constexpr uint16_t kContactsContent = 258;
using yx::kPartialSuccess;
// The keys of the contacts store the API's lists sort and search by.
constexpr uint32_t kFormattedNameKey = 0x102001;
constexpr uint32_t kFamilyNameKey = 0x102014;
constexpr uint32_t kEmailKeys[] = {0x102005, 0x102020, 0x102021};
constexpr int32_t kTelField = 4;
constexpr int32_t kFormattedNameField = 0, kNameField = 1;
constexpr int32_t kFamilyNamePart = 0, kGivenNamePart = 1, kPrefixPart = 3;

YxLogger* contactsApiLog() { return YxLogger::getLogger("device.contacts"); }

bool rootLogsFineTrace()
{
    YxRootLogger* root = YxLogger::getRootLogger();
    return root && root->isLevelEnabled(yx::log::kFineTrace);
}

YxResult warned(YxResult result, const char* format)
{
    if (yx::failed(result))
        if (YxLogger* log = contactsApiLog())
            log->warning(format, getYxErrorString(result).c_str());
    return result;
}

YxString textOf(const YxObject& value)
{
    return value.getType() == YX_TYPE_STRING ? YxString(value) : YxString(YxObject());
}

YxClientService* localService(YxClientContext* context, uint16_t serviceId)
{
    YxClientAccountImpl* account = context ? YxAccountGetById(context, kLocalAccount, false) : nullptr;
    return account ? YxServiceGetActiveById(account, serviceId) : nullptr;
}

uint8_t accountOf(YxClientService* service)
{
    return service && service->getAccount() ? service->getAccount()->getAccountId() : 0;
}

YxCondition equalCondition(uint32_t key, const YxObject& value, uint8_t logical = Yx_LOGICAL_NONE)
{
    YxCondition condition;
    condition.path = YxKeyPath(key);
    condition.comparison = YxComparisonOperator(Yx_COMPARE_EQUAL);
    condition.value = value;
    condition.logicalOperator = logical;
    return condition;
}

using Kind = YxCommonClientContactsSyncDatabase::RecordKind;

YxCommonClientContactsSyncDatabase* contactsDatabaseOf(Database* database)
{
    return dynamic_cast<YxCommonClientContactsSyncDatabase*>(database);
}

// The item of the kind the call names read with a template, or a contact without data. Only
// the contacts store holds two kinds; any other store's items are read as they are.
YxContact readContact(Database* database, YxSyncItemIdentifier* id, Kind kind, const YxContact& objTemplate,
                      YxResult* result)
{
    YxSyncItemData data;
    YxCommonClientContactsSyncDatabase* contacts = contactsDatabaseOf(database);
    *result = contacts   ? contacts->getItemOfKind(id, kind, data, objTemplate)
              : database ? database->getItem(nullptr, id, data, objTemplate)
                         : yx::kNotFound;
    return yx::succeeded(*result) ? YxContact(data) : YxContact(YxObject());
}

YxResult updateOfKind(Database* database, YxSyncItemIdentifier* id, Kind kind, const YxContact& record)
{
    if (YxCommonClientContactsSyncDatabase* contacts = contactsDatabaseOf(database))
        return contacts->updateItemOfKind(id, kind, record);
    return database->updateItem(nullptr, id, record, nullptr, nullptr, nullptr);
}

YxResult deleteOfKind(Database* database, YxSyncItemIdentifier* id, Kind kind)
{
    if (YxCommonClientContactsSyncDatabase* contacts = contactsDatabaseOf(database))
        return contacts->deleteItemOfKind(id, kind);
    return database->deleteItem(nullptr, id);
}

// The first identifier of a list, read whole.
YxContact firstOf(YxClientService* service, const IdList& ids)
{
    return ids.size() > 0 ? YxContactsGetContact(service, ids.get(0), YxContact(YxObject())) : YxContact(YxObject());
}

// A cleared contact leaves nothing behind that names it for the service: no sync map entry;
// and once it is gone from the book, no account tags either.
void forgetClearedContact(YxClientService* service, Database* database, YxSyncItemIdentifier* id)
{
    YxClientSyncService* sync = syncServiceOf(service);
    if (YxSyncMap* map = sync ? sync->getSyncMap() : nullptr)
        if (map->isMapped(id))
            map->dissociateItem(id);
    YxCommonClientContactsSyncDatabase* contacts = contactsDatabaseOf(database);
    YxDeviceAddressBook* book = contacts ? contacts->getAddressBook() : nullptr;
    if (book && !book->hasContact(yx::stores::numberOf(id)))
        book->removeContactMetaData(yx::stores::numberOf(id));
}

// The phone's own book clears the whole book; an account's service takes only what the account
// holds, as a server's delete does: a contact other accounts share loses just this account's
// tag, and the user's own and the other accounts' contacts stay.
YxResult clearOne(YxClientService* service, Database* database, YxSyncItemIdentifier* id)
{
    YxClientSyncService* sync = syncServiceOf(service);
    YxClientSyncDataStore* store = sync ? sync->getDataStore() : nullptr;
    if (accountOf(service) == kLocalAccount || !store)
        return deleteOfKind(database, id, Kind::kContact);
    return store->deleteItem(nullptr, id);
}

// Latin-1 letters compared without their case, as the surname search compares.
unsigned char foldedLatin1(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<unsigned char>(c + 0x20);
    return c;
}

bool sameIgnoringCase(const YxString& a, const YxString& b)
{
    YxResult ra = yx::kOk, rb = yx::kOk;
    const YxNarrowString left = a.getNonUnicodeChars(YxStringEncoding::ISO88591, &ra);
    const YxNarrowString right = b.getNonUnicodeChars(YxStringEncoding::ISO88591, &rb);
    if (yx::failed(ra) || yx::failed(rb))
        return false;
    const char* x = left.c_str();
    const char* y = right.c_str();
    for (; *x && *y; ++x, ++y)
        if (foldedLatin1(static_cast<unsigned char>(*x)) != foldedLatin1(static_cast<unsigned char>(*y)))
            return false;
    return *x == *y;
}

IdList allByFamilyName(YxClientService* service)
{
    return YxContactsGetContactList(service, kFamilyNameKey, true, nullptr, 0, -1);
}

}  // namespace

YxClientService* YxContactsGetLocalAddressBookService(YxClientContext* context)
{
    return localService(context, kLocalAddressBookService);
}

YxClientService* YxContactsGetRecentContactsService(YxClientContext* context)
{
    return localService(context, kRecentContactsService);
}

YxResult YxContactsGetUpdates(YxClientService* service) { return yx::api::getUpdatesOf(service); }

IdList YxContactsGetContactList(YxClientService* service, uint32_t sortKey, bool ascending,
                                const YxCondition* condition, int32_t start, int32_t count)
{
    if (YxLogger* log = contactsApiLog())
        log->trace("YxContactsGetContactList");
    Database* database = databaseOf(service);
    return database ? database->getItemList(nullptr, sortKey, ascending, condition, start, count) : IdList();
}

IdList YxContactsGetContactList(YxClientService* service, const YxObject&, const YxObject&)
{
    return allByFamilyName(service);
}

YxResult YxContactsFindDuplicate(YxClientService* service, const YxContact& contact, YxSyncItemIdentifier** id)
{
    if (YxLogger* log = contactsApiLog())
        log->trace("YxContactsFindDuplicate");
    Database* database = databaseOf(service);
    return database ? database->findDuplicate(nullptr, contact, id) : yx::kInvalidParameter;
}

bool YxContactsConnectorExtraFeatureSupported(YxClientService* service, const YxString& feature)
{
    YxClientAccountImpl* account = service ? service->getAccount() : nullptr;
    YxClientSettingsMediator* mediator = account ? account->getSettingsMediator() : nullptr;
    YxSettingsMediator* settings = mediator ? mediator->getSettingsMediator(kContactsContent) : nullptr;
    if (!settings || feature.isNull())
        return false;
    const YxObject features = yx::stores::latestMailSetting(settings, yx::stores::kAccountWideSetting,
                                                            Yx_CONTACT_SETTING_CONNECTOR_SUPPORTED_EXTRA_FEATURES);
    if (features.getType() != YX_TYPE_LIST)
        return false;
    const YxObjectList list(features);
    for (uint32_t i = 0; i < list.getSize(); ++i)
        if (list.getAt(i).getType() == YX_TYPE_STRING && list.getAt(i).equals(feature))
            return true;
    return false;
}

IdList YxContactsGetCategoryList(YxClientService* service)
{
    if (YxLogger* log = contactsApiLog())
        log->trace("YxContactsGetCategoryList");
    const YxCondition isCategory = equalCondition(YxCommonClientContactsSyncDatabase::kIsCategoryKey, YxBoolean(true));
    Database* database = databaseOf(service);
    return database ? database->getItemList(nullptr, 0, true, &isCategory, 0, -1) : IdList();
}

IdList YxContactsGetByPhoneNumber(YxClientService* service, const YxString& number)
{
    const YxCondition byNumber = equalCondition(kTelField, number);
    return YxContactsGetContactList(service, kFormattedNameKey, true, &byNumber, 0, -1);
}

YxResult YxContactsCreateCategory(YxClientService* service, YxContact& category, YxSyncItemIdentifier** id)
{
    if (YxLogger* log = contactsApiLog(); log && rootLogsFineTrace())
        log->fineTrace("YxContactsCreateCategory. categoryData=%ws", category.toShortString().c_str());
    Database* database = databaseOf(service);
    if (!database)
        return yx::kNotFound;
    if (accountOf(service) != kLocalAccount &&
        !YxContactsConnectorExtraFeatureSupported(service, YxString(u"sync_categories"))) {
        if (YxLogger* log = contactsApiLog())
            log->warning("category creation is not supported for this account");
        return yx::kUnsupported;
    }
    category.putBoolean(YxCommonClientContactsSyncDatabase::kIsCategoryKey, true);
    YxSyncItemIdentifier* made = nullptr;
    const YxResult result =
        warned(database->addItem(nullptr, category, &made, nullptr), "failed to add category. Err = %s");
    if (id && yx::succeeded(result))
        *id = made;
    else if (made)
        made->release();
    return result;
}

YxResult YxContactsUpdateCategory(YxClientService* service, YxSyncItemIdentifier* id, const YxContact& category)
{
    if (YxLogger* log = contactsApiLog(); log && rootLogsFineTrace())
        log->fineTrace("YxContactsUpdateCategory. id=%ws, categoryData=%ws", id ? id->serializeToString().c_str() : u"",
                       category.toShortString().c_str());
    Database* database = databaseOf(service);
    if (!database)
        return yx::kNotFound;
    return warned(updateOfKind(database, id, Kind::kCategory, category), "failed to udpate category. Err = %s");
}

YxResult YxContactsDeleteCategory(YxClientService* service, YxSyncItemIdentifier* id)
{
    if (YxLogger* log = contactsApiLog(); log && rootLogsFineTrace())
        log->fineTrace("YxContactsDeleteCategory. id=%ws", id ? id->serializeToString().c_str() : u"");
    Database* database = databaseOf(service);
    if (!database)
        return yx::kNotFound;
    return warned(deleteOfKind(database, id, Kind::kCategory), "failed to delete category. Err = %s");
}

YxContact YxContactsGetCategory(YxClientService* service, YxSyncItemIdentifier* id, const YxContact& objTemplate)
{
    if (YxLogger* log = contactsApiLog(); log && rootLogsFineTrace())
        log->fineTrace("YxContactsGetCategory. id=%ws, objTemplate=%ws", id ? id->serializeToString().c_str() : u"",
                       objTemplate.isNull() ? u"" : objTemplate.toShortString().c_str());
    Database* database = databaseOf(service);
    if (!database)
        return YxContact(YxObject());
    YxResult result = yx::kOk;
    const YxContact category = readContact(database, id, Kind::kCategory, objTemplate, &result);
    if (yx::failed(result) || category.isNull())
        warned(yx::failed(result) ? result : yx::kNotFound, "failed to get category. Err = %s");
    return category;
}

YxContact YxContactsGetContact(YxClientService* service, YxSyncItemIdentifier* id, const YxContact& objTemplate)
{
    if (YxLogger* log = contactsApiLog())
        log->trace("YxContactsGetContact() - id=%08x", idHashOf(id));
    YxResult result = yx::kOk;
    const YxContact contact = readContact(databaseOf(service), id, Kind::kContact, objTemplate, &result);
    if (yx::failed(result) || contact.isNull())
        warned(yx::failed(result) ? result : yx::kNotFound, "YxContactsGetContact() - get contact failed. Err = %s");
    return contact;
}

YxResult YxContactsUpdateContact(YxClientService* service, YxSyncItemIdentifier* id, const YxContact& contact)
{
    if (YxLogger* log = contactsApiLog())
        log->trace("YxContactsUpdateContact() - id=%08x", idHashOf(id));
    Database* database = databaseOf(service);
    if (!database)
        return yx::kNotFound;
    return warned(updateOfKind(database, id, Kind::kContact, contact),
                  "YxContactsUpdateContact() - update contact failed. Err = %s");
}

YxResult YxContactsDeleteContact(YxClientService* service, YxSyncItemIdentifier* id)
{
    if (YxLogger* log = contactsApiLog())
        log->trace("YxContactsDeleteContact() - id=%08x", idHashOf(id));
    Database* database = databaseOf(service);
    if (!database)
        return yx::kNotFound;
    return warned(deleteOfKind(database, id, Kind::kContact),
                  "YxContactsDeleteContact() - delete contact failed. Err = %s");
}

YxResult YxContactsCreateContact(YxClientService* service, const YxContact& contact, YxSyncItemIdentifier** id)
{
    if (YxLogger* log = contactsApiLog())
        log->fineTrace("YxContactsCreateContact() - entering");
    Database* database = databaseOf(service);
    if (!database)
        return yx::kNotFound;
    YxSyncItemIdentifier* made = nullptr;
    const YxResult result = warned(database->addItem(nullptr, contact, &made, nullptr),
                                   "YxContactsCreateContact() - create contact failed. Err = %s");
    if (id && yx::succeeded(result))
        *id = made;
    else if (made)
        made->release();
    return result;
}

YxString YxContactsGetContactDisplayName(const YxContact& contact)
{
    if (contact.isNull())
        return YxString(u"");
    if (contact.hasDefaultValue(kFormattedNameField)) {
        const YxString formatted = textOf(contact.getDefaultValue(kFormattedNameField));
        return formatted.isNull() ? YxString(u"") : formatted;
    }
    YxString name(u"");
    if (!contact.hasDefaultValue(kNameField))
        return name;
    const YxObject value = contact.getDefaultValue(kNameField);
    const YxIntArrayMap parts(value.getType() == YX_TYPE_INT_ARRAY_MAP ? value : YxObject());
    for (int32_t part : {kPrefixPart, kGivenNamePart, kFamilyNamePart}) {
        const YxString text = textOf(parts.get(part));
        if (text.isNull())
            continue;
        if (name.length() > 0)
            name.append(u' ');
        name.append(text);
    }
    return name;
}

YxContact YxContactsLookupContactByEmail(YxClientService* service, const YxString& address)
{
    if (YxLogger* log = contactsApiLog())
        log->trace("YxContactsLookupContactByEmail");
    const YxCondition chain[] = {equalCondition(kEmailKeys[0], address, Yx_LOGICAL_OR),
                                 equalCondition(kEmailKeys[1], address, Yx_LOGICAL_OR),
                                 equalCondition(kEmailKeys[2], address)};
    return firstOf(service, YxContactsGetContactList(service, kFormattedNameKey, true, chain, 0, 1));
}

YxContact YxContactsLookupContactByPhoneNumber(YxClientService* service, const YxString& number)
{
    if (YxLogger* log = contactsApiLog())
        log->trace("YxContactsLookupContactByPhoneNumber");
    return firstOf(service, YxContactsGetByPhoneNumber(service, number));
}

YxResult YxContactsClearContacts(YxClientService* service)
{
    YxLogger* log = contactsApiLog();
    if (log)
        log->trace("YxContactsClearContacts() - entering");
    Database* database = databaseOf(service);
    if (!database)
        return yx::kFailed;
    const IdList ids = allByFamilyName(service);
    bool anyFailed = false;
    for (int32_t i = 0; i < ids.size(); ++i) {
        YxSyncItemIdentifier* id = ids.get(i);
        const YxResult deleted = clearOne(service, database, id);
        if (yx::succeeded(deleted)) {
            forgetClearedContact(service, database, id);
            continue;
        }
        anyFailed = true;
        if (log)
            log->warning("deleting contact %08x failed. Err = %s", idHashOf(id), getYxErrorString(deleted).c_str());
    }
    return anyFailed ? kPartialSuccess : yx::kOk;
}

YxResult YxContactsGetContact(YxClientService* service, const YxString& surname, YxContact& contact,
                              YxSyncItemIdentifier** id)
{
    YxLogger* log = contactsApiLog();
    if (log)
        log->trace("YxContactsGetContact() - surname=%ws", surname.isNull() ? u"" : surname.c_str());
    Database* database = databaseOf(service);
    if (!database)
        return yx::kFailed;
    const IdList ids = allByFamilyName(service);
    if (ids.size() == 0) {
        if (log)
            log->info("YxContactsGetContact() - no contacts were found");
        return yx::kNotFound;
    }
    if (log)
        log->info("YxContactsGetContact() - found %d contacts", ids.size());
    for (int32_t i = ids.size() - 1; i >= 0; --i) {
        if (log)
            log->trace("YxContactsGetContact() - checking contact %d", i);
        YxResult result = yx::kOk;
        const YxContact read = readContact(database, ids.get(i), Kind::kContact, YxContact(YxObject()), &result);
        if (yx::failed(result) || read.isNull()) {
            warned(yx::failed(result) ? result : yx::kNotFound,
                   "YxContactsGetContact() - get contact failed. Err = %s");
            return result;
        }
        if (!read.hasDefaultValue(kNameField))
            continue;
        if (log)
            log->trace("YxContactsGetContact() - the contact has default VCARD_VALUE_NAME field");
        const YxObject name = read.getDefaultValue(kNameField);
        if (name.getType() != YX_TYPE_INT_ARRAY_MAP)
            continue;
        if (log)
            log->trace("YxContactsGetContact() - the field was not NULL");
        const YxIntArrayMap parts(name);
        if (!parts.containsKey(kFamilyNamePart))
            continue;
        if (log)
            log->trace("YxContactsGetContact() - the field has surname");
        const YxString family = textOf(parts.get(kFamilyNamePart));
        if (family.isNull())
            continue;
        if (log)
            log->trace("YxContactsGetContact() - the surname is not NULL");
        if (!surname.isNull() && sameIgnoringCase(family, surname)) {
            if (log)
                log->info("YxContactsGetContact() - matching contact found");
            contact = read;
            if (id) {
                *id = ids.get(i);
                (*id)->addRef();
            }
            return yx::kOk;
        }
    }
    if (log)
        log->info("YxContactsGetContact() - no matching contact was found");
    return yx::kNotFound;
}

// The contacts device API: what the contacts IPC adapter asks of an account's contacts
// service (or of the phone's own address book and recent-contacts services of account 254):
// lists, reads and changes of contacts and categories in the service's store, searches by
// phone number, e-mail address and surname, and the store's clearing.
#pragma once

#include <cstdint>

#include "yx/base/object.h"
#include "yx/base/string.h"
#include "yx/records/contact.h"
#include "yx/stores/query_conditions.h"
#include "yx/sync/sync_item_identifier.h"

class YxClientContext;
class YxClientService;

inline constexpr uint32_t Yx_CONTACT_SETTING_CONNECTOR_SUPPORTED_EXTRA_FEATURES = 9;

YxClientService* YxContactsGetLocalAddressBookService(YxClientContext* context);
YxClientService* YxContactsGetRecentContactsService(YxClientContext* context);
YxResult YxContactsGetUpdates(YxClientService* service);

YxSyncItemIdentifierList YxContactsGetContactList(YxClientService* service, uint32_t sortKey, bool ascending,
                                                  const YxCondition* condition, int32_t start, int32_t count);
// Every contact, by family name.
YxSyncItemIdentifierList YxContactsGetContactList(YxClientService* service, const YxObject& a, const YxObject& b);
YxResult YxContactsFindDuplicate(YxClientService* service, const YxContact& contact, YxSyncItemIdentifier** id);
bool YxContactsConnectorExtraFeatureSupported(YxClientService* service, const YxString& feature);
YxSyncItemIdentifierList YxContactsGetCategoryList(YxClientService* service);
YxSyncItemIdentifierList YxContactsGetByPhoneNumber(YxClientService* service, const YxString& number);

// Only for an account whose connector synchronises categories, or the phone's own (254).
YxResult YxContactsCreateCategory(YxClientService* service, YxContact& category, YxSyncItemIdentifier** id);
YxResult YxContactsUpdateCategory(YxClientService* service, YxSyncItemIdentifier* id, const YxContact& category);
YxResult YxContactsDeleteCategory(YxClientService* service, YxSyncItemIdentifier* id);
YxContact YxContactsGetCategory(YxClientService* service, YxSyncItemIdentifier* id, const YxContact& objTemplate);

YxContact YxContactsGetContact(YxClientService* service, YxSyncItemIdentifier* id, const YxContact& objTemplate);
YxResult YxContactsUpdateContact(YxClientService* service, YxSyncItemIdentifier* id, const YxContact& contact);
YxResult YxContactsDeleteContact(YxClientService* service, YxSyncItemIdentifier* id);
YxResult YxContactsCreateContact(YxClientService* service, const YxContact& contact, YxSyncItemIdentifier** id);

// The formatted name, else prefix, given and family name joined by spaces, else "".
YxString YxContactsGetContactDisplayName(const YxContact& contact);
YxContact YxContactsLookupContactByEmail(YxClientService* service, const YxString& address);
YxContact YxContactsLookupContactByPhoneNumber(YxClientService* service, const YxString& number);
// Deletes every contact; "Partial success" (0x00030002) when some deletion failed. What the
// sync map and the account tags keep of each deleted contact goes with it.
YxResult YxContactsClearContacts(YxClientService* service);
// The last contact of the list by family name whose family name equals `surname`, ignoring
// letter case.
YxResult YxContactsGetContact(YxClientService* service, const YxString& surname, YxContact& contact,
                              YxSyncItemIdentifier** id);

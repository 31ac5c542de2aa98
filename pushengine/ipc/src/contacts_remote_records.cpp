// The records of a directory search: found contacts with their matches and sort texts, the
// sorted cache of one run, the run's accounts, and the recent details of found contacts.
#include "yx/ipc/contacts_remote_search.h"

#include "contacts_adapter_access.h"
#include "yx/api/account_api.h"
#include "yx/api/contact_search_api.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/contact_search_service.h"
#include "yx/core/client_context.h"
#include "yx/ipc/contacts_adapter.h"

using namespace yx::ipc::contacts;

namespace {

constexpr int32_t kLastPurgedKind = 22;
constexpr int32_t kNicknameField = 3;
constexpr int32_t kMiddleNamePart = 2;
constexpr int32_t kStatusExpired = 5, kStatusRemoving = 6;

bool isEmptyValue(const YxObject& value)
{
    return value.isNull() || (value.getType() == YX_TYPE_STRING && YxString(value).length() == 0);
}

char16_t folded(char16_t c)
{
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<char16_t>(c + 0x20);
    return c;
}

// Where `text` first occurs in `value`, ignoring case; -1 for none or an empty text.
int32_t matchPosition(const YxObject& value, const YxString& text)
{
    if (value.getType() != YX_TYPE_STRING || text.isNull() || text.length() == 0)
        return -1;
    const YxString field(value);
    const uint32_t n = field.length(), m = text.length();
    const char16_t* a = field.c_str();
    const char16_t* b = text.c_str();
    for (uint32_t i = 0; i + m <= n; ++i) {
        uint32_t j = 0;
        while (j < m && folded(a[i + j]) == folded(b[j]))
            ++j;
        if (j == m)
            return static_cast<int32_t>(i);
    }
    return -1;
}

YxString textOf(const YxObject& value) { return value.getType() == YX_TYPE_STRING ? YxString(value) : YxString(); }

bool hasText(const YxString& text) { return !text.isNull() && text.length() > 0; }

YxIntArrayMap defaultName(const YxContact& contact)
{
    const YxObject name = contact.getDefaultValue(kNameField);
    return name.getType() == YX_TYPE_INT_ARRAY_MAP ? YxIntArrayMap(name) : YxIntArrayMap(YxObject());
}

YxString fallbackSortText(const YxContact& contact)
{
    const YxIntArrayMap name = defaultName(contact);
    if (YxString given = textOf(name.get(kGivenNamePart)); hasText(given))
        return given;
    if (YxString family = textOf(name.get(kFamilyNamePart)); hasText(family))
        return family;
    const YxContactValueList mails = contact.getValueList(kEmailField);
    for (uint32_t i = 0; i < mails.getSize(); ++i)
        if (YxString mail = textOf(mails.getValueAt(i)); hasText(mail))
            return mail;
    return YxString();
}

}  // namespace

// ---- contacts from a server ----

void purgeEmptyFields(YxContact& contact)
{
    for (int32_t kind = 0; kind <= kLastPurgedKind; ++kind) {
        if (!contact.containsKey(kind))
            continue;
        const YxObject held = contact.get(kind);
        if (held.getType() != YX_TYPE_LIST) {
            contact.remove(kind);
            continue;
        }
        YxContactValueList values(held);
        for (uint32_t i = values.getSize(); i-- > 0;) {
            YxObject value = values.getValueAt(i);
            if (value.getType() == YX_TYPE_INT_ARRAY_MAP) {
                YxIntArrayMap parts(value);
                for (int32_t p = parts.getCount(); p-- > 0;)
                    if (isEmptyValue(parts.getAt(p)))
                        parts.removeAt(p);
                if (parts.getCount() == 0)
                    values.removeAt(i);
            } else if (isEmptyValue(value)) {
                values.removeAt(i);
            }
        }
        if (values.getSize() == 0)
            contact.remove(kind);
    }
}

YxContact applyFilterToContact(const YxContact& contact, const YxIntArrayMap& filter)
{
    YxContact kept;
    for (int32_t i = 0; i < contact.getCount(); ++i)
        if (filter.containsKey(contact.getKeyAt(i)))
            kept.put(contact.getKeyAt(i), contact.getAt(i));
    return kept;
}

int32_t compareTextsIgnoringCase(const YxString& a, const YxString& b)
{
    const char16_t* x = a.isNull() ? u"" : a.c_str();
    const char16_t* y = b.isNull() ? u"" : b.c_str();
    for (; *x && *y; ++x, ++y)
        if (folded(*x) != folded(*y))
            return folded(*x) < folded(*y) ? -1 : 1;
    return *x ? 1 : *y ? -1 : 0;
}

// ---- found contacts ----

bool Matched::computeMatchedFields(const YxString& text)
{
    YxIntArrayMap matched;
    YxIntArrayMap nameMatches;
    const YxIntArrayMap name = defaultName(*this);
    for (const int32_t part : {kGivenNamePart, kMiddleNamePart, kFamilyNamePart})
        if (const int32_t at = matchPosition(name.get(part), text); at >= 0)
            nameMatches.putInt(part, at);
    if (nameMatches.getCount() > 0)
        matched.put(kNameField, nameMatches);
    for (const int32_t kind : {kEmailField, kNicknameField}) {
        const YxObject held = get(kind);
        if (held.getType() != YX_TYPE_LIST)
            continue;
        const YxContactValueList values(held);
        if (kind == kNicknameField && !values.isValidObject())
            continue;
        YxIntArrayMap found;
        for (uint32_t i = 0; i < values.getSize(); ++i)
            if (const int32_t at = matchPosition(values.getValueAt(i), text); at >= 0)
                found.putInt(static_cast<int32_t>(i), at);
        if (found.getCount() > 0)
            matched.put(kind, found);
    }
    put(kMatchedFieldsKey, matched);
    return matched.getCount() > 0;
}

YxString Matched::getSortField(int32_t nameOrder) const
{
    if (!containsKey(kMatchedFieldsKey))
        return YxString();
    const YxIntArrayMap matched = getIntArrayMap(kMatchedFieldsKey);
    const YxIntArrayMap names = matched.getIntArrayMap(kNameField);
    if (!names.isNull() && names.getCount() > 0) {
        const int32_t first = nameOrder == 1 ? kFamilyNamePart : kGivenNamePart;
        const int32_t second = nameOrder == 1 ? kGivenNamePart : kFamilyNamePart;
        const int32_t part = names.containsKey(first) ? first : names.containsKey(second) ? second : -1;
        if (part >= 0)
            if (YxString text = textOf(defaultName(*this).get(part)); !text.isNull())
                return text;
        if (part >= 0)
            return fallbackSortText(*this);
    }
    const YxIntArrayMap mails = matched.getIntArrayMap(kEmailField);
    if (!mails.isNull() && mails.getCount() > 0) {
        int32_t lowest = mails.getKeyAt(0);
        for (int32_t i = 1; i < mails.getCount(); ++i)
            lowest = mails.getKeyAt(i) < lowest ? mails.getKeyAt(i) : lowest;
        if (YxString text = textOf(getValueAt(kEmailField, static_cast<uint32_t>(lowest))); !text.isNull())
            return text;
    }
    return fallbackSortText(*this);
}

bool Matched::comesBefore(const Matched& a, const Matched& b, int32_t nameOrder)
{
    const YxString x = a.getSortField(nameOrder), y = b.getSortField(nameOrder);
    return !x.isNull() && !y.isNull() && compareTextsIgnoringCase(x, y) < 0;
}

// ---- the cache ----

using Cache = YxDeviceIPCContactsRemoteSearchSearchResultCache;

// An insertion sort: a batch is at most the search service's bound of results, and the order
// (contacts without a sort text stand beside every other) is no strict weak order a library
// sort may be given.
void Cache::sortBatch(std::vector<Contact>& batch, int32_t nameOrder)
{
    for (size_t i = 1; i < batch.size(); ++i) {
        Contact moving = batch[i];
        size_t j = i;
        for (; j > 0 && Matched::comesBefore(moving, batch[j - 1], nameOrder); --j)
            batch[j] = batch[j - 1];
        batch[j] = moving;
    }
}

std::vector<Cache::Contact> Cache::mergeContactArrays(std::vector<Contact>& cached, std::vector<Contact>& batch,
                                                      int32_t nameOrder)
{
    std::vector<Contact> merged;
    merged.reserve(cached.size() + batch.size());
    size_t c = 0, b = 0;
    while (c < cached.size() && b < batch.size())
        merged.push_back(Matched::comesBefore(cached[c], batch[b], nameOrder) ? std::move(cached[c++])
                                                                              : std::move(batch[b++]));
    for (; c < cached.size(); ++c)
        merged.push_back(std::move(cached[c]));
    for (; b < batch.size(); ++b)
        merged.push_back(std::move(batch[b]));
    return merged;
}

void Cache::writeCachedContacts(std::vector<Contact> batch, int32_t nameOrder)
{
    sortBatch(batch, nameOrder);
    contacts = contacts.empty() ? std::move(batch) : mergeContactArrays(contacts, batch, nameOrder);
    if (contacts.size() > kMaxCachedContacts)
        contacts.resize(kMaxCachedContacts);
}

const Cache::Contact* Cache::findBySearchResultId(int32_t id) const
{
    for (const Contact& contact : contacts)
        if (contact.getSearchResultId() == id)
            return &contact;
    return nullptr;
}

// ---- the run ----

using Run = YxDeviceIPCContactsRemoteSearchSearchTask;

bool Run::ContactSearch(uint8_t accountId)
{
    YxLogger* log = contactsLog();
    if (log)
        log->info("RemoteContactsSearch: ContactSearch: Searching account with id: %d", int{accountId});
    accounts_.push_back(Account{});
    Account& record = accounts_.back();
    record.accountId = accountId;
    YxClientAccountImpl* account = YxAccountGetById(context_, accountId, false);
    if (!account)
        return false;
    const int32_t status = account->getAccountStatus();
    if (status < kStatusActive || status > kStatusRemoving) {
        if (log)
            log->info(
                "RemoteContactsSearch:ContactSearch: Failed to initiate search for account id: %d Account "
                "Status:%d ",
                int{accountId}, status);
        return false;
    }
    if (status == kStatusNeedsLogin) {
        record.taskStatus = kSearchFailed;
        if (log)
            log->info("RemoteContactsSearch:ContactSearch: Requires re-login: account:%d", int{accountId});
        return false;
    }
    if (status == kStatusExpired || status == kStatusRemoving) {
        record.taskStatus = kSearchFailed;
        if (log)
            log->info("RemoteContactsSearch:ContactSearch: Account has expired or is in the process of being removed");
        return false;
    }
    auto* service = dynamic_cast<YxClientContactSearchService*>(
        YxServiceGetActiveById(account, YxDeviceIPCContactsAdapter::kSearchContentId));
    if (!service) {
        if (log)
            log->info("Contact search not supported for account: %d", int{accountId});
        return false;
    }
    YxIntArrayMap fields;
    uint32_t task = 0;
    YxContactSearchFindContact(service, cache.searchText, YxContact(), fields, &task);
    if (task <= 99) {
        record.taskStatus = kSearchFailed;
        if (log)
            log->info("RemoteContactsSearch:ContactSearch: Failed to initiate search for account id: %d",
                      int{accountId});
        return false;
    }
    record.taskId = task;
    record.taskStatus = kSearchRunning;
    ++runningTasks_;
    return true;
}

void Run::stopSearch()
{
    YxLogger* log = contactsLog();
    if (log)
        log->info("stopSearch: Num tasks %d", static_cast<int>(accounts_.size()));
    for (Account& record : accounts_) {
        if (record.taskStatus != kSearchRunning)
            continue;
        if (log)
            log->info("stopSearch: cancelling task: %d", static_cast<int>(record.taskId));
        if (context_)
            context_->cancelTask(record.taskId);
        record.taskStatus = kSearchFailed;
        taskAnswered();
    }
}

YxIntArrayMap Run::formResultObject() const
{
    YxObjectList infos;
    for (const Account& record : accounts_) {
        YxIntArrayMap info;
        YxClientAccountImpl* account = YxAccountGetById(context_, record.accountId, false);
        info.putShort(Matched::kSearchAccountKey, static_cast<int16_t>(record.accountId));
        info.putInt(0x1020CF, record.taskStatus);
        info.putInt(0x1020CD, account ? account->getAccountStatus() : 0);
        info.putInt(0x1020CB, record.searchError);
        info.putInt(0x1020CE, record.resultSize);
        info.putInt(0x1020C9, record.totalResultSize);
        infos.add(info);
    }
    YxObjectList ids;
    for (const Matched& contact : cache.contacts) {
        YxString id;
        id.format(u"%d", static_cast<int>(contact.getSearchResultId()));
        ids.add(id);
    }
    YxIntArrayMap object;
    object.put(0x1020D0, infos);
    object.put(0x1020C8, ids);
    return object;
}

Run::Account* Run::recordForTask(uint32_t taskId)
{
    for (Account& record : accounts_)
        if (record.taskId == taskId)
            return &record;
    return nullptr;
}

Run::Account* Run::recordForAccount(uint8_t accountId)
{
    for (Account& record : accounts_)
        if (record.accountId == accountId)
            return &record;
    return nullptr;
}

bool Run::isRunTask(uint32_t taskId) const
{
    for (const Account& record : accounts_)
        if (record.taskId == taskId && taskId > 99)
            return true;
    return false;
}

// ---- recent details ----

void Details::addContactDetail(YxContactEx contact)
{
    purgeEmptyFields(contact);
    recent_.push_front(contact);
    if (recent_.size() > kMaxRecentDetails)
        recent_.pop_back();
}

YxContactEx Details::getContactDetail(const YxBlob& id) const
{
    if (id.isNull())
        return YxContactEx(YxObject());
    for (const YxContactEx& contact : recent_) {
        const YxBlob held = contact.getContactId();
        if (!held.isNull() && held.getSize() == id.getSize() && held.equals(id))
            return contact;
    }
    return YxContactEx(YxObject());
}

YxIntArrayMap Details::getTaskPendingData(uint32_t taskId, bool remove)
{
    const YxIntArrayMap data = pending_.getIntArrayMap(static_cast<int32_t>(taskId));
    if (remove)
        pending_.remove(static_cast<int32_t>(taskId));
    return data;
}

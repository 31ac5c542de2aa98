// The type-ahead search of one store: the contacts whose given name, family name, display name
// or an e-mail begins with the typed text, from the store's sorted lists merged into one
// alphabetical answer; two words look for a given name and a family name together.
#include <set>
#include <vector>

#include "contacts_adapter_access.h"
#include "yx/ipc/contacts_remote_search.h"
#include "yx/ipc/ipc_packet.h"

using namespace yx::ipc::contacts;

namespace {

constexpr int32_t kFormattedNameField = 0;

// The lists in the order that breaks ties between equal head texts.
enum ListKind { kGivenName, kFamilyName, kDisplayName, kFirstEmail, kSecondEmail, kThirdEmail, kListCount };
constexpr uint32_t kListKeys[kListCount] = {
    Adapter::kGivenNameKey, Adapter::kFamilyNameKey, 0x102001, 0x102005, 0x102020, 0x102021};

YxCondition beginsWith(uint32_t key, const YxString& text, uint8_t logical = Yx_LOGICAL_NONE)
{
    YxCondition condition;
    condition.path = YxKeyPath(key);
    condition.comparison = YxComparisonOperator(Yx_COMPARE_PREFIX);
    condition.value = text;
    condition.logicalOperator = logical;
    return condition;
}

YxString textOrEmpty(const YxObject& value)
{
    return value.getType() == YX_TYPE_STRING ? YxString(value) : YxString(u"");
}

// The text a list's head sorts by.
YxString headText(const YxContact& contact, int32_t list)
{
    switch (list) {
        case kGivenName:
        case kFamilyName: {
            const YxObject name = contact.getDefaultValue(kNameField);
            if (name.getType() != YX_TYPE_INT_ARRAY_MAP)
                return YxString(u"");
            return textOrEmpty(YxIntArrayMap(name).get(list == kGivenName ? kGivenNamePart : kFamilyNamePart));
        }
        case kDisplayName: return textOrEmpty(contact.getDefaultValue(kFormattedNameField));
        default: return textOrEmpty(contact.getDefaultValue(kEmailField));
    }
}

struct SearchList {
    YxSyncItemIdentifierList ids;
    std::vector<bool> kept;
};

// Registers every kept contact the registry does not hold yet; one it already holds is dropped
// when `dropSeen`. Walked from the last entry to the first.
void registerList(SearchList& list, std::set<uint32_t>& registry, bool dropSeen)
{
    for (int32_t i = list.ids.size() - 1; i >= 0; --i) {
        const uint32_t hash = list.ids.get(i)->getHashCode();
        if (!registry.insert(hash).second && dropSeen)
            list.kept[i] = false;
    }
}

struct Head {
    bool filled = false;
    YxString text;
    YxString idText;
};

// The lists' kept contacts in head-text order, ties to the earlier list; contacts the store
// cannot read are dropped.
YxObjectList mergeLists(YxClientService* service, SearchList (&lists)[kListCount])
{
    YxObjectList answer;
    int32_t cursor[kListCount] = {};
    Head heads[kListCount];
    for (;;) {
        bool anyLeft = false;
        for (int32_t l = 0; l < kListCount; ++l) {
            SearchList& list = lists[l];
            while (cursor[l] < list.ids.size() && !list.kept[cursor[l]])
                ++cursor[l];
            if (cursor[l] >= list.ids.size() && !heads[l].filled)
                continue;
            anyLeft = true;
            if (heads[l].filled)
                continue;
            YxSyncItemIdentifier* id = list.ids.get(cursor[l]);
            const YxContact contact = YxContactsGetContact(service, id, YxContact(YxObject()));
            if (contact.isNull()) {
                ++cursor[l];
                continue;
            }
            heads[l] = Head{true, headText(contact, l), YxDeviceIPCServerAdapter::syncIdToString(id)};
        }
        if (!anyLeft)
            break;
        int32_t best = -1;
        for (int32_t l = 0; l < kListCount; ++l)
            if (heads[l].filled && (best < 0 || compareTextsIgnoringCase(heads[l].text, heads[best].text) < 0))
                best = l;
        if (best < 0)
            continue;
        answer.add(heads[best].idText);
        heads[best] = Head{};
        ++cursor[best];
    }
    return answer;
}

YxObjectList oneWordSearch(YxClientService* service, const YxString& text, bool recent, bool familyFirst,
                           bool includeAll)
{
    SearchList lists[kListCount];
    for (int32_t l = 0; l < kListCount; ++l) {
        if (recent && (l == kGivenName || l == kFamilyName))
            continue;
        const YxCondition condition = beginsWith(kListKeys[l], text);
        lists[l].ids = YxContactsGetContactList(service, kListKeys[l], true, &condition, 0, -1);
        lists[l].kept.assign(static_cast<size_t>(lists[l].ids.size()), true);
    }
    const int32_t primary = recent ? kDisplayName : familyFirst ? kFamilyName : kGivenName;
    std::set<uint32_t> registry;
    registerList(lists[primary], registry, false);
    if (!recent)
        registerList(lists[familyFirst ? kGivenName : kFamilyName], registry, true);
    for (const int32_t l : {kFirstEmail, kSecondEmail, kThirdEmail, kDisplayName})
        if (l != primary)
            registerList(lists[l], registry, !includeAll);
    return mergeLists(service, lists);
}

YxObjectList twoWordSearch(YxClientService* service, const YxString& text, uint32_t space, bool familyFirst)
{
    const YxCondition chain[2] = {beginsWith(Adapter::kGivenNameKey, text.substring(0, space), Yx_LOGICAL_AND),
                                  beginsWith(Adapter::kFamilyNameKey, text.substring(space + 1, yx::kNpos))};
    return YxDeviceIPCServerAdapter::syncIdListToStringList(YxContactsGetContactList(
        service, familyFirst ? Adapter::kFamilyNameKey : Adapter::kGivenNameKey, true, chain, 0, -1));
}

}  // namespace

YxError YxDeviceIPCContactsAdapter::handleLocalSearch(const YxObjectList& args, YxObject& result)
{
    YxClientService* service = getContactsServiceFromSourceId(args.getAt(0));
    if (!service)
        return yx::ipc::plain(yx::ipc::kErrorBadRequest, yx::kInvalidParameter, u"bad source id");
    YxString text(args.getAt(1).clone());
    if (!text.isNull() && text.length() > 0)
        text.trim();
    const YxObject order = args.getAt(2);
    const bool familyFirst = order.getType() == YX_TYPE_SHORT && YxShort(order).getValue() == 1;
    const YxObject all = args.getAt(3);
    const bool includeAll = all.getType() != YX_TYPE_BOOLEAN || YxBoolean(all).getValue();
    const uint32_t space = text.find(u' ');
    const bool recent = service->getServiceId() == kRecentContactsService;
    result = space != yx::kNpos ? twoWordSearch(service, text, space, familyFirst)
                                : oneWordSearch(service, text, recent, familyFirst, includeAll);
    return YxError::ok();
}

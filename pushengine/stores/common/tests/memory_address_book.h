// The phone's address book in memory for the contacts stores' tests: contacts, categories and
// account tags by record id, queries left to the stores' generic path, and a switch that makes
// the tags unreadable.
#pragma once

#include <map>
#include <set>

#include "yx/base/object_list.h"
#include "yx/core/account_services.h"
#include "yx/records/contact.h"

namespace yx::test {

// The phone's book in memory. Like the platform's, it tells its listeners of every change it
// makes, the engine's own writes included, while the write is still on the stack.
class MemoryBook : public YxDeviceAddressBook {
public:
    YxResult addContact(const YxContact& contact, uint8_t, int64_t* id) override
    {
        *id = next++;
        contacts[*id] = YxContact(contact.clone());
        onContactChanged(kAdded, *id, contacts[*id]);
        return yx::kOk;
    }
    YxResult updateContact(int64_t id, const YxContact& contact) override
    {
        if (!contacts.count(id))
            return yx::kNotFound;
        contacts[id] = YxContact(contact.clone());
        onContactChanged(kUpdated, id, contacts[id]);
        return yx::kOk;
    }
    YxResult removeContact(int64_t id) override
    {
        if (refusedRemovals.count(id))
            return yx::kFailed;
        if (!contacts.erase(id))
            return yx::kInvalidParameter;
        // The listeners still read the contact's tags; the book forgets them after.
        onContactChanged(kRemoved, id, YxContact());
        tags.erase(id);
        return yx::kOk;
    }
    bool hasContact(int64_t id) override { return contacts.count(id) != 0; }
    YxResult getContact(int64_t id, const YxContact&, YxContact& out) override
    {
        if (!contacts.count(id))
            return yx::kNotFound;
        out = YxContact(contacts[id].clone());
        return yx::kOk;
    }
    YxResult getContactsList(YxObjectList& ids) override
    {
        for (const auto& entry : contacts)
            ids.addLong(entry.first);
        return yx::kOk;
    }
    // Queries go the generic way.
    YxResult getContactsList(uint32_t, bool, const YxCondition*, uint32_t, int32_t, YxObjectList&) override
    {
        return yx::kUnsupported;
    }
    YxResult getCategoryList(uint8_t, YxObjectList& ids) override
    {
        for (int64_t id : categories)
            ids.addLong(id);
        return yx::kOk;
    }
    bool isCategory(int64_t id) override { return categories.count(id) != 0; }
    YxResult addCategory(const YxContact& category, uint8_t account, int64_t* id) override
    {
        const YxResult added = addContact(category, account, id);
        categories.insert(*id);
        return added;
    }
    YxResult getCategory(int64_t id, const YxContact& templ, YxContact& out) override
    {
        return getContact(id, templ, out);
    }
    YxIntArrayMap getAccountTagMap(int64_t id) override
    {
        if (tagsUnreadable)
            return YxIntArrayMap(YxObject());
        YxIntArrayMap map;
        for (uint8_t account : tags[id])
            map.putBoolean(account, true);
        return map;
    }
    YxResult removeContactMetaData(int64_t id) override
    {
        tags.erase(id);
        return yx::kOk;
    }
    YxResult setAccountTagMap(int64_t id, const YxIntArrayMap& map) override
    {
        tags[id].clear();
        for (int32_t i = 0; i < map.getCount(); ++i)
            tags[id].insert(static_cast<uint8_t>(map.getKeyAt(i)));
        return yx::kOk;
    }
    void dumpToLog() override {}

    // Another app's change.
    int64_t phoneAdd(const YxContact& contact)
    {
        int64_t id = 0;
        addContact(contact, 0, &id);
        return id;
    }

    std::map<int64_t, YxContact> contacts;
    std::map<int64_t, std::set<uint8_t>> tags;
    std::set<int64_t> categories;
    int64_t next = 1;
    bool tagsUnreadable = false;
    std::set<int64_t> refusedRemovals;
};

}  // namespace yx::test

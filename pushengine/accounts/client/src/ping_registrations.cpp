#include "yx/client_accounts/ping_registrations.h"

using namespace yx::ping;

namespace {

bool isFilled(const YxString& text) { return !text.isNull() && text.length() > 0; }

bool sameText(const YxString& a, const YxString& b) { return !a.isNull() && !b.isNull() && a.text() == b.text(); }

}  // namespace

YxPingRegisterInfo::YxPingRegisterInfo(const YxString& description, const YxString& key) : YxIntArrayMap(2)
{
    put(kInfoDescription, description);
    put(kInfoKey, key);
}

YxString YxPingRegisterInfo::textAt(int32_t key) const
{
    if (getType() != YX_TYPE_INT_ARRAY_MAP)
        return YxString(YxObject());
    const YxObject value = get(key);
    return value.getType() == YX_TYPE_STRING ? YxString(value) : YxString(YxObject());
}

bool YxPingRegisterInfo::isValid() const { return isFilled(getDescription()) && isFilled(getKey()); }

bool YxPingRegisterInfo::names(const YxString& description, const YxString& key) const
{
    return sameText(getDescription(), description) && sameText(getKey(), key);
}

YxPingRegisterInfo YxPingRegisterList::getRegisterInfo(const YxString& description, const YxString& key,
                                                       int32_t* index) const
{
    for (uint32_t i = 0; !isNull() && i < getSize(); ++i) {
        const YxPingRegisterInfo info(getAt(i));
        if (info.names(description, key)) {
            if (index)
                *index = static_cast<int32_t>(i);
            return info;
        }
    }
    if (index)
        *index = -1;
    return YxPingRegisterInfo();
}

void YxPingRegisterList::addService(const YxPingRegisterInfo& info)
{
    if (!info.isValid() || !getRegisterInfo(info.getDescription(), info.getKey()).isNull())
        return;
    add(info);
}

void YxPingRegisterList::addService(const YxString& description, const YxString& key)
{
    if (isFilled(description) && isFilled(key))
        addService(YxPingRegisterInfo(description, key));
}

void YxPingRegisterList::RemoveService(const YxString& description, const YxString& key)
{
    int32_t index = -1;
    getRegisterInfo(description, key, &index);
    if (index >= 0)
        removeAt(static_cast<uint32_t>(index));
}

bool YxPingRegisterList::isValideSnsAccount(const YxString& description, const YxString& key) const
{
    const YxPingRegisterInfo info = getRegisterInfo(description, key);
    return info.isValid() && info.getStatus() != kStatusUnregistering;
}

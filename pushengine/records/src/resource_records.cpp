#include "yx/records/resource_records.h"

YxObject YxRecordList::at(uint32_t index, YxObjectType type) const
{
    const YxObjectList list = record_.getList(key_);
    if (index >= list.getSize())
        return YxObject();
    const YxObject element = list.getAt(index);
    return element.getType() == type ? element : YxObject();
}

YxResult YxRecordList::add(const YxObject& value)
{
    YxObjectList list = record_.getList(key_);
    if (list.isNull()) {
        list = YxObjectList(4);
        if (list.isNull())
            return yx::kOutOfMemory;
        record_.put(key_, list);
    }
    return list.add(value);
}

YxResult YxRecordList::removeAt(uint32_t index)
{
    YxObjectList list = record_.getList(key_);
    if (index >= list.getSize())
        return yx::kNotFound;
    list.removeAt(index);
    return yx::kOk;
}

YxResourceInfoRequest::YxResourceInfoRequest(int32_t protocolVersion) : YxResourceListRecord(YxIntArrayMap(3))
{
    setProtocolVersion(protocolVersion);
}

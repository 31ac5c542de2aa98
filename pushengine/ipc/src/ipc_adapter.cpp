#include "yx/ipc/ipc_adapter.h"

#include "yx/base/binary_form.h"
#include "yx/base/maps.h"
#include "yx/base/result.h"
#include "yx/ipc/ipc_packet.h"

namespace {

bool nameIs(const YxIPCFunctionDesc& descriptor, const YxString& function)
{
    const char16_t* text = function.c_str();
    uint32_t i = 0;
    for (; i < YxIPCFunctionDesc::kNameUnits && descriptor.name[i] != 0; ++i)
        if (text[i] != descriptor.name[i])
            return false;
    return text[i] == 0;
}

YxError badArgument(const char16_t* format, uint32_t index)
{
    YxString text;
    text.format(format, static_cast<int>(index + 1));
    return YxError(yx::ipc::kErrorBadRequest, yx::kInvalidParameter, text);
}

int32_t regrouped(int32_t key, int32_t group, bool strip, int32_t low, int32_t high)
{
    const int32_t base = group * 1024;
    if (!strip)
        return key >= low && key <= high ? base + key : key;
    return key >= base + low && key <= base + high ? key & 0x3FF : key;
}

void regroup(YxObject& object, int32_t group, bool strip, int32_t low, int32_t high, uint32_t depth)
{
    if (depth >= yx::kMaxNesting)
        return;
    switch (object.getType()) {
        case YX_TYPE_LIST: {
            YxObjectList list(object);
            for (uint32_t i = 0; i < list.getSize(); ++i) {
                YxObject item = list.getAt(i);
                regroup(item, group, strip, low, high, depth + 1);
            }
            break;
        }
        case YX_TYPE_ARRAY_MAP: {
            YxArrayMap map(object);
            for (int32_t i = 0; i < map.getCount(); ++i) {
                YxObject key = map.getKeyAt(i);
                YxObject value = map.getAt(i);
                regroup(key, group, strip, low, high, depth + 1);
                regroup(value, group, strip, low, high, depth + 1);
            }
            break;
        }
        case YX_TYPE_INT_ARRAY_MAP: {
            YxIntArrayMap map(object);
            for (int32_t i = 0; i < map.getCount(); ++i) {
                map.putKeyAt(i, regrouped(map.getKeyAt(i), group, strip, low, high));
                YxObject value = map.getAt(i);
                regroup(value, group, strip, low, high, depth + 1);
            }
            break;
        }
        default: break;
    }
}

}  // namespace

void YxDeviceIPCAdapter::handleResponse(const YxString&, const YxError&, const YxObject&, int32_t, int32_t) {}

void YxDeviceIPCAdapter::handleEvent(const YxString&, const YxObject&) {}

bool YxDeviceIPCAdapter::enumFunctions(uint32_t& index, const YxIPCFunctionDesc** descriptor) const
{
    if (index >= functionCount_) {
        *descriptor = nullptr;
        return false;
    }
    *descriptor = &functions_[index++];
    return true;
}

const YxIPCFunctionDesc* YxDeviceIPCAdapter::getFunctionDescriptor(const YxString& function) const
{
    for (uint32_t i = 0; i < functionCount_; ++i)
        if (nameIs(functions_[i], function))
            return &functions_[i];
    return nullptr;
}

bool YxDeviceIPCAdapter::validateParams(const YxString& function, const YxObject& params, YxError& error) const
{
    const YxIPCFunctionDesc* descriptor = getFunctionDescriptor(function);
    if (!descriptor) {
        error = YxError(yx::ipc::kErrorBadRequest, yx::kUnsupported, YxString(u"unknown function"));
        return false;
    }
    if (params.getType() != YX_TYPE_LIST) {
        error = YxError(yx::ipc::kErrorBadRequest, yx::kInvalidParameter,
                        YxString(u"arguments need to be passed as a list"));
        return false;
    }
    const YxObjectList list(params);
    const uint32_t count =
        descriptor->paramCount < YxIPCFunctionDesc::kMaxParams ? descriptor->paramCount : YxIPCFunctionDesc::kMaxParams;
    for (uint32_t i = 0; i < count; ++i) {
        const YxIPCParamDesc& slot = descriptor->params[i];
        const YxObject item = i < list.getSize() ? list.getAt(i) : YxObject();
        if (slot.type == Yx_IPC_TYPE_ANY)
            continue;
        if (item.isNull()) {
            if (slot.mayBeNull)
                continue;
            error = badArgument(u"argument %d cannot be null", i);
            return false;
        }
        if (item.getType() != slot.type) {
            error = badArgument(u"argument %d is the wrong type", i);
            return false;
        }
    }
    return true;
}

YxError YxDeviceIPCAdapter::handleRequest(const YxString& function, const YxObject& params, YxObject& result)
{
    YxError error;
    if (!validateParams(function, params, error))
        return error;
    return prvHandleRequest(function, YxObjectList(params), result);
}

YxError YxDeviceIPCAdapter::prvHandleRequest(const YxString&, const YxObjectList&, YxObject&)
{
    return YxError(yx::ipc::kErrorBadRequest, yx::kUnsupported, YxString(u"not implemented"));
}

void YxDeviceIPCAdapter::applyGroupToKeys(YxObject& object, int32_t group, bool strip, int32_t low, int32_t high)
{
    regroup(object, group, strip, low, high, 0);
}

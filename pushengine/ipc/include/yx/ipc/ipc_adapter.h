// The command adapters' base: each declares its commands in a table that every request is
// checked against before the adapter's own handler runs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "yx/base/error.h"
#include "yx/base/object_list.h"
#include "yx/base/string.h"

// Type code that accepts any value, null included.
inline constexpr uint8_t Yx_IPC_TYPE_ANY = 14;

struct YxIPCParamDesc {
    uint8_t type;
    uint8_t mayBeNull;
};

struct YxIPCFunctionDesc {
    static constexpr uint32_t kNameUnits = 40;
    static constexpr uint32_t kMaxParams = 10;
    char16_t name[kNameUnits];
    uint32_t paramCount;
    YxIPCParamDesc params[kMaxParams];
};

namespace yx::ipc {
// One row of an adapter's table: the function's name and its parameters' slots.
template <size_t N, typename... Slots>
constexpr YxIPCFunctionDesc describe(const char16_t (&name)[N], Slots... slots)
{
    static_assert(N <= YxIPCFunctionDesc::kNameUnits && sizeof...(Slots) <= YxIPCFunctionDesc::kMaxParams);
    YxIPCFunctionDesc descriptor{};
    for (size_t i = 0; i < N && name[i]; ++i)
        descriptor.name[i] = name[i];
    descriptor.paramCount = sizeof...(Slots);
    uint32_t i = 0;
    ((descriptor.params[i++] = slots), ...);
    return descriptor;
}

// The parameter slots the adapters' tables are written in; "OrNull" lets the client send null.
namespace slots {
inline constexpr YxIPCParamDesc kShort{YX_TYPE_SHORT, 0};
inline constexpr YxIPCParamDesc kShortOrNull{YX_TYPE_SHORT, 1};
inline constexpr YxIPCParamDesc kInt{YX_TYPE_INTEGER, 0};
inline constexpr YxIPCParamDesc kIntOrNull{YX_TYPE_INTEGER, 1};
inline constexpr YxIPCParamDesc kLong{YX_TYPE_LONG, 0};
inline constexpr YxIPCParamDesc kBool{YX_TYPE_BOOLEAN, 0};
inline constexpr YxIPCParamDesc kBoolOrNull{YX_TYPE_BOOLEAN, 1};
inline constexpr YxIPCParamDesc kText{YX_TYPE_STRING, 0};
inline constexpr YxIPCParamDesc kTextOrNull{YX_TYPE_STRING, 1};
inline constexpr YxIPCParamDesc kDateOrNull{YX_TYPE_DATETIME, 1};
inline constexpr YxIPCParamDesc kList{YX_TYPE_LIST, 0};
inline constexpr YxIPCParamDesc kListOrNull{YX_TYPE_LIST, 1};
inline constexpr YxIPCParamDesc kMap{YX_TYPE_INT_ARRAY_MAP, 0};
inline constexpr YxIPCParamDesc kMapOrNull{YX_TYPE_INT_ARRAY_MAP, 1};
}  // namespace slots

// One command of an adapter's table and the member that handles it.
template <typename Adapter>
struct Route {
    const char16_t* name;
    YxError (Adapter::*handler)(const YxObjectList& args, YxObject& result);
};

// The route whose name is the function's (compared case-sensitively), or null.
template <typename Adapter, std::size_t N>
const Route<Adapter>* findRoute(const Route<Adapter> (&routes)[N], const YxString& function)
{
    for (const Route<Adapter>& route : routes)
        if (function.text() == YxString(route.name).text())
            return &route;
    return nullptr;
}
}  // namespace yx::ipc

class YxDeviceIPCAdapter {
public:
    explicit YxDeviceIPCAdapter(const char16_t* name) : name_(name) {}
    virtual ~YxDeviceIPCAdapter() = default;
    YxDeviceIPCAdapter(const YxDeviceIPCAdapter&) = delete;
    YxDeviceIPCAdapter& operator=(const YxDeviceIPCAdapter&) = delete;

    virtual void handleResponse(const YxString& function, const YxError& error, const YxObject& data, int32_t id,
                                int32_t token);
    virtual void handleEvent(const YxString& function, const YxObject& data);

    const YxString& getName() const { return name_; }
    bool enumFunctions(uint32_t& index, const YxIPCFunctionDesc** descriptor) const;
    const YxIPCFunctionDesc* getFunctionDescriptor(const YxString& function) const;
    bool validateParams(const YxString& function, const YxObject& params, YxError& error) const;
    YxError handleRequest(const YxString& function, const YxObject& params, YxObject& result);

    // Nesting past the typed values' own limit is left as it is: no stack is spent on it.
    static void applyGroupToKeys(YxObject& object, int32_t group, bool strip, int32_t low, int32_t high);

    int32_t getCurrentConnection() const { return currentConnection_; }
    void setCurrentConnection(int32_t handle) { currentConnection_ = handle; }

protected:
    virtual YxError prvHandleRequest(const YxString& function, const YxObjectList& params, YxObject& result);
    void setFunctionTable(const YxIPCFunctionDesc* table, uint32_t count)
    {
        functions_ = table;
        functionCount_ = count;
    }

private:
    YxString name_;
    const YxIPCFunctionDesc* functions_ = nullptr;
    uint32_t functionCount_ = 0;
    int32_t currentConnection_ = 0;
};

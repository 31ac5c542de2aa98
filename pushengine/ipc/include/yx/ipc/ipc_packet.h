// One IPC packet: an int map naming a command, its type and its parameters or result.
#pragma once

#include <cstdint>

#include "yx/base/error.h"
#include "yx/base/maps.h"
#include "yx/base/scalars.h"

namespace yx::ipc {

inline constexpr int32_t kKeyCommand = 0x10700A;
inline constexpr int32_t kKeyType = 0x10700B;
inline constexpr int32_t kKeyId = 0x10700C;
inline constexpr int32_t kKeyToken = 0x10700D;
inline constexpr int32_t kKeyData = 0x10700E;
inline constexpr int32_t kKeyResult = 0x10700F;
// Copied from a request into its response.
inline constexpr int32_t kKeyEcho = 0x107010;
// The receiving connection's handle; never sent back.
inline constexpr int32_t kKeyConnection = 0x107011;
inline constexpr int32_t kKeyConnEvtCode = 0x107014;
inline constexpr int32_t kKeyConnEvtReason = 0x107015;
inline constexpr int32_t kKeyNotifEvtType = 0x107016;
inline constexpr int32_t kKeyNotifEvtData = 0x107017;
inline constexpr int32_t kKeyDcAccountId = 0x107018;
inline constexpr int32_t kKeyDcContentId = 0x107019;
inline constexpr int32_t kKeyDcParentFolderId = 0x10701A;
inline constexpr int32_t kKeyDcFolderId = 0x10701B;
inline constexpr int32_t kKeyDcItemId = 0x10701C;
inline constexpr int32_t kKeyDcType = 0x10701D;
inline constexpr int32_t kKeyDcData = 0x10701E;
inline constexpr int32_t kKeyDiAccountId = 0x10701F;
inline constexpr int32_t kKeyDiContentId = 0x107020;
inline constexpr int32_t kKeyDiStatus = 0x107023;

inline constexpr int32_t kRequest = 0;
inline constexpr int32_t kResponse = 1;
inline constexpr int32_t kEvent = 2;

inline constexpr YxResult kQueued = 0x10003;
inline constexpr YxResult kInvalidData = 0xC0010008;
inline constexpr YxResult kCanceled = 0xC0010009;
inline constexpr YxResult kTimeout = 0xC001000E;
inline constexpr YxResult kBusy = 0xC0030006;
inline constexpr int32_t kErrorFailed = 100;
inline constexpr int32_t kErrorBadRequest = 101;

// The largest frame a peer may send or be sent: past it the connection is refused.
inline constexpr uint32_t kMaxPacketBytes = 16u << 20;
// The values one frame may make, every container, entry and null counted: a frame of
// one-byte values would otherwise make objects many times its size. A frame whose
// values average 512 bytes can still fill kMaxPacketBytes. Past it the connection is refused.
inline constexpr uint32_t kMaxPacketValues = 1u << 15;
// The same for the XML framing, in elements and attributes, as many as the writer may make
// for the values a frame holds: a time zone is its element and twelve attributes, the most
// nodes one value takes (a map entry takes four: an element, its key's two attributes and
// the value's element, for two values). A bound any tighter refuses frames the writer sends.
inline constexpr uint32_t kMaxXmlNodesPerValue = 13;
inline constexpr uint32_t kMaxPacketNodes = kMaxXmlNodesPerValue * kMaxPacketValues;

// A pending error (code 0, "Queued") gives its task id as the nested error's code.
bool isPending(const YxError& error);

}  // namespace yx::ipc

class YxDeviceIPCPacket : public YxIntArrayMap {
public:
    YxDeviceIPCPacket() = default;
    explicit YxDeviceIPCPacket(const YxObject& shared) : YxIntArrayMap(shared) {}

    int32_t getPacketType() const
    {
        const YxObject type = get(yx::ipc::kKeyType);
        return type.getType() == YX_TYPE_INTEGER ? YxInteger(type).getValue() & 0xFF : 0;
    }
    YxString getCommandName() const
    {
        const YxObject command = get(yx::ipc::kKeyCommand);
        return command.getType() == YX_TYPE_STRING ? YxString(command) : YxString(u"");
    }
    void setPacketData(const YxObject& data) { put(yx::ipc::kKeyData, data); }
    void setPacketResult(const YxError& error) { put(yx::ipc::kKeyResult, error); }
};

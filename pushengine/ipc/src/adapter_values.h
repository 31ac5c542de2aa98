// What every adapter takes of a request's values and answers with: a short's low byte (only it
// counts: account ids, modes and kinds travel as shorts), an error with its text as given, the
// errors and task ids every adapter answers with, and the identifiers and services a handler
// holds.
#pragma once

#include <cstdint>
#include <memory>

#include "yx/accounts/client_task_processor.h"
#include "yx/base/error.h"
#include "yx/base/object.h"
#include "yx/base/scalars.h"
#include "yx/client_accounts/client_sync_service.h"
#include "yx/ipc/ipc_packet.h"
#include "yx/ipc/packet_bound.h"
#include "yx/ipc/server_adapter.h"

namespace yx::ipc {

// The short's low byte; 0 for a value that is no short.
inline uint8_t lowByte(const YxObject& value)
{
    return static_cast<uint8_t>(value.getType() == YX_TYPE_SHORT ? YxShort(value).getValue() : 0);
}

// A content id, which travels as a short; 0 for a value that is no short.
inline uint16_t contentIdOf(const YxObject& value)
{
    return static_cast<uint16_t>(value.getType() == YX_TYPE_SHORT ? YxShort(value).getValue() : 0);
}

// The contacts setting that has a store load its book again.
inline constexpr uint32_t kContactsReloadSetting = 4;

inline YxError plain(int32_t code, YxResult result, const char16_t* text)
{
    return YxError(code, result, YxString(text));
}

// The id a started task answers with: the processor's own, or the one that says none started.
inline uint32_t pendingTaskOf(uint32_t taskId)
{
    return taskId == YxClientTaskProcessor::kNoTask ? YxDeviceIPCServerAdapter::kTaskNotStarted : taskId;
}

// The answer of every adapter to a folder that is not there.
inline YxError folderMissing()
{
    return plain(kErrorBadRequest, yx::kNotFound, u"the specified folder does not exist");
}

// An identifier the handler made or was handed, released when it goes.
struct Releasing {
    void operator()(YxRefObject* object) const
    {
        if (object)
            object->release();
    }
};
template <typename T>
using Held = std::unique_ptr<T, Releasing>;

inline YxClientSyncService* syncOf(YxClientService* service) { return dynamic_cast<YxClientSyncService*>(service); }

// What a response takes of its packet before any answer is put in: its own map, command, ids
// and result.
inline constexpr PacketMeasure kResponseItself{16, 1024};

// Whether an answer of that many values (every list, entry and map counted) can go out in
// one packet: past the framing's limit the client could never read it.
inline bool fitsOnePacket(uint64_t values) { return values + kResponseItself.values <= kMaxPacketValues; }
// The refusal of such an answer, `what` naming what the client should ask fewer of.
inline YxError tooLargeForOnePacket(const char16_t* what)
{
    YxString text(u"the answer would not fit one packet: ask for fewer ");
    text.append(what);
    return YxError(kErrorFailed, kBusy, text);
}

}  // namespace yx::ipc

// What each command and event has: a request writer, a response or event reader and a
// release routine for the data its reader built. One row per id; the composer, the parser and
// yxFreePacket find theirs here.
#pragma once

#include <span>

#include "ipc/yx_compose.h"
#include "ipc/yx_parser.h"

namespace Yx::ADAPTER {

using yxRequestWriter = int (*)(yxComposer& composer, yxPacket& packet);
using yxDataReader = int (*)(yxParser* parser, yxPacket* packet);
using yxRelease = int (*)(void* data);

struct yxCommandIo {
    int id;
    yxRequestWriter request;  // null: nothing to send
    yxDataReader response;    // a response reader (null: none)
    yxDataReader event;       // an event reader (null: none)
    yxRelease release;        // null: the data slot holds nothing to release
};

// Each group's rows, defined beside its routines.
std::span<const yxCommandIo> yx_ImCommands();
std::span<const yxCommandIo> yx_EventCommands();
std::span<const yxCommandIo> yx_AppCommands();
std::span<const yxCommandIo> yx_ProvCommands();

// The row of an id, or null.
const yxCommandIo* yx_FindCommand(int id);

// Releases a heap record through its type.
template <typename T>
int yx_Delete(void* data)
{
    delete static_cast<T*>(data);
    return 0;
}

}  // namespace Yx::ADAPTER

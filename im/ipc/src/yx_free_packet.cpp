#include "ipc/yx_commands_io.h"

namespace Yx::ADAPTER {

const yxCommandIo* yx_FindCommand(int id)
{
    for (auto rows : {yx_ImCommands(), yx_EventCommands(), yx_AppCommands(), yx_ProvCommands()}) {
        for (const yxCommandIo& row : rows) {
            if (row.id == id) {
                return &row;
            }
        }
    }
    return nullptr;
}

int yx_WriteRequest(yxComposer& composer, yxPacket& packet)
{
    const yxCommandIo* io = yx_FindCommand(packet.ipc_cmd);
    if (io == nullptr || io->request == nullptr) {
        return 2;
    }
    return io->request(composer, packet) == 0 ? 0 : -1;
}

int yxFreePacket(yxPacket* packet)
{
    if (packet == nullptr) {
        return 0;
    }
    if (packet->ipc_data != nullptr) {
        const yxCommandIo* io = yx_FindCommand(packet->ipc_cmd);
        if (io == nullptr) {
            return -107;
        }
        // Rows without a routine carry a plain integer in the slot, or nothing.
        if (io->release != nullptr) {
            io->release(packet->ipc_data);
        }
    }
    delete packet;
    return 0;
}

}  // namespace Yx::ADAPTER

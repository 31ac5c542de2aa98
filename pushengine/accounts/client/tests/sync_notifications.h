// The client notifications of a sync service's packages (5 received, 6 item step, 7 done),
// one line each: "ID: items N remaining M end yes|no svc S" (7 without the counts).
#pragma once

#include <string>
#include <vector>

#include "yx/core/client_observer.h"

namespace yx::test {

struct SyncNotifications : YxClientObserver {
    void handleConnectionEvent(YxClientConnectionState, YxConnectionReason) override {}
    void handleTaskCompletion(YxClientTask*) override {}
    void handleClientNotification(int32_t id, YxObject data) override
    {
        if (id < 5 || id > 7)
            return;
        const YxIntArrayMap map(data);
        std::string line = std::to_string(id) + ":";
        if (id != 7)
            line += " items " + std::to_string(map.getInt(0x102818, -1)) + " remaining " +
                    std::to_string(map.getInt(0x102819, -1));
        line += std::string(" end ") + (map.getBoolean(0x10281A, false) ? "yes" : "no");
        line += " svc " + std::to_string(map.getShort(0x10281C, -1));
        lines.push_back(line);
    }
    std::vector<std::string> lines;
};

}  // namespace yx::test

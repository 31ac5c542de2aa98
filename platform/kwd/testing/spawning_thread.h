#pragma once

#include <functional>

namespace kwdhost {

// Runs `spawn` on a thread that lasts as long as the process, and waits for it. The kernel
// sends a server's death signal when the thread that spawned it ends, not the process: a
// server started from a test's own short-lived thread would end with that thread.
// The thread blocks every signal, which a child it spawns inherits unless told otherwise.
void RunOnSpawningThread(const std::function<void()>& spawn);

}  // namespace kwdhost

// The platform's critical section. The boot loader runs one thread and its interrupt
// handlers never touch the registers these calls guard, so they are empty here.
#pragma once

inline void SAP_OsEnterCriticalSection() {}
inline void SAP_OsLeaveCriticalSection() {}

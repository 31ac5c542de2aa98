// Mount and unmount of a cluster: the newest root information, and per zone the newest
// directory header, the replay of the meta pages after it, the block maps and page maps it
// names, and the adoption of pages written into active logs after the last meta page.
#pragma once

#include "VLX_STL_Zone.h"

VLXResult VLX_STL_OpenCluster(STLClstObj* c, uint32_t nNumZone, bool* pbLock);
// Stores the state of every active group, then marks the zone closed.
VLXResult VLX_STL_CloseZone(STLZoneObj* z);
// Pages an active log got after the page map that names it was stored: adopted up to the
// newest page that closed a request; the log takes no more pages.
VLXResult VLX_STL_ScanActLog(STLZoneObj* z, uint32_t nDgn, uint32_t nLog);

// Records that travel through a host event by handle. A host event carries two 32-bit
// parameters, which cannot hold a pointer on this host: the sender holds the record here,
// posts its handle, and takes it back (or the receiver does) once it is no longer needed.
#pragma once

#include <cstdint>

namespace porting {

// The record's handle (never 0); 0 when every slot is taken.
uint32_t HoldRecord(void* record);
// The record held under `handle`; null for 0, a handle given back, or one never given.
void* HeldRecord(uint32_t handle);
// The record, no longer held; null as HeldRecord answers it.
void* ReleaseRecord(uint32_t handle);

}  // namespace porting

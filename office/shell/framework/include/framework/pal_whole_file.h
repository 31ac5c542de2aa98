// Files saved whole through a twin (the path with "~" after it): the text goes to the twin,
// synced, and only then takes the file's name, so a failed or cut save leaves the last good
// file, or past its removal the whole twin, which the next open or save takes up.
#pragma once

#include <cstdint>

namespace palfile {

// The twin of a path ("~" added) into `out`; false when it does not fit.
bool TwinPath(const char* path, char* out, uint32_t size);
// A twin left alone by a cut save takes the name; false while it is still the only copy.
bool RecoverTwin(const char* path);
// `n` bytes become the file's whole content; false (the old file or the twin kept) on any
// failed step.
bool SaveWhole(const char* path, const void* bytes, uint32_t n);
// The file's whole content in a zero-terminated heap block (common_IHeapInl_Free), its size
// in `size`; null for a missing or empty file, one that cannot be read whole, or one beyond
// `largest` bytes.
char* ReadWhole(const char* path, uint32_t largest, uint32_t* size);

}  // namespace palfile

// zlib's allocation hooks on the engine heap. Every request is made at least as large as
// the pool's large blocks, which the pool refuses with null: a small request it could not
// meet would end the running operation inside zlib, which must never be unwound through.
#pragma once

#include <zlib.h>

namespace ebase {

voidpf TqZlibAlloc(voidpf opaque, uInt items, uInt size);
void TqZlibFree(voidpf opaque, voidpf block);

}  // namespace ebase

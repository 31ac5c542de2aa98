#include "decode_steps.h"

#include <algorithm>

#include "heap_block.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/thread_manager.h"

namespace images_detail {

int64_t HeapPoolLimit() { return std::max(GetAvailableMemorySize(), 0); }

int YieldInterval(int32_t rows) { return rows < 10 ? 1 : rows / 10; }

void ProgressAndYield()
{
    FennikThreadAtom& atom = g_FennikThreadAtom;
    if (atom.progressDone < atom.progressTotal) {
        ++atom.progressDone;
    }
    FennikThreadYield(Tqcontext);
}

bool DibFitsPool(int64_t width, int64_t height, int bits)
{
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) {
        return false;
    }
    int64_t palette = bits <= 8 ? 4 * (int64_t{1} << bits) : 12;
    int64_t limit = HeapPoolLimit();
    int64_t rowBytes = (static_cast<int64_t>(bits) * width + 7) / 8;
    if (rowBytes > limit / height) {
        return false;
    }
    return 40 + palette + rowBytes * height <= limit;
}

OpenedImageFile::OpenedImageFile(const char* path) : file_(path == nullptr ? nullptr : TqFileOpen(path, "rb", 0))
{
    if (file_ != nullptr && TqFileSeek(file_, 0, 2) == 0) {
        size_ = std::max(TqFileTell(file_), 0);
    }
    if (file_ != nullptr) {
        TqFileSeek(file_, 0, 0);
    }
}

OpenedImageFile::~OpenedImageFile()
{
    if (file_ != nullptr) {
        TqFileClose(file_);
    }
}

}  // namespace images_detail

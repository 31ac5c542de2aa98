#include "pdf_file_stream.h"

#include <fcntl.h>
#include <poppler/ErrorCodes.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

std::shared_ptr<PdfFileBlocks> PdfFileBlocks::Open(const char* path)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return nullptr;
    }
    return std::shared_ptr<PdfFileBlocks>(new PdfFileBlocks(fd, status.st_size, path));
}

PdfFileBlocks::PdfFileBlocks(int fd, Goffset size, const char* path) : fd_(fd), size_(size), name_(path) {}

PdfFileBlocks::~PdfFileBlocks() { ::close(fd_); }

const PdfFileBlocks::Block* PdfFileBlocks::BlockAt(Goffset blockOffset)
{
    Block* oldest = &blocks_[0];
    for (Block& block : blocks_) {
        if (block.offset == blockOffset) {
            block.lastUse = ++useClock_;
            return &block;
        }
        if (block.lastUse < oldest->lastUse) {
            oldest = &block;
        }
    }
    if (oldest->data == nullptr) {
        oldest->data = std::make_unique<char[]>(kBlockSize);
    }
    oldest->offset = -1;
    size_t filled = 0;
    bool failed = false;
    while (filled < kBlockSize) {
        const ssize_t n = ::pread(fd_, oldest->data.get() + filled, kBlockSize - filled,
                                  static_cast<off_t>(blockOffset + static_cast<Goffset>(filled)));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        failed = n < 0;
        if (n <= 0) {
            break;
        }
        filled += static_cast<size_t>(n);
    }
    if (filled == 0) {
        // Nothing there now: not kept, so that a later request asks the file again.
        return nullptr;
    }
    // A block cut short by a failed read serves this request only: kept, it would read as
    // the file's end there until replaced.
    oldest->offset = failed ? -1 : blockOffset;
    oldest->bytes = filled;
    oldest->lastUse = failed ? 0 : ++useClock_;
    return oldest;
}

size_t PdfFileBlocks::Read(Goffset offset, char* out, size_t count)
{
    if (offset < 0) {
        return 0;
    }
    std::lock_guard<std::mutex> hold(mutex_);
    size_t copied = 0;
    while (copied < count) {
        const Goffset at = offset + static_cast<Goffset>(copied);
        const Goffset blockOffset = at - at % static_cast<Goffset>(kBlockSize);
        const Block* block = BlockAt(blockOffset);
        const size_t within = static_cast<size_t>(at - blockOffset);
        if (block == nullptr || within >= block->bytes) {
            break;
        }
        const size_t n = std::min(block->bytes - within, count - copied);
        std::copy_n(block->data.get() + within, n, out + copied);
        copied += n;
        if (block->bytes < kBlockSize) {
            break;  // the file ends (or failed) inside this block
        }
    }
    return copied;
}

PdfFileStream::PdfFileStream(std::shared_ptr<PdfFileBlocks> file, Goffset start, bool limited, Goffset length,
                             Object&& dict)
    : BaseSeekInputStream(start, limited, length, std::move(dict)), file_(std::move(file)), position_(start)
{}

BaseStream* PdfFileStream::copy() { return new PdfFileStream(file_, start, limited, length, dict.copy()); }

Stream* PdfFileStream::makeSubStream(Goffset startA, bool limitedA, Goffset lengthA, Object&& dictA)
{
    return new PdfFileStream(file_, startA, limitedA, lengthA, std::move(dictA));
}

void PdfFileStream::moveStart(Goffset delta)
{
    BaseSeekInputStream::moveStart(delta);
    position_ = start;
}

Goffset PdfFileStream::read(char* buf, Goffset size)
{
    if (size <= 0) {
        return 0;
    }
    const size_t n = file_->Read(position_, buf, static_cast<size_t>(size));
    position_ += static_cast<Goffset>(n);
    return static_cast<Goffset>(n);
}

std::unique_ptr<PDFDoc> OpenPdfDoc(const char* path, const std::optional<GooString>& password)
{
    std::shared_ptr<PdfFileBlocks> file = PdfFileBlocks::Open(path);
    if (file == nullptr) {
        return PDFDoc::ErrorPDFDoc(errOpenFile, std::make_unique<GooString>(path));
    }
    const Goffset size = file->size();
    return std::make_unique<PDFDoc>(new PdfFileStream(std::move(file), 0, false, size, Object(objNull)), password,
                                    password);
}

#include "pdf_file_stream.h"

#include <poppler/ErrorCodes.h>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

constexpr int kFromStart = 0;
constexpr int kFromEnd = 2;

}  // namespace

std::shared_ptr<PdfFileBlocks> PdfFileBlocks::Open(const char* path)
{
    BFileObject* file = BFopen(path, "rb");
    if (file == nullptr) {
        return nullptr;
    }
    // Measured through the 64-bit position: the file information's size stops at 2 GiB.
    const int64_t size = BFseekEx(file, 0, kFromEnd) == 0 ? BFtellEx(file) : -1;
    if (size < 0) {
        BFclose(file);
        return nullptr;
    }
    return std::shared_ptr<PdfFileBlocks>(new PdfFileBlocks(file, size, path));
}

PdfFileBlocks::PdfFileBlocks(BFileObject* file, Goffset size, const char* path) : file_(file), size_(size), name_(path)
{}

PdfFileBlocks::~PdfFileBlocks() { BFclose(file_); }

size_t PdfFileBlocks::Fill(char* data, Goffset offset, size_t count)
{
    if (BFseekEx(file_, offset, kFromStart) != 0) {
        return 0;
    }
    size_t filled = 0;
    while (filled < count) {
        const int n = BFread(data + filled, 1, static_cast<int>(count - filled), file_);
        if (n <= 0) {
            break;
        }
        filled += static_cast<size_t>(n);
    }
    return filled;
}

PdfFileBlocks::Block& PdfFileBlocks::SlotFor(Goffset blockOffset)
{
    Block* oldest = &blocks_[0];
    for (Block& block : blocks_) {
        if (block.offset == blockOffset) {
            return block;
        }
        if (block.lastUse < oldest->lastUse) {
            oldest = &block;
        }
    }
    if (oldest->data == nullptr) {
        oldest->data = std::make_unique<char[]>(kBlockSize);
    }
    oldest->offset = blockOffset;
    oldest->bytes = 0;
    return *oldest;
}

const PdfFileBlocks::Block* PdfFileBlocks::BlockAt(Goffset blockOffset, size_t within)
{
    Block& block = SlotFor(blockOffset);
    block.lastUse = ++useClock_;
    // The layer tells no failed read from the end: a block ending before the end the file
    // had when opened (a seek or read failed, or the file was cut) keeps the bytes it has and
    // asks the file for the rest whenever a read goes past them.
    const Goffset end = blockOffset + static_cast<Goffset>(block.bytes);
    if (within >= block.bytes && block.bytes < kBlockSize && end < size_) {
        block.bytes += Fill(block.data.get() + block.bytes, end, kBlockSize - block.bytes);
    }
    return within < block.bytes ? &block : nullptr;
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
        const size_t within = static_cast<size_t>(at - blockOffset);
        const Block* block = BlockAt(blockOffset, within);
        if (block == nullptr) {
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

std::unique_ptr<PDFDoc> OpenPdfDoc(std::shared_ptr<PdfFileBlocks> file, const char* path,
                                   const std::optional<GooString>& password)
{
    if (file == nullptr) {
        return PDFDoc::ErrorPDFDoc(errOpenFile, std::make_unique<GooString>(path));
    }
    const Goffset size = file->size();
    return std::make_unique<PDFDoc>(new PdfFileStream(std::move(file), 0, false, size, Object(objNull)), password,
                                    password);
}

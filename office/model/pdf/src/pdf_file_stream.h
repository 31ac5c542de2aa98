// The document's file read in large blocks, shared by every stream the library makes over it.
#pragma once

#include <poppler/Object.h>
#include <poppler/PDFDoc.h>
#include <poppler/Stream.h>
#include <poppler/goo/GooString.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "common/porting.h"

// An open PDF file and the few blocks of it read last, read through the engine's file layer
// (on the phone a path is the platform's, which only the layer opens). The library reopens a
// stream at each object it fetches; reading the file a small buffer at a time made a call
// for every object and every few hundred bytes of a page's contents.
class PdfFileBlocks {
public:
    static constexpr size_t kBlockSize = 64 * 1024;
    static constexpr size_t kBlockCount = 8;

    // Null when the file cannot be opened or measured.
    static std::shared_ptr<PdfFileBlocks> Open(const char* path);
    ~PdfFileBlocks();
    PdfFileBlocks(const PdfFileBlocks&) = delete;
    PdfFileBlocks& operator=(const PdfFileBlocks&) = delete;

    // The size when opened: the length of the stream over the whole file.
    Goffset size() const { return size_; }
    GooString* name() { return &name_; }
    // Copies up to `count` bytes from `offset`; fewer at the file's end or at a failed read
    // (a file cut or unreadable since it was opened reads as ended there).
    size_t Read(Goffset offset, char* out, size_t count);

private:
    struct Block {
        Goffset offset = -1;
        size_t bytes = 0;
        uint64_t lastUse = 0;
        std::unique_ptr<char[]> data;
    };

    PdfFileBlocks(BFileObject* file, Goffset size, const char* path);
    // The block at `blockOffset` holding byte `within` of it, read as far as needed; null
    // when the file gives no such byte now.
    const Block* BlockAt(Goffset blockOffset, size_t within);
    // The block kept at `blockOffset`, else the least recently used one, emptied for it.
    Block& SlotFor(Goffset blockOffset);
    // Up to `count` bytes from `offset` read into `data`: fewer at the file's end or at a
    // failed seek or read.
    size_t Fill(char* data, Goffset offset, size_t count);

    // The layer's one position serves every stream: each seek and read is made under `mutex_`.
    BFileObject* file_;
    Goffset size_;
    GooString name_;
    std::mutex mutex_;
    std::array<Block, kBlockCount> blocks_;
    uint64_t useClock_ = 0;
};

// A stream over a stretch of the file (the whole of it, or an object's bytes), buffered by
// the library's seekable stream and fed from the shared blocks.
class PdfFileStream final : public BaseSeekInputStream {
public:
    PdfFileStream(std::shared_ptr<PdfFileBlocks> file, Goffset start, bool limited, Goffset length, Object&& dict);

    BaseStream* copy() override;
    Stream* makeSubStream(Goffset start, bool limited, Goffset length, Object&& dict) override;
    GooString* getFileName() override { return file_->name(); }
    // The library moves the start past bytes before the header; the next read starts there.
    void moveStart(Goffset delta) override;

private:
    Goffset currentPos() const override { return position_; }
    void setCurrentPos(Goffset offset) override { position_ = offset; }
    Goffset read(char* buf, Goffset size) override;

    std::shared_ptr<PdfFileBlocks> file_;
    Goffset position_ = 0;
};

// The library's document over `file` (opened from `path`), read through its shared blocks; a
// document failed with errOpenFile when the file is null (it could not be opened).
std::unique_ptr<PDFDoc> OpenPdfDoc(std::shared_ptr<PdfFileBlocks> file, const char* path,
                                   const std::optional<GooString>& password);

// A page block of the page stream: the property record, the slide note and the sub-blocks
// 3, 4, 16, 8 and 12.
#include <algorithm>
#include <memory>

#include "kdw_blocks.h"
#include "model/kdw_page.h"
#include "model/kdw_text.h"

using kdw::Remaining;

namespace {

int Estimate(KDWPage* page, void (KDWPage::*part)(int&))
{
    int total = 0;
    (page->*part)(total);
    return total;
}

}  // namespace

int KDWPage::WritePageProperty(KDWStream* stream) const { return property.Write(stream); }

int KDWPage::ReadPageProperty(KDWStream* stream, uint32_t length) { return property.Read(stream, length); }

int KDWPage::WriteDataStream(KDWStream* stream)
{
    uint32_t estimate = static_cast<uint32_t>(Estimate(this, &KDWPage::GetSaveSizeDataStream)) + kdw::kStoreLimit;
    return static_cast<int>(
        kdw::WriteBlock(stream, kdw::kDataSub, 0, estimate, kdw::Compression::kAboveLimit, [this](KDWStream* out) {
            for (uint32_t i = 0; i < dataObjects.count(); ++i) {
                if (dataObjects[i] != nullptr) {
                    dataObjects[i]->Write(out);
                }
            }
        }));
}

int KDWPage::WriteImageStream(KDWStream* stream)
{
    uint32_t estimate = static_cast<uint32_t>(Estimate(this, &KDWPage::GetSaveSizeImageStream)) + kdw::kStoreLimit;
    return static_cast<int>(kdw::WriteBlock(stream, kdw::kImageSub, 0, estimate, kdw::Compression::kAboveLimit,
                                            [this](KDWStream* out) { kdw::WriteImageList(out, images); }));
}

int KDWPage::WriteTextImageStream(KDWStream* stream)
{
    uint32_t estimate = static_cast<uint32_t>(Estimate(this, &KDWPage::GetSaveSizeTextImageStream)) + kdw::kStoreLimit;
    return static_cast<int>(kdw::WriteBlock(stream, kdw::kTextImageSub, 0, estimate, kdw::Compression::kAboveLimit,
                                            [this](KDWStream* out) { kdw::WriteImageList(out, textImages); }));
}

int KDWPage::WriteFileStream(KDWStream* stream)
{
    uint32_t estimate = static_cast<uint32_t>(Estimate(this, &KDWPage::GetSaveSizeFileStream)) + kdw::kStoreLimit;
    return static_cast<int>(kdw::WriteBlock(stream, kdw::kFileSub, 0, estimate, kdw::Compression::kNever,
                                            [this](KDWStream* out) { kdw::WriteImageList(out, files); }));
}

int KDWPage::WriteThumbnail(KDWStream* stream)
{
    uint32_t start = stream->Tell();
    *stream << _StreamHeader{};
    *stream << static_cast<uint16_t>(thumbnail != nullptr ? 1 : 0);
    uint32_t m = 2;
    if (thumbnail != nullptr) {
        m += static_cast<uint32_t>(thumbnail->Write(stream));
    }
    uint32_t end = stream->Tell();
    stream->Seek(start);
    *stream << _StreamHeader{kdw::kThumbnailSub, 1, 0, m, m};
    stream->Seek(end);
    return static_cast<int>(kKDWStreamHeaderSize + m);
}

int KDWPage::Write(KDWStream* stream)
{
    int written = WritePageProperty(stream);
    uint32_t n = slideNote.length();
    *stream << n;
    stream->Write(slideNote, n);
    written += static_cast<int>(4 + 2 * n);
    written += WriteDataStream(stream);
    written += WriteImageStream(stream);
    written += WriteTextImageStream(stream);
    written += WriteThumbnail(stream);
    written += WriteFileStream(stream);
    return written;
}

int KDWPage::ReadDataStream(KDWStream* stream, uint32_t size)
{
    uint32_t start = stream->Tell();
    DataReSize(0);
    uint32_t count = 0;
    while (Remaining(count, size) >= kKDWCommonHeaderSize) {
        uint8_t kind = 0;
        uint32_t length = 0;
        stream->Seek(start + count);
        stream->ReadCommonHeader(kind, length);
        count += kKDWCommonHeaderSize;
        // A record never reaches past its sub-block.
        length = std::min(length, Remaining(count, size));
        if (length > 0) {
            std::unique_ptr<KDWData, void (*)(KDWData*)> object(KDWCreateData(kind), KDWDelete<KDWData>);
            if (object != nullptr) {
                object->Read(stream, length);
                if (dataObjects.Add(object.get()) != nullptr) {
                    object.release();
                }
            }
        }
        count += length;
    }
    stream->Seek(start + size);
    return static_cast<int>(count);
}

int KDWPage::ReadImageStream(KDWStream* stream, uint32_t size) { return kdw::ReadImageList(stream, size, images); }

int KDWPage::ReadTextImageStream(KDWStream* stream, uint32_t size)
{
    return kdw::ReadImageList(stream, size, textImages);
}

int KDWPage::ReadFileStream(KDWStream* stream, uint32_t size) { return kdw::ReadImageList(stream, size, files); }

namespace {

// Reads the content of a compressible sub-block and hands it to `reader` through a memory
// stream; the sub-block is dropped when memory fails.
void ReadPackedSubBlock(KDWStream* stream, const _StreamHeader& h, uint32_t storedSize,
                        const std::function<void(KDWStream*, uint32_t)>& reader)
{
    // Each buffer goes however the reading ends, also when an engine error unwinds here.
    std::unique_ptr<char, void (*)(void*)> stored(kdw::ReadBuffer(stream, storedSize), TqFree);
    if (stored == nullptr) {
        return;
    }
    uint32_t length = 0;
    std::unique_ptr<char, void (*)(void*)> content(kdw::BlockContent(stored.get(), storedSize, h.size, h.size, length),
                                                   TqFree);
    stored.release();  // freed by BlockContent once inflated, else the block `content` holds
    KDWMemStream memory(content.get(), length);
    // The content read from the engine's own cache is that cache too: its pictures keep
    // their renderers.
    memory.SetOwnCache(stream->ResolvesRenderers());
    reader(&memory, length);
}

}  // namespace

int KDWPage::Read(KDWStream* stream, uint32_t size)
{
    uint32_t start = stream->Tell();
    uint32_t count = 0;
    if (size >= kKDWCommonHeaderSize) {
        uint8_t kind = 0;
        uint32_t length = 0;
        stream->ReadCommonHeader(kind, length);
        length = std::min(length, Remaining(kKDWCommonHeaderSize, size));
        if (length != 0) {
            ReadPageProperty(stream, length);
        }
        count = kKDWCommonHeaderSize + length;
        stream->Seek(start + count);
    }
    if (Remaining(count, size) >= 4) {
        uint32_t n = 0;
        *stream >> n;
        count += 4;
        n = std::min(n, Remaining(count, size) / 2);
        slideNote = BString();
        stream->Read(slideNote, n);
        count += 2 * n;
    }
    while (Remaining(count, size) >= kKDWStreamHeaderSize) {
        stream->Seek(start + count);
        _StreamHeader h;
        *stream >> h;
        count += kKDWStreamHeaderSize;
        uint32_t stored = std::min(h.storedSize, Remaining(count, size));
        if (h.size == 0) {
            continue;
        }
        switch (h.type) {
            case kdw::kDataSub:
                ReadPackedSubBlock(stream, h, stored, [this](KDWStream* s, uint32_t n) { ReadDataStream(s, n); });
                break;
            case kdw::kImageSub:
                ReadPackedSubBlock(stream, h, stored, [this](KDWStream* s, uint32_t n) { ReadImageStream(s, n); });
                break;
            case kdw::kTextImageSub:
                ReadPackedSubBlock(stream, h, stored, [this](KDWStream* s, uint32_t n) { ReadTextImageStream(s, n); });
                break;
            case kdw::kThumbnailSub: {
                uint16_t present = 0;
                *stream >> present;
                KDWDelete(thumbnail);
                thumbnail = nullptr;
                if (present != 0 && stored >= 2 + kKDWCommonHeaderSize) {
                    thumbnail = KDWNew<KDWImage>();
                    if (thumbnail != nullptr) {
                        uint8_t kind = 0;
                        uint32_t length = 0;
                        stream->ReadCommonHeader(kind, length);
                        thumbnail->ReadImage(stream, std::min(length, stored - 2 - kKDWCommonHeaderSize));
                    }
                }
                break;
            }
            case kdw::kFileSub: ReadFileStream(stream, stored); break;
            default: break;
        }
        // Every sub-block, an unknown one too, is passed by its stored size: that is how
        // many bytes follow its header.
        count += stored;
    }
    stream->Seek(start + size);
    return static_cast<int>(std::min(count, size));
}

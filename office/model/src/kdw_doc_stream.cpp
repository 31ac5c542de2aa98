// The whole page stream of a document: the header text, block 1 with the document's
// tables, the master-page and page blocks and block 13 of linked files.
#include <algorithm>
#include <memory>

#include "kdw_blocks.h"
#include "kdw_lists.h"
#include "model/kdw_doc.h"

using kdw::Remaining;
using kdw::ResizeOwned;

namespace {

const char kHeaderText[] = "KDW-Quenlith-1.0";
constexpr uint16_t kHeaderUnits = 16;
// Block 1 is assembled in a buffer of this many bytes to begin with.
constexpr uint32_t kDocBlockEstimate = 10240;
// Every image record takes at least a header and an 8-byte body.
constexpr uint32_t kSmallestImageRecord = 12;

// A table of block 1: each row framed with the table's kind, or one empty header when the
// table has no row.
template <class Rows, class WriteRow>
void WriteTable(KDWStream* stream, uint8_t kind, uint32_t n, Rows& rows, WriteRow&& writeRow)
{
    uint32_t written = 0;
    for (uint32_t i = 0; i < n; ++i) {
        if (writeRow(rows, i)) {
            ++written;
        }
    }
    if (written == 0) {
        stream->WriteCommonHeader(kind, 0);
    }
}

template <class T>
void WritePointerTable(KDWStream* stream, uint8_t kind, const BArray<T*>& rows)
{
    WriteTable(stream, kind, rows.count(), rows, [stream, kind](const BArray<T*>& list, uint32_t i) {
        if (list[i] == nullptr) {
            return false;
        }
        KDWWriteFramed(stream, kind, [&] { list[i]->Write(stream); });
        return true;
    });
}

// Reads the header text (never compared); the bytes it took.
uint32_t SkipHeaderText(KDWStream* stream, uint32_t total)
{
    uint16_t units = 0;
    *stream >> units;
    uint32_t n = std::min<uint32_t>(2u * units, Remaining(2, total));
    stream->SeekRel(n);
    return 2 + n;
}

// Appends a new record read from the stream to a table of owned records.
template <class T>
void AppendRead(BArray<T*>& list, KDWStream* stream, uint32_t length)
{
    // Held until the table has it: an engine error while it is read or added unwinds here.
    std::unique_ptr<T, void (*)(T*)> row(KDWNew<T>(), KDWDelete<T>);
    if (row == nullptr) {
        return;
    }
    row->Read(stream, length);
    if (list.Add(row.get()) != nullptr) {
        row.release();
    }
}

template <class T>
void FreeRows(BArray<T*>& list)
{
    KDWDeleteAll(list);
}

}  // namespace

int KDWDoc::WriteDocPropertyStream(KDWStream* stream)
{
    int estimate = 0;
    GetSaveSizeDocPropertyStream(estimate);
    uint32_t capacity = std::max<uint32_t>(kDocBlockEstimate, static_cast<uint32_t>(estimate));
    return static_cast<int>(
        kdw::WriteBlock(stream, kdw::kDocBlock, 0, capacity, kdw::Compression::kAlways, [this](KDWStream* out) {
            property.Write(out);
            WriteTable(out, kKDWFont, fonts.count(), fonts, [out](const BArray<KDWFont>& list, uint32_t i) {
                KDWWriteFramed(out, kKDWFont, [&] { list[i].Write(out); });
                return true;
            });
            WritePointerTable(out, kKDWFormat, formats);
            WritePointerTable(out, kKDWSheetFormat, sheetFormats);
            WritePointerTable(out, kKDWHyperLink, hyperlinks);
            WritePointerTable(out, kKDWBandCountInfo, bandCounts);
            WritePointerTable(out, kKDWBitmapFont, bitmapFonts);
            KDWWriteFramed(out, kKDWCacheImageTable, [&] { kdw::WriteImageList(out, cacheImages); });
        }));
}

int KDWDoc::WritePageStream(KDWStream* stream)
{
    int written = 0;
    auto writePage = [&](KDWPage* page, uint32_t index) {
        uint32_t start = stream->Tell();
        *stream << _StreamHeader{};
        uint32_t m = page != nullptr ? static_cast<uint32_t>(page->Write(stream)) : 0;
        uint32_t end = stream->Tell();
        stream->Seek(start);
        *stream << _StreamHeader{kdw::kPageBlock, 1, index, m, m};
        stream->Seek(end);
        written += static_cast<int>(kKDWStreamHeaderSize + m);
    };
    for (uint32_t i = 0; i < masterPages.count(); ++i) {
        writePage(masterPages[i], 0);
    }
    for (uint32_t i = 0; i < pages.count(); ++i) {
        writePage(pages[i], i + 1);
    }
    return written;
}

int KDWDoc::WriteLinkedFileStream(KDWStream* stream)
{
    return static_cast<int>(kdw::WriteBlock(stream, kdw::kLinkedFileBlock, 0, 0, kdw::Compression::kNever,
                                            [this](KDWStream* out) { kdw::WriteImageList(out, linkedFiles); }));
}

int KDWDoc::Write(KDWStream* stream)
{
    *stream << kHeaderUnits;
    stream->Write(BString(kHeaderText), kHeaderUnits);
    int written = 2 + 2 * kHeaderUnits;
    written += WriteDocPropertyStream(stream);
    written += WritePageStream(stream);
    written += WriteLinkedFileStream(stream);
    return written;
}

void KDWDoc::ReadBlockOneRecord(KDWStream* stream, uint8_t kind, uint32_t length)
{
    switch (kind) {
        case kKDWDocProperty: property.Read(stream, length); break;
        case kKDWFont: {
            KDWFont font;
            font.Read(stream, length);
            fonts.Add(font);
            break;
        }
        case kKDWFormat: AppendRead(formats, stream, length); break;
        case kKDWSheetFormat: AppendRead(sheetFormats, stream, length); break;
        case kKDWHyperLink: AppendRead(hyperlinks, stream, length); break;
        case kKDWBandCountInfo: AppendRead(bandCounts, stream, length); break;
        case kKDWBitmapFont: AppendRead(bitmapFonts, stream, length); break;
        case kKDWCacheImageTable: ReadCacheImage(stream, length); break;
        default: break;
    }
}

int KDWDoc::ReadDocPropertyStream(KDWStream* stream, uint32_t size)
{
    uint32_t start = stream->Tell();
    fonts.resize(0);
    fontIndex.Forget();
    FreeRows(bitmapFonts);
    FreeRows(formats);
    FreeRows(sheetFormats);
    FreeRows(hyperlinks);
    hyperlinkIndex.Forget();
    FreeRows(cacheImages);
    uint32_t count = 0;
    while (Remaining(count, size) >= kKDWCommonHeaderSize) {
        stream->Seek(start + count);
        uint8_t kind = 0;
        uint32_t length = 0;
        stream->ReadCommonHeader(kind, length);
        count += kKDWCommonHeaderSize;
        length = std::min(length, Remaining(count, size));
        if (length > 0) {
            ReadBlockOneRecord(stream, kind, length);
        }
        count += length;
    }
    stream->Seek(start + size);
    return static_cast<int>(count);
}

int KDWDoc::ReadCacheImage(KDWStream* stream, uint32_t size) { return kdw::ReadImageList(stream, size, cacheImages); }

int KDWDoc::ReadPageStream(KDWStream* stream, uint32_t size)
{
    uint32_t start = stream->Tell();
    // Owned here until the list holds it: a refusal unwinding out of the list leaks nothing.
    std::unique_ptr<KDWPage, void (*)(KDWPage*)> made(KDWNew<KDWPage>(), KDWDelete<KDWPage>);
    if (made == nullptr) {
        stream->Seek(start + size);
        return 0;
    }
    // An earlier page leaves the list but stays with whoever took it.
    pages.resize(0);
    if (pages.Add(made.get()) == nullptr) {
        stream->Seek(start + size);
        return 0;
    }
    KDWPage* page = made.release();
    int read = page->Read(stream, size);
    int type = property.type;
    // A web page becomes a sheet once: one that holds its sheet (the viewer's cached page)
    // has its extent in cells already, not in twips.
    const bool madeSheet = page->GetSheet() == nullptr;
    if ((type == 10 || type == 1 || type == 14) && madeSheet) {
        std::unique_ptr<KDWData, void (*)(KDWData*)> sheet(KDWCreateData(kKDWSheet), KDWDelete<KDWData>);
        if (sheet != nullptr && page->dataObjects.Add(sheet.get()) != nullptr) {
            sheet.release();
        }
    }
    if ((type == 1 || type == 14) && madeSheet) {
        page->property.width = page->property.width / 255 + 1;
        page->property.height = page->property.height / 255 + 1;
    }
    stream->Seek(start + size);
    return read;
}

int KDWDoc::ReadMasterPage(KDWStream* stream, uint32_t size)
{
    uint32_t start = stream->Tell();
    std::unique_ptr<KDWPage, void (*)(KDWPage*)> page(KDWNew<KDWPage>(), KDWDelete<KDWPage>);
    int read = 0;
    if (page != nullptr) {
        read = page->Read(stream, size);
        if (AddMasterPage(page.get()) == page.get()) {
            page.release();
        }
    }
    stream->Seek(start + size);
    return read;
}

int KDWDoc::SetLinkedFileStream(KDWStream* stream, uint32_t size)
{
    uint16_t n = 0;
    if (size >= 2) {
        *stream >> n;
    }
    uint32_t count = std::min<uint32_t>(n, Remaining(2, size) / kSmallestImageRecord);
    ResizeOwned(linkedFiles, 0);
    if (linkedFiles.resize(count) != 0) {
        for (uint32_t i = 0; i < count; ++i) {
            linkedFiles[i] = nullptr;
        }
    }
    return static_cast<int>(size);
}

int KDWDoc::Read(KDWStream* stream, uint32_t total)
{
    uint32_t start = stream->Tell();
    uint32_t count = SkipHeaderText(stream, total);
    while (Remaining(count, total) >= kKDWStreamHeaderSize) {
        stream->Seek(start + count);
        _StreamHeader h;
        *stream >> h;
        count += kKDWStreamHeaderSize;
        if (h.size == 0) {
            continue;
        }
        uint32_t stored = std::min(h.storedSize, Remaining(count, total));
        switch (h.type) {
            case kdw::kDocBlock: {
                char* bytes = kdw::ReadBuffer(stream, stored);
                if (bytes == nullptr) {
                    break;
                }
                uint32_t length = stored;
                uint64_t limit = std::min<uint64_t>(uint64_t{h.size} * 2, INT32_MAX);
                char* inflated = kdw::Inflate(bytes, stored, static_cast<uint32_t>(limit), length);
                if (inflated != nullptr) {
                    TqFree(bytes);
                    bytes = inflated;
                } else {
                    length = stored;
                }
                KDWMemStream content(bytes, length);
                content.SetOwnCache(stream->ResolvesRenderers());
                ReadDocPropertyStream(&content, length);
                TqFree(bytes);
                break;
            }
            case kdw::kPageBlock:
                if (h.index == 0) {
                    ReadMasterPage(stream, stored);
                } else if (static_cast<int16_t>(h.index) == static_cast<int16_t>(property.currentPage)) {
                    ReadPageStream(stream, stored);
                }
                break;
            case kdw::kLinkedFileBlock: SetLinkedFileStream(stream, stored); break;
            default: break;
        }
        count += stored;
    }
    stream->Seek(start + std::min(count, total));
    return static_cast<int>(count);
}

namespace {

// Walks the blocks of a stream from its start to the first block `match` accepts; the
// stream is left at that block's content and its header returned. False when none does.
template <class Match>
bool FindBlock(KDWStream* stream, uint32_t total, _StreamHeader& found, Match&& match)
{
    stream->Seek(0);
    uint32_t count = SkipHeaderText(stream, total);
    while (Remaining(count, total) >= kKDWStreamHeaderSize) {
        stream->Seek(count);
        _StreamHeader h;
        *stream >> h;
        count += kKDWStreamHeaderSize;
        if (h.size != 0 && match(h)) {
            found = h;
            found.storedSize = std::min(h.storedSize, Remaining(count, total));
            return true;
        }
        count += h.size != 0 ? std::min(h.storedSize, Remaining(count, total)) : 0;
    }
    return false;
}

}  // namespace

int KDWDoc::ReadPage(KDWStream* stream, uint32_t total, uint32_t n)
{
    _StreamHeader h;
    if (!FindBlock(stream, total, h,
                   [n](const _StreamHeader& b) { return b.type == kdw::kPageBlock && b.index == n; })) {
        return 0;
    }
    return ReadPageStream(stream, h.storedSize);
}

int KDWDoc::InitLinkedFileStream(KDWStream* stream, uint32_t total)
{
    _StreamHeader h;
    if (!FindBlock(stream, total, h, [](const _StreamHeader& b) { return b.type == kdw::kLinkedFileBlock; })) {
        return 0;
    }
    return SetLinkedFileStream(stream, h.storedSize);
}

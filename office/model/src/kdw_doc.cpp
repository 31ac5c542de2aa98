#include "model/kdw_doc.h"

#include <algorithm>

#include "kdw_lists.h"

#include "model/kdw_composer.h"

using kdw::CountOf;
using kdw::ResizeOwned;

int KDWDocProperty::Read(KDWStream* stream, uint32_t length)
{
    KDWBodyReader body(stream, length);
    int16_t n = 0;
    body >> type >> pageCount >> resolution >> currentPage >> n;
    uint32_t units = n > 0 && body.Fits(static_cast<uint32_t>(n), 2) ? static_cast<uint32_t>(n) : 0;
    charsetName = BString();
    body.Text(charsetName, units);
    body.Finish();
    return static_cast<int>(length);
}

int KDWDocProperty::Write(KDWStream* stream) const
{
    return KDWWriteFramed(stream, kKDWDocProperty, [&] {
        auto n = static_cast<int16_t>(std::min<uint32_t>(charsetName.length(), INT16_MAX));
        *stream << type << pageCount << resolution << currentPage << n;
        stream->Write(charsetName, static_cast<uint32_t>(n));
    });
}

KDWDoc::KDWDoc(const BString& docPath) : path(docPath) {}

KDWDoc::~KDWDoc()
{
    ResizeOwned(hyperlinks, 0);
    ResizeOwned(linkedFiles, 0);
    ResizeOwned(bitmapFonts, 0);
    ResizeOwned(cacheImages, 0);
    ResizeOwned(formats, 0);
    ResizeOwned(sheetFormats, 0);
    ResizeOwned(bandCounts, 0);
    TqFree(savedProperty);
    KDWDelete(blockIndex);
}

void KDWDoc::Reset()
{
    ResizeOwned(pages, 0);
    ResizeOwned(masterPages, 0);
    ResizeOwned(hyperlinks, 0);
    hyperlinkIndex.Forget();
    ResizeOwned(linkedFiles, 0);
    ResizeOwned(bitmapFonts, 0);
    ResizeOwned(cacheImages, 0);
}

int KDWDoc::FontReSize(int16_t n)
{
    fontIndex.Forget();
    uint32_t had = fonts.count();
    if (fonts.resize(CountOf(n)) == 0) {
        return 0;
    }
    for (uint32_t i = had; i < fonts.count(); ++i) {
        fonts[i] = KDWFont{};
    }
    return 1;
}

int KDWDoc::BitmapFontReSize(int16_t n) { return bitmapFonts.resize(CountOf(n)); }
int KDWDoc::FormatReSize(int16_t n) { return formats.resize(CountOf(n)); }
int KDWDoc::SheetFormatReSize(int16_t n) { return sheetFormats.resize(CountOf(n)); }
int KDWDoc::HyperLinkReSize(int16_t n)
{
    hyperlinkIndex.Forget();
    return hyperlinks.resize(CountOf(n));
}
int KDWDoc::BandCountInfoReSize(int16_t n) { return bandCounts.resize(CountOf(n)); }
int KDWDoc::CacheImageReSize(int n) { return cacheImages.resize(CountOf(n)); }
int KDWDoc::LinkedFileReSize(int n) { return linkedFiles.resize(CountOf(n)); }
int KDWDoc::PageReSize(int16_t n) { return pages.resize(CountOf(n)); }
int KDWDoc::MasterPageReSize(int16_t n) { return masterPages.resize(CountOf(n)); }

KDWPage* KDWDoc::GetMasterPage(int number) const
{
    for (uint32_t i = 0; i < masterPages.count(); ++i) {
        if (masterPages[i] != nullptr && masterPages[i]->property.masterNumber == number) {
            return masterPages[i];
        }
    }
    return nullptr;
}

int KDWDoc::AddPage(KDWPage* page) { return pages.Add(page) != nullptr ? 1 : 0; }

KDWPage* KDWDoc::AddMasterPage(KDWPage* page)
{
    if (page == nullptr) {
        return nullptr;
    }
    KDWPage* existing = GetMasterPage(page->property.masterNumber);
    if (existing != nullptr) {
        return existing;
    }
    return masterPages.Add(page) != nullptr ? page : nullptr;
}

int KDWDoc::saveProperty()
{
    if (savedProperty == nullptr) {
        savedProperty = KDWNew<KDWSavedProperty>();
        if (savedProperty == nullptr) {
            return 0;
        }
    }
    *savedProperty = KDWSavedProperty{static_cast<int16_t>(property.pageCount),
                                      static_cast<int16_t>(property.currentPage), static_cast<int16_t>(fonts.count())};
    return 1;
}

void KDWDoc::restoreProperty()
{
    if (savedProperty == nullptr) {
        return;
    }
    property.pageCount = savedProperty->pageCount;
    property.currentPage = savedProperty->currentPage;
    uint32_t keep = CountOf(savedProperty->fontCount);
    fontIndex.Forget();
    while (fonts.count() > keep) {
        fonts.resize(fonts.count() - 1);
    }
    TqFree(savedProperty);
    savedProperty = nullptr;
    pages.resize(0);
}

int KDWDoc::releaseProperty()
{
    if (savedProperty == nullptr) {
        return 0;
    }
    TqFree(savedProperty);
    savedProperty = nullptr;
    return 1;
}

void KDWDoc::GetSaveSizeDocPropertyStream(int& total)
{
    property.GetSaveSize(total);
    total += 46 * static_cast<int>(fonts.count());
    for (uint32_t i = 0; i < formats.count(); ++i) {
        total += 4 + 14;
    }
    total += 50 * static_cast<int>(sheetFormats.count());
    for (uint32_t i = 0; i < hyperlinks.count(); ++i) {
        if (hyperlinks[i] != nullptr) {
            hyperlinks[i]->GetSaveSize(total);
        }
        total += 4;
    }
    total += 8 * static_cast<int>(bandCounts.count());
    for (uint32_t i = 0; i < bitmapFonts.count(); ++i) {
        if (bitmapFonts[i] != nullptr) {
            bitmapFonts[i]->GetSaveSize(total);
        }
        total += 4;
    }
    for (uint32_t i = 0; i < cacheImages.count(); ++i) {
        if (cacheImages[i] != nullptr) {
            cacheImages[i]->GetSaveSize(total);
        }
    }
    total += 14 + 6 * 4 + 6;
}

void KDWDoc::GetSaveSizePageStream(int& total)
{
    for (uint32_t i = 0; i < masterPages.count(); ++i) {
        if (masterPages[i] != nullptr) {
            masterPages[i]->GetSaveSize(total);
        }
        total += 14;
    }
    for (uint32_t i = 0; i < pages.count(); ++i) {
        if (pages[i] != nullptr) {
            pages[i]->GetSaveSize(total);
        }
        total += 14;
    }
}

void KDWDoc::GetSaveSizeLinkedFileStream(int& total)
{
    total += 14 + 2;
    for (uint32_t i = 0; i < linkedFiles.count(); ++i) {
        if (linkedFiles[i] != nullptr) {
            linkedFiles[i]->GetSaveSize(total);
        }
    }
}

void KDWDoc::GetSaveSize(int& total)
{
    total += 34;
    GetSaveSizeDocPropertyStream(total);
    GetSaveSizePageStream(total);
    GetSaveSizeLinkedFileStream(total);
}

// ---- on-demand readers

namespace {
KDWBlockIndex* IndexOf(KDWDoc& doc)
{
    if (doc.blockIndex == nullptr) {
        doc.blockIndex = KDWNew<KDWBlockIndex>();
    }
    return doc.blockIndex;
}
}  // namespace

KDWPage* KDWDoc::ReadPage(uint32_t n)
{
    KDWDecomposer decomposer(streamFile, openFlags, IndexOf(*this));
    uint32_t size = 0;
    char* block = decomposer.MakePageBlock(size, static_cast<uint16_t>(std::min<uint32_t>(n, UINT16_MAX)));
    if (block == nullptr) {
        return nullptr;
    }
    KDWPage* before = GetPage();
    KDWMemStream memory(block, size);
    ReadPageStream(&memory, size);
    KDWPage* page = GetPage();
    // No new page when memory ran out: the one read before is not page n.
    if (page == nullptr || page == before) {
        TqFree(block);
        return nullptr;
    }
    page->SetData(block, size);
    return page;
}

BArray<KDWPage*>* KDWDoc::ReadMasterPages()
{
    KDWDecomposer decomposer(streamFile, openFlags, IndexOf(*this));
    uint32_t sizes[KDWDecomposer::kMaxMasters] = {};
    // Every block read goes, also when an engine error unwinds out of a read.
    struct Blocks {
        char* at[KDWDecomposer::kMaxMasters] = {};
        ~Blocks()
        {
            for (char* block : at) {
                TqFree(block);
            }
        }
    } blocks;
    int n = decomposer.MakeMastersBlock(sizes, blocks.at);
    for (int i = 0; i < n; ++i) {
        KDWMemStream memory(blocks.at[i], sizes[i]);
        ReadMasterPage(&memory, sizes[i]);
    }
    return &masterPages;
}

KDWImage* KDWDoc::ReadLinkedFile(uint32_t n)
{
    if (linkedFiles.count() == 0) {
        KDWFileStream file(streamFile, openFlags);
        if (file.open("rb", openFlags) == 0) {
            return nullptr;
        }
        InitLinkedFileStream(&file, file.size());
        file.close();
    }
    if (n == 0 || n > linkedFiles.count()) {
        return nullptr;
    }
    if (linkedFiles[n - 1] != nullptr) {
        return linkedFiles[n - 1];
    }
    KDWDecomposer decomposer(streamFile, openFlags, IndexOf(*this));
    uint32_t size = 0;
    KDWImage* image = decomposer.MakeLinkedFileBlock(size, static_cast<uint16_t>(std::min<uint32_t>(n, UINT16_MAX)));
    linkedFiles[n - 1] = image;
    return image;
}

// The viewer page model's page stream beside zlib alone, in one run: composing, writing and
// reading back a 300-page text document with pictures, against zlib compressing and
// inflating the same page bytes; a page lookup in streams of 10 and 1,000 pages, which
// the block index the document keeps makes cost about the same; and the fonts of a
// paragraph of runs each in its own colour shared through the document's font index,
// beside a scan of every stored font as the export once made.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "model/kdw_composer.h"
#include "rt/testing/engine_floor.h"

namespace {

constexpr int kPages = 300;
constexpr int kLinesPerPage = 40;
constexpr int kPictureBytes = 20000;

std::string ScratchPath(const char* stem)
{
    return "/tmp/office_kdw_bench-" + std::to_string(getpid()) + "-" + stem + ".kdw";
}

// The pictures of the document, made once: encoded pictures compress a little.
const std::vector<std::string>& Pictures()
{
    static const std::vector<std::string> pictures = [] {
        std::mt19937 random(11);
        std::vector<std::string> made(2 * kPages, std::string(kPictureBytes, '\0'));
        for (std::string& picture : made) {
            for (char& b : picture) {
                b = static_cast<char>(random() % 64);
            }
        }
        return made;
    }();
    return pictures;
}

// A page of prose lines in three runs each and two pictures.
void ComposePage(KDWComposer& composer, std::mt19937& random, int16_t font, int number)
{
    static const char* words[] = {"page ", "model ", "stream ", "record ", "viewer ", "text ", "line "};
    KDWPage* page = composer.AddPage();
    page->property.width = 12240;
    page->property.height = 15840;
    for (int l = 0; l < kLinesPerPage; ++l) {
        auto* line = static_cast<KDWTextLine*>(composer.AddData(page, kKDWTextLine));
        line->y = l * 300;
        line->width = 10000;
        line->height = 280;
        for (int r = 0; r < 3; ++r) {
            KDWText* run = composer.AddText(line);
            run->fontId = font;
            for (int w = 0; w < 4; ++w) {
                for (const char* c = words[random() % 7]; *c != 0; ++c) {
                    run->chars.Add(static_cast<uint16_t>(*c));
                }
            }
        }
    }
    for (int p = 0; p < 2; ++p) {
        composer.AddImage(page)->SetData(Pictures()[2 * number + p].data(), kPictureBytes);
        auto* placement = static_cast<KDWImageInfo*>(composer.AddData(page, kKDWImageInfo));
        placement->imageId = static_cast<int16_t>(p);
    }
}

void ComposeDocument(KDWComposer& composer, int pages)
{
    std::mt19937 random(7);
    int16_t font = 0;
    const uint16_t face[] = {'S', 'e', 'r', 'i', 'f', 0};
    composer.AddFont(font, 220, 0, 0, 0, 0, 0, face, 0, -1, -1, 0, 0, 100, 0);
    composer.doc.property.pageCount = pages;
    composer.doc.property.currentPage = 1;
    for (int i = 0; i < pages; ++i) {
        ComposePage(composer, random, font, i);
    }
}

void BM_KDW_ComposeWriteReadBack(benchmark::State& state)
{
    rt_testing::StartEngineFloor();
    std::string path = ScratchPath("document");
    int64_t bytes = 0;
    for (auto _ : state) {
        {
            KDWComposer composer;
            ComposeDocument(composer, kPages);
            composer.Write(BString(path.c_str()), 0);
        }
        KDWDoc doc{BString()};
        doc.streamFile = BString(path.c_str());
        for (uint32_t n = 1; n <= kPages; ++n) {
            KDWPage* page = doc.ReadPage(n);
            benchmark::DoNotOptimize(page);
            bytes += page->pageDataSize;
            doc.PageReSize(0);
            KDWDelete(page);
        }
        doc.Reset();
    }
    state.SetBytesProcessed(bytes);
    unlink(path.c_str());
    rt_testing::StopEngineFloor();
}
BENCHMARK(BM_KDW_ComposeWriteReadBack)->Unit(benchmark::kMillisecond);

// The peer: zlib compressing and inflating the same page content, page by page, with no
// model around it.
void BM_Zlib_SamePageBytes(benchmark::State& state)
{
    rt_testing::StartEngineFloor();
    std::vector<std::string> contents;
    {
        KDWComposer composer;
        ComposeDocument(composer, kPages);
        for (int i = 0; i < kPages; ++i) {
            KDWPage* page = composer.doc.pages[i];
            KDWMemStream data(nullptr, 65536);
            for (uint32_t d = 0; d < page->dataObjects.count(); ++d) {
                page->dataObjects[d]->Write(&data);
            }
            contents.emplace_back(data.GetDataBuf(), data.HighWaterMark());
            KDWMemStream images(nullptr, 65536);
            images << static_cast<uint16_t>(page->images.count());
            for (uint32_t m = 0; m < page->images.count(); ++m) {
                page->images[m]->Write(&images);
            }
            contents.emplace_back(images.GetDataBuf(), images.HighWaterMark());
        }
    }
    rt_testing::StopEngineFloor();
    int64_t bytes = 0;
    std::string packed;
    std::string out;
    for (auto _ : state) {
        for (const std::string& content : contents) {
            uLongf length = compressBound(content.size());
            packed.resize(length);
            compress(reinterpret_cast<Bytef*>(packed.data()), &length, reinterpret_cast<const Bytef*>(content.data()),
                     content.size());
            uLongf inflated = content.size();
            out.resize(inflated);
            uncompress(reinterpret_cast<Bytef*>(out.data()), &inflated, reinterpret_cast<const Bytef*>(packed.data()),
                       length);
            bytes += static_cast<int64_t>(content.size());
        }
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_Zlib_SamePageBytes)->Unit(benchmark::kMillisecond);

// One page looked up by number in a stream of range(0) small pages, with the document's
// block index kept between lookups as the painter keeps its document.
void BM_KDW_PageLookup(benchmark::State& state)
{
    rt_testing::StartEngineFloor();
    auto pages = static_cast<int>(state.range(0));
    std::string path = ScratchPath(("lookup" + std::to_string(pages)).c_str());
    {
        KDWComposer composer;
        for (int i = 0; i < pages; ++i) {
            KDWPage* page = composer.AddPage();
            KDWText* run = composer.AddText(composer.AddData(page, kKDWTextLine));
            run->chars.Add('p');
        }
        composer.Write(BString(path.c_str()), 0);
    }
    KDWDoc doc{BString()};
    doc.streamFile = BString(path.c_str());
    uint32_t wanted = static_cast<uint32_t>(pages) - 1;
    for (auto _ : state) {
        KDWPage* page = doc.ReadPage(wanted);
        benchmark::DoNotOptimize(page);
        doc.PageReSize(0);
        KDWDelete(page);
    }
    doc.Reset();
    unlink(path.c_str());
    rt_testing::StopEngineFloor();
}
BENCHMARK(BM_KDW_PageLookup)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A run's font in the colour `n`, as the page export asks for it.
KDWFont RunFont(int n)
{
    KDWFont font;
    font.size = 200;
    font.faceName[0] = 'S';
    font.color = n;
    return font;
}

// range(0) runs, each in its own colour, then each asked again: all through the index.
void BM_KDW_FontsOfTheirOwnColours(benchmark::State& state)
{
    rt_testing::StartEngineFloor();
    const auto runs = static_cast<int>(state.range(0));
    for (auto _ : state) {
        KDWDoc doc{BString()};
        for (int round = 0; round < 2; ++round) {
            for (int n = 0; n < runs; ++n) {
                int16_t index = -1;
                benchmark::DoNotOptimize(FindOrAddFont(doc, index, RunFont(n), true));
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * 2 * runs);
    rt_testing::StopEngineFloor();
}
BENCHMARK(BM_KDW_FontsOfTheirOwnColours)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

// The peer: the same requests met by comparing each with every stored font.
void BM_KDW_FontsOfTheirOwnColoursByScan(benchmark::State& state)
{
    const auto runs = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<KDWFont> fonts;
        for (int round = 0; round < 2; ++round) {
            for (int n = 0; n < runs; ++n) {
                const KDWFont wanted = RunFont(n);
                // Every value, as the scan compared them.
                const auto same = [&](const KDWFont& f) {
                    return f.size == wanted.size && f.bold == wanted.bold && f.italic == wanted.italic &&
                           f.underline == wanted.underline && f.strikeOut == wanted.strikeOut &&
                           f.outline == wanted.outline && f.color == wanted.color && f.backColor == wanted.backColor &&
                           f.shadowColor == wanted.shadowColor && f.emboss == wanted.emboss &&
                           f.engrave == wanted.engrave && f.widthRatio == wanted.widthRatio &&
                           f.position == wanted.position &&
                           std::equal(std::begin(f.faceName), std::end(f.faceName), std::begin(wanted.faceName));
                };
                auto kept = std::find_if(fonts.begin(), fonts.end(), same);
                if (kept == fonts.end()) {
                    fonts.push_back(wanted);
                    kept = fonts.end() - 1;
                }
                benchmark::DoNotOptimize(&*kept);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * 2 * runs);
}
BENCHMARK(BM_KDW_FontsOfTheirOwnColoursByScan)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Right-to-left display beside ICU in one run: 10,000 lines of Arabic and Hebrew words with
// Latin words, numbers and brackets, arranged and shaped for display by the engine
// (MakeBidiString: the line's ranges, reordering, shaping, lam-alef ligatures, mirroring)
// and by ICU (u_shapeArabic, then ubidi at level 1 with mirroring).
#include <benchmark/benchmark.h>
#include <unicode/ubidi.h>
#include <unicode/ushape.h>

#include <random>
#include <string>
#include <vector>

#include "model/bidi_arrange.h"
#include "rt/testing/engine_floor.h"

namespace {

constexpr int kLines = 10000;

// Lines of 6 to 14 words: mostly Arabic (with lam-alef pairs), some Hebrew, and single
// Latin words, numbers and bracketed words between them.
const std::vector<std::u16string>& Lines()
{
    static const std::vector<std::u16string> lines = [] {
        std::mt19937 random(39);
        auto arabic = [&] {
            std::u16string w;
            for (size_t i = 0, n = 2 + random() % 6; i < n; ++i) {
                w += random() % 9 == 0 ? u"\u0644\u0627" : std::u16string(1, static_cast<char16_t>(0x0628 + random() % 19));
            }
            return w;
        };
        auto hebrew = [&] {
            std::u16string w;
            for (size_t i = 0, n = 2 + random() % 5; i < n; ++i) {
                w.push_back(static_cast<char16_t>(0x05D0 + random() % 27));
            }
            return w;
        };
        std::vector<std::u16string> made;
        for (int l = 0; l < kLines; ++l) {
            std::u16string line;
            for (size_t t = 0, n = 6 + random() % 9; t < n; ++t) {
                if (t > 0) {
                    line += u' ';
                }
                switch (random() % 8) {
                case 0: line += u"word"; break;
                case 1: line += u"2026"; break;
                case 2: line += u"(" + arabic() + u")"; break;
                case 3: line += hebrew(); break;
                default: line += arabic(); break;
                }
            }
            made.push_back(line);
        }
        return made;
    }();
    return lines;
}

void BM_Engine_ArrangeAndShape(benchmark::State& state)
{
    rt_testing::StartEngineFloor();
    std::vector<BString> lines;
    int64_t units = 0;
    for (const std::u16string& l : Lines()) {
        lines.emplace_back(reinterpret_cast<const BChar*>(l.data()), static_cast<uint32_t>(l.size()));
        units += static_cast<int64_t>(l.size());
    }
    for (auto _ : state) {
        for (const BString& line : lines) {
            BString out;
            MakeBidiString(line, out, 2);
            benchmark::DoNotOptimize(out.unicode());
        }
    }
    state.SetItemsProcessed(state.iterations() * units);
    lines.clear();
    rt_testing::StopEngineFloor();
}
BENCHMARK(BM_Engine_ArrangeAndShape)->Unit(benchmark::kMillisecond);

// The peer: ICU shaping the logical text, then reordering it at level 1 with mirroring.
void BM_Icu_ShapeAndReorder(benchmark::State& state)
{
    int64_t units = 0;
    for (const std::u16string& l : Lines()) {
        units += static_cast<int64_t>(l.size());
    }
    std::vector<UChar> shaped(1024);
    std::vector<UChar> visual(1024);
    UBiDi* bidi = ubidi_open();
    for (auto _ : state) {
        for (const std::u16string& line : Lines()) {
            UErrorCode status = U_ZERO_ERROR;
            int32_t n = u_shapeArabic(reinterpret_cast<const UChar*>(line.data()), static_cast<int32_t>(line.size()),
                                      shaped.data(), static_cast<int32_t>(shaped.size()),
                                      U_SHAPE_LETTERS_SHAPE | U_SHAPE_TEXT_DIRECTION_LOGICAL |
                                          U_SHAPE_LENGTH_GROW_SHRINK,
                                      &status);
            ubidi_setPara(bidi, shaped.data(), n, 1, nullptr, &status);
            int32_t m = ubidi_writeReordered(bidi, visual.data(), static_cast<int32_t>(visual.size()),
                                             UBIDI_DO_MIRRORING, &status);
            benchmark::DoNotOptimize(m);
        }
    }
    ubidi_close(bidi);
    state.SetItemsProcessed(state.iterations() * units);
}
BENCHMARK(BM_Icu_ShapeAndReorder)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Streams of the Python encoder, mutated: cut at every record and block boundary, lengths,
// counts and sizes overwritten, random bytes changed. Each is read whole and page by page;
// the sanitizers watch every access, and the memory the read takes is measured against
// the stream's size.
#include <algorithm>
#include <random>
#include <sstream>

#include "model/kdw_composer.h"
#include "model_fixture.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KDW_MEASURES_MEMORY 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KDW_MEASURES_MEMORY 1
#endif

#ifdef KDW_MEASURES_MEMORY
// The sanitizer runtime's allocator hooks (its header is not installed with every compiler).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                              void (*onFree)(const volatile void*));
size_t __sanitizer_get_allocated_size(const volatile void* p);
}
#endif

namespace {

using model_testing::BytesStream;
using model_testing::Codec;
using model_testing::Fixture;
using model_testing::ModelTest;
using model_testing::ReadFile;
using model_testing::WriteFile;

// The largest amount of memory held at once since Reset, over what was held at Reset.
class PeakMeter {
public:
    static void Reset()
    {
#ifdef KDW_MEASURES_MEMORY
        current_ = 0;
        peak_ = 0;
        __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
#endif
    }
    static void Stop()
    {
#ifdef KDW_MEASURES_MEMORY
        __sanitizer_install_malloc_and_free_hooks(nullptr, nullptr);
#endif
    }
    static long long Peak() { return peak_; }

private:
#ifdef KDW_MEASURES_MEMORY
    static void OnMalloc(const volatile void*, size_t size)
    {
        current_ += static_cast<long long>(size);
        peak_ = std::max(peak_, current_);
    }
    static void OnFree(const volatile void* p)
    {
        current_ -= static_cast<long long>(__sanitizer_get_allocated_size(p));
    }
#endif
    static inline long long current_ = 0;
    static inline long long peak_ = 0;
};

class KDWMutations : public ModelTest {
protected:
    std::vector<size_t> Boundaries(const std::string& path)
    {
        std::istringstream in(Codec("boundaries '" + path + "'"));
        std::vector<size_t> offsets;
        size_t at = 0;
        while (in >> at) {
            offsets.push_back(at);
        }
        return offsets;
    }

    // Reads a mutant whole from memory, and, when `throughFile`, page by page and its
    // masters and linked files through the decomposer; checks the memory it took.
    void Read(const std::string& mutant, bool throughFile)
    {
        PeakMeter::Reset();
        {
            BytesStream in(mutant);
            KDWDoc doc{BString()};
            doc.Read(&in.stream, static_cast<uint32_t>(mutant.size()));
            doc.Reset();
        }
        if (throughFile) {
            std::string path = Scratch("mutant.kdw");
            WriteFile(path, mutant);
            KDWDoc doc{BString(path.c_str())};
            doc.streamFile = BString(path.c_str());
            uint32_t size = 0;
            KDWDecomposer d(doc.streamFile, 0);
            TqFree(d.MakeDocPropertyBlock(size));
            doc.ReadMasterPages();
            for (uint32_t n = 0; n <= 4; ++n) {
                KDWPage* page = doc.ReadPage(n);
                doc.PageReSize(0);
                KDWDelete(page);
            }
            for (uint32_t n = 0; n <= 3; ++n) {
                doc.ReadLinkedFile(n);
            }
            doc.Reset();
        }
        PeakMeter::Stop();
        // Record objects are larger than the bytes they come from, and the pool takes
        // memory in 64 KiB rings: a few times the stream, never what a forged count asks.
        EXPECT_LE(PeakMeter::Peak(), static_cast<long long>(32 * mutant.size() + (1 << 20)))
            << "mutant of " << mutant.size() << " bytes";
    }

    void Sweep(const std::string& variant)
    {
        std::string path = Encoded(variant);
        std::string original = ReadFile(path);
        std::vector<size_t> cuts = Boundaries(path);
        ASSERT_GT(cuts.size(), 20u);
        for (size_t cut : cuts) {
            SCOPED_TRACE(cut);
            Read(original.substr(0, cut), true);
        }
        // Lengths, counts, indexes and sizes overwritten at every boundary.
        const uint32_t values[] = {0, 1, 0xFFFF, 0x8000, 0xFFFFFF, 0x7FFFFFFF, 0xFFFFFFFF};
        for (size_t at : cuts) {
            for (size_t field : {0, 2, 4, 6, 10}) {
                for (uint32_t v : values) {
                    if (at + field + 4 > original.size()) {
                        continue;
                    }
                    std::string mutant = original;
                    for (int i = 0; i < 4; ++i) {
                        mutant[at + field + i] = static_cast<char>(v >> (8 * i));
                    }
                    Read(mutant, field == 0 && v == 0xFFFFFF);
                }
            }
        }
        // Random bytes, and signed 16-bit counts turned negative or huge.
        std::mt19937 random(33);
        for (int round = 0; round < 1500; ++round) {
            std::string mutant = original;
            int changes = 1 + static_cast<int>(random() % 6);
            for (int i = 0; i < changes; ++i) {
                size_t at = 34 + random() % (mutant.size() - 35);
                if (random() % 2 == 0) {
                    mutant[at] = static_cast<char>(random());
                } else {
                    uint16_t v = random() % 2 == 0 ? 0xFFFF : 0x7FFF;
                    mutant[at] = static_cast<char>(v & 0xFF);
                    mutant[at + 1] = static_cast<char>(v >> 8);
                }
            }
            Read(mutant, round % 50 == 0);
        }
    }
};

TEST_F(KDWMutations, EveryRecordKind) { Sweep("full"); }

TEST_F(KDWMutations, OlderNewerAndUnknownRecords) { Sweep("versions"); }

}  // namespace

namespace {

#ifdef KDW_MEASURES_MEMORY
TEST_F(KDWMutations, TheMeterSeesTheEnginesLargeBlocks)
{
    PeakMeter::Reset();
    void* block = TqMalloc(1 << 20);
    TqFree(block);
    PeakMeter::Stop();
    EXPECT_GE(PeakMeter::Peak(), 1 << 20);
}
#endif

}  // namespace

// Streams of the Python encoder, mutated: cut at every record and block boundary, lengths,
// counts and sizes overwritten (inside compressed blocks too, inflated and deflated again),
// random bytes changed. Each is read whole and page by page, and every page read is walked
// word by word; the sanitizers watch every access, and the memory the read takes is
// measured against the stream's size.
#include <zlib.h>

#include <algorithm>
#include <random>
#include <sstream>

#include "model/kdw_composer.h"
#include "model_fixture.h"
#include "testing/heap_peak.h"

namespace {

using model_testing::BytesStream;
using model_testing::Codec;
using model_testing::Fixture;
using model_testing::ModelTest;
using model_testing::ReadFile;
using model_testing::WalkEveryWord;
using model_testing::WriteFile;

uint32_t Le32(const std::string& bytes, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
        v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
    }
    return v;
}

void PutLe32(std::string& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>(v >> (8 * i));
    }
}

// A compressed block or sub-block: its 14-byte header's offset, the header of the page
// block around it (or -1), and the record boundaries inside its inflated bytes.
struct PackedPiece {
    size_t header;
    long long pageBlock;
    std::vector<size_t> boundaries;
};
constexpr size_t kBlockHeader = 14, kStoredField = 6, kSizeField = 10;

std::string Inflated(const std::string& stream, const PackedPiece& piece)
{
    std::string content(Le32(stream, piece.header + kSizeField), '\0');
    auto length = static_cast<uLongf>(content.size());
    const auto* stored = reinterpret_cast<const Bytef*>(stream.data() + piece.header + kBlockHeader);
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(content.data()), &length, stored,
                         Le32(stream, piece.header + kStoredField)),
              Z_OK);
    content.resize(length);
    return content;
}

// The stream with the piece's content deflated anew, its stored length (and its page
// block's) following the new size.
std::string WithContent(const std::string& stream, const PackedPiece& piece, const std::string& content)
{
    std::string packed(compressBound(static_cast<uLong>(content.size())), '\0');
    auto length = static_cast<uLongf>(packed.size());
    EXPECT_EQ(compress(reinterpret_cast<Bytef*>(packed.data()), &length, reinterpret_cast<const Bytef*>(content.data()),
                       static_cast<uLong>(content.size())),
              Z_OK);
    packed.resize(length);
    const uint32_t stored = Le32(stream, piece.header + kStoredField);
    const size_t start = piece.header + kBlockHeader;
    std::string mutant = stream.substr(0, start) + packed + stream.substr(start + stored);
    PutLe32(mutant, piece.header + kStoredField, static_cast<uint32_t>(packed.size()));
    if (piece.pageBlock >= 0) {
        const auto page = static_cast<size_t>(piece.pageBlock);
        PutLe32(mutant, page + kStoredField,
                Le32(stream, page + kStoredField) + static_cast<uint32_t>(packed.size()) - stored);
    }
    return mutant;
}

// Lengths, counts, indexes and sizes overwritten at every boundary; `read` gets each
// mutant with the field's offset from the boundary and the value written.
template <typename Read>
void OverwriteFields(const std::string& original, const std::vector<size_t>& boundaries, Read read)
{
    const uint32_t values[] = {0, 1, 0xFFFF, 0x8000, 0xFFFFFF, 0x7FFFFFFF, 0xFFFFFFFF};
    for (size_t at : boundaries) {
        for (size_t field : {0, 2, 4, 6, 10}) {
            for (uint32_t v : values) {
                if (at + field + 4 > original.size()) {
                    continue;
                }
                std::string mutant = original;
                PutLe32(mutant, at + field, v);
                read(mutant, field, v);
            }
        }
    }
}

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

    std::vector<PackedPiece> Packed(const std::string& path)
    {
        std::istringstream lines(Codec("packed '" + path + "'"));
        std::vector<PackedPiece> pieces;
        for (std::string line; std::getline(lines, line);) {
            std::istringstream fields(line);
            PackedPiece piece{};
            fields >> piece.header >> piece.pageBlock;
            for (size_t at = 0; fields >> at;) {
                piece.boundaries.push_back(at);
            }
            pieces.push_back(piece);
        }
        return pieces;
    }

    // Reads a mutant whole from memory, and, when `throughFile`, page by page and its
    // masters and linked files through the decomposer; checks the memory it took.
    void Read(const std::string& mutant, bool throughFile)
    {
        heap_peak::HeapPeak heap;
        {
            BytesStream in(mutant);
            KDWDoc doc{BString()};
            doc.Read(&in.stream, static_cast<uint32_t>(mutant.size()));
            for (uint32_t n = 0; n < doc.pages.count(); ++n) {
                WalkEveryWord(doc, doc.pages[n]);
            }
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
                if (page != nullptr) {
                    WalkEveryWord(doc, page);
                }
                doc.PageReSize(0);
                KDWDelete(page);
            }
            for (uint32_t n = 0; n <= 3; ++n) {
                doc.ReadLinkedFile(n);
            }
            doc.Reset();
        }
        const size_t peak = heap.peak();
        // Record objects are larger than the bytes they come from, and the pool takes
        // memory in 64 KiB rings: a few times the stream, never what a forged count asks.
        EXPECT_LE(peak, 32 * mutant.size() + (1 << 20)) << "mutant of " << mutant.size() << " bytes";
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
        auto readMutant = [this](const std::string& mutant, size_t field, uint32_t v) {
            Read(mutant, field == 0 && v == 0xFFFFFF);
        };
        OverwriteFields(original, cuts, readMutant);
        // The same inside every compressed block, which the bytes above never reach.
        std::vector<PackedPiece> pieces = Packed(path);
        ASSERT_FALSE(pieces.empty());
        for (const PackedPiece& piece : pieces) {
            SCOPED_TRACE(piece.header);
            const std::string content = Inflated(original, piece);
            OverwriteFields(content, piece.boundaries, [&](const std::string& mutated, size_t field, uint32_t v) {
                readMutant(WithContent(original, piece, mutated), field, v);
            });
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

TEST_F(KDWMutations, TheMeterSeesTheEnginesLargeBlocks)
{
    if (!heap_peak::HeapPeak::counted()) {
        GTEST_SKIP() << "the heap is counted under the sanitizer only";
    }
    heap_peak::HeapPeak heap;
    void* block = TqMalloc(1 << 20);
    TqFree(block);
    EXPECT_GE(heap.peak(), size_t{1} << 20);
}

}  // namespace

// The font engine's port: the registry's slots, font files read through file objects (a memory
// file here), a library on the inline heap whose glyphs are freetype-py's for the same face
// and size, and a library made under every refused heap request leaving nothing behind.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "common/component.h"
#include "common/component_heap.h"
#include "framework/common_ISingleton.h"
#include "framework/palCFile.h"
#include "shell_graphics/eveFreeTypePort.h"
#include "shell_graphics/ftGlobalObjectMgr.h"
#include "tools_common/run_command.h"

namespace {

constexpr const char* kFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kMemoryFace = "ramstorage/face.ttf";

class FreeTypePort : public ::testing::Test {
protected:
    void SetUp() override { tqCQuorlinShareObj::CreateShareObj(); }
    void TearDown() override
    {
        common::RefuseComponentHeapRequest(0);
        framework::FreeAllSingletons();
        tqCQuorlinShareObj::DeleteShareObj();
    }
    // The face's bytes in a memory file, held open by the returned file object.
    static palCFile* MemoryFace()
    {
        std::ifstream in(kFace, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        palCFile* file = _ft_fopen(kMemoryFace, "wb");
        uint32_t written = 0;
        if (file != nullptr) {
            file->Write(bytes.data(), static_cast<uint32_t>(bytes.size()), &written);
        }
        return written == bytes.size() ? file : nullptr;
    }
};

int g_built = 0;
void* BuildNothing(void*)
{
    ++g_built;
    return nullptr;
}
void* BuildBlock(void* data)
{
    ++g_built;
    return data != nullptr ? data : common_IHeapInl_Alloc(8);
}

TEST_F(FreeTypePort, RegistrySlots)
{
    int marker = 0;
    ftRegisterGlobalObject(86, &marker);
    EXPECT_EQ(ftGetGlobalObject(86), nullptr) << "beyond the slots";
    ftRegisterGlobalObject(85, &marker);
    EXPECT_EQ(ftGetGlobalObject(85), &marker);

    g_built = 0;
    void* out = &marker;
    EXPECT_EQ(ftGetGlobalObject_Initialize(30, &out, BuildNothing), 0);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(ftGetGlobalObject_Initialize(30, &out, BuildNothing), 0);
    EXPECT_EQ(g_built, 2) << "an empty slot asks the builder again";
    EXPECT_EQ(ftGetGlobalObject_Initialize(30, &out, BuildBlock), 1);
    void* again = nullptr;
    EXPECT_EQ(ftGetGlobalObject_Initialize(30, &again, BuildBlock), 1);
    EXPECT_EQ(again, out);
    EXPECT_EQ(g_built, 3) << "a filled slot is handed out";

    EXPECT_EQ(ftGetGlobalObject_Init_Finalize(81, &out, BuildBlock, &marker), 1);
    EXPECT_EQ(out, &marker);
    const auto* record = static_cast<const ftGlobalObjectRecord*>(ftGetGlobalObject(81));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->builder, &BuildBlock);
    EXPECT_EQ(record->data, &marker);
    common_IHeapInl_Free(ftGetGlobalObject(81));
    ftRegisterGlobalObject(81, nullptr);
    ftRegisterGlobalObject(85, nullptr);
}

TEST_F(FreeTypePort, FontFilesThroughFileObjects)
{
    EXPECT_EQ(eveFT_Stream_Open(nullptr, kMemoryFace), kFtInvalidStreamHandle);
    FT_StreamRec stream{};
    EXPECT_EQ(eveFT_Stream_Open(&stream, "ramstorage-missing/face.ttf"), kFtCannotOpenResource);
    palCFile* held = MemoryFace();
    ASSERT_NE(held, nullptr);
    ASSERT_EQ(eveFT_Stream_Open(&stream, kMemoryFace), 0);
    std::ifstream in(kFace, std::ios::binary | std::ios::ate);
    EXPECT_EQ(stream.size, static_cast<unsigned long>(in.tellg()));
    unsigned char head[4] = {};
    EXPECT_EQ(stream.read(&stream, 0, head, 4), 4u);
    EXPECT_EQ(head[0] << 24 | head[1] << 16 | head[2] << 8 | head[3], 0x00010000) << "a TrueType face";
    EXPECT_EQ(stream.read(&stream, 100, nullptr, 0), 0u);
    auto* file = static_cast<palCFile*>(stream.descriptor.pointer);
    EXPECT_EQ(_ft_ftell(file), 100) << "an empty read only seeks";
    EXPECT_EQ(_ft_fseek(file, 3, 7), 0);
    EXPECT_EQ(_ft_ftell(file), 3) << "an unknown origin is the start";
    stream.close(&stream);
    EXPECT_EQ(stream.descriptor.pointer, nullptr);
    EXPECT_EQ(stream.size, 0u);
    _ft_fclose(held);
    EXPECT_EQ(_ft_fclose(nullptr), -1);
    EXPECT_EQ(_ft_fseek(nullptr, 0, 0), -1);
    EXPECT_EQ(_ft_ftell(nullptr), -1);
    EXPECT_EQ(_ft_fread(head, 1, 4, nullptr), 0u);
    const char text[] = "abcabc";
    EXPECT_EQ(_ft_memchr(text, 'c', 6), text + 2);
    EXPECT_EQ(_ft_memchr(text, 'c', 2), nullptr);
    EXPECT_EQ(_ft_scalloc(SIZE_MAX / 2, 4), nullptr) << "a product beyond the heap's sizes";
}

// freetype-py renders 'A', 'g' and 'W' of the face at 24 pixels: per glyph, the bitmap's
// width, rows and bytes.
constexpr const char* kGlyphJudge = R"(
import sys, freetype
face = freetype.Face(sys.argv[1])
face.set_pixel_sizes(0, 24)
for c in "AgW":
    face.load_char(c, freetype.FT_LOAD_RENDER)
    b = face.glyph.bitmap
    rows = [bytes(b.buffer[r * b.pitch:r * b.pitch + b.width]) for r in range(b.rows)]
    print(b.width, b.rows, b"".join(rows).hex() or "-")
)";

TEST_F(FreeTypePort, GlyphsAreTheLibrarysOwn)
{
    const auto judged = vorn::tools::run_command(std::string(VORN_SYSTEM_PYTHON) + " -c " +
                                                 vorn::tools::shell_quoted(kGlyphJudge) + " " + kFace);
    ASSERT_EQ(judged.exit_code, 0);
    palCFile* held = MemoryFace();
    ASSERT_NE(held, nullptr);
    ftGlobalObjectMgr::Instance();  // the registry outlives the libraries
    const long before = common::ComponentHeapBlocksInUse();
    FT_Library library = nullptr;
    ASSERT_EQ(eveFT_Init_FreeType(&library), 0);
    EXPECT_GT(common::ComponentHeapBlocksInUse(), before) << "the library lives on the inline heap";
    FT_StreamRec stream{};
    ASSERT_EQ(eveFT_Stream_Open(&stream, kMemoryFace), 0);
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = &stream;
    FT_Face face = nullptr;
    ASSERT_EQ(FT_Open_Face(library, &args, 0, &face), 0);
    FT_Set_Pixel_Sizes(face, 0, 24);
    std::ostringstream ours;
    for (char c : std::string("AgW")) {
        ASSERT_EQ(FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER), 0);
        const FT_Bitmap& b = face->glyph->bitmap;
        ours << b.width << " " << b.rows << " ";
        std::string hex;
        for (unsigned r = 0; r < b.rows; ++r) {
            for (unsigned x = 0; x < b.width; ++x) {
                char pair[3];
                std::snprintf(pair, sizeof pair, "%02x", b.buffer[r * b.pitch + x]);
                hex += pair;
            }
        }
        ours << (hex.empty() ? "-" : hex) << "\n";
    }
    EXPECT_EQ(ours.str(), judged.out);
    FT_Done_Face(face);
    EXPECT_EQ(eveFT_Done_FreeType(library), 0);
    EXPECT_EQ(common::ComponentHeapBlocksInUse(), before) << "every block of the library went back";
    _ft_fclose(held);
}

TEST_F(FreeTypePort, RefusedMemoryAtEachStepLeavesNothing)
{
    ftGlobalObjectMgr::Instance();  // the registry outlives the libraries
    bool made = false;
    for (long n = 1; !made && n < 400; ++n) {
        const long before = common::ComponentHeapBlocksInUse();
        common::RefuseComponentHeapRequest(n);
        FT_Library library = nullptr;
        const FT_Error error = eveFT_Init_FreeType(&library);
        common::RefuseComponentHeapRequest(0);
        made = error == 0;
        if (made) {
            eveFT_Done_FreeType(library);
        }
        EXPECT_EQ(common::ComponentHeapBlocksInUse(), before) << "refused at " << n;
    }
    EXPECT_TRUE(made);
}

}  // namespace

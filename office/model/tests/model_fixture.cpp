#include "model_fixture.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "model/kdw_doc.h"
#include "model/kdw_image.h"
#include "model/kdw_painter_hooks.h"
#include "porting/host_seams.h"
#include "rt/engine_hooks.h"
#include "rt/mem_pool_seams.h"
#include "rt/testing/engine_floor.h"
#include "scratch_folder.h"

namespace model_testing {

void ModelTest::SetUp()
{
    rt_testing::StartEngineFloor();
    std::string pattern = ::testing::TempDir() + "kdw-" + std::to_string(getpid()) + "-XXXXXX";
    char* made = mkdtemp(pattern.data());
    ASSERT_NE(made, nullptr);
    folder_ = made;
}

void ModelTest::TearDown()
{
    rt::RefuseHeapPoolRequest(0);
    porting::FailFileCall(porting::FileCall::Write, 0);
    KDWRendererTable::Reset();
    gKDWPainterHooks = {};
    rt_testing::StopEngineFloor();
    gFennikEngineHooks = {};
    std::string command = "rm -rf '" + folder_ + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

std::string ModelTest::Scratch(const std::string& name) const { return folder_ + "/" + name; }

std::string ModelTest::Encoded(const std::string& variant) const
{
    std::string json = Scratch(variant + ".json");
    std::string stream = Scratch(variant + ".kdw");
    WriteFile(json, Fixture(variant));
    Codec("encode '" + json + "' '" + stream + "'");
    return stream;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string Python(const std::string& script, const std::string& arguments, int* code)
{
    return base_testing::CheckedShell(std::string("python3 '") + KDW_TESTS_DIR + "/" + script + "' " + arguments, code);
}

std::string Codec(const std::string& arguments, int* code) { return Python("kdw_codec.py", arguments, code); }

std::string Fixture(const std::string& arguments) { return Python("kdw_fixture.py", arguments, nullptr); }

namespace {
int g_walkedDocumentType = 0;
}

void WalkEveryWord(KDWDoc& doc, KDWPage* page)
{
    const int32_t points[][2] = {{0, 0}, {150, 300}, {INT32_MAX - 1, INT32_MAX - 1}, {INT32_MIN, INT32_MIN}};
    auto painterType = gKDWPainterHooks.currentDocumentType;
    gKDWPainterHooks.currentDocumentType = [] { return g_walkedDocumentType; };
    // As a text page, and as a spreadsheet page whose grid takes the lines' place.
    for (int type : {3, 10}) {
        g_walkedDocumentType = type;
        for (unsigned char kind = 0; kind <= kKDWFindWordAtPoint; ++kind) {
            for (const auto& point : points) {
                doc.FindWord(page, kind, point[0], point[1], 0);
            }
        }
        doc.ResetFindMark(page, 1);
    }
    gKDWPainterHooks.currentDocumentType = painterType;
}

std::string StreamOf(KDWDoc& doc)
{
    KDWMemStream memory(nullptr, 1024);
    doc.Write(&memory);
    return std::string(memory.GetDataBuf(), memory.HighWaterMark());
}

}  // namespace model_testing

#include "images_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace images_testing {

void ImagesTest::SetUpTestSuite()
{
    std::ifstream made(std::string(IMAGES_FIXTURES_DIR) + "/made");
    ASSERT_TRUE(made.good()) << "the fixtures are written by the build (target office_images_fixtures)";
}

std::string ImagesTest::Fixture(const std::string& name) { return std::string(IMAGES_FIXTURES_DIR) + "/" + name; }

std::vector<uint8_t> ImagesTest::Bytes(const std::string& name) { return FileBytes(Fixture(name)); }

std::vector<uint8_t> ImagesTest::FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ImagesTest::WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace images_testing

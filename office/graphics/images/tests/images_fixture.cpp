#include "images_fixture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace images_testing {

namespace {

// The folder of the fixture files, removed when the test program ends.
struct FixtureFolderHolder {
    std::string path;
    ~FixtureFolderHolder()
    {
        if (!path.empty()) {
            std::string command = "rm -rf '" + path + "'";
            [[maybe_unused]] int ignored = std::system(command.c_str());
        }
    }
};

std::string& FixtureFolder()
{
    static FixtureFolderHolder holder;
    return holder.path;
}

}  // namespace

void ImagesTest::SetUpTestSuite()
{
    if (!FixtureFolder().empty()) {
        return;
    }
    std::string pattern = ::testing::TempDir() + "images-" + std::to_string(getpid()) + "-XXXXXX";
    char* made = mkdtemp(pattern.data());
    ASSERT_NE(made, nullptr);
    FixtureFolder() = made;
    std::string command = std::string(VORN_SYSTEM_PYTHON) + " '" + IMAGES_TESTS_DIR + "/judges/make_images.py' '" +
                          FixtureFolder() + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << "make_images.py failed";
}

std::string ImagesTest::Fixture(const std::string& name) { return FixtureFolder() + "/" + name; }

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

}  // namespace images_testing

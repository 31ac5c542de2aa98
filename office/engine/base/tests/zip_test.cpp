// Zip archives made by the zip tool and Python read as unzip and Python's zipfile report
// them; archives the engine makes pass unzip -t; entries never land outside their folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "ebase/TqCeZip.h"
#include "ebase/tq_file.h"
#include "scratch_folder.h"

namespace {

using base_testing::ScratchFolder;
using base_testing::Shell;

class ZipArchives : public base_testing::EngineBase {
protected:
    void SetUp() override
    {
        EngineBase::SetUp();
        scratch.Write("src/doc.txt", std::string(5000, 'd') + "end");
        scratch.Write("src/word/document.xml", "<w:document/>");
        scratch.Write("src/media/image1.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(300, '\x07'));
        Shell("mkdir -p src/empty out");
    }
    // The archive `name` made by the zip tool from src with `options`.
    std::string ZipTool(const std::string& name, const std::string& options)
    {
        int code = -1;
        Shell("cd src && zip -q -r " + options + " ../" + name + " .", &code);
        EXPECT_EQ(code, 0);
        return scratch.Read(name);
    }
    // Entries as Python's zipfile lists them: "name size" lines.
    std::vector<std::string> PythonListing(const std::string& archive)
    {
        std::istringstream out(
            Shell("python3 -c \"import zipfile,sys\nfor i in zipfile.ZipFile(sys.argv[1]).infolist(): "
                  "print(i.filename, i.file_size)\" " +
                  archive));
        std::vector<std::string> lines;
        for (std::string line; std::getline(out, line);) {
            lines.push_back(line);
        }
        return lines;
    }
    static std::vector<std::string> EngineListing(TqZipArchive* zip)
    {
        std::vector<std::string> lines;
        for (int i = 0; i < TqZipGetCount(zip); ++i) {
            char name[kZipNameLength];
            EXPECT_EQ(TqZipGetItemName(zip, name, i), 1);
            lines.push_back(std::string(name) + " " + std::to_string(TqZipGetItemSize(zip, i)));
        }
        return lines;
    }
    // Runs `body` with out/ as the working folder.
    template <class Body>
    void InOut(Body body)
    {
        ASSERT_EQ(chdir("out"), 0);
        body();
        ASSERT_EQ(chdir(".."), 0);
    }
    ScratchFolder scratch;
};

TEST_F(ZipArchives, ListAndExtractAsTheToolsReportFromAPathAndFromMemory)
{
    struct Case {
        const char* name;
        const char* options;
        const char* password;
    };
    const Case cases[] = {
        {"stored.zip", "-0", nullptr}, {"deflated.zip", "-9", nullptr}, {"secret.zip", "-P s3cret", "s3cret"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = ZipTool(c.name, c.options);
        std::vector<std::string> expected = PythonListing(c.name);
        ASSERT_GE(expected.size(), 6u) << "files and folders";
        std::istringstream tool(Shell(std::string("unzip -Z1 ") + c.name));
        std::vector<std::string> toolNames;
        for (std::string line; std::getline(tool, line);) {
            toolNames.push_back(line);
        }

        TqZipArchive* fromPath = TqZipFileOpen(c.name, c.password, nullptr);
        TqZipArchive* fromMemory = TqZipMemoryOpen(bytes.data(), static_cast<int>(bytes.size()), c.password);
        ASSERT_NE(fromPath, nullptr);
        ASSERT_NE(fromMemory, nullptr);
        EXPECT_EQ(EngineListing(fromPath), expected);
        EXPECT_EQ(EngineListing(fromMemory), expected);
        for (int i = 0; i < TqZipGetCount(fromPath); ++i) {
            ZIPENTRY entry;
            ASSERT_EQ(TqZipGetItemAttribute(fromPath, &entry, i), 1);
            EXPECT_EQ(entry.name, toolNames[static_cast<size_t>(i)]);
            bool folder = toolNames[static_cast<size_t>(i)].back() == '/';
            EXPECT_EQ((entry.attributes & 0x10) != 0, folder) << entry.name;
        }
        InOut([&] {
            for (int i = 0; i < TqZipGetCount(fromPath); ++i) {
                EXPECT_EQ(TqZipExtractFile(nullptr, fromPath, i), 1) << i;
            }
        });
        EXPECT_EQ(scratch.Read("out/doc.txt"), scratch.Read("src/doc.txt"));
        EXPECT_EQ(scratch.Read("out/word/document.xml"), "<w:document/>");
        EXPECT_EQ(TqFileExist("out/empty"), 1);
        for (int i = 0; i < TqZipGetCount(fromMemory); ++i) {
            char name[kZipNameLength];
            TqZipGetItemName(fromMemory, name, i);
            std::string content(static_cast<size_t>(TqZipGetItemSize(fromMemory, i)), '\0');
            EXPECT_EQ(TqZipExtractMemory(nullptr, fromMemory, i, content.data()), 1) << name;
            if (name[std::strlen(name) - 1] != '/') {
                EXPECT_EQ(content, scratch.Read(std::string("src/") + name)) << name;
            }
        }
        TqZipClose(fromPath);
        TqZipClose(fromMemory);
        Shell("rm -rf out && mkdir out");
    }
}

TEST_F(ZipArchives, AWrongPasswordFailsAndLeavesNoFile)
{
    ZipTool("secret.zip", "-P right");
    TqZipArchive* zip = TqZipFileOpen("secret.zip", nullptr, nullptr);
    InOut([&] {
        for (int i = 0; i < TqZipGetCount(zip); ++i) {
            char name[kZipNameLength];
            TqZipGetItemName(zip, name, i);
            if (name[std::strlen(name) - 1] == '/') {
                continue;  // folders hold no data to decrypt
            }
            SCOPED_TRACE(name);
            EXPECT_EQ(TqZipExtractFile("wrong", zip, i), 0);
            char path[kZipNameLength] = ".";
            EXPECT_EQ(TqZipExtractUserFile("wrong", zip, i, path, 1), 0);
            std::string content(static_cast<size_t>(TqZipGetItemSize(zip, i)), '\0');
            EXPECT_EQ(TqZipExtractMemory("wrong", zip, i, content.data()), 0);
            EXPECT_EQ(TqZipExtractMemory("right", zip, i, content.data()), 1);
            EXPECT_EQ(content, scratch.Read(std::string("src/") + name));
        }
    });
    EXPECT_EQ(Shell("find out -mindepth 1"), "") << "no file, no part of one, no folder made for one";
    TqZipClose(zip);
}

TEST_F(ZipArchives, EntriesNeverLandOutsideTheirFolder)
{
    int code = -1;
    Shell(
        "python3 -c \"import zipfile\nz = zipfile.ZipFile('evil.zip', 'w')\n"
        "for n in ['../up.txt', '/abs.txt', 'a/../../up2.txt', '..' + chr(92) + 'up3.txt', 'C:/drive.txt', 'c:rel.txt',"
        " '..', 'ok/fine.txt']: z.writestr(n, 'x')\"",
        &code);
    ASSERT_EQ(code, 0);
    // zipfile writes the names as given; only its extraction would clean them.
    std::string bytes = scratch.Read("evil.zip");
    TqZipArchive* zip = TqZipMemoryOpen(bytes.data(), static_cast<int>(bytes.size()), nullptr);
    ASSERT_NE(zip, nullptr);
    std::vector<int> results;
    InOut([&] {
        for (int i = 0; i < TqZipGetCount(zip); ++i) {
            results.push_back(TqZipExtractFile(nullptr, zip, i));
        }
    });
    EXPECT_EQ(results, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(Shell("find out -type f"), "out/ok/fine.txt\n");
    EXPECT_EQ(TqFileExist("up.txt"), 0);
    EXPECT_EQ(TqFileExist("up2.txt"), 0);
    EXPECT_EQ(TqFileExist("/abs.txt"), 0);
    EXPECT_EQ(scratch.Read("out/ok/fine.txt"), "x");
    TqZipClose(zip);
}

TEST_F(ZipArchives, ADeclaredSizeThatIsNotTheDataFails)
{
    int code = -1;
    Shell(
        "python3 -c \"import zipfile\nz = zipfile.ZipFile('sizes.zip', 'w', zipfile.ZIP_DEFLATED)\n"
        "z.writestr('data.bin', 'A' * 1000)\"",
        &code);
    ASSERT_EQ(code, 0);
    for (uint32_t declared : {999u, 1001u, 10u}) {
        std::string bytes = scratch.Read("sizes.zip");
        auto patch = [&bytes](size_t at, uint32_t value) {
            for (int i = 0; i < 4; ++i) {
                bytes[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
            }
        };
        patch(22, declared);  // local header
        size_t central = bytes.find("PK\x01\x02");
        ASSERT_NE(central, std::string::npos);
        patch(central + 24, declared);
        TqZipArchive* zip = TqZipMemoryOpen(bytes.data(), static_cast<int>(bytes.size()), nullptr);
        ASSERT_NE(zip, nullptr);
        EXPECT_EQ(TqZipGetItemSize(zip, 0), static_cast<int>(declared));
        std::vector<char> exact(declared);
        EXPECT_EQ(TqZipExtractMemory(nullptr, zip, 0, exact.data()), 0) << declared;
        InOut([&] {
            EXPECT_EQ(TqZipExtractFile(nullptr, zip, 0), 0) << declared;
            EXPECT_EQ(TqFileExist("data.bin"), 0);
        });
        TqZipClose(zip);
    }
}

TEST_F(ZipArchives, NamesAndSizesBeyondTheEntryRecordAreNeverTrusted)
{
    // A name longer than the entry record holds, one with a NUL inside, and a stored entry
    // of 32 bytes whose zip64 size says 2^32 + 16 (16 in 32 bits).
    int code = -1;
    Shell(
        "python3 -c \"import zipfile, struct, zlib\n"
        "z = zipfile.ZipFile('names.zip', 'w')\n"
        "z.writestr('d/' * 140 + 'x.txt', 'long')\n"
        "z.writestr('aX/../../nul.txt', 'nul')\n"
        "z.close()\n"
        "b = open('names.zip', 'rb').read().replace(b'aX/', b'a\\x00/')\n"
        "open('names.zip', 'wb').write(b)\n"
        "data = b'B' * 32\n"
        "crc = zlib.crc32(data)\n"
        "name = b'big.bin'\n"
        "local = struct.pack('<IHHHHHIIIHH', 0x04034b50, 45, 0, 0, 0, 0, crc, 32, 0xFFFFFFFF, len(name), 0) + name\n"
        "extra = struct.pack('<HHQ', 1, 8, 2**32 + 16)\n"
        "central = struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 45, 45, 0, 0, 0, 0, crc, 32, 0xFFFFFFFF,"
        " len(name), len(extra), 0, 0, 0, 0, 0) + name + extra\n"
        "end = struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, 1, 1, len(central), len(local) + 32, 0)\n"
        "open('big.zip', 'wb').write(local + data + central + end)\"",
        &code);
    ASSERT_EQ(code, 0);

    TqZipArchive* names = TqZipFileOpen("names.zip", nullptr, nullptr);
    ASSERT_NE(names, nullptr);
    ASSERT_EQ(TqZipGetCount(names), 2);
    char name[kZipNameLength];
    ASSERT_EQ(TqZipGetItemName(names, name, 0), 1);
    EXPECT_EQ(std::strlen(name), static_cast<size_t>(kZipNameLength - 1)) << "listed cut and terminated";
    InOut([&] {
        EXPECT_EQ(TqZipExtractFile(nullptr, names, 0), 0) << "a cut name is not the entry's";
        EXPECT_EQ(TqZipExtractFile(nullptr, names, 1), 0) << "nor is a name cut at a NUL";
        char path[kZipNameLength] = ".";
        EXPECT_EQ(TqZipExtractUserFile(nullptr, names, 0, path, 1), 0);
    });
    EXPECT_EQ(Shell("find out -type f"), "");
    TqZipClose(names);

    TqZipArchive* big = TqZipFileOpen("big.zip", nullptr, nullptr);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(TqZipGetItemSize(big, 0), INT_MAX) << "not the size's low 32 bits";
    ZIPENTRY entry;
    ASSERT_EQ(TqZipGetItemAttribute(big, &entry, 0), 1);
    EXPECT_EQ(entry.uncompressedSize, INT_MAX);
    std::vector<char> buffer(64, '\0');
    EXPECT_EQ(TqZipExtractMemory(nullptr, big, 0, buffer.data()), 0) << "no buffer can have been sized for it";
    EXPECT_EQ(buffer, std::vector<char>(64, '\0')) << "and nothing was written";
    TqZipClose(big);
}

int g_progressCalls = 0;

TEST_F(ZipArchives, CreatedArchivesPassUnzipWithNamesAfterTheBase)
{
    g_progressCalls = 0;
    TqZipArchive* zip = TqZipCreate("made.zip", [](int added) { g_progressCalls = added; });
    ASSERT_NE(zip, nullptr);
    EXPECT_EQ(TqZipAdd(zip, "src/", "src/word/document.xml"), 1);
    EXPECT_EQ(TqZipAdd(zip, "src/", "src/media/image1.png"), 1);
    EXPECT_EQ(TqZipAdd(zip, "src/", "src/empty"), 1);
    EXPECT_EQ(TqZipAdd(zip, "src/", "src/"), 0) << "nothing after the base";
    EXPECT_EQ(TqZipAdd(zip, "src/", "src/missing.txt"), 0);
    EXPECT_EQ(TqZipClose(zip), 0);
    EXPECT_EQ(g_progressCalls, 3);
    int code = -1;
    Shell("unzip -tq made.zip", &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Shell("unzip -Z1 made.zip"), "word/document.xml\nmedia/image1.png\nempty/\n");
    EXPECT_EQ(Shell("unzip -p made.zip media/image1.png"), scratch.Read("src/media/image1.png"));
}

TEST_F(ZipArchives, ExtractingToTheCallersPath)
{
    ZipTool("a.zip", "-9");
    TqZipArchive* zip = TqZipFileOpen("a.zip", nullptr, nullptr);
    int image = -1;
    for (int i = 0; i < TqZipGetCount(zip); ++i) {
        char name[kZipNameLength];
        TqZipGetItemName(zip, name, i);
        if (std::strcmp(name, "media/image1.png") == 0) {
            image = i;
        }
    }
    ASSERT_GE(image, 0);
    for (const char* folder : {"out/", "out"}) {
        char path[kZipNameLength] = {};
        std::strcpy(path, folder);
        EXPECT_EQ(TqZipExtractUserFile(nullptr, zip, image, path, 1), 1);
        EXPECT_STREQ(path, "out/image1.png");
        EXPECT_EQ(scratch.Read("out/image1.png"), scratch.Read("src/media/image1.png"));
        Shell("rm out/image1.png");
    }
    char path[kZipNameLength] = "out/plain.bin";
    EXPECT_EQ(TqZipExtractUserFile(nullptr, zip, image, path, 0), 1);
    EXPECT_STREQ(path, "out/plain.bin");
    std::string longPath(kZipNameLength - 5, 'p');
    char tooLong[kZipNameLength] = {};
    std::memcpy(tooLong, longPath.data(), longPath.size());
    EXPECT_EQ(TqZipExtractUserFile(nullptr, zip, image, tooLong, 1), 0) << "the destination would not fit";
    EXPECT_EQ(std::string(tooLong), longPath) << "and the caller's path is unchanged";
    EXPECT_EQ(TqZipExtractUserFile(nullptr, zip, 999, path, 1), 0);
    TqZipClose(zip);
}

TEST_F(ZipArchives, CountsAndIndexesOutOfRange)
{
    ZipTool("a.zip", "-9");
    EXPECT_EQ(TqZipGetCount(nullptr), 0);
    EXPECT_EQ(TqZipFileOpen("missing.zip", nullptr, nullptr), nullptr);
    std::string notZip = "plain text, no archive";
    EXPECT_EQ(TqZipMemoryOpen(notZip.data(), static_cast<int>(notZip.size()), nullptr), nullptr);
    TqZipArchive* zip = TqZipFileOpen("a.zip", nullptr, nullptr);
    int count = TqZipGetCount(zip);
    ZIPENTRY entry;
    EXPECT_EQ(TqZipGetItemAttribute(zip, &entry, -1), 1);
    EXPECT_EQ(entry.index, count);
    EXPECT_EQ(TqZipGetItemAttribute(zip, &entry, count), 0);
    char name[kZipNameLength];
    EXPECT_EQ(TqZipGetItemName(zip, name, count), 0);
    EXPECT_EQ(TqZipGetItemSize(zip, count), 0);
    EXPECT_EQ(TqZipExtractFile(nullptr, zip, count), 0);
    char buffer[8];
    EXPECT_EQ(TqZipExtractMemory(nullptr, zip, 0, nullptr), 0);
    EXPECT_EQ(TqZipExtractMemory(nullptr, zip, count, buffer), 0);
    TqZipClose(zip);
}

}  // namespace

// Zip archives made by the zip tool and Python read as unzip and Python's zipfile report
// them; archives the engine makes pass unzip -t; entries never land outside their folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "ebase/TqCeZip.h"
#include "ebase/tq_file.h"
#include "porting/host_seams.h"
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
    // Runs `body` with out/ as the working folder. A device's engine has none but its home
    // folder, the scratch folder there: what the body adds to it is moved into out/.
    template <class Body>
    void InOut(Body body)
    {
        if (!base_testing::EngineFilesOnDevice()) {
            ASSERT_EQ(chdir("out"), 0);
            body();
            ASSERT_EQ(chdir(".."), 0);
            return;
        }
        const std::set<std::string> before = base_testing::EntriesOf(".");
        body();
        for (const std::string& name : base_testing::EntriesOf(".")) {
            if (before.count(name) == 0) {
                std::filesystem::rename(name, "out/" + name);
            }
        }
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

// An encrypted entry whose deflate stream is all read when the first 16 KB are out, its
// end still in the bits zlib holds: the zip tool writes no such stream on purpose, so it
// is made here, under the traditional encryption, and judged by unzip first.
const char* const kTightArchiveScript = R"(import random, struct, zlib
table = [0] * 256
for i in range(256):
    c = i
    for _ in range(8):
        c = (c >> 1) ^ 0xEDB88320 if c & 1 else c >> 1
    table[i] = c
def step(k, b):
    return table[(k ^ b) & 0xFF] ^ (k >> 8)
class Keys:
    def __init__(self, password):
        self.k = [0x12345678, 0x23456789, 0x34567890]
        for b in password:
            self.update(b)
    def update(self, b):
        k0, k1, k2 = self.k
        k0 = step(k0, b)
        k1 = ((k1 + (k0 & 0xFF)) * 134775813 + 1) & 0xFFFFFFFF
        k2 = step(k2, k1 >> 24)
        self.k = [k0, k1, k2]
    def encrypt(self, data):
        out = bytearray()
        for b in data:
            t = (self.k[2] | 2) & 0xFFFF
            out.append(b ^ (((t * (t ^ 1)) >> 8) & 0xFF))
            self.update(b)
        return bytes(out)
# Text whose fixed-Huffman stream is all consumed once the first 16384 bytes are out,
# with the end of the stream still to be decoded from the bits already read.
for seed in range(5000):
    r = random.Random(seed)
    data = bytes(r.choice(b'abcdefgh') for _ in range(16385))
    c = zlib.compressobj(9, zlib.DEFLATED, -15, 9, zlib.Z_FIXED)
    raw = c.compress(data) + c.flush()
    d = zlib.decompressobj(-15)
    if len(d.decompress(raw, 16384)) == 16384 and d.unconsumed_tail == b'' and not d.eof:
        break
crc = zlib.crc32(data)
keys = Keys(b'pw')
body = keys.encrypt(bytes(11) + bytes([crc >> 24]) + raw)
name = b'tight.txt'
local = struct.pack('<IHHHHHIIIHH', 0x04034B50, 20, 1, 8, 0, 0x21, crc, len(body), len(data), len(name), 0) + name
central = struct.pack('<IHHHHHHIIIHHHHHII', 0x02014B50, 20, 20, 1, 8, 0, 0x21, crc, len(body), len(data), len(name),
                      0, 0, 0, 0, 0, 0) + name
end = struct.pack('<IHHHHIIH', 0x06054B50, 0, 0, 1, 1, len(central), len(local) + len(body), 0)
open('tight.zip', 'wb').write(local + body + central + end)
open('tight.txt', 'wb').write(data)
)";

TEST_F(ZipArchives, AnEncryptedEntryWhoseEndIsAlreadyReadExtracts)
{
    scratch.Write("tight.py", kTightArchiveScript);
    int code = -1;
    Shell("python3 tight.py && unzip -tq -P pw tight.zip", &code);
    ASSERT_EQ(code, 0);
    TqZipArchive* zip = TqZipFileOpen("tight.zip", "pw", nullptr);
    ASSERT_NE(zip, nullptr);
    std::string data = scratch.Read("tight.txt");
    std::string out(static_cast<size_t>(TqZipGetItemSize(zip, 0)), '\0');
    EXPECT_EQ(TqZipExtractMemory(nullptr, zip, 0, out.data()), 1);
    EXPECT_EQ(out, data);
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

// Only stored and deflated entries are read: one of another method (bzip2, LZMA, or bytes
// labelled so) fails to extract. The library, built without bzip2, hands such an entry's
// bytes out as they stand, unchecked: stored bytes labelled bzip2 would read as stored.
TEST_F(ZipArchives, AnEntryOfAMethodWeDoNotReadFails)
{
    struct Case {
        const char* how;  // zipfile's method, and the label patched in over it (none: kept)
        int label;
        bool reads;
    };
    const Case cases[] = {
        {"ZIP_STORED", -1, true},    {"ZIP_DEFLATED", -1, true},  {"ZIP_BZIP2", -1, false},  {"ZIP_LZMA", -1, false},
        {"ZIP_DEFLATED", 12, false}, {"ZIP_DEFLATED", 14, false}, {"ZIP_STORED", 12, false}, {"ZIP_STORED", 99, false},
    };
    const std::string data = std::string(3000, 'm') + "end";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.how) + " as " + std::to_string(c.label));
        std::filesystem::remove("out/data.bin");
        int code = -1;
        Shell(std::string("python3 -c \"import zipfile\nz = zipfile.ZipFile('method.zip', 'w', zipfile.") + c.how +
                  ")\nz.writestr('data.bin', 'm' * 3000 + 'end')\"",
              &code);
        ASSERT_EQ(code, 0);
        std::string bytes = scratch.Read("method.zip");
        if (c.label >= 0) {
            const size_t central = bytes.find("PK\x01\x02");
            ASSERT_NE(central, std::string::npos);
            for (size_t at : {size_t{8}, central + 10}) {
                bytes[at] = static_cast<char>(c.label);
                bytes[at + 1] = 0;
            }
        }
        TqZipArchive* zip = TqZipMemoryOpen(bytes.data(), static_cast<int>(bytes.size()), nullptr);
        ASSERT_NE(zip, nullptr);
        std::vector<char> read(data.size());
        EXPECT_EQ(TqZipExtractMemory(nullptr, zip, 0, read.data()), c.reads ? 1 : 0);
        if (c.reads) {
            EXPECT_EQ(std::string(read.begin(), read.end()), data);
        }
        InOut([&] {
            EXPECT_EQ(TqZipExtractFile(nullptr, zip, 0), c.reads ? 1 : 0);
            EXPECT_EQ(TqFileExist("data.bin"), c.reads ? 1 : 0);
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

// Entries named by the caller, whatever the file is called, and entries from memory.
TEST_F(ZipArchives, EntriesNamedAsAskedAndFromMemory)
{
    scratch.Write("part7", "<p>body</p>");
    TqZipArchive* zip = TqZipCreate("named.zip", nullptr);
    ASSERT_NE(zip, nullptr);
    EXPECT_EQ(TqZipAddAs(zip, "word/document.xml", "part7"), 1);
    EXPECT_EQ(TqZipAddMemory(zip, "[Content_Types].xml", "<Types/>", 8), 1);
    EXPECT_EQ(TqZipAddMemory(zip, "empty.xml", nullptr, 0), 1);
    EXPECT_EQ(TqZipAddAs(zip, "", "part7"), 0);
    EXPECT_EQ(TqZipAddAs(zip, "missing.xml", "missing"), 0);
    EXPECT_EQ(TqZipAddMemory(zip, "bad.xml", nullptr, 4), 0);
    EXPECT_EQ(TqZipClose(zip), 0);
    int code = -1;
    Shell("unzip -tq named.zip", &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Shell("unzip -Z1 named.zip"), "word/document.xml\n[Content_Types].xml\nempty.xml\n");
    EXPECT_EQ(Shell("unzip -p named.zip word/document.xml"), "<p>body</p>");
    EXPECT_EQ(Shell("unzip -p named.zip '[[]Content_Types].xml'"), "<Types/>");
}

// The archive's own file goes through the engine's files: a platform's path, which only its
// file calls know, gets the archive (the library's own open took it for a host file's name,
// and no document could be saved on the phone's storage); each write, seek and open of it
// refused in turn fails the create, the add or the close, and one that reports success
// wrote an archive unzip passes. A tell past 2^31 is refused as a failed one.
const porting::FileBackEnd* g_filesBefore = nullptr;
int64_t g_tellShift = 0;

TEST_F(ZipArchives, ArchivesAreWrittenThroughTheEngineFiles)
{
    porting::FileBackEndOverride files;
    g_filesBefore = &files.Before();
    files.Calls().open = [](const char* path, const char* mode) {
        const std::string named(path), platform("dev:///");
        return g_filesBefore->open(named.rfind(platform, 0) == 0 ? named.substr(platform.size()).c_str() : path, mode);
    };
    files.Calls().tell = [](BFileObject* file) { return g_filesBefore->tell(file) + g_tellShift; };
    const std::string body(30000, 'b');
    for (const auto call :
         {porting::FileCall::Write, porting::FileCall::Seek, porting::FileCall::Tell, porting::FileCall::Open}) {
        for (long n = 0;; ++n) {
            SCOPED_TRACE("call " + std::to_string(static_cast<int>(call)) + ", " + std::to_string(n) + " refused");
            porting::FailFileCall(call, n);
            TqZipArchive* zip = TqZipCreate("dev:///device.zip", nullptr);
            const bool created = zip != nullptr;
            const bool added =
                created && TqZipAddMemory(zip, "word/document.xml", body.data(), static_cast<int>(body.size())) == 1;
            const bool closed = created && TqZipClose(zip) == 0;
            const bool refused = n != 0 && !porting::FileCallFailurePending(call);
            porting::FailFileCall(call, 0);
            if (n == 0) {
                ASSERT_TRUE(created) << "the platform's path reaches its file";
            }
            if (added && closed) {
                int code = -1;
                Shell("unzip -tq device.zip", &code);
                EXPECT_EQ(code, 0);
                EXPECT_EQ(Shell("unzip -p device.zip word/document.xml"), body);
            }
            if (n != 0 && !refused) {
                break;
            }
            EXPECT_TRUE(n == 0 || !(added && closed)) << "a refused call is reported";
        }
    }
    g_tellShift = int64_t{1} << 31;
    TqZipArchive* zip = TqZipCreate("dev:///device.zip", nullptr);
    const bool added =
        zip != nullptr && TqZipAddMemory(zip, "word/document.xml", body.data(), static_cast<int>(body.size())) == 1;
    const bool closed = zip != nullptr && TqZipClose(zip) == 0;
    g_tellShift = 0;
    EXPECT_FALSE(added && closed) << "offsets past 2^31 are refused, not cut to 32 bits";
}

// Each read of the added file refused in turn: an add that reports success stored it whole.
TEST_F(ZipArchives, AFailedReadWhileAddingFailsTheAdd)
{
    std::string data(40000, '\0');
    for (size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<char>(i * 7 % 251);
    }
    scratch.Write("src/big.bin", data);
    for (long n = 1;; ++n) {
        SCOPED_TRACE("read " + std::to_string(n) + " refused");
        TqZipArchive* zip = TqZipCreate("made.zip", nullptr);
        ASSERT_NE(zip, nullptr);
        porting::FailFileCall(porting::FileCall::Read, n);
        int added = TqZipAdd(zip, "src/", "src/big.bin");
        bool refused = !porting::FileCallFailurePending(porting::FileCall::Read);
        porting::FailFileCall(porting::FileCall::Read, 0);
        EXPECT_EQ(TqZipClose(zip), 0);
        if (added == 1) {
            EXPECT_EQ(Shell("unzip -p made.zip big.bin"), data) << "added, so whole";
        }
        if (!refused) {
            EXPECT_EQ(added, 1);
            break;
        }
    }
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

// Entries asked for in any order (ahead, back, the same twice, past the end) are the ones
// Python lists at those places, and their data extracts whole.
TEST_F(ZipArchives, EntriesInAnyOrderAreTheOnesAtTheirPlaces)
{
    for (int i = 0; i < 40; ++i) {
        scratch.Write("src/many/" + std::to_string(i) + ".txt", std::string(static_cast<size_t>(i), 'a' + i % 26));
    }
    const std::string bytes = ZipTool("m.zip", "-9");
    const std::vector<std::string> listed = PythonListing("m.zip");
    TqZipArchive* zip = TqZipMemoryOpen(bytes.data(), static_cast<int>(bytes.size()), nullptr);
    const int count = TqZipGetCount(zip);
    ASSERT_EQ(static_cast<size_t>(count), listed.size());
    const int order[] = {3, 7, 7, 2, count - 1, count, 0, count + 5, 5, 1, count - 2, 4};
    for (int index : order) {
        SCOPED_TRACE(index);
        ZIPENTRY entry;
        if (index >= count) {
            EXPECT_EQ(TqZipGetItemAttribute(zip, &entry, index), 0);
            continue;
        }
        ASSERT_EQ(TqZipGetItemAttribute(zip, &entry, index), 1);
        EXPECT_EQ(std::string(entry.name) + " " + std::to_string(entry.uncompressedSize),
                  listed[static_cast<size_t>(index)]);
        std::string data(static_cast<size_t>(entry.uncompressedSize), '\0');
        EXPECT_EQ(TqZipExtractMemory(nullptr, zip, index, data.data()), 1);
        if (entry.uncompressedSize > 0 && (entry.attributes & 0x10) == 0) {
            EXPECT_EQ(data, scratch.Read("src/" + std::string(entry.name)));
        }
    }
    TqZipClose(zip);
}

// The archive's own bytes, the bound on what an entry's compressed data can be.
TEST_F(ZipArchives, AnArchiveKnowsItsSize)
{
    const std::string bytes = ZipTool("a.zip", "-9");
    TqZipArchive* file = TqZipFileOpen("a.zip", nullptr, nullptr);
    TqZipArchive* memory = TqZipMemoryOpen(bytes.data(), static_cast<int>(bytes.size()), nullptr);
    EXPECT_EQ(TqZipGetArchiveSize(file), static_cast<int64_t>(bytes.size()));
    EXPECT_EQ(TqZipGetArchiveSize(memory), static_cast<int64_t>(bytes.size()));
    EXPECT_EQ(TqZipGetArchiveSize(nullptr), 0);
    TqZipClose(file);
    TqZipClose(memory);
}

// An archive its holder reads block by block, and an entry handed out chunk by chunk: a read
// failing or a chunk refused at any step fails the entry, and never a chunk past the data.
TEST_F(ZipArchives, AStreamedEntryFailsAtAnyFailedReadOrRefusedChunk)
{
    scratch.Write("src/doc.txt", std::string(70000, 'd') + "end");
    const std::string bytes = ZipTool("s.zip", "-0");
    struct Stream {
        const std::string* bytes = nullptr;
        long readsLeft = -1;   // the read that fails when it reaches 0
        long chunksLeft = -1;  // the chunk refused when it reaches 0
        bool failed = false;   // whether a read failed or a chunk was refused
        std::string out;
    };
    const auto read = [](void* opaque, int64_t offset, void* buffer, int count) {
        auto* s = static_cast<Stream*>(opaque);
        if (--s->readsLeft == 0) {
            s->failed = true;
            return -1;
        }
        std::memcpy(buffer, s->bytes->data() + offset, static_cast<size_t>(count));
        return count;
    };
    const auto sink = [](void* opaque, const void* data, int count) {
        auto* s = static_cast<Stream*>(opaque);
        EXPECT_LE(count, kZipChunk);
        s->out.append(static_cast<const char*>(data), static_cast<size_t>(count));
        s->failed = s->failed || s->chunksLeft == 1;
        return --s->chunksLeft == 0 ? 0 : 1;
    };
    Stream stream{};
    stream.bytes = &bytes;
    const TqZipSource source{&stream, read, static_cast<int64_t>(bytes.size())};
    TqZipArchive* zip = TqZipSourceOpen(&source, nullptr);
    ASSERT_NE(zip, nullptr);
    int index = 0;
    for (char name[kZipNameLength]; TqZipGetItemName(zip, name, index) != 0 && std::strcmp(name, "doc.txt") != 0;) {
        ++index;
    }
    const std::string whole = scratch.Read("src/doc.txt");
    for (long step = 1; step < 40; ++step) {
        for (bool failRead : {true, false}) {
            SCOPED_TRACE(std::to_string(step) + (failRead ? " read" : " chunk"));
            stream.out.clear();
            stream.failed = false;
            stream.readsLeft = failRead ? step : -1;
            stream.chunksLeft = failRead ? -1 : step;
            const int result = TqZipExtractStream(nullptr, zip, index, sink, &stream);
            EXPECT_EQ(result, stream.failed ? 0 : 1);
            EXPECT_TRUE(result == 0 || stream.out == whole);
        }
    }
    stream.readsLeft = stream.chunksLeft = -1;
    stream.out.clear();
    EXPECT_EQ(TqZipExtractStream(nullptr, zip, index, sink, &stream), 1);
    EXPECT_EQ(stream.out, whole);
    EXPECT_EQ(TqZipExtractStream(nullptr, zip, index, nullptr, &stream), 0);
    EXPECT_EQ(TqZipSourceOpen(nullptr, nullptr), nullptr);
    TqZipClose(zip);
}

}  // namespace

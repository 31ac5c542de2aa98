// The font files' region when the system calls under it fail or race: a refused mapping
// reads nothing and a later start tries again; refused huge pages change nothing; a read
// that fails, comes short, is interrupted, or meets a file that changed after it was
// measured gives the file whole or not at all, never a part or another file's bytes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sanitizer/asan_interface.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../src/font_file_region.h"
#include "font_file_bytes.h"
#include "font_fixture.h"
#include "fonts/font_data.h"
#include "fonts/font_seams.h"

// The test program's mmap, madvise and pread (linked with --wrap): each is the system's own
// unless a test armed it.
extern "C" void* __real_mmap(void* at, size_t length, int protection, int flags, int fd, off_t offset);
extern "C" int __real_madvise(void* at, size_t length, int advice);
extern "C" ssize_t __real_pread(int fd, void* into, size_t count, off_t offset);

namespace {

bool gRefuseAnonymousMappings = false;
bool gRefuseAdvice = false;
// Called instead of the system's pread while set; it may call __real_pread itself.
std::function<ssize_t(int, void*, size_t, off_t)> gPread;

}  // namespace

extern "C" void* __wrap_mmap(void* at, size_t length, int protection, int flags, int fd, off_t offset)
{
    if (gRefuseAnonymousMappings && (flags & MAP_ANONYMOUS) != 0) {
        errno = ENOMEM;
        return MAP_FAILED;
    }
    return __real_mmap(at, length, protection, flags, fd, offset);
}

extern "C" int __wrap_madvise(void* at, size_t length, int advice)
{
    if (gRefuseAdvice && advice == MADV_HUGEPAGE) {
        errno = EINVAL;  // as a kernel without transparent huge pages answers
        return -1;
    }
    return __real_madvise(at, length, advice);
}

extern "C" ssize_t __wrap_pread(int fd, void* into, size_t count, off_t offset)
{
    return gPread ? gPread(fd, into, count, offset) : __real_pread(fd, into, count, offset);
}

namespace fonts_testing {
namespace {

namespace fs = std::filesystem;

class RegionCalls : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() / ("font-region-calls-" + std::to_string(getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override
    {
        gRefuseAnonymousMappings = false;
        gRefuseAdvice = false;
        gPread = nullptr;
        fs::remove_all(folder_);
    }
    fs::path folder_;
};

TEST_F(RegionCalls, ReadsThatFailOrRaceGiveAFileWholeOrNothing)
{
    // Three files, the middle one's reads steered; sizes off every page and line boundary.
    const std::vector<uint8_t> before = Pattern(4096 * 3 + 5, 1);
    const std::vector<uint8_t> steered = Pattern(20000 + 37, 2);
    const std::vector<uint8_t> after = Pattern(777, 3);
    const fs::path steeredPath = folder_ / "steered.ttf";
    struct Case {
        const char* what;
        // The steered file's pread, given the real one; the file's first read is at offset 0.
        std::function<ssize_t(int, void*, size_t, off_t)> pread;
        bool whole;  // else no bytes
    };
    const auto realRead = [](int fd, void* into, size_t count, off_t offset) {
        return __real_pread(fd, into, count, offset);
    };
    const Case cases[] = {
        {"a read error",
         [](int, void*, size_t, off_t) -> ssize_t {
             errno = EIO;
             return -1;
         },
         false},
        {"short reads",
         [&](int fd, void* into, size_t count, off_t offset) {
             return realRead(fd, into, std::min<size_t>(count, 1000), offset);
         },
         true},
        {"an error after a short read",
         [&](int fd, void* into, size_t count, off_t offset) -> ssize_t {
             if (offset != 0) {
                 errno = EIO;
                 return -1;
             }
             return realRead(fd, into, count / 2, offset);
         },
         false},
        {"interrupted",
         [&, interrupted = false](int fd, void* into, size_t count, off_t offset) mutable -> ssize_t {
             if (!interrupted) {
                 interrupted = true;
                 errno = EINTR;
                 return -1;
             }
             return realRead(fd, into, count, offset);
         },
         true},
        {"shrunk after it was measured",
         [&](int fd, void* into, size_t count, off_t offset) {
             fs::resize_file(steeredPath, steered.size() - 1);
             return realRead(fd, into, count, offset);
         },
         false},
        {"emptied after it was measured",
         [&](int fd, void* into, size_t count, off_t offset) {
             fs::resize_file(steeredPath, 0);
             return realRead(fd, into, count, offset);
         },
         false},
        {"grown after it was measured",
         [&](int fd, void* into, size_t count, off_t offset) {
             std::ofstream(steeredPath, std::ios::binary | std::ios::app) << "more bytes";
             return realRead(fd, into, count, offset);
         },
         true},
        {"removed after it was opened",
         [&](int fd, void* into, size_t count, off_t offset) {
             fs::remove(steeredPath);
             return realRead(fd, into, count, offset);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write(folder_ / "before.ttf", before);
        Write(steeredPath, steered);
        Write(folder_ / "after.ttf", after);
        const std::vector<std::string> paths = {(folder_ / "before.ttf").string(), steeredPath.string(),
                                                (folder_ / "after.ttf").string()};
        int steeredFd = -1;
        gPread = [&](int fd, void* into, size_t count, off_t offset) -> ssize_t {
            if (steeredFd < 0 && offset == 0 && count == steered.size()) {
                steeredFd = fd;
            }
            return fd == steeredFd ? c.pread(fd, into, count, offset) : realRead(fd, into, count, offset);
        };
        const FontFileRegion region(paths);
        gPread = nullptr;
        ASSERT_GE(steeredFd, 0) << "the steered file was not read";
        EXPECT_TRUE(Holds(region.Bytes(0), before));
        EXPECT_TRUE(Holds(region.Bytes(2), after));
        const std::span<const uint8_t> bytes = region.Bytes(1);
        if (c.whole) {
            EXPECT_TRUE(Holds(bytes, steered));
        } else {
            EXPECT_EQ(bytes.data(), nullptr);
            EXPECT_EQ(bytes.size(), 0u);
#if defined(__SANITIZE_ADDRESS__)
            // The failed file's room (after the first file and its gap, on a line) is no
            // file's: a stale read of it is reported.
            const uint8_t* room = region.Bytes(0).data() + (before.size() + 64 + 63) / 64 * 64;
            EXPECT_TRUE(__asan_address_is_poisoned(room));
            EXPECT_TRUE(__asan_address_is_poisoned(room + steered.size() - 1));
#endif
        }
    }
}

TEST_F(RegionCalls, HugePagesRefusedChangeNothing)
{
    const std::vector<uint8_t> content = Pattern((std::size_t{2} << 20) * 2 + 4097, 9);
    Write(folder_ / "face.ttf", content);
    gRefuseAdvice = true;
    const FontFileRegion region({(folder_ / "face.ttf").string()});
    EXPECT_TRUE(Holds(region.Bytes(0), content));
}

TEST_F(RegionCalls, ARefusedMappingReadsNothing)
{
    const std::vector<uint8_t> content = Pattern(5000, 4);
    Write(folder_ / "face.ttf", content);
    gRefuseAnonymousMappings = true;
    const FontFileRegion refused({(folder_ / "face.ttf").string()});
    EXPECT_TRUE(refused.Refused());
    EXPECT_EQ(refused.Bytes(0).data(), nullptr);
    gRefuseAnonymousMappings = false;
    const FontFileRegion mapped({(folder_ / "face.ttf").string()});
    EXPECT_FALSE(mapped.Refused());
    EXPECT_TRUE(Holds(mapped.Bytes(0), content));
    EXPECT_FALSE(FontFileRegion({(folder_ / "missing.ttf").string()}).Refused()) << "nothing to map is no refusal";
}

class EngineStartCalls : public FontEngine {
protected:
    void SetUp() override
    {
        FontEngine::SetUp();
        ForgetEmbeddedFontData();
    }
    void TearDown() override
    {
        gRefuseAnonymousMappings = false;
        FontEngine::TearDown();
    }
};

TEST_F(EngineStartCalls, AStartWhoseFontMemoryWasRefusedFailsAndTheNextReads)
{
    gRefuseAnonymousMappings = true;
    EXPECT_EQ(createFontManager(), nullptr) << "no faces: no manager";
    EXPECT_EQ(pFontBuf.data, nullptr);
    gRefuseAnonymousMappings = false;
    _TqFontManager* m = createFontManager();
    ASSERT_NE(m, nullptr) << "one refusal kept the engine from starting ever after";
    EXPECT_NE(pFontBuf.data, nullptr);
    EndFontManager(m);
}

// A start reads the base faces' files only; a family's file is read when a family is first
// asked for, and when its memory is refused then the family has no face: the text falls back
// to the base face and a later start reads the file.
TEST_F(EngineStartCalls, AFamilyWhoseFileMemoryIsRefusedHasNoFace)
{
    _TqFontManager* m = createFontManager();
    ASSERT_NE(m, nullptr);
    EXPECT_NE(pFontBuf.data, nullptr);
    EXPECT_EQ(pEF_Times.data, nullptr) << "a family's file read at the start";
    gRefuseAnonymousMappings = true;
    m->font->SetEmFamilyFontIndex(3);
    gRefuseAnonymousMappings = false;
    EXPECT_EQ(m->font->familySlot, -1);
    EXPECT_EQ(m->font->familyFaces[0], nullptr);
    EXPECT_NE(m->font->GetCurrFace(), nullptr) << "the base face still draws";
    EndFontManager(m);

    m = createFontManager();
    ASSERT_NE(m, nullptr);
    m->font->SetEmFamilyFontIndex(3);
    EXPECT_EQ(m->font->familySlot, 0) << "the refusal kept the family's file from being read ever after";
    EXPECT_NE(pEF_Times.data, nullptr);
    EndFontManager(m);
}

}  // namespace
}  // namespace fonts_testing

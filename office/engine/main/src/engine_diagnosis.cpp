// The porting layer's self-test: every check writes its message to the engine trace and
// the run goes on; then the platform's facts and a few timings.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/porting.h"
#include "engine/engine_properties.h"

namespace {

constexpr int kMinimumMemory = 0x300000;
constexpr int kKoreanCodePage = 949;

void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Trace(const char* format, ...)
{
    char line[1200];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof(line), format, arguments);
    va_end(arguments);
    std::strncat(line, "\n", sizeof(line) - std::strlen(line) - 1);
    BTrace(line);
}

const char* OrEmpty(const char* path) { return path != nullptr && path[0] != '\0' ? path : "empty"; }
bool Present(const char* path) { return path != nullptr && path[0] != '\0'; }

void CheckMemory()
{
    const int available = BGetAvailableMemSize();
    if (available < kMinimumMemory) {
        Trace("Setting error : BGetAvailableMemSize - min 3MB");
    }
    if (void* one = BMalloc(1); one == nullptr) {
        Trace("Function error : BMalloc");
    } else {
        BFree(one);
        void* all = BMalloc(available);
        if (all == nullptr) {
            Trace("Function check : BMalloc - can't alloc BGetAvailableMemSize");
        }
        BFree(all);
    }
    if (void* extra = BMallocEx(1); extra == nullptr) {
        Trace("Function error : BMallocEx");
    } else {
        BFreeEx(extra);
        void* mapped = BFileMapMalloc(1);
        if (mapped == nullptr) {
            Trace("Function error : BFileMapMalloc");
        }
        BFileMapFree(mapped);
    }
    char source[8] = "moveme";
    char destination[8] = {};
    if (BMmemmove(destination, source, sizeof(source)) != destination) {
        Trace("Function error : BMmemmove");
    }
    void* block = BMallocEx(8);
    void* grown = block != nullptr ? BRealloc(block, 10) : nullptr;
    if (grown == nullptr) {
        Trace("Function error : BRealloc");
    }
    BFreeEx(grown != nullptr ? grown : block);
}

// Opens the test file and checks seek, tell and read; the open file, or null.
BFileObject* CheckTestFile(const char* testFile)
{
    if (testFile == nullptr) {
        Trace("Fail : File Open Test");
        return nullptr;
    }
    BFileObject* file = BFopen(testFile, "rb");
    if (file == nullptr) {
        Trace("Function error : BFopen[%s]", testFile);
        return nullptr;
    }
    BFseek(file, 0, SEEK_END);
    if (BFtell(file) == 0) {
        Trace("Function error : BFseek, BFtell");
    }
    BFseek(file, 0, SEEK_SET);
    char bytes[8];
    if (BFread(bytes, 1, sizeof(bytes), file) <= 0) {
        Trace("Function error : BFread");
    }
    return file;
}

// A name made of `prefix` and a number that names nothing yet, so that a check never
// touches what the platform keeps there.
std::string UnusedName(const std::string& prefix)
{
    for (int n = 0;; ++n) {
        std::string name = prefix + std::to_string(n);
        if (BFileExist(name.c_str()) == 0) {
            return name;
        }
    }
}

// Creating and writing a file where the bookmarks are kept, without overwriting them.
void CheckBookmarkFile()
{
    const char* path = BGetBookmarkPath();
    if (!Present(path)) {
        return;
    }
    const std::string probe = UnusedName(std::string(path) + ".diagnosis");
    BFileObject* file = BFopen(probe.c_str(), "wb+");
    if (file == nullptr) {
        Trace("Function error : BFopen - can't create file");
        return;
    }
    const char bytes[8] = "vantor!";
    if (BFwrite(bytes, 1, sizeof(bytes), file) != static_cast<int>(sizeof(bytes))) {
        Trace("Function error : BFwrite");
    }
    BFclose(file);
    BRemove(probe.c_str());
}

// Making and deleting a directory in the temporary path: a new one, because deleting a
// directory removes everything in it.
void CheckTempDirectory()
{
    const char* path = BGetTempPath();
    if (!Present(path)) {
        return;
    }
    const std::string base(path);
    const std::string directory = UnusedName(base + (base.back() == '/' ? "" : "/") + "diagnosis");
    if (BMakeDirectory(directory.c_str()) == 0) {
        Trace("Function error : BMakeDirectory %s", directory.c_str());
    }
    if (BDeleteDirectory(directory.c_str()) == 0) {
        Trace("Function error : BDeleteDirectory %s", directory.c_str());
    }
}

void CheckTimeAndText()
{
    const uint32_t tick = BGetTickCount();
    if (tick == 0) {
        Trace("Function error : BGetTickCount");
    }
    if (BGetElapsedTime(tick - 1000) == 0) {
        Trace("Function error : BGetElapsedTime");
    }
    const char text[] = "Test English, \xC5\xD7\xBD\xBA\xC6\xAE \xC7\xD1\xB1\xDB";
    uint16_t wide[33] = {};
    const int units = BMultiByteToWideChar(kKoreanCodePage, text, static_cast<int>(std::strlen(text)), wide, 33);
    if (units == 0 && wide[0] == 0) {
        Trace("Function error : BMultiByteToWideChar");
    }
    char back[198] = {};
    if (BWideCharToMultiByte(kKoreanCodePage, wide, units, back, sizeof(back)) == 0 && back[0] == '\0') {
        Trace("Function error : BWideCharToMultiByte");
    }
    int size = 0;
    int time = 0;
    BGetFileInfo(BGetFontFilePath(), &size, &time);
    if (size == 0) {
        Trace("Function check : BGetFileInfo");
    }
    int year = 0;
    int month, day, weekday, hour, minute, second;
    BGetSystemTime(&year, &month, &day, &weekday, &hour, &minute, &second);
    if (year == 0) {
        Trace("Function check : BGetSystemTime");
    }
}

void TracePlatformFacts()
{
    // The document password is a secret: it never goes to the trace.
    Trace("BUseZeroFileID : %d, Platform is zero File ID: %s", BUseZeroFileID(), "no");
    Trace("BGetFontFilePath : %s", OrEmpty(BGetFontFilePath()));
    Trace("BGetPDFFontFilePath : %s", OrEmpty(BGetPDFFontFilePath()));
    Trace("BGetBookmarkPath : %s", OrEmpty(BGetBookmarkPath()));
    Trace("BGetTempPath : %s", OrEmpty(BGetTempPath()));
    Trace("BGetFontDataAddress : %p, %d", static_cast<void*>(BGetFontDataAddress()), BGetFontDataSize());
}

int MillisecondsOf(int count, void (*step)(BFileObject*), BFileObject* file)
{
    const uint32_t start = BGetTickCount();
    for (int i = 0; i < count; ++i) {
        step(file);
    }
    return static_cast<int>(BGetTickCount() - start);
}

void AllocateAndFree(BFileObject*) { BFree(BMalloc(1024)); }

void ReadAndRewind(BFileObject* file)
{
    char bytes[1024];
    BFread(bytes, 1, sizeof(bytes), file);
    BFseek(file, 0, SEEK_SET);
}

void TraceTimings(BFileObject* file)
{
    Trace("\nCheck Function Time");
    Trace("1. BMalloc, BFree time(100 count) : %d msec", MillisecondsOf(100, AllocateAndFree, nullptr));
    Trace("2. BMalloc, BFree time(10000 count) : %d msec", MillisecondsOf(10000, AllocateAndFree, nullptr));
    Trace("3. BMalloc, BFree time(1000000 count) : %d msec", MillisecondsOf(1000000, AllocateAndFree, nullptr));
    if (file == nullptr) {
        return;
    }
    Trace("4. File read (1024byte * 100) : %d msec", MillisecondsOf(100, ReadAndRewind, file));
    Trace("5. File read (1024byte * 10000) : %d msec", MillisecondsOf(10000, ReadAndRewind, file));
    Trace("6. File read (1024byte * 100000) : %d msec", MillisecondsOf(100000, ReadAndRewind, file));
}

}  // namespace

extern "C" void TqLibraryDiagnosis(const char* testFile)
{
    Trace("Vantor RazUruzed V%d.%02d Diagnosis Start[%s %s]", 3, 51, "Oct  9 2011", "17:23:40");
    CheckMemory();
    BFileObject* file = CheckTestFile(testFile);
    CheckBookmarkFile();
    CheckTempDirectory();
    CheckTimeAndText();
    TracePlatformFacts();
    TraceTimings(file);
    if (file != nullptr) {
        BFclose(file);
    }
    Trace("Diagnosis End");
}

// Object files and file streams: what the engine writes a Python reader written from the
// format's description reads, and the reverse; damage is always "Persistence corrupted";
// a failing read, write, seek or flush at any step never passes for success.
#include <filesystem>

#include "port_fixture.h"
#include "python_judge.h"
#include "value_json.h"
#include "yx/base/blob.h"
#include "yx/base/file_streams.h"
#include "yx/base/file_utils.h"
#include "yx/base/scalars.h"
#include "yx/testing/failing_allocator.h"

using namespace yx::test;
namespace fs = std::filesystem;

namespace {

constexpr YxResult kCorrupted = 0xC0070002;

class ObjectFiles : public PortTest {
protected:
    YxResult write(const std::string& path, const YxObject& value)
    {
        return YxFileUtils::writeToBinaryFile(engineFile(path).get(), value);
    }
    YxResult read(const std::string& path, YxObject& value)
    {
        return YxFileUtils::readFromBinaryFile(engineFile(path).get(), value);
    }
    YxResult verify(const std::string& path) { return YxFileUtils::verifyBinaryFile(engineFile(path).get()); }

    YxObject sample()
    {
        YxIntArrayMap record;
        record.put(1, YxString(u"subject \u00e9\uac00"));
        record.put(2, YxInteger(258));
        record.put(3, YxBlob(reinterpret_cast<const unsigned char*>("\x00\x01\x02"), 3));
        return record;
    }
};

}  // namespace

TEST_F(ObjectFiles, WhatTheEngineWritesPythonReadsAndTheReverse)
{
    RandomValues random(27);
    std::vector<std::string> lines;
    std::vector<std::string> expected;
    for (int i = 0; i < 60; ++i) {
        const YxObject value = random.tree(3);
        const std::string path = "/Home/engine" + std::to_string(i) + ".bin";
        ASSERT_EQ(write(path, value), 0u);
        lines.push_back("read " + hostPath(path));
        expected.push_back("ok " + toJson(value));
    }
    for (int i = 0; i < 60; ++i) {
        const std::string path = "/Home/python" + std::to_string(i) + ".bin";
        lines.push_back("write " + hostPath(path) + " " + toJson(random.tree(3)));
    }
    const std::vector<std::string> answers = askPython("objfile_judge.py", lines);
    ASSERT_EQ(answers.size(), lines.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(answers[i], expected[i]) << lines[i];
    for (int i = 0; i < 60; ++i) {
        const std::string path = "/Home/python" + std::to_string(i) + ".bin";
        YxObject value;
        ASSERT_EQ(verify(path), 0u) << path;
        ASSERT_EQ(read(path, value), 0u) << path;
        const std::string& line = lines[60 + static_cast<size_t>(i)];
        EXPECT_EQ(toJson(value), line.substr(line.find(' ', 6) + 1)) << path;
    }
}

TEST_F(ObjectFiles, EveryDamagedByteIsPersistenceCorrupted)
{
    ASSERT_EQ(write("/Home/good.bin", sample()), 0u);
    const std::string good = hostBytes("/Home/good.bin");
    for (size_t at = 0; at < good.size(); ++at) {
        std::string damaged = good;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x20);
        putHostBytes("/Home/damaged.bin", damaged);
        YxObject value = YxInteger(1);
        const bool reserved = at >= 16 && at < 20;  // the one field no reader checks
        EXPECT_EQ(verify("/Home/damaged.bin"), reserved ? 0u : kCorrupted) << "byte " << at;
        EXPECT_EQ(read("/Home/damaged.bin", value), reserved ? 0u : kCorrupted) << "byte " << at;
    }
    for (size_t length = 0; length < good.size(); ++length) {
        putHostBytes("/Home/short.bin", good.substr(0, length));
        EXPECT_EQ(verify("/Home/short.bin"), kCorrupted) << "cut at " << length;
    }
    putHostBytes("/Home/long.bin", good + "x");
    EXPECT_EQ(verify("/Home/long.bin"), kCorrupted);
    EXPECT_EQ(askPython("objfile_judge.py", {"read " + hostPath("/Home/long.bin")})[0], "corrupt size");
}

TEST_F(ObjectFiles, AFileThatCannotBeOpenedGivesItsConvertedError)
{
    YxObject value;
    EXPECT_EQ(read("/Home/missing.bin", value), 0xC0080003u);
    EXPECT_EQ(verify("/Home/missing/dir.bin"), 0xC0080003u);
    EXPECT_EQ(write("/Res/readonly.bin", sample()), 0xC0080007u);
    EXPECT_EQ(write("/Home/a/new/folder.bin", sample()), 0u);  // the engine's create makes folders
}

// A write that fails at any step reports the failure, and what it leaves never reads back
// as another value: either the new one (the step came after every byte) or corrupted.
TEST_F(ObjectFiles, AFailedWriteAtEachStepIsReportedAndNeverReadsAsAnotherValue)
{
    const YxObject value = sample();
    for (long step = 1;; ++step) {
        ASSERT_EQ(write("/Home/old.bin", YxInteger(7)), 0u);
        Kwd::Host::WriteFaults::Reset();
        Kwd::Host::WriteFaults::FailAt(step);
        const YxResult written = write("/Home/old.bin", value);
        const long steps = Kwd::Host::WriteFaults::Steps();
        Kwd::Host::WriteFaults::Reset();
        YxObject back;
        const YxResult readBack = read("/Home/old.bin", back);
        if (steps < step) {  // no step failed: the write is whole
            EXPECT_EQ(written, 0u);
            EXPECT_EQ(toJson(back), toJson(value));
            break;
        }
        EXPECT_EQ(written, 0xC0010004u) << "step " << step;  // the platform's E_SYSTEM
        EXPECT_TRUE(readBack == kCorrupted || (readBack == 0 && toJson(back) == toJson(value))) << "step " << step;
    }
}

TEST_F(ObjectFiles, AFullDiskIsReportedAsSuch)
{
    YxBlob big(300'000);
    EXPECT_EQ(write("/Home/big.bin", big), 0xC0080005u);  // Disk full
    EXPECT_EQ(verify("/Home/big.bin"), kCorrupted);
}

TEST_F(ObjectFiles, AReadFailingAtEachCallIsAFailureNeverAValue)
{
    ASSERT_EQ(write("/Home/r.bin", sample()), 0u);
    for (int at = 1;; ++at) {
        FaultyFile file("/Home/r.bin", FaultyFile::kRead, at);
        YxObject value;
        const YxResult result = YxFileUtils::readFromBinaryFile(&file, value);
        if (file.calls() < at) {
            EXPECT_EQ(result, 0u);
            break;
        }
        EXPECT_TRUE(yx::failed(result)) << "read " << at;
        EXPECT_TRUE(value.isNull()) << "read " << at;
    }
}

TEST_F(ObjectFiles, AFailedFlushFailsTheWrite)
{
    FaultyFile file("/Home/f.bin", FaultyFile::kFlush, 1);
    EXPECT_EQ(YxFileUtils::writeToBinaryFile(&file, sample()), 0xC0010004u);
}

TEST_F(ObjectFiles, RunningOutOfMemoryAtEachStepNeverGivesAPartValue)
{
    ASSERT_EQ(write("/Home/m.bin", sample()), 0u);
    const std::string expected = toJson(sample());
    YxResult result = 0;
    std::string got;
    const int runs = yx::testing::runOutOfMemoryAtEachStep(
        [&] {
            YxObject value;
            result = read("/Home/m.bin", value);
            yx::testing::allowAllocations();  // describing the value is not under test
            got = toJson(value);
        },
        [&](bool failedRun) {
            if (failedRun)
                EXPECT_TRUE(result != 0 ? got == "null" : got == expected) << result;
            else
                EXPECT_EQ(got, expected);
        });
    EXPECT_GT(runs, 3);
}

TEST_F(ObjectFiles, FileStreamsCarryIntegersAndStopAtTheEnd)
{
    {
        auto* file = YxAbstractFile::instantiate(YxString(u"/Home/s.bin"));
        ASSERT_TRUE(file->create(1, YxAbstractFile::kRead | YxAbstractFile::kWrite));
        YxAbstractFileOutputStream out(file, true);
        EXPECT_EQ(out.writeInt(int32_t{258}), 0u);
        EXPECT_EQ(out.writeShort(int16_t{-2}), 0u);
        EXPECT_EQ(out.writeString(u"AB"), 0u);
        EXPECT_EQ(out.flush(), 0u);
        // What a flush promises is on the host's disk now.
        EXPECT_EQ(hostBytes("/Home/s.bin"), std::string("\x00\x00\x01\x02\xff\xfe"
                                                        "A\x00"
                                                        "B\x00",
                                                        10));
    }
    auto* file = YxAbstractFile::instantiate(YxString(u"/Home/s.bin"));
    ASSERT_TRUE(file->open(0, YxAbstractFile::kRead));
    YxAbstractFileInputStream in(file, true);
    EXPECT_EQ(in.getAvailableBytes(), 10u);
    EXPECT_TRUE(in.mark(0));
    EXPECT_EQ(in.readInt(), 258);
    EXPECT_EQ(in.readShort(), -2);
    EXPECT_TRUE(in.resetToMark());
    uint32_t skipped = 0;
    EXPECT_EQ(in.skip(8, &skipped), 0u);
    EXPECT_EQ(skipped, 8u);
    EXPECT_EQ(in.skip(8, &skipped), 0u);
    EXPECT_EQ(skipped, 2u);  // never past the end
    EXPECT_EQ(in.skip(1, &skipped), 0x30001u);
    unsigned char byte = 0;
    uint32_t got = 7;
    EXPECT_EQ(in.read(&byte, 1, &got), 0x30001u);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(in.readAll(&byte, 1), 0xC0030005u);
}

TEST_F(ObjectFiles, FileStreamsReportFailingReadsWritesAndFlushes)
{
    putHostBytes("/Home/in.bin", "abcdef");
    FaultyFile reader("/Home/in.bin", FaultyFile::kRead, 2);
    ASSERT_TRUE(reader.open(0, YxAbstractFile::kRead));
    YxAbstractFileInputStream in(&reader, false);
    unsigned char bytes[3];
    EXPECT_EQ(in.readAll(bytes, 3), 0u);
    EXPECT_EQ(in.readAll(bytes, 3), 0xC0020001u);  // not the end: an error

    FaultyFile writer("/Home/out.bin", FaultyFile::kWrite, 2);
    ASSERT_TRUE(writer.create(1, YxAbstractFile::kRead | YxAbstractFile::kWrite));
    YxAbstractFileOutputStream out(&writer, false);
    EXPECT_EQ(out.writeInt(int32_t{1}), 0u);
    EXPECT_EQ(out.writeInt(int32_t{2}), 0xC0010004u);
    YxAbstractFileOutputStream none(nullptr, false);
    EXPECT_EQ(none.writeByte(static_cast<unsigned char>(1)), 0xC0010004u);

    FaultyFile flusher("/Home/fl.bin", FaultyFile::kFlush, 1);
    ASSERT_TRUE(flusher.create(1, YxAbstractFile::kRead | YxAbstractFile::kWrite));
    YxAbstractFileOutputStream flushed(&flusher, false);
    EXPECT_EQ(flushed.flush(), 0xC0010004u);

    FaultyFile seeker("/Home/in.bin", FaultyFile::kSeek, 1);
    ASSERT_TRUE(seeker.open(0, YxAbstractFile::kRead));
    YxAbstractFileInputStream seeking(&seeker, false);
    uint32_t skipped = 9;
    EXPECT_EQ(seeking.skip(2, &skipped), 0xC0020001u);
    EXPECT_EQ(skipped, 0u);
}

// The blob builder on kwdhost's files: overlapping appends, totals, the 56-byte header, the
// one-fragment recovery; a Python reader and writer of the format judge both directions; a
// cut and a failed write at every write step of a random workload; damaged files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "cut_sweep.h"
#include "kwd/host/write_faults.h"
#include "port_fixture.h"
#include "python_judge.h"
#include "transport_recorders.h"
#include "yx/base/file_results.h"
#include "yx/transport/blob_builder.h"

namespace yx::test {
namespace {

constexpr const char* kFile = "/Home/bb/t.nfo";

YxBlob sectionId(const char* name) { return blobOfBytes(std::string(name) + '\0'); }

std::string hex(const std::string& b)
{
    static const char* d = "0123456789abcdef";
    std::string out;
    for (unsigned char c : b)
        out += {d[c >> 4], d[c & 15]};
    return out;
}

class BlobBuilderTest : public PortTest {
protected:
    BlobBuilderTest() { engineFile("/Home/bb")->createDir(); }

    std::unique_ptr<YxBlobBuilder> open(YxResult* result = nullptr)
    {
        auto b = std::make_unique<YxBlobBuilder>(YxString(kFile, -1, YxStringEncoding::UTF8));
        const YxResult r = b->initialize();
        if (result)
            *result = r;
        else
            EXPECT_EQ(r, yx::kOk);
        return b;
    }
    std::string fragmentsOf(YxBlobBuilder& b, const YxBlob& id)
    {
        std::string text;
        uint32_t start = 0, size = 0;
        for (int i = 0; yx::succeeded(b.getFragmentInfo(id, i, &start, &size)); ++i)
            text += (text.empty() ? "" : ",") + std::to_string(start) + ":" + std::to_string(size);
        return text;
    }
    std::string sectionBytes(YxBlobBuilder& b, const YxBlob& id)
    {
        YxInputStream* in = nullptr;
        if (yx::failed(b.getSectionData(id, &in)))
            return "<not readable>";
        std::string out(in->getAvailableBytes(), '\0');
        uint32_t got = 0;
        if (!out.empty()) {
            EXPECT_EQ(in->read(reinterpret_cast<unsigned char*>(out.data()), static_cast<uint32_t>(out.size()), &got),
                      yx::kOk);
        }
        delete in;
        return out.substr(0, got);
    }
    std::vector<std::string> pythonRead(const std::string& path = kFile)
    {
        return runPython("blob_judge.py read '" + hostPath(path) + "'");
    }
};

TEST_F(BlobBuilderTest, AppendsWriteOnlyTheBytesNotYetPresent)
{
    const std::string source = pattern(400);
    const struct {
        const char* name;
        std::vector<std::pair<uint32_t, uint32_t>> before;  // appended first
        uint32_t offset, size;
        const char* fragments;  // by start afterwards
        const char* writingOrder;
    } rows[] = {
        {"[0,100) then [50,150)", {{0, 100}}, 50, 100, "0:100,100:50", "0:100,100:50"},
        {"[100,200) over [0,100) and [150,300)",
         {{0, 100}, {150, 150}},
         100,
         100,
         "0:100,100:50,150:150",
         "0:100,150:150,100:50"},
        {"a range already present", {{0, 300}}, 20, 50, "0:300", "0:300"},
        {"a range spanning two gaps",
         {{100, 50}, {200, 50}},
         50,
         250,
         "50:50,100:50,150:50,200:50,250:50",
         "100:50,200:50,50:50,150:50,250:50"},
    };
    const YxBlob id = sectionId("data");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove(hostPath(kFile));
        auto b = open();
        ASSERT_EQ(b->addSection(id, 400, false, YxString()), yx::kOk);
        for (auto [o, s] : row.before)
            ASSERT_EQ(b->appendDataToSection(id, o, blobOfBytes(source.substr(o, s))), yx::kOk);
        const auto sizeBefore = std::filesystem::file_size(hostPath(kFile));
        ASSERT_EQ(b->appendDataToSection(id, row.offset, blobOfBytes(source.substr(row.offset, row.size))), yx::kOk);
        EXPECT_EQ(fragmentsOf(*b, id), row.fragments) << "indexed by start";
        if (std::string(row.name) == "a range already present") {
            EXPECT_EQ(std::filesystem::file_size(hostPath(kFile)), sizeBefore) << "nothing written";
        }
        // The bytes of each piece come from the matching place of its own append.
        const auto lines = pythonRead();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_NE(lines[1].find(std::string("fragments=") + row.writingOrder + " "), std::string::npos) << lines[1];
        std::string expected;
        uint32_t start = 0, size = 0;
        for (int i = 0; yx::succeeded(b->getFragmentInfo(id, i, &start, &size)); ++i)
            expected += source.substr(start, size);
        EXPECT_NE(lines[1].find("bytes=" + hex(expected)), std::string::npos);
    }
}

TEST_F(BlobBuilderTest, RangesPastTheDeclaredSizeOrTwoToThe32AreRefused)
{
    auto b = open();
    const YxBlob id = sectionId("data");
    ASSERT_EQ(b->addSection(id, 1000, false, YxString()), yx::kOk);
    EXPECT_EQ(b->appendDataToSection(id, 990, blobOfBytes(std::string(20, 'x'))), yx::kInvalidParameter);
    EXPECT_EQ(b->appendDataToSection(id, 0xFFFFFFF0u, blobOfBytes(std::string(32, 'x'))), yx::kInvalidParameter);
    const YxBlob other = sectionId("other");
    EXPECT_EQ(b->appendDataToSection(other, 0xFFFFFFF0u, blobOfBytes(std::string(32, 'x'))), yx::kInvalidParameter)
        << "wraps even without a declared size";
    EXPECT_EQ(fragmentsOf(*b, id), "");
    EXPECT_EQ(b->appendDataToSection(id, 0, 0, nullptr), yx::kOk) << "nothing to append";
}

TEST_F(BlobBuilderTest, UnknownTotalsCompleteOnlyAfterTheAccurateSizeIsCovered)
{
    auto b = open();
    bool complete = false;
    ASSERT_EQ(b->isComplete(&complete), yx::kOk);
    EXPECT_TRUE(complete) << "a builder without sections";
    const YxBlob id = sectionId("data");
    ASSERT_EQ(b->addSection(id, yx::blob::kUnknownSize, false, YxString()), yx::kOk);
    ASSERT_EQ(b->appendDataToSection(id, 0, blobOfBytes(pattern(300))), yx::kOk);
    ASSERT_EQ(b->isComplete(&complete), yx::kOk);
    EXPECT_FALSE(complete) << "an unknown total never completes by its bytes";
    EXPECT_EQ(b->setAccurateSectionSize(id, 299), yx::kInvalidParameter) << "below what is present";
    ASSERT_EQ(b->setAccurateSectionSize(id, 500), yx::kOk);
    EXPECT_EQ(b->setAccurateSectionSize(id, 600), yx::kInvalidParameter) << "above the total now set";
    ASSERT_EQ(b->isComplete(&complete), yx::kOk);
    EXPECT_FALSE(complete);
    ASSERT_EQ(b->appendDataToSection(id, 300, blobOfBytes(pattern(200, 2))), yx::kOk);
    ASSERT_EQ(b->isComplete(&complete), yx::kOk);
    EXPECT_TRUE(complete);
    EXPECT_EQ(sectionBytes(*b, id), pattern(300) + pattern(200, 2));
    // An undeclared section (appended without addSection) never completes.
    ASSERT_EQ(b->appendDataToSection(sectionId("loose"), 0, blobOfBytes("abc")), yx::kOk);
    ASSERT_EQ(b->isComplete(&complete), yx::kOk);
    EXPECT_FALSE(complete);
}

TEST_F(BlobBuilderTest, CallsBeforeInitializeAndTwiceAreRefused)
{
    YxBlobBuilder b(YxString(kFile, -1, YxStringEncoding::UTF8));
    EXPECT_EQ(b.addSection(sectionId("x"), 1, false, YxString()), yx::kInvalidState);
    bool complete = false;
    EXPECT_EQ(b.isComplete(&complete), yx::kInvalidState);
    ASSERT_EQ(b.initialize(), yx::kOk);
    EXPECT_EQ(b.initialize(), yx::kInvalidState);
    EXPECT_EQ(b.addSection(sectionId("x"), 4, true, YxString(u"name")), yx::kInvalidParameter)
        << "a file name on an offsets-only section";
    EXPECT_EQ(b.getSectionInfo(sectionId("none"), nullptr, nullptr, nullptr, nullptr, nullptr), yx::kNotFound);
    EXPECT_EQ(b.getFragmentInfo(YxBlob(), 0, nullptr, nullptr), yx::kInvalidParameter);
}

TEST_F(BlobBuilderTest, FiftyFiveBytesAreNotABuilderFileFiftySixAre)
{
    std::string header(56, '\0');
    const std::string magic = "\x81\x18\x01\x8B\xBF\xD8\x40\xB2\x86\x80\x4D\xA7\x0E\x8A\x35\x2F";
    header.replace(0, 16, magic);
    header[16] = 1;
    const struct {
        const char* name;
        std::string bytes;
        bool valid;
    } rows[] = {
        {"55 bytes", header.substr(0, 55), false},
        {"56 bytes, version 1", header, true},
        {"version 2", header.substr(0, 16) + '\2' + header.substr(17), false},
        {"wrong magic", "X" + header.substr(1), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        putHostBytes(kFile, row.bytes);
        bool valid = !row.valid;
        EXPECT_EQ(YxBlobBuilder::isValidBlobBuilderFile(YxString(kFile, -1, YxStringEncoding::UTF8), &valid), yx::kOk);
        EXPECT_EQ(valid, row.valid);
    }
    bool valid = true;
    EXPECT_EQ(YxBlobBuilder::isValidBlobBuilderFile(YxString(u"/Home/bb/none"), &valid), yx::kFileNotFound);
    EXPECT_FALSE(valid);
}

TEST_F(BlobBuilderTest, AHeaderShortOfExactlyTheLastFragmentLoadsWithoutIt)
{
    const YxBlob id = sectionId("data");
    {
        auto b = open();
        ASSERT_EQ(b->addSection(id, 200, false, YxString()), yx::kOk);
        ASSERT_EQ(b->appendDataToSection(id, 0, blobOfBytes(pattern(100))), yx::kOk);
        ASSERT_EQ(b->appendDataToSection(id, 100, blobOfBytes(pattern(100, 3))), yx::kOk);
    }
    const std::string whole = hostBytes(kFile);
    auto withEnd = [&](uint32_t end) {
        std::string bytes = whole;
        for (int i = 0; i < 4; ++i)
            bytes[44 + i] = static_cast<char>(end >> (8 * i));
        return bytes;
    };
    const uint32_t end = static_cast<uint32_t>(whole.size());
    const struct {
        const char* name;
        uint32_t headerEnd;
        YxResult result;
    } rows[] = {
        {"short by the last fragment", end - 116, yx::kOk},
        {"short by one byte more", end - 117, yx::kPersistenceCorrupted},
        {"short by one byte", end - 1, yx::kPersistenceCorrupted},
        {"longer than the structures", end + 16, yx::kPersistenceCorrupted},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        putHostBytes(kFile, withEnd(row.headerEnd));
        YxResult r = yx::kOk;
        auto b = open(&r);
        EXPECT_EQ(r, row.result);
        if (r != yx::kOk)
            continue;
        EXPECT_EQ(fragmentsOf(*b, id), "0:100");
        // What is written in the dropped fragment's place is never read as it.
        ASSERT_EQ(b->addSection(sectionId("next"), 3, false, YxString()), yx::kOk);
        ASSERT_EQ(b->appendDataToSection(sectionId("next"), 0, blobOfBytes("abc")), yx::kOk);
        b.reset();
        b = open();
        EXPECT_EQ(fragmentsOf(*b, id), "0:100");
        EXPECT_EQ(sectionBytes(*b, sectionId("next")), "abc");
    }
}

TEST_F(BlobBuilderTest, PythonReadsOurFilesAndWeReadPythons)
{
    const YxBlob data = sectionId("data"), id = sectionId("id");
    const std::string content = pattern(5000, 9);
    {
        auto b = open();
        ASSERT_EQ(b->setInfo(72, yx::blob::kUnknownSize, false), yx::kOk);
        ASSERT_EQ(b->setAdditionalCustomInfo(0x123), yx::kOk);
        ASSERT_EQ(b->addSection(data, yx::blob::kUnknownSize, false, YxString(u"/Home/bb/t.dat")), yx::kOk);
        ASSERT_EQ(b->addSection(id, 3, false, YxString()), yx::kOk);
        ASSERT_EQ(b->appendDataToSection(id, 0, blobOfBytes("key")), yx::kOk);
        ASSERT_EQ(b->appendDataToSection(data, 2000, blobOfBytes(content.substr(2000))), yx::kOk);
        ASSERT_EQ(b->appendDataToSection(data, 0, blobOfBytes(content.substr(0, 2500))), yx::kOk);
        ASSERT_EQ(b->setAccurateSectionSize(data, 5000), yx::kOk);
    }
    const auto lines = pythonRead();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].find("header builder=72 custom=291 total=4294967295"), 0u) << lines[0];
    const std::string end = lines[0].substr(lines[0].find(" end=") + 5);
    EXPECT_EQ(end.substr(0, end.find(' ')), end.substr(end.find("computed=") + 9)) << "the header counts every byte";
    EXPECT_EQ(lines[1], "section id=" + hex(std::string("data") + '\0') +
                            " flags=5 total=5000 declared=4294967295 "
                            "name=t.dat fragments=2000:3000,0:2000 bytes=sha256:" +
                            runPython("blob_judge.py sha '" + hostPath("/Home/bb/t.dat") + "'").at(0));
    EXPECT_EQ(hostBytes("/Home/bb/t.dat"), content) << "the data file is the object itself";
    EXPECT_EQ(lines[2], "section id=" + hex(std::string("id") + '\0') +
                            " flags=1 total=3 declared=3 name=- "
                            "fragments=0:3 bytes=" +
                            hex("key"));

    const std::string spec =
        R"({"builder": 9, "custom": 7, "sections": [{"id": "6100", "total": 6, "pieces": [[3, "646566"], [0, "616263"]]},)"
        R"( {"id": "6200", "total": 10, "offsets_only": true, "pieces": [[0, "0000000000"]]}]})";
    runPython("blob_judge.py write '" + hostPath("/Home/bb/p.nfo") + "' '" + spec + "'");
    YxBlobBuilder theirs(YxString(u"/Home/bb/p.nfo"));
    ASSERT_EQ(theirs.initialize(), yx::kOk);
    long builder = 0;
    uint32_t custom = 0;
    ASSERT_EQ(theirs.getInfo(&builder, nullptr, nullptr, nullptr, nullptr, nullptr), yx::kOk);
    ASSERT_EQ(theirs.getAdditionalCustomInfo(&custom), yx::kOk);
    EXPECT_EQ(builder, 9);
    EXPECT_EQ(custom, 7u);
    EXPECT_EQ(sectionBytes(theirs, blobOfBytes(std::string("a") + '\0')), "abcdef");
    uint32_t actual = 0;
    ASSERT_EQ(theirs.getSectionInfo(blobOfBytes(std::string("b") + '\0'), nullptr, &actual, nullptr, nullptr, nullptr),
              yx::kOk);
    EXPECT_EQ(actual, 5u);
    EXPECT_EQ(theirs.appendDataToSection(blobOfBytes(std::string("b") + '\0'), 5, 5, nullptr), yx::kOk);
    bool complete = false;
    ASSERT_EQ(theirs.isComplete(&complete), yx::kOk);
    EXPECT_TRUE(complete);
}

// A random append workload over one inline and one external section; returns false on an
// unexpected failure.
struct Workload {
    std::string inlineBytes = pattern(3000, 5), externalBytes = pattern(3000, 6);
    std::vector<std::pair<uint32_t, uint32_t>> pieces;
    Workload()
    {
        std::mt19937 random(11);
        for (int i = 0; i < 8; ++i) {
            const uint32_t o = random() % 2800, s = 1 + random() % 600;
            pieces.push_back({o, std::min<uint32_t>(s, 3000 - o)});
        }
    }
    YxResult run(YxBlobBuilder& b, bool fromStart) const
    {
        YxResult r = yx::kOk;
        const YxBlob in = sectionId("in"), ex = sectionId("ex");
        if (fromStart) {
            if (yx::failed(r = b.setInfo(3, yx::blob::kUnknownSize, false)) ||
                yx::failed(r = b.addSection(in, 3000, false, YxString())) ||
                yx::failed(r = b.addSection(ex, 3000, false, YxString(u"t.dat"))))
                return r;
        }
        for (auto [o, s] : pieces) {
            if (yx::failed(r = b.appendDataToSection(in, o, blobOfBytes(inlineBytes.substr(o, s)))) ||
                yx::failed(r = b.appendDataToSection(ex, o, blobOfBytes(externalBytes.substr(o, s)))))
                return r;
        }
        return r;
    }
    // Completes whatever a cut or a failure left, appending everything again.
    void InMemoryCheck(YxBlobBuilder& b, const YxBlob& in, const YxBlob& ex, const std::string& where) const
    {
        YxBlobBuilder::InMemorySectionHeader* s = nullptr;
        const bool sectionsMade = yx::succeeded(b.getSection(in, &s)) && yx::succeeded(b.getSection(ex, &s));
        ASSERT_EQ(run(b, !sectionsMade), yx::kOk) << where;
        ASSERT_EQ(b.appendDataToSection(in, 0, blobOfBytes(inlineBytes)), yx::kOk) << where;
        ASSERT_EQ(b.appendDataToSection(ex, 0, blobOfBytes(externalBytes)), yx::kOk) << where;
    }
};

TEST_F(BlobBuilderTest, ACutOrAFailedWriteAtEveryStepLeavesWholeFragmentsOrARefusal)
{
    const Workload work;
    long steps = 0;
    {
        Kwd::Host::WriteFaults::Reset();
        auto b = open();
        ASSERT_EQ(work.run(*b, true), yx::kOk);
        steps = Kwd::Host::WriteFaults::Steps();
    }
    ASSERT_GT(steps, 20);
    for (int failing = 0; failing < 2; ++failing)
        for (long step = 1 + failing; step <= steps; step += sweepStride()) {
            const std::string where = (failing ? "failed write " : "cut ") + std::to_string(step);
            std::filesystem::remove_all(hostPath("/Home/bb"));
            engineFile("/Home/bb")->createDir();
            if (failing) {
                Kwd::Host::WriteFaults::Reset();
                Kwd::Host::WriteFaults::FailAt(step);
                auto b = open();
                EXPECT_TRUE(yx::failed(work.run(*b, true))) << where << ": the failure is reported";
                Kwd::Host::WriteFaults::Reset();
            } else {
                ASSERT_TRUE(cutAt(step, [&] {
                    auto b = std::make_unique<YxBlobBuilder>(YxString(kFile, -1, YxStringEncoding::UTF8));
                    return yx::succeeded(b->initialize()) && yx::succeeded(work.run(*b, true));
                })) << where;
            }
            YxResult r = yx::kOk;
            auto b = open(&r);
            if (r == yx::kPersistenceCorrupted) {
                continue;  // refused as a whole, never read in part
            }
            ASSERT_EQ(r, yx::kOk) << where;
            work.InMemoryCheck(*b, sectionId("in"), sectionId("ex"), where);
            b.reset();
            b = open();
            EXPECT_EQ(sectionBytes(*b, sectionId("in")), work.inlineBytes) << where;
            EXPECT_EQ(sectionBytes(*b, sectionId("ex")), work.externalBytes) << where;
        }
}

TEST_F(BlobBuilderTest, DamagedFilesAreRefusedWithoutReadingOutsideThem)
{
    const YxBlob id = sectionId("data");
    {
        auto b = open();
        ASSERT_EQ(b->addSection(id, 300, false, YxString()), yx::kOk);
        ASSERT_EQ(b->appendDataToSection(id, 0, blobOfBytes(pattern(100))), yx::kOk);
        ASSERT_EQ(b->appendDataToSection(id, 200, blobOfBytes(pattern(100))), yx::kOk);
        ASSERT_EQ(b->addSection(sectionId("x"), 5, false, YxString(u"x.dat")), yx::kOk);
    }
    const std::string good = hostBytes(kFile);
    auto put32 = [](std::string bytes, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>(v >> (8 * i));
        return bytes;
    };
    const uint32_t first = 56;                        // the first section header
    const uint32_t fragment1 = first + 28 + 5;        // after "data\0"
    const uint32_t fragment2 = fragment1 + 16 + 100;  // the second fragment
    const uint32_t second = fragment2 + 16 + 100;     // the "x" section
    const struct {
        const char* name;
        std::string bytes;
    } rows[] = {
        {"first section past the end", put32(good, 48, 0x7FFFFFF0)},
        {"section chain back to itself", put32(good, second + 16, first)},
        {"section id of 4 GiB", put32(good, first + 20, 0xFFFFFFF0)},
        {"name of 2^31 characters", put32(good, second + 24, 0x80000000)},
        {"fragment chain back to itself", put32(good, fragment2 + 8, fragment1)},
        {"fragment beyond the file", put32(good, fragment2 + 12, 0x10000000)},
        {"fragment range wrapping 2^32", put32(put32(good, fragment2, 0xFFFFFFF0), fragment2 + 12, 100)},
        {"overlapping fragments", put32(good, fragment2, 50)},
        {"empty file", std::string()},
        {"header only, cut short", good.substr(0, 40)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        putHostBytes(kFile, row.bytes);
        YxResult r = yx::kOk;
        auto b = open(&r);
        if (row.bytes.empty()) {
            EXPECT_EQ(r, yx::kOk) << "an empty file is a builder yet to be written";
            continue;
        }
        EXPECT_EQ(r, yx::kPersistenceCorrupted);
    }
    // External names that lead out of the builder's directory.
    for (const char16_t* name : {u"/Home/elsewhere.dat", u"/Home/bb/../x.dat", u"/Home/bb/sub/x.dat"}) {
        std::filesystem::remove(hostPath(kFile));
        auto b = open();
        EXPECT_EQ(b->addSection(sectionId("y"), 5, false, YxString(name)), yx::kInvalidParameter);
    }
    // Every byte of a good file set to each of three values: no crash, and what loads holds
    // only ranges inside the file.
    for (size_t at = 0; at < good.size(); at += static_cast<size_t>(sweepStride() > 1 ? 3 : 1))
        for (char value : {'\x00', '\x7F', '\xFF'}) {
            std::string bytes = good;
            bytes[at] = value;
            putHostBytes(kFile, bytes);
            YxResult r = yx::kOk;
            auto b = open(&r);
            if (r != yx::kOk)
                continue;
            uint32_t start = 0, size = 0, total = 0;
            for (int i = 0; yx::succeeded(b->getFragmentInfo(id, i, &start, &size)); ++i)
                total += size;
            EXPECT_LE(total, bytes.size()) << at;
        }
}

}  // namespace
}  // namespace yx::test

#include "ppt/ppt97_atoms.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "fonts/bdatastream.h"
#include "ppt_fixture.h"

namespace {

class Ppt97AtomsTest : public base_testing::EngineBase {};

// Little-endian 32-bit words.
Bytes PptAtomWords(std::initializer_list<uint32_t> words)
{
    Bytes out;
    for (uint32_t w : words) {
        ppt_test::Put32(out, w);
    }
    return out;
}

Bytes AtomStreamBytes(BDataStream& stream)
{
    const int n = stream.size();
    std::vector<uint8_t> out(static_cast<size_t>(n));
    stream.seek(0);
    stream.readRawBytes(out.data(), n);
    return out;
}

// Every atom refuses a body one byte short of its layout and reads nothing from it.
TEST_F(Ppt97AtomsTest, ShortBodiesAreRefused)
{
    const std::vector<uint8_t> body(64, 0xAB);
    struct Row {
        const char* name;
        uint32_t size;
        int (*read)(const uint8_t*, uint32_t);
    };
    const Row rows[] = {
        {"document", CPPDocumentAtom::kSize,
         [](const uint8_t* d, uint32_t n) { return CPPDocumentAtom().setData(d, n); }},
        {"slide", CPPSlideAtom::kSize, [](const uint8_t* d, uint32_t n) { return CPPSlideAtom().setData(d, n); }},
        {"notes", CPPNotesAtom::kSize, [](const uint8_t* d, uint32_t n) { return CPPNotesAtom().setData(d, n); }},
        {"slide persist", CPPSlidePersistAtom::kSize,
         [](const uint8_t* d, uint32_t n) { return CPPSlidePersistAtom().setData(d, n); }},
        {"user edit", CPPUserEditAtom::kReadSize,
         [](const uint8_t* d, uint32_t n) { return CPPUserEditAtom().setData(d, n); }},
        {"embedded object", CExOleObjAtom::kSize,
         [](const uint8_t* d, uint32_t n) { return CExOleObjAtom().setData(d, n); }},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.read(body.data(), row.size - 1), 0) << row.name;
        EXPECT_EQ(row.read(body.data(), row.size), static_cast<int>(row.size)) << row.name;
        EXPECT_EQ(row.read(nullptr, row.size), 0) << row.name;
    }
}

TEST_F(Ppt97AtomsTest, DocumentAtomReadsSizesAsTwipsAndWritesWhatItHolds)
{
    // A 10 × 7.5 inch slide (5760 × 4320 master units), notes 4320 × 5760.
    std::vector<uint8_t> body = PptAtomWords({5760, 4320, 4320, 5760, 1, 2, 3, 0});
    ppt_test::Put16(body, 1);
    body.insert(body.end(), {6, 0, 0, 0, 0, 1});
    ASSERT_EQ(body.size(), CPPDocumentAtom::kSize);
    CPPDocumentAtom atom;
    ASSERT_EQ(atom.setData(body.data(), static_cast<uint32_t>(body.size())), 40);
    EXPECT_EQ(atom.m_nSlideWidth, 14425) << "master units to twips, rounded";
    EXPECT_EQ(atom.m_nSlideHeight, 10819) << "10818.8, not truncated";
    EXPECT_EQ(atom.m_nNotesMasterPersist, 3u);
    EXPECT_EQ(atom.m_nFirstSlideNumber, 1);
    EXPECT_EQ(atom.m_nSlideSizeType, 6);
    EXPECT_EQ(atom.m_bShowComments, 1);

    CPPDocumentAtom built;
    built.m_nSlideWidth = 5760;
    built.m_nSlideHeight = 4320;
    built.m_nNotesWidth = 4320;
    built.m_nNotesHeight = 5760;
    built.m_nZoomNumerator = 1;
    built.m_nZoomDenominator = 2;
    built.m_nNotesMasterPersist = 3;
    built.m_nFirstSlideNumber = 1;
    built.m_nSlideSizeType = 6;
    built.m_bShowComments = 1;
    uint8_t out[CPPDocumentAtom::kSize];
    built.getData(out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + sizeof out), body);
}

TEST_F(Ppt97AtomsTest, SlideNotesAndObjectAtomsRoundTrip)
{
    std::vector<uint8_t> slide = PptAtomWords({16});
    slide.insert(slide.end(), {1, 2, 0, 0, 0, 0, 0, 0});
    const std::vector<uint8_t> tail = PptAtomWords({0x80000001, 0x101, 0x300C0007});
    slide.insert(slide.end(), tail.begin(), tail.end());
    CPPSlideAtom slideAtom;
    ASSERT_EQ(slideAtom.setData(slide.data(), static_cast<uint32_t>(slide.size())), 24);
    EXPECT_EQ(slideAtom.m_nLayout, 16);
    EXPECT_EQ(slideAtom.m_placeholderTypes[1], 2);
    EXPECT_EQ(slideAtom.m_nMasterId, 0x80000001u);
    uint8_t slideOut[CPPSlideAtom::kSize];
    slideAtom.getData(slideOut);
    EXPECT_EQ(std::vector<uint8_t>(slideOut, slideOut + 24), slide);

    const std::vector<uint8_t> notes = PptAtomWords({0x100, 0x300D0007});
    CPPNotesAtom notesAtom;
    ASSERT_EQ(notesAtom.setData(notes.data(), 8), 8);
    uint8_t notesOut[CPPNotesAtom::kSize];
    notesAtom.getData(notesOut);
    EXPECT_EQ(std::vector<uint8_t>(notesOut, notesOut + 8), notes);

    const std::vector<uint8_t> ole = PptAtomWords({1, 2, 3, 4, 5, 6});
    CExOleObjAtom oleAtom;
    ASSERT_EQ(oleAtom.setData(ole.data(), 24), 24);
    EXPECT_EQ(oleAtom.m_nPersistIdRef, 5u);
    uint8_t oleOut[CExOleObjAtom::kSize];
    oleAtom.getData(oleOut);
    EXPECT_EQ(std::vector<uint8_t>(oleOut, oleOut + 24), ole);
}

// A master's slide id does not fit 16 bits: a kept atom written back must name the same
// master, and a negative text count stays negative.
TEST_F(Ppt97AtomsTest, SlidePersistAtomKeepsAMastersIdWhole)
{
    const std::vector<uint8_t> body = PptAtomWords({2, 0, 0xFFFFFFFF, 0x80000001, 0});
    CPPSlidePersistAtom atom;
    ASSERT_EQ(atom.setData(body.data(), 20), 20);
    EXPECT_EQ(atom.m_nNumberTexts, -1);
    uint8_t out[CPPSlidePersistAtom::kSize];
    atom.getData(out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 20), body);
    EXPECT_EQ(atom.addTextOffset(100), 1);
    EXPECT_EQ(atom.addTextOffset(200), 1);
    ASSERT_NE(atom.m_pTextOffsets, nullptr);
    EXPECT_EQ(atom.m_pTextOffsets->count(), 2u);
}

TEST_F(Ppt97AtomsTest, UserEditReadsTwentySixBytesAndWritesTheWholeRecord)
{
    std::vector<uint8_t> body = PptAtomWords({256, 0x03000003, 0, 1234, 1, 7});
    ppt_test::Put16(body, 1);
    CPPUserEditAtom atom;
    ASSERT_EQ(atom.setData(body.data(), static_cast<uint32_t>(body.size())), 26);
    EXPECT_EQ(atom.m_nOffsetPersistDirectory, 1234u);
    EXPECT_EQ(atom.m_nPersistIdSeed, 7u);
    EXPECT_EQ(atom.m_nLastView, 1);

    BDataStream stream;
    ASSERT_EQ(atom.writeData(&stream), 36);
    std::vector<uint8_t> want = {0x00, 0x00, 0xF5, 0x0F, 28, 0, 0, 0};
    want.insert(want.end(), body.begin(), body.end());
    want.insert(want.end(), {0, 0});
    EXPECT_EQ(AtomStreamBytes(stream), want);
    EXPECT_EQ(atom.writeData(nullptr), -1);
}

Bytes CurrentUserBody(const std::string& name, bool withUnicode, uint16_t declaredLength)
{
    std::vector<uint8_t> body = PptAtomWords({20, CPPCurrentUserAtom::kHeaderToken, 4321});
    ppt_test::Put16(body, declaredLength);
    ppt_test::Put16(body, 0x03F4);
    body.insert(body.end(), {3, 0, 0, 0});
    body.insert(body.end(), name.begin(), name.end());
    const std::vector<uint8_t> release = PptAtomWords({8});
    body.insert(body.end(), release.begin(), release.end());
    if (withUnicode) {
        for (char c : name) {
            ppt_test::Put16(body, static_cast<uint16_t>(c));
        }
    }
    return body;
}

TEST_F(Ppt97AtomsTest, CurrentUserReadsItsNamesAndRefusesOnesPastTheBody)
{
    const std::vector<uint8_t> body = CurrentUserBody("kim", true, 3);
    CPPCurrentUserAtom atom;
    ASSERT_EQ(atom.setData(body.data(), static_cast<uint32_t>(body.size())), 27) << "24 + the name";
    EXPECT_EQ(atom.m_nOffsetToCurrentEdit, 4321u);
    EXPECT_STREQ(atom.m_pUserName, "kim");
    ASSERT_NE(atom.m_pUnicodeUserName, nullptr);
    EXPECT_EQ(atom.m_pUnicodeUserName[2], u'm');

    BDataStream stream;
    ASSERT_EQ(atom.writeData(&stream), static_cast<int>(8 + body.size()));
    const std::vector<uint8_t> written = AtomStreamBytes(stream);
    EXPECT_EQ(std::vector<uint8_t>(written.begin() + 8, written.end()), body);

    const std::vector<uint8_t> noUnicode = CurrentUserBody("kim", false, 3);
    CPPCurrentUserAtom older;
    EXPECT_EQ(older.setData(noUnicode.data(), static_cast<uint32_t>(noUnicode.size())), 27);
    EXPECT_EQ(older.m_pUnicodeUserName, nullptr);

    // A name length past the body, or beyond 255, is refused and the atom keeps its state.
    const std::vector<uint8_t> overrun = CurrentUserBody("kim", false, 60);
    EXPECT_EQ(atom.setData(overrun.data(), static_cast<uint32_t>(overrun.size())), 0);
    EXPECT_STREQ(atom.m_pUserName, "kim");
    const std::string longName(256, 'x');
    const std::vector<uint8_t> tooLong = CurrentUserBody(longName, false, 256);
    EXPECT_EQ(atom.setData(tooLong.data(), static_cast<uint32_t>(tooLong.size())), 0);
    EXPECT_EQ(atom.setUserName(longName.c_str()), 0);
}

TEST_F(Ppt97AtomsTest, PersistDirectoryGivesTheOffsetOfEachId)
{
    CPPTPersistDirArray directory;
    EXPECT_EQ(directory.AddPersisDir(1000, 0, 0), 1);
    EXPECT_EQ(directory.AddPersisDir(1016, 1, 812), 1);
    EXPECT_EQ(directory.AddPersisDir(1006, 2, 2048), 1);
    ASSERT_EQ(directory.count(), 3u);
    EXPECT_EQ(directory.at(1).m_nType, 1016u);
    EXPECT_EQ(directory.offsetOf(2), 812u);
    EXPECT_EQ(directory.offsetOf(3), 2048u);
    EXPECT_EQ(directory.offsetOf(0), 0u);
    EXPECT_EQ(directory.offsetOf(4), 0u);
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ebase/sv_stream.h"
#include "ppt/msatomdef.h"
#include "ppt/qrecord.h"
#include "base_fixture.h"
#include "ppt_fixture.h"

using namespace ppt_test;

namespace {

class AtomReaderTest : public base_testing::EngineBase {};

std::vector<Bytes> Children(uint32_t n)
{
    std::vector<Bytes> out;
    for (uint32_t i = 0; i < n; ++i) {
        out.push_back(Atom(static_cast<uint16_t>(100 + i % 7), Bytes(i % 5, 0xAB)));
    }
    return out;
}

TEST(RecordIndexTest, HeadersOfAContainerInChainedLists)
{
    const Bytes bytes = Join({Atom(1, Bytes(3)), Box(0xF002, Children(65))});
    SvMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    stream.Seek(11);
    DffRecordManager index(stream);
    EXPECT_EQ(stream.Tell(), 11u) << "the stream returns to where it was";
    EXPECT_EQ(index.Count(), 65u);
    uint32_t walked = 0;
    uint32_t previousPos = 0;
    for (const DffRecordHeader* h = index.First(); h != nullptr; h = index.Next()) {
        EXPECT_EQ(h->nRecType(), 100 + walked % 7);
        EXPECT_GT(h->nFilePos, previousPos);
        previousPos = h->nFilePos;
        ++walked;
    }
    EXPECT_EQ(walked, 65u);
    ASSERT_NE(index.Last(), nullptr);
    EXPECT_EQ(index.Last()->nRecType(), 100 + 64 % 7);
    EXPECT_NE(index.Prev(), nullptr) << "back across the lists' boundary";
    EXPECT_EQ(index.Current()->nRecType(), 100 + 63 % 7);
    index.Clear();
    EXPECT_EQ(index.Count(), 0u);
    EXPECT_EQ(index.First(), nullptr);
}

TEST(RecordIndexTest, FindsRecordsByTypeInEachMode)
{
    const Bytes bytes = Box(0xF002, Children(20));
    SvMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    DffRecordManager index(stream);
    ASSERT_EQ(index.Count(), 20u);
    index.First();
    for (int i = 0; i < 10; ++i) {
        index.Next();
    }
    const uint32_t at = index.Current()->nFilePos;
    // Type 101 is at children 1, 8, 15; the current is child 10.
    const DffRecordHeader* next = index.GetRecordHeader(101, SEEK_FROM_CURRENT);
    ASSERT_NE(next, nullptr);
    EXPECT_GT(next->nFilePos, at);
    EXPECT_EQ(index.GetRecordHeader(101, SEEK_FROM_CURRENT), nullptr);
    EXPECT_EQ(index.Current(), next) << "nothing found restores the position";
    const DffRecordHeader* wrapped = index.GetRecordHeader(101, SEEK_FROM_CURRENT_AND_RESTART);
    ASSERT_NE(wrapped, nullptr);
    EXPECT_LT(wrapped->nFilePos, at) << "mode 2 finds a record before the current";
    const DffRecordHeader* firstOne = index.GetRecordHeader(100, SEEK_FROM_BEGINNING);
    ASSERT_NE(firstOne, nullptr);
    EXPECT_EQ(firstOne->nFilePos, 8u);
    EXPECT_EQ(index.GetRecordHeader(999, SEEK_FROM_BEGINNING), nullptr);
    ASSERT_EQ(index.SeekToContent(stream, 103, SEEK_FROM_BEGINNING), 1);
    EXPECT_EQ(stream.Tell(), index.Current()->nFilePos + 8);
    EXPECT_EQ(index.SeekToContent(stream, 999), 0);
}

TEST(RecordIndexTest, AChildLongerThanItsParentEndsTheWalk)
{
    Bytes body = Join({Atom(7, Bytes(4)), Atom(8, Bytes(4)), Atom(9, Bytes(4))});
    body[12 + 4] = 0xFF;  // the second child claims 255 bytes
    Bytes bytes;
    Put16(bytes, 0xF);
    Put16(bytes, 0xF002);
    Put32(bytes, static_cast<uint32_t>(body.size()));
    bytes.insert(bytes.end(), body.begin(), body.end());
    bytes.resize(bytes.size() + 400, 0);
    SvMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    DffRecordManager index(stream);
    EXPECT_EQ(index.Count(), 1u);
    // A container claiming 2^31 bytes is walked only as far as the stream goes.
    Bytes huge = Box(0xF002, Children(3));
    huge[7] = 0x80;
    SvMemoryStream hugeStream(huge.data(), static_cast<uint32_t>(huge.size()));
    DffRecordManager hugeIndex(hugeStream);
    EXPECT_EQ(hugeIndex.Count(), 3u);
    // An atom is no container: nothing is read.
    const Bytes atom = Atom(7, Bytes(16));
    SvMemoryStream atomStream(atom.data(), static_cast<uint32_t>(atom.size()));
    EXPECT_EQ(DffRecordManager(atomStream).Count(), 0u);
}

TEST(RecordIndexTest, HeaderFieldsAndSeeks)
{
    const Bytes bytes = Join({Atom(0x0FF5, Bytes(30, 1), 0x123), Bytes(4)});
    SvMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    DffRecordHeader h;
    stream >> h;
    EXPECT_EQ(h.nRecType(), 0x0FF5);
    EXPECT_EQ(h.nRecInstance(), 0x123);
    EXPECT_EQ(h.nRecVer(), 0);
    EXPECT_EQ(h.nRecLen, 30u);
    EXPECT_FALSE(h.IsContainer());
    h.SeekToEndOfRecord(stream);
    EXPECT_EQ(stream.Tell(), 38u);
    h.SeekToBegOfRecord(stream);
    EXPECT_EQ(stream.Tell(), 0u);
    h.SeekToContent(stream);
    EXPECT_EQ(stream.Tell(), 8u);
    h.nRecLen = 0xFFFFFFFF;
    h.SeekToEndOfRecord(stream);
    EXPECT_EQ(stream.Tell(), bytes.size()) << "a length past the stream holds at its end";
}

TEST_F(AtomReaderTest, FontEntityNameEndsAtTheFirstZero)
{
    Bytes body;
    for (const char c : std::string("Arial")) {
        Put16(body, static_cast<uint8_t>(c));
    }
    body.resize(64, 0);
    body[20] = 'X';  // after the end of the name
    body.insert(body.end(), {1, 2, 3, 4});
    const Bytes bytes = Join({Atom(4023, body), Atom(1, Bytes(2))});
    SvMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    PptFontEntityAtom font;
    stream >> font;
    EXPECT_STREQ(font.aName.latin1(), "Arial");
    EXPECT_EQ(font.lfCharSet, 1);
    EXPECT_EQ(font.lfPitchAndFamily, 4);
    EXPECT_EQ(stream.Tell(), 76u) << "68 bytes of body";
}

TEST_F(AtomReaderTest, AtomsWithHeadersEndPastTheirRecord)
{
    Bytes body;
    for (const uint32_t word : {7u, 3u, 0u, 0u, 4u, 20u}) {
        Put32(body, word);
    }
    Put16(body, 9);
    body.resize(40, 0xEE);  // a longer body of a later version
    const Bytes bytes = Join({Atom(4085, body), Atom(1, Bytes(2))});
    SvMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    PptUserEditAtom edit;
    stream >> edit;
    EXPECT_EQ(edit.nLastSlideID, 7);
    EXPECT_EQ(edit.nDocumentRef, 4u);
    EXPECT_EQ(edit.eLastViewType, 9);
    EXPECT_EQ(stream.Tell(), 48u);
}

TEST_F(AtomReaderTest, BodiesAndClears)
{
    Bytes body;
    Put32(body, 0x11223344);
    Put32(body, 7);
    body.insert(body.end(), {4, 1, 2, 3, 8, 9, 9, 9});
    SvMemoryStream stream(body.data(), static_cast<uint32_t>(body.size()));
    PptInteractiveInfoAtom info;
    stream >> info;
    EXPECT_EQ(info.nSoundRef, 0x11223344u);
    EXPECT_EQ(info.nExHyperlinkId, 7u);
    EXPECT_EQ(info.nAction, PptInteractiveInfoAtom::kActionHyperlink);
    EXPECT_EQ(info.nHyperlinkType, 8);
    EXPECT_EQ(stream.Tell(), 16u);
    PptSlideAtom slide;
    slide.nMasterId = 5;
    slide.nFlags = 7;
    slide.aLayout.eLayout = 3;
    slide.Clear();
    EXPECT_EQ(slide.nMasterId, 0u);
    EXPECT_EQ(slide.nFlags, 0);
    EXPECT_EQ(slide.aLayout.eLayout, 3) << "the layout is not the slide atom's to clear";
    PptColorSchemeAtom scheme;
    scheme.aData[28] = 0x12;
    scheme.aData[29] = 0x34;
    scheme.aData[30] = 0x56;
    EXPECT_EQ(scheme.GetColor(7), 0x00563412u);
    EXPECT_EQ(scheme.GetColor(8), 0u);
}

// A field of an atom's layout: its place and width in the body, and how many of its low bytes
// the atom keeps.
struct LayoutField {
    uint32_t offset;
    uint32_t width;
    uint32_t kept = width;
};

struct FixedAtomCase {
    const char* name;
    uint16_t type;
    std::vector<LayoutField> layout;
    // Reads the atom from the stream; its fields' values in layout order.
    std::function<std::vector<uint64_t>(SvStream&)> read;
};

std::vector<LayoutField> Widths(std::initializer_list<uint32_t> widths)
{
    std::vector<LayoutField> out;
    uint32_t offset = 0;
    for (const uint32_t width : widths) {
        out.push_back({offset, width});
        offset += width;
    }
    return out;
}

std::vector<LayoutField> Repeat(uint32_t width, uint32_t count)
{
    std::vector<LayoutField> out;
    for (uint32_t i = 0; i < count; ++i) {
        out.push_back({i * width, width});
    }
    return out;
}

uint32_t LayoutBytes(const std::vector<LayoutField>& layout)
{
    uint32_t end = 0;
    for (const LayoutField& field : layout) {
        end = std::max(end, field.offset + field.width);
    }
    return end;
}

// What a body of `length` bytes holds for the field: its bytes when it holds all of them, the
// default 0 otherwise.
uint64_t Expected(const LayoutField& field, uint32_t length)
{
    if (field.offset + field.width > length) {
        return 0;
    }
    uint64_t value = 0;
    for (uint32_t i = 0; i < field.kept; ++i) {
        value |= uint64_t{static_cast<uint8_t>(0x11 + field.offset + i)} << (8 * i);
    }
    return value;
}

std::vector<FixedAtomCase> FixedAtomCases()
{
    return {
        {"slide", PPT_PST_SlideAtom, Widths({4, 1, 1, 1, 1, 1, 1, 1, 1, 4, 4, 2}),
         [](SvStream& stream) {
             PptSlideAtom atom;
             stream >> atom;
             std::vector<uint64_t> out{static_cast<uint32_t>(atom.aLayout.eLayout)};
             out.insert(out.end(), std::begin(atom.aLayout.aPlaceholderId), std::end(atom.aLayout.aPlaceholderId));
             out.insert(out.end(), {atom.nMasterId, atom.nNotesId, atom.nFlags});
             return out;
         }},
        {"notes", PPT_PST_NotesAtom, Widths({4, 2}),
         [](SvStream& stream) {
             PptNotesAtom atom;
             stream >> atom;
             return std::vector<uint64_t>{atom.nSlideId, atom.nFlags};
         }},
        {"colour scheme", PPT_PST_ColorSchemeAtom, Repeat(1, 32),
         [](SvStream& stream) {
             PptColorSchemeAtom atom;
             stream >> atom;
             return std::vector<uint64_t>(std::begin(atom.aData), std::end(atom.aData));
         }},
        {"slide persist", PPT_PST_SlidePersistAtom, Widths({4, 4, 4, 4}),
         [](SvStream& stream) {
             PptSlidePersistAtom atom;
             stream >> atom;
             return std::vector<uint64_t>{atom.nPsrReference, atom.nFlags, atom.nNumberTexts, atom.nSlideId};
         }},
        {"user edit", 4085, Widths({4, 4, 4, 4, 4, 4, 2}),
         [](SvStream& stream) {
             PptUserEditAtom atom;
             stream >> atom;
             return std::vector<uint64_t>{static_cast<uint32_t>(atom.nLastSlideID),
                                          atom.nVersion,
                                          atom.nOffsetLastEdit,
                                          atom.nOffsetPersistDirectory,
                                          atom.nDocumentRef,
                                          atom.nMaxPersistWritten,
                                          static_cast<uint16_t>(atom.eLastViewType)};
         }},
        {"current user", 4086, Widths({4, 4, 4, 2, 2, 1, 1}),
         [](SvStream& stream) {
             PptCurrentUserAtom atom;
             stream >> atom;
             return std::vector<uint64_t>{atom.nLenUserName,    atom.nMagic,          atom.nCurrentUserEdit,
                                          atom.nUserNameLength, atom.nDocFileVersion, atom.nMajorVersion,
                                          atom.nMinorVersion};
         }},
        {"document",
         PPT_PST_DocumentAtom,
         {{0, 4}, {4, 4}, {8, 4}, {12, 4}, {24, 4}, {28, 4}, {32, 2}, {34, 2, 1}, {36, 1}, {37, 1}, {38, 1}, {39, 1}},
         [](SvStream& stream) {
             PptDocumentAtom atom;
             stream >> atom;
             return std::vector<uint64_t>{static_cast<uint32_t>(atom.nSlidesWidth),
                                          static_cast<uint32_t>(atom.nSlidesHeight),
                                          static_cast<uint32_t>(atom.nNotesWidth),
                                          static_cast<uint32_t>(atom.nNotesHeight),
                                          atom.nNotesMasterPersist,
                                          atom.nHandoutMasterPersist,
                                          atom.n1stPageNumber,
                                          atom.eSlidesPageFormat,
                                          atom.bEmbeddedTrueType,
                                          atom.bTitlePlaceholdersOmitted,
                                          atom.bRightToLeft,
                                          atom.bShowComments};
         }},
    };
}

// Each atom at its full length, a byte short, empty, and longer than its layout: a field its
// record does not wholly hold keeps its default and never takes the next record's bytes, and
// the reader ends at its record's end.
TEST_F(AtomReaderTest, FixedAtomsReadNoFurtherThanTheirRecord)
{
    for (const FixedAtomCase& atom : FixedAtomCases()) {
        const uint32_t full = LayoutBytes(atom.layout);
        for (const uint32_t length : {full, full - 1, 0u, full + 5}) {
            SCOPED_TRACE(std::string(atom.name) + " of " + std::to_string(length) + " bytes");
            Bytes body(length);
            for (uint32_t i = 0; i < length; ++i) {
                body[i] = static_cast<uint8_t>(0x11 + i);
            }
            const Bytes bytes = Join({Atom(atom.type, body), Atom(1, Bytes(full + 8, 0xEE))});
            SvMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
            const std::vector<uint64_t> values = atom.read(stream);
            ASSERT_EQ(values.size(), atom.layout.size());
            for (size_t i = 0; i < values.size(); ++i) {
                EXPECT_EQ(values[i], Expected(atom.layout[i], length)) << "field " << i;
            }
            EXPECT_EQ(stream.Tell(), kRecordHeaderSize + length);
        }
    }
}

}  // namespace

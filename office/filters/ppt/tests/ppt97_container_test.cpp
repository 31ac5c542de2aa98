#include "ppt/ppt97_container.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "fcommon/tqutil.h"
#include "fonts/bdatastream.h"
#include "ole/ms_shape_property.h"
#include "ppt/ppt97_atoms.h"
#include "ppt/ppt97_shape.h"
#include "ppt/qbshape.h"
#include "wordproc/page.h"

namespace {

class Ppt97ContainerTest : public base_testing::EngineBase {};

// One record of a built container, with how deep it stands.
struct BuiltRecord {
    int depth;
    uint16_t type;
    uint16_t instance;
    uint8_t version;
    uint32_t length;
    std::vector<uint8_t> body;
};

// The records in order, each container's depth from the open containers' ends.
std::vector<BuiltRecord> BuiltRecords(const CPPTContainer& c)
{
    std::vector<BuiltRecord> out;
    std::vector<uint32_t> ends;  // bytes left in each open container
    for (uint32_t i = 0; i < c.recordCount(); ++i) {
        const CMSRecordHeader& h = c.header(i);
        while (!ends.empty() && ends.back() == 0) {
            ends.pop_back();
        }
        BuiltRecord r{static_cast<int>(ends.size()), h.type(), h.instance(), h.version(), h.length(), {}};
        const uint32_t taken = CMSRecordHeader::kSize + (h.version() == 0xF ? 0 : h.length());
        for (uint32_t& left : ends) {
            left -= std::min(left, taken);
        }
        if (h.version() == 0xF) {
            ends.push_back(h.length());
        } else if (c.body(i) != nullptr) {
            r.body.assign(c.body(i), c.body(i) + h.length());
        }
        out.push_back(std::move(r));
    }
    return out;
}

std::vector<uint16_t> BuiltTypes(const std::vector<BuiltRecord>& records)
{
    std::vector<uint16_t> types;
    for (const BuiltRecord& r : records) {
        types.push_back(r.type);
    }
    return types;
}

uint32_t BuiltWord(const std::vector<uint8_t>& body, uint32_t pos)
{
    return static_cast<uint32_t>(TqUtil::getInt(body.data(), pos));
}

// A text shape of the placeholder type with UTF-16 text and one paragraph and character run.
std::unique_ptr<CPPShape> BuilderTextShape(int placeholderType, const std::u16string& text)
{
    auto shape = std::make_unique<CPPShape>();
    shape->m_nPlaceholderType = placeholderType;
    shape->m_nType = 1;
    shape->m_nID = 2052;
    shape->m_nFlags = 0x0A00;
    shape->m_rect = BRect(10, 20, 110, 220);
    if (!text.empty()) {
        auto* data = static_cast<uint8_t*>(TqMalloc(static_cast<int>(2 * text.size())));
        for (size_t i = 0; i < text.size(); ++i) {
            TqUtil::setShort(data, static_cast<uint32_t>(2 * i), static_cast<int16_t>(text[i]));
        }
        shape->m_pText = data;
        shape->m_nTextLength = static_cast<uint32_t>(2 * text.size());
        shape->m_nTextCount = static_cast<int32_t>(text.size());
        shape->m_bHasText = 1;
        auto para = std::make_unique<CPPTParaFormat>();
        para->m_nCount = static_cast<uint32_t>(text.size() + 1);
        shape->AddParaFormat(std::move(para));
        auto chars = std::make_unique<CPPTCharFormat>();
        chars->m_nCount = static_cast<uint32_t>(text.size() + 1);
        shape->AddCharFormat(std::move(chars));
    }
    return shape;
}

TEST_F(Ppt97ContainerTest, OpenContainersGrowByEveryRecordAdded)
{
    CPPTContainer c(kPPTDocument, 0);
    ASSERT_EQ(c.AddContainer(kPPTEnvironment), 1);
    EXPECT_EQ(c.header(0).length(), 8u) << "a container inside adds its header";
    const uint8_t twenty[20] = {};
    auto* body = static_cast<char*>(TqMalloc(20));
    std::memcpy(body, twenty, 20);
    ASSERT_EQ(c.createRecordHeader(kPPTSlidePersistAtom), 1);
    ASSERT_EQ(c.AddAtomContents(body, 20), 1);
    EXPECT_EQ(c.header(0).length(), 36u) << "an atom of 20 adds 28 to each open container";
    EXPECT_EQ(c.header(1).length(), 28u);
    c.subtractContainer();
    ASSERT_EQ(c.AddAtom(nullptr, kPPTTextCharFormatExceptionAtom, 0), 1);
    EXPECT_EQ(c.header(0).length(), 52u);
    EXPECT_EQ(c.header(1).length(), 28u) << "a closed container grows no more";
    c.subtractContainer();
    c.subtractContainer();  // none open: nothing
    c.IncreaseContainerLength(1, 4);
    EXPECT_EQ(c.header(1).length(), 32u);
    c.IncreaseContainerLength(99, 4);  // past the list: nothing
}

// A container the stream writer could not count is refused rather than wrapped.
TEST_F(Ppt97ContainerTest, AContainerPastTwoGigabytesIsRefused)
{
    CPPTContainer c(kPPTDocument, 0);
    c.IncreaseContainerLength(0, INT32_MAX - 16);
    EXPECT_EQ(c.AddAtom(nullptr, kPPTTextCharFormatExceptionAtom, 0), 1) << "16 bytes still fit";
    EXPECT_EQ(c.header(0).length(), static_cast<uint32_t>(INT32_MAX));
    EXPECT_EQ(c.AddAtom(nullptr, kPPTTextCharFormatExceptionAtom, 0), 0);
    EXPECT_EQ(c.AddContainer(kPPTList), 0);
    EXPECT_EQ(c.header(0).length(), static_cast<uint32_t>(INT32_MAX)) << "nothing wrapped";
}

TEST_F(Ppt97ContainerTest, ADocumentWithOnlyItsEndAtomIsSixteenBytes)
{
    CPPTContainer c(kPPTDocument, 0);
    ASSERT_EQ(c.createRecordHeader(kPPTEndDocumentAtom), 1);
    ASSERT_EQ(c.AddAtomContents(nullptr, 0), 1);
    c.subtractContainer();
    BDataStream stream;
    EXPECT_EQ(c.writeData(&stream), 16);
    const std::vector<uint8_t> want = {0x0F, 0x00, 0xE8, 0x03, 8, 0, 0, 0, 0x00, 0x00, 0xEA, 0x03, 0, 0, 0, 0};
    std::vector<uint8_t> got(16);
    stream.seek(0);
    stream.readRawBytes(got.data(), 16);
    EXPECT_EQ(got, want);

    BDataStream refusing(static_cast<BFile*>(nullptr));
    EXPECT_EQ(c.writeData(&refusing), -1) << "a stream that takes nothing";
    EXPECT_EQ(c.writeData(nullptr), -1);
}

TEST_F(Ppt97ContainerTest, ColourSchemesTakeTheirRowOrTheDefault)
{
    struct Row {
        long value;
        uint16_t instance;
        uint32_t background, accent;  // 0x00RRGGBB
    };
    const Row rows[] = {
        {-1, 1, 0xFFFFFF, 0x993333}, {0, 6, 0xFFFFFF, 0x993333},  {12, 6, 0xFFFFFF, 0x993333},
        {5, 6, 0x808000, 0xC76F6D},  {11, 6, 0x263E52, 0x2F5F8F},
    };
    for (const Row& row : rows) {
        CPPTContainer c(0, 0);
        ASSERT_EQ(c.AddAtom(nullptr, kPPTColorSchemeAtom, static_cast<unsigned long>(row.value)), 1);
        const std::vector<BuiltRecord> records = BuiltRecords(c);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].instance, row.instance) << row.value;
        ASSERT_EQ(records[0].body.size(), 32u);
        // Red in the first byte.
        EXPECT_EQ(records[0].body[0], row.background >> 16) << row.value;
        EXPECT_EQ(records[0].body[1], (row.background >> 8) & 0xFF) << row.value;
        EXPECT_EQ(records[0].body[2], row.background & 0xFF) << row.value;
        EXPECT_EQ(records[0].body[3], 0) << row.value;
        EXPECT_EQ(BuiltWord(records[0].body, 20),
                  ((row.accent & 0xFF) << 16) | (row.accent & 0xFF00) | (row.accent >> 16))
            << row.value;
    }
}

TEST_F(Ppt97ContainerTest, MasterStylesByInstanceAndTheDocumentsOwn)
{
    struct Row {
        unsigned long container;
        unsigned long value;
        uint16_t instance;
        uint32_t length;  // 0: refused
    };
    const Row rows[] = {
        {kPPTDocument, 4, 4, 110},   {kPPTDocument, 1, 4, 110},   {kPPTMainMaster, 0, 0, 62},
        {kPPTMainMaster, 1, 1, 124}, {kPPTMainMaster, 2, 2, 110}, {kPPTMainMaster, 5, 5, 82},
        {kPPTMainMaster, 6, 6, 12},  {kPPTMainMaster, 7, 7, 62},  {kPPTMainMaster, 8, 8, 62},
        {kPPTMainMaster, 3, 0, 0},   {kPPTMainMaster, 9, 0, 0},
    };
    for (const Row& row : rows) {
        CPPTContainer c(row.container, 0);
        const int added = c.AddAtom(nullptr, kPPTTextMasterStyleAtom, row.value);
        EXPECT_EQ(added, row.length != 0 ? 1 : 0) << row.container << "/" << row.value;
        if (added == 0) {
            continue;
        }
        const std::vector<BuiltRecord> records = BuiltRecords(c);
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[1].instance, row.instance) << row.container << "/" << row.value;
        EXPECT_EQ(records[1].length, row.length) << row.container << "/" << row.value;
        EXPECT_EQ(records[1].body[0], row.length == 12 ? 1 : (row.value == 0 ? 1 : 5));
    }
}

TEST_F(Ppt97ContainerTest, FixedAtomsCarryTheirVersionsInstancesAndBodies)
{
    struct Row {
        unsigned long type;
        unsigned long value;
        uint8_t version;
        uint16_t instance;
        uint32_t length;
        uint32_t firstWord;  // of the body, when it has four bytes
    };
    const Row rows[] = {
        {kPPTGuideAtom, 0, 0, 7, 8, 0},
        {kPPTGuideAtom, 1, 0, 7, 8, 1},
        {kPPTViewInfoAtom, 0, 0, 0, 52, 94},
        {kPPTViewInfoAtom, 1, 0, 0, 52, 100},
        {kPPTVbaInfoAtom, 0, 2, 0, 12, 0},
        {kPPTGridSpacing10Atom, 0, 0, 0, 8, 46448},
        {kPPTNormalViewSetInfo9Atom, 0, 0, 0, 20, 0xF6B093BA},
        {kPPTTextHeaderAtom, 5, 0, 1, 4, 5},
        {kPPTTextHeaderAtom, 4, 0, 0, 4, 4},
        {kPPTTextParagraphFormatExceptionAtom, 0, 0, 0, 12, 0x08000000},
        {kPPTTextSpecialInfoDefaultAtom, 0, 0, 0, 10, 7},
        {kPPTKinsokuAtom, 0, 0, 3, 4, 0},
        {kPPTFooterMetaCharAtom, 0, 0, 0, 4, 0},
        {kPPTHeadersFootersAtom, 0, 0, 0, 4, 0x0002000D},
        {kPPTSlideTime10Atom, 0, 0, 0, 8, 0x01CA92EB},
        {kMsofbtDgg, 3000, 0, 0, 32, 3000},
        {kMsofbtDg, 3, 0, 3, 8, 0},
        {kPPTSplitMenuColorContainer, 0, 0, 4, 16, 0x08000004},
    };
    for (const Row& row : rows) {
        CPPTContainer c(0, 0);
        ASSERT_EQ(c.AddAtom(nullptr, row.type, row.value), 1) << row.type;
        const std::vector<BuiltRecord> records = BuiltRecords(c);
        ASSERT_EQ(records.size(), 1u) << row.type;
        EXPECT_EQ(records[0].version, row.version) << row.type;
        EXPECT_EQ(records[0].instance, row.instance) << row.type;
        ASSERT_EQ(records[0].length, row.length) << row.type;
        EXPECT_EQ(BuiltWord(records[0].body, 0), row.firstWord) << row.type;
    }
    // A name is the master's outside a program tag and the tag's inside one.
    CPPTContainer master(kPPTMainMaster, 0);
    ASSERT_EQ(master.AddAtom(nullptr, kPPTCString, 0), 1);
    EXPECT_EQ(master.header(1).instance(), 2);
    EXPECT_EQ(master.header(1).length(), 12u) << "six UTF-16 units";
    EXPECT_EQ(master.body(1)[0] | master.body(1)[1] << 8, 0xAE30);
    ASSERT_EQ(master.AddContainer(kPPTProgBinaryTag), 1);
    ASSERT_EQ(master.AddAtom(nullptr, kPPTCString, 0), 1);
    EXPECT_EQ(master.header(3).length(), 16u) << "___PPT10";
    EXPECT_EQ(master.header(3).instance(), 0);

    CPPTContainer c(0, 0);
    EXPECT_EQ(c.AddAtom(nullptr, 1234, 0), 0) << "a type no builder knows";
    EXPECT_EQ(c.AddAtom(nullptr, kPPTStyleTextPropAtom, 0), 0) << "runs without a shape";
}

TEST_F(Ppt97ContainerTest, TextHeaderTypesFollowThePlaceholder)
{
    const int want[] = {4, 0, 1, 4, 5, 4, 4, 4, 4, 4, 4, 4, 2, 6, 1, 6, 5, 4};
    for (int type = 0; type <= 17; ++type) {
        EXPECT_EQ(CPPTContainer::getTextHeaderType(type), want[type]) << type;
    }
    EXPECT_EQ(CPPTContainer::getTextHeaderType(-1), 4);
}

TEST_F(Ppt97ContainerTest, PlaceholderSizesFollowTheirTypes)
{
    struct Row {
        int type;
        uint8_t clientData;
        uint8_t size;
    };
    const Row rows[] = {{7, 0, 1}, {8, 0, 2},  {9, 0, 2}, {10, 0, 2}, {2, 0, 0},
                        {2, 1, 2}, {14, 0, 0}, {1, 0, 0}, {13, 0, 0}};
    for (const Row& row : rows) {
        CPPTContainer c(kPPTNotes, 0);
        c.m_nUnused = 791;
        CPPShape shape;
        shape.m_nPlaceholderType = row.type;
        shape.m_bHasClientData = row.clientData;
        shape.m_nPlaceholderPos = 3;
        ASSERT_EQ(c.createOEPlaceholderAtom(&shape), 1);
        const std::vector<BuiltRecord> records = BuiltRecords(c);
        ASSERT_EQ(records.back().body.size(), 8u);
        EXPECT_EQ(BuiltWord(records.back().body, 0), 3u);
        EXPECT_EQ(records.back().body[4], row.type);
        EXPECT_EQ(records.back().body[5], row.size) << row.type << "/" << int{row.clientData};
        EXPECT_EQ(records.back().body[6] | records.back().body[7] << 8, 791);
    }
}

// Ten placeholder shapes and one plain shape: the slide atom lists eight placeholders; the
// last two keep no place.
TEST_F(Ppt97ContainerTest, ASlideAtomListsAtMostEightPlaceholders)
{
    BVector<CPPShape> shapes;
    std::vector<std::unique_ptr<CPPShape>> owned;
    for (int i = 0; i < 11; ++i) {
        owned.push_back(BuilderTextShape(i == 1 ? 0 : 13 + (i % 3), u""));
        shapes.Add(owned.back().get());
    }
    CPage page(nullptr);
    page.m_nPageNum = 2;
    page.m_nLayout = -1;
    page.m_flags = 0x0E;
    CPPTContainer c(kPPTSlide, 0);
    c.m_pShapeList = &shapes;
    ASSERT_EQ(c.createSlideAtom(&page, 1, 0, 0), 1);
    std::vector<BuiltRecord> records = BuiltRecords(c);
    const std::vector<uint8_t>& body = records.back().body;
    EXPECT_EQ(records.back().version, 2);
    EXPECT_EQ(BuiltWord(body, 0), 16u) << "a slide without a layout";
    EXPECT_EQ(std::vector<uint8_t>(body.begin() + 4, body.begin() + 12),
              (std::vector<uint8_t>{13, 15, 13, 14, 15, 13, 14, 15}));
    EXPECT_EQ(BuiltWord(body, 12), 0x80000001u);
    EXPECT_EQ(BuiltWord(body, 16), 0x101u) << "the notes of the second slide";
    EXPECT_EQ(BuiltWord(body, 20), 0x300C0007u) << "follows the master's objects, scheme and background";
    EXPECT_EQ(owned[0]->m_nPlaceholderPos, 0);
    EXPECT_EQ(owned[1]->m_nPlaceholderPos, -1) << "no placeholder";
    EXPECT_EQ(owned[8]->m_nPlaceholderPos, 7);
    EXPECT_EQ(owned[9]->m_nPlaceholderPos, -1);
    EXPECT_EQ(owned[10]->m_nPlaceholderPos, -1);

    // Without a page: layout 16, no list, the default master.
    CPPTContainer bare(kPPTSlide, 0);
    ASSERT_EQ(bare.createSlideAtom(nullptr, 0, 0, 0), 1);
    records = BuiltRecords(bare);
    EXPECT_EQ(BuiltWord(records.back().body, 0), 16u);
    EXPECT_EQ(records.back().body[4], 0);
    EXPECT_EQ(BuiltWord(records.back().body, 12), 0x80000001u);
    EXPECT_EQ(BuiltWord(records.back().body, 20), 0x300C0000u);

    CPPTContainer master(kPPTMainMaster, 0);
    master.m_pShapeList = &shapes;
    ASSERT_EQ(master.createDefaultMasterSlideAtom(), 1);
    records = BuiltRecords(master);
    EXPECT_EQ(BuiltWord(records.back().body, 0), 3u);
    EXPECT_EQ(records.back().body[5], 0) << "the default master's atom lists all but type -1";
    EXPECT_EQ(BuiltWord(records.back().body, 12), 0u);
    EXPECT_EQ(BuiltWord(records.back().body, 20), 0x300C0007u);
}

TEST_F(Ppt97ContainerTest, AGroupTakesItsLastChildsIdPlusTwo)
{
    auto group = std::make_unique<CPPShape>();
    group->m_nType = 0;
    group->m_rect = BRect(0, 0, 100, 100);
    for (int32_t id : {2052, 2053}) {
        auto* child = BuilderTextShape(0, u"").release();
        child->m_nID = id;
        ASSERT_TRUE(group->addChild(child));
    }
    BVector<CPPShape> shapes;
    shapes.Add(group.get());
    CPPTContainer c(kPPTSlide, 0);
    c.m_pShapeList = &shapes;
    c.m_nShapeIdBase = 2048;
    ASSERT_EQ(c.createmsofbtSpgrContainer(), 1);
    std::vector<uint32_t> ids;
    std::vector<uint16_t> anchors;
    for (const BuiltRecord& r : BuiltRecords(c)) {
        if (r.type == kMsofbtSp) {
            ids.push_back(BuiltWord(r.body, 0));
        }
        if (r.type == kMsofbtClientAnchor || r.type == kMsofbtChildAnchor) {
            anchors.push_back(r.type);
        }
    }
    EXPECT_EQ(ids, (std::vector<uint32_t>{2048, 2055, 2052, 2053}));
    EXPECT_EQ(anchors, (std::vector<uint16_t>{kMsofbtClientAnchor, kMsofbtChildAnchor, kMsofbtChildAnchor}))
        << "the group holds the client anchor, its members child anchors";
    EXPECT_EQ(c.m_nWrittenShapes, 1);
}

// What a shape's client text box holds, by its kind.
TEST_F(Ppt97ContainerTest, ClientTextBoxesEndWithTheAtomsOfTheirKind)
{
    struct Row {
        int placeholderType;
        uint16_t special;  // 0 none
        bool numbering;
        std::vector<uint16_t> after;  // the records after the text atom
    };
    const Row rows[] = {
        {12, 0, false, {kPPTTextSpecialInfoAtom}},
        {1, kPPTTextSpecialInfoAtom, false, {kPPTMasterTextPropAtom, kPPTTextSpecialInfoAtom}},
        {9, kPPTFooterMetaCharAtom, false, {kPPTStyleTextPropAtom, kPPTFooterMetaCharAtom}},
        {0, 0, false, {kPPTStyleTextPropAtom, kPPTTextSpecialInfoAtom}},
        {0, 0, true, {kPPTStyleTextPropAtom}},
        {2, 0, false, {kPPTMasterTextPropAtom, kPPTTextSpecialInfoAtom}},
        {14, 0, false, {kPPTStyleTextPropAtom, kPPTTextSpecialInfoAtom}},
        {7, 0, false, {kPPTStyleTextPropAtom, kPPTGenericDateMetaCharAtom}},
        {8, 0, false, {kPPTStyleTextPropAtom, kPPTSlideNumberMetaCharAtom}},
        {10, 0, false, {kPPTStyleTextPropAtom, kPPTHeaderMetaCharAtom}},
    };
    for (const Row& row : rows) {
        std::unique_ptr<CPPShape> shape = BuilderTextShape(row.placeholderType, u"\uD55C\uAE00");
        if (row.special != 0) {
            shape->m_nSpecialAtomType = PPTSpecialAtomCode(row.special);
        }
        shape->m_bNumberingExt = row.numbering ? 1 : 0;
        CPPTContainer c(kPPTSlide, 0);
        ASSERT_EQ(c.createmsofbtClientTextbox(shape.get()), 1) << row.placeholderType;
        const std::vector<BuiltRecord> records = BuiltRecords(c);
        std::vector<uint16_t> types = BuiltTypes(records);
        ASSERT_GE(types.size(), 4u);
        EXPECT_EQ(types[2], kPPTTextHeaderAtom);
        EXPECT_EQ(types[3], kPPTTextCharsAtom) << "Hangul is written as UTF-16";
        EXPECT_EQ(records[3].body, (std::vector<uint8_t>{0x5C, 0xD5, 0x00, 0xAE}));
        EXPECT_EQ(std::vector<uint16_t>(types.begin() + 4, types.end()), row.after) << row.placeholderType;
        EXPECT_EQ(shape->m_pText, nullptr) << "the atom took the shape's text";
    }
}

TEST_F(Ppt97ContainerTest, NumberedPlaceholdersCarryProgramTagsForTheirPlaceholderAtom)
{
    std::unique_ptr<CPPShape> shape = BuilderTextShape(14, u"a");
    shape->m_bNumberingExt = 1;
    CPPTContainer c(kPPTSlide, 0);
    ASSERT_EQ(c.createmsofbtClientData(shape.get(), 0), 1);
    const std::vector<uint16_t> types = BuiltTypes(BuiltRecords(c));
    EXPECT_EQ(types, (std::vector<uint16_t>{kPPTSlide, kMsofbtClientData, kPPTProgTags, kPPTProgBinaryTag, kPPTCString,
                                            kPPTBinaryTagDataBlob}));
    std::unique_ptr<CPPShape> plain = BuilderTextShape(14, u"a");
    CPPTContainer d(kPPTSlide, 0);
    ASSERT_EQ(d.createmsofbtClientData(plain.get(), 0), 1);
    EXPECT_EQ(BuiltTypes(BuiltRecords(d)), (std::vector<uint16_t>{kPPTSlide, kMsofbtClientData, kPPTPlaceholderAtom}));
}

TEST_F(Ppt97ContainerTest, ADrawingHasItsPatriarchShapesAndBackground)
{
    std::unique_ptr<CPPShape> shape = BuilderTextShape(0, u"");
    BVector<CPPShape> shapes;
    shapes.Add(shape.get());
    CPPTContainer c(kPPTSlide, 0);
    c.m_pShapeList = &shapes;
    c.m_nShapeIdBase = 2048;
    c.m_nShapeCount = 2;
    c.m_nCurShapeId = 2052;
    ASSERT_EQ(c.createPPDrawing(nullptr, 2), 1);
    const std::vector<BuiltRecord> records = BuiltRecords(c);
    EXPECT_EQ(BuiltTypes(records),
              (std::vector<uint16_t>{kPPTSlide, kPPTDrawing, kMsofbtDgContainer, kMsofbtDg, kMsofbtSpgrContainer,
                                     kMsofbtSpContainer, kMsofbtSpgr, kMsofbtSp, kMsofbtSpContainer, kMsofbtSp,
                                     kMsofbtOPT, kMsofbtClientAnchor, kMsofbtSpContainer, kMsofbtSp, kMsofbtOPT}));
    EXPECT_EQ(records[3].instance, 2) << "the drawing id";
    EXPECT_EQ(BuiltWord(records[3].body, 0), 2u);
    EXPECT_EQ(BuiltWord(records[3].body, 4), 2052u);
    EXPECT_EQ(BuiltWord(records[7].body, 0), 2048u);
    EXPECT_EQ(BuiltWord(records[7].body, 4), 5u);
    EXPECT_EQ(BuiltWord(records[13].body, 0), 2049u);
    EXPECT_EQ(BuiltWord(records[13].body, 4), 0x0C00u);
    EXPECT_EQ(records[14].instance, 8) << "the default background properties";
    EXPECT_EQ(records[11].body, (std::vector<uint8_t>{20, 0, 10, 0, 110, 0, 220, 0})) << "top, left, right, bottom";
    // A place past 16 bits takes the anchor's 32-bit form rather than wrapping.
    shape->m_rect = BRect(40000, -10, 40100, 90);
    CPPTContainer wide(kPPTSlide, 0);
    ASSERT_EQ(wide.AddAtom(shape.get(), kMsofbtClientAnchor, 0), 1);
    ASSERT_EQ(wide.header(1).length(), 16u);
    EXPECT_EQ(TqUtil::getInt(wide.body(1), 0), -10) << "top";
    EXPECT_EQ(TqUtil::getInt(wide.body(1), 4), 40000) << "left";
    // The lengths add up: each container holds exactly what follows it.
    BDataStream stream;
    EXPECT_EQ(c.writeData(&stream), static_cast<int>(CMSRecordHeader::kSize + records[0].length));
}

TEST_F(Ppt97ContainerTest, ATableWritesItsCellsAndBorderLinesInItsGroup)
{
    auto table = std::make_unique<CPPTableShape>();
    table->m_bTable = 1;
    table->m_nType = 0;
    table->m_rect = BRect(0, 0, 200, 100);
    table->m_pTableProperty = std::make_unique<CPPTableProperty>();
    BArray<int32_t> rows;
    for (int32_t edge : {0, 1440, 2880}) {
        rows.Add(edge);
    }
    ASSERT_EQ(table->m_pTableProperty->createTableInfo(rows), 1);
    CPPShape* cell = BuilderTextShape(0, u"").release();
    cell->m_nID = 2053;
    ASSERT_TRUE(table->addChild(cell));
    CPPShape* line = BuilderTextShape(0, u"").release();
    line->m_nType = 20;
    line->m_nID = 2058;
    ASSERT_TRUE(table->addChild(line));
    BVector<CPPShape> shapes;
    shapes.Add(table.get());
    CPPTContainer c(kPPTSlide, 0);
    ASSERT_EQ(c.createObjectArray(&shapes, 0), 1);
    const std::vector<BuiltRecord> records = BuiltRecords(c);
    EXPECT_EQ(BuiltTypes(records),
              (std::vector<uint16_t>{kPPTSlide, kMsofbtSpgrContainer, kMsofbtSpContainer, kMsofbtSpgr, kMsofbtSp,
                                     kMsofbtOPT, kMsofbtTertiaryOPT, kMsofbtClientAnchor,
                                     // the cell: a text box of the cell text type with default runs and a ruler
                                     kMsofbtSpContainer, kMsofbtSp, kMsofbtOPT, kMsofbtChildAnchor,
                                     kMsofbtClientTextbox, kPPTTextHeaderAtom, kPPTStyleTextPropAtom, kPPTTextRulerAtom,
                                     // the border line
                                     kMsofbtSpContainer, kMsofbtSp, kMsofbtOPT, kMsofbtChildAnchor}));
    EXPECT_EQ(BuiltWord(records[4].body, 0), 2060u) << "the group takes its last member's id + 2";
    EXPECT_EQ(BuiltWord(records[4].body, 4), 0x0201u);
    EXPECT_EQ(records[5].instance, 1) << "the group's protection";
    EXPECT_EQ(BuiltWord(records[13].body, 0), 7u) << "cell text";
    EXPECT_EQ(records[14].length, 20u) << "the default runs";
    BDataStream stream;
    EXPECT_EQ(c.writeData(&stream), static_cast<int>(8 + records[0].length));
}

// An allocation refused at any step fails the build, leaves -1 for the document and
// frees what it took.
TEST_F(Ppt97ContainerTest, ARefusedAllocationFailsTheBuild)
{
    std::unique_ptr<CPPTContainer> c;
    std::unique_ptr<CPPShape> shape;
    BVector<CPPShape> shapes;
    int result = 0;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] {
        shape = BuilderTextShape(0, u"\uD55C");
        shapes.RemoveAll();
        shapes.Add(shape.get());
        c = std::make_unique<CPPTContainer>(kPPTSlide, 0);
        c->m_pShapeList = &shapes;
    };
    sweep.operation = [&] { result = c->createPPDrawing(nullptr, 2) != 0 && c->createList() != 0 ? 1 : 0; };
    sweep.check = [&] { EXPECT_EQ(result, 0); };
    sweep.release = [&] {
        c.reset();
        shapes.RemoveAll();
        shape.reset();
    };
    EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 5);
}

}  // namespace

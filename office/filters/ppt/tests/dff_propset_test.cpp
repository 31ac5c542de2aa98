#include "ppt/dff_propset.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "base_fixture.h"
#include "ebase/sv_stream.h"
#include "ppt/image_loader_ppt.h"
#include "ppt/qbimporter.h"
#include "ppt/qbshape.h"
#include "ppt/qbslide.h"
#include "ppt/qbstyle.h"
#include "ppt_fixture.h"

using namespace ppt_test;

namespace {

struct Entry {
    uint16_t id;
    uint32_t value;
    Bytes data = {};
};

// A property record of the entries, their variable-length data after them in order.
Bytes PropertyRecord(const std::vector<Entry>& entries, uint16_t type = 0xF00B)
{
    Bytes body;
    Bytes data;
    for (const Entry& e : entries) {
        Put16(body, e.id);
        Put32(body, e.data.empty() ? e.value : static_cast<uint32_t>(e.data.size()));
        data.insert(data.end(), e.data.begin(), e.data.end());
    }
    body.insert(body.end(), data.begin(), data.end());
    Bytes out;
    Put16(out, 3 | static_cast<uint32_t>(entries.size()) << 4);
    Put16(out, type);
    Put32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

class DffPropSetTest : public base_testing::EngineBase {
protected:
    // Reads the bytes into `set`; the stream's end position.
    uint32_t Read(const Bytes& bytes, DffPropSet& into)
    {
        held = bytes;
        stream = std::make_unique<SvMemoryStream>(held.data(), static_cast<uint32_t>(held.size()));
        *stream >> into;
        return stream->Tell();
    }

    DffPropSet set;
    Bytes held;
    std::unique_ptr<SvMemoryStream> stream;
};

TEST_F(DffPropSetTest, DefaultsAreSoft)
{
    const struct {
        uint16_t id;
        uint32_t value;
    } rows[] = {{191, 16}, {383, 57}, {447, 28}, {511, 30}, {703, 1}, {767, 22}, {895, 16}, {959, 1}, {385, 0xFFFFFF}};
    for (const auto& row : rows) {
        EXPECT_TRUE(set.IsProperty(row.id)) << row.id;
        EXPECT_EQ(set.GetPropertyValue(row.id, 7), row.value) << row.id;
        EXPECT_EQ(set.flags[row.id], DffPropSet::kSet | DffPropSet::kSoft);
        EXPECT_FALSE(set.IsHardAttribute(row.id)) << row.id;
    }
    EXPECT_EQ(set.GetPropertyValue(384, 7), 7u);
    EXPECT_TRUE(set.IsHardAttribute(384)) << "a property not set at all counts as hard";
}

TEST_F(DffPropSetTest, ANumberOf1024EndsTheRecord)
{
    const Bytes record = PropertyRecord({{384, 1}, {1024, 5}, {385, 0x123456}});
    EXPECT_EQ(Read(record, set), record.size()) << "the stream ends past the record";
    EXPECT_EQ(set.GetPropertyValue(384, 0), 1u);
    EXPECT_EQ(set.GetPropertyValue(385, 0), 0xFFFFFFu) << "the entry after 1024 is not read";
    EXPECT_TRUE(set.IsHardAttribute(384));
}

TEST_F(DffPropSetTest, BooleanGroupsSetAndClearTheirGivenBits)
{
    Read(PropertyRecord({{447, 0x00100010}}), set);
    EXPECT_EQ(set.GetPropertyValue(447, 0) & 0x10, 0x10u);
    EXPECT_TRUE(set.IsHardAttribute(443)) << "bit 4 of group 447 is given";
    EXPECT_FALSE(set.IsHardAttribute(444)) << "bit 3 is not";
    Read(PropertyRecord({{447, 0x00100010}, {447, 0x00100000}}), set);
    EXPECT_EQ(set.GetPropertyValue(447, 0) & 0x10, 0u) << "the later group clears bit 4";
    EXPECT_EQ(set.Entry(447), DffPropSet::kNoData | 0x10);
}

TEST_F(DffPropSetTest, VariableLengthData)
{
    Bytes vertices;
    for (uint32_t v : {2u, 2u, 4u}) {
        Put16(vertices, v);
    }
    for (uint32_t v : {1u, 2u, 3u, 4u}) {
        Put16(vertices, v);
    }
    Bytes text = {'A', 0, 'B', 0};
    // 325's length counts only its two elements of 4 bytes: its header is read with it.
    Bytes record = PropertyRecord(
        {{0x8000 | 192, 0, text}, {0x8000 | 325, 0, Bytes(vertices.begin() + 6, vertices.end())}, {0x8000 | 326, 0}});
    // Put the header back in front of the vertex elements, as the files hold it.
    const size_t dataStart = 8 + 6 * 3;
    record.insert(record.begin() + static_cast<long>(dataStart + text.size()), vertices.begin(), vertices.begin() + 6);
    record[4] = static_cast<uint8_t>(record.size() - 8);
    Read(record, set);
    EXPECT_TRUE(set.IsProperty(192));
    EXPECT_EQ(set.Entry(192), dataStart);
    EXPECT_EQ(set.Entry(325), dataStart + text.size());
    ASSERT_EQ(set.SeekToContent(325, *stream), 1);
    uint16_t count = 0;
    *stream >> count;
    EXPECT_EQ(count, 2u);
    EXPECT_FALSE(set.IsProperty(326)) << "a complex property of length 0 is not set";
    EXPECT_EQ(set.SeekToContent(326, *stream), 0);
    EXPECT_EQ(set.SeekToContent(385, *stream), 0) << "a default has no data";
}

TEST_F(DffPropSetTest, DataPastTheRecordIsNotTaken)
{
    Bytes record = PropertyRecord({{0x8000 | 192, 0, Bytes(4, 'x')}});
    // The entry claims 4000 bytes.
    record[8 + 2] = 0xA0;
    record[8 + 3] = 0x0F;
    Read(record, set);
    EXPECT_FALSE(set.IsProperty(192));
    EXPECT_EQ(set.SeekToContent(192, *stream), 0);
}

TEST_F(DffPropSetTest, MergeTakesWhatTheShapeDoesNotGive)
{
    DffPropSet master;
    Read(PropertyRecord({{384, 4}, {385, 0x0000FF}, {447, 0x00110011}, {459, 12700}}), master);
    Read(PropertyRecord({{385, 0x00FF00}, {447, 0x00100000}}), set);
    set.Merge(master);
    EXPECT_EQ(set.GetPropertyValue(385, 0), 0x00FF00u) << "the shape's own colour stays";
    EXPECT_EQ(set.GetPropertyValue(384, 0), 4u);
    EXPECT_EQ(set.GetPropertyValue(459, 0), 12700u);
    EXPECT_FALSE(set.IsHardAttribute(459)) << "inherited values are soft";
    const uint32_t fill = set.GetPropertyValue(447, 0);
    EXPECT_EQ(fill & 0x10, 0u) << "the shape's own cleared bit 4 stays";
    EXPECT_EQ(fill & 0x01, 0x01u) << "bit 0 comes from the master";
    EXPECT_EQ(set.Entry(447), DffPropSet::kNoData | 0x11);
}

TEST_F(DffPropSetTest, RotationAndDefaultStrokesAndFills)
{
    const struct {
        int32_t value;
        int32_t degrees;
    } rotations[] = {{0, 0}, {-90 * 65536, 270}, {90 * 65536, 90}, {450 * 65536, 90}, {(45 << 16) | 0x8000, 45}};
    for (const auto& row : rotations) {
        EXPECT_EQ(PptImportManager::Fix16ToAngle(row.value), row.degrees) << row.value;
    }
    EXPECT_FALSE(PptImportManager::IsCustomShapeStrokedByDefault(75));
    EXPECT_TRUE(PptImportManager::IsCustomShapeStrokedByDefault(1));
    EXPECT_TRUE(PptImportManager::IsCustomShapeStrokedByDefault(300));
    for (int type : {19, 20, 32, 40, 74, 75, 85, 88, 185, 186}) {
        EXPECT_FALSE(PptImportManager::IsCustomShapeFilledByDefault(type)) << type;
    }
    for (int type : {1, 2, 31, 41, 76, 89, 184, 187, 256}) {
        EXPECT_TRUE(PptImportManager::IsCustomShapeFilledByDefault(type)) << type;
    }
}

// The properties as the manager gives them to a shape; the manager reads no file here.
class PropertiesIntoShapesTest : public DffPropSetTest {
protected:
    void Apply(const std::vector<Entry>& entries, QbShape& shape, const PptSlidePersistEntry* page = nullptr)
    {
        Read(PropertyRecord(entries), manager.GetPropSet());
        manager.ApplyAttributes(*stream, shape, page);
    }

    PptImportManager manager{BString(PptImportManager::kHelperOnlyPath), 0};
};

TEST_F(PropertiesIntoShapesTest, FillsFollowTheShapeTypeUnlessGiven)
{
    QbShape line;
    line.shapeType = 20;
    Apply({{385, 0x0000FF}}, line);
    EXPECT_EQ(line.fillStyle, nullptr) << "a line is not filled by the default fill booleans";
    QbShape filledLine;
    filledLine.shapeType = 20;
    Apply({{385, 0x0000FF}, {447, 0x00100010}}, filledLine);
    ASSERT_NE(filledLine.fillStyle, nullptr);
    EXPECT_EQ(filledLine.fillStyle->kind, kQbFillSolid);
    EXPECT_EQ(filledLine.fillStyle->foreColor, QbColor(255, 0, 0));
    QbShape frame;
    frame.shapeType = 75;
    Apply({}, frame);
    EXPECT_EQ(QbSlide::getDashStyle(frame.lineStyle.dashStyle), 0) << "a picture frame has no line of its own";
    QbShape box;
    box.shapeType = 1;
    Apply({{448, 0x00102030}, {459, 25400}, {462, 2}}, box);
    EXPECT_EQ(box.lineStyle.color, QbColor(0x30, 0x20, 0x10));
    EXPECT_DOUBLE_EQ(box.lineStyle.width, 2.0);
    EXPECT_EQ(box.lineStyle.dashStyle, 2);
    QbShape plain;
    plain.shapeType = 1;
    Apply({}, plain);
    EXPECT_NEAR(plain.lineStyle.width, 10025 / 12700.0, 1e-9) << "the default width";
    EXPECT_EQ(plain.lineStyle.dashStyle, 1);
    EXPECT_EQ(plain.rotation, 0);
}

TEST_F(PropertiesIntoShapesTest, SchemeColoursComeFromThePage)
{
    PptSlidePersistEntry page;
    for (int i = 0; i < 8; ++i) {
        page.aColorScheme.aData[4 * i] = static_cast<uint8_t>(0x10 * (i + 1));
    }
    QbShape shape;
    shape.shapeType = 1;
    Apply({{385, 0x08000002}, {448, 0x08000007}, {4, static_cast<uint32_t>(-90 * 65536)}}, shape, &page);
    ASSERT_NE(shape.fillStyle, nullptr);
    EXPECT_EQ(shape.fillStyle->foreColor, QbColor(0x30, 0, 0)) << "the page's third scheme colour";
    EXPECT_EQ(shape.lineStyle.color, QbColor(0x80, 0, 0));
}

TEST_F(PropertiesIntoShapesTest, ShadowsWordArtAndAdjustValues)
{
    QbShape shape;
    shape.shapeType = 136;
    Apply({{575, 0x00020002},
           {518, static_cast<uint32_t>(-25400)},
           {0x8000 | 192, 0, Bytes{'H', 0, 'i', 0}},
           {0x8000 | 197, 0, Bytes{'S', 0, 0, 0}},
           {195, 36 << 16},
           {255, 0x00200020},
           {328, 99}},
          shape);
    ASSERT_NE(shape.shadow, nullptr);
    EXPECT_EQ(shape.shadow->offsetX, 44);
    EXPECT_EQ(shape.shadow->offsetY, -44);
    EXPECT_EQ(shape.shadow->color, QbColor(128, 128, 128));
    EXPECT_EQ(shape.shadow->style, 2);
    EXPECT_TRUE(shape.wordArtText.compare(BString("Hi")) == 0);
    EXPECT_TRUE(shape.defaultAtt.faceName.compare(BString("S")) == 0);
    EXPECT_EQ(shape.defaultAtt.size, 36);
    EXPECT_EQ(shape.defaultAtt.bold, 1);
    manager.ReadAdjust(shape);
    EXPECT_EQ(shape.adjust[1], 99);
    EXPECT_EQ(shape.adjustSet[1], 1);
}

TEST_F(PropertiesIntoShapesTest, CustomGeometry)
{
    Bytes vertices;
    for (uint32_t v : {3u, 3u, 8u}) {
        Put16(vertices, v);
    }
    for (uint32_t v : {0u, 0u, 21600u, 0u, 0x80000001u, 5u}) {
        Put32(vertices, v);
    }
    Bytes segments;
    for (uint32_t v : {4u, 4u, 2u, 0x4000u, 0x0001u, 0x0001u, 0x6001u}) {
        Put16(segments, v);
    }
    QbShape shape;
    shape.shapeType = 0;
    Read(PropertyRecord({{322, 1000}, {323, 500}, {0x8000 | 325, 0, vertices}, {0x8000 | 326, 0, segments}}),
         manager.GetPropSet());
    ASSERT_EQ(manager.ReadCustomShapeGeometryAttributes(*stream, &shape), 1);
    ASSERT_EQ(shape.geometry.count(), 3u);
    EXPECT_EQ(shape.geometry[0].type, 1);
    const auto* rect = reinterpret_cast<const BRect*>(shape.geometry[0].value);
    EXPECT_EQ(rect->right, 1000);
    const auto* points = reinterpret_cast<const BArray<_tagShapeVertices>*>(shape.geometry[1].value);
    ASSERT_EQ(points->count(), 3u);
    EXPECT_EQ((*points)[1].x, 21600);
    EXPECT_EQ((*points)[2].xKind, 1) << "0x8000 in the high word names a formula";
    EXPECT_EQ((*points)[2].x, 1);
    EXPECT_EQ((*points)[2].yKind, 0);
    const auto* path = reinterpret_cast<const BArray<_tagShapeSegment>*>(shape.geometry[2].value);
    ASSERT_EQ(path->count(), 3u);
    EXPECT_EQ((*path)[0].kind, 4);
    EXPECT_EQ((*path)[1].kind, 1);
    EXPECT_EQ((*path)[1].count, 2u) << "two line segments in a row join";
    EXPECT_EQ((*path)[2].kind, 16);
}

TEST_F(PropertiesIntoShapesTest, APictureWithoutAStoreIsNone)
{
    QbShape frame;
    frame.shapeType = 75;
    Apply({{0x4000 | 260, 1}}, frame);
    EXPECT_EQ(frame.picture, nullptr);
}

}  // namespace

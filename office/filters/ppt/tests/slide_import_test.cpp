#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "ppt/qbdocument.h"
#include "ppt/qbimporter.h"
#include "ppt/qbshape.h"
#include "ppt/qbslide.h"
#include "ppt/qbstyle.h"
#include "ppt_fixture.h"
#include "scratch_folder.h"
#include "slide_model_fixture.h"

using namespace ppt_test;

namespace {

Bytes SpAtom(uint16_t type, uint32_t id, uint32_t flags)
{
    Bytes atom;
    Put32(atom, id);
    Put32(atom, flags);
    return Atom(0xF00A, atom, type);
}

Bytes Anchor(uint16_t type, std::initializer_list<int32_t> edges)
{
    Bytes body;
    for (const int32_t v : edges) {
        Put32(body, static_cast<uint32_t>(v));
    }
    return Atom(type, body);
}

// A property record of (id, value) entries.
Bytes Properties(std::initializer_list<std::pair<uint16_t, uint32_t>> entries)
{
    Bytes body;
    for (const auto& [id, value] : entries) {
        Put16(body, id);
        Put32(body, value);
    }
    return Atom(0xF00B, body, static_cast<uint16_t>(entries.size()));
}

Bytes Root(std::vector<Bytes> children)
{
    children.insert(children.begin(), Box(0xF004, {SpAtom(0, 1024, 0x5)}));
    return Box(0xF003, children);
}

class SlideImportTest : public FirstSlideTest {
protected:
    QbSlide& Read(const PresentationPlan& plan) { return ReadFirstSlide(plan); }
};

TEST_F(SlideImportTest, ShapesOfNestedGroupsAndTheirAnchors)
{
    PresentationPlan plan;
    const Bytes inner = Box(0xF003, {Box(0xF004, {SpAtom(0, 2050, 0x201), Anchor(0xF00F, {0, 0, 2300, 2300})}),
                                     Box(0xF004, {SpAtom(1, 2051, 0xA02), Anchor(0xF00F, {2300, 2300, 1150, 0})})});
    plan.slides[0].drawingChildren = {
        Root({Box(0xF004, {Anchor(0xF010, {0, 0, 100, 100})}),
              Box(0xF003, {Box(0xF004, {SpAtom(0, 2049, 0x201), Anchor(0xF010, {575, 575, 1150, 1150})}), inner})})};
    QbSlide& slide = Read(plan);
    const QbShape* leaf = nullptr;
    for (uint32_t i = 0; i < slide.shapes.count(); ++i) {
        if (slide.shapes.at(i)->shapeId == 2051) {
            leaf = slide.shapes.at(i);
        }
        EXPECT_NE(slide.shapes.at(i)->shapeId, 0u) << "a shape container without a shape atom makes no shape";
    }
    ASSERT_NE(leaf, nullptr);
    EXPECT_GT(leaf->width, 0) << "a child anchor whose right edge lies left of its left still has a width";
    EXPECT_GT(leaf->height, 0);
}

// A group adds no shapes of its own when its reading ends: its members were made on the
// slide as they were read, in drawing order, and only their places are changed by the group.
TEST_F(SlideImportTest, AGroupsMembersAreTheSlidesShapesInDrawingOrder)
{
    PresentationPlan plan;
    const Bytes group = Box(0xF003, {Box(0xF004, {SpAtom(0, 2049, 0x201), Anchor(0xF010, {575, 575, 1150, 1150})}),
                                     Box(0xF004, {SpAtom(1, 2050, 0xA02), Anchor(0xF00F, {0, 0, 100, 100})}),
                                     Box(0xF004, {SpAtom(1, 2051, 0xA02), Anchor(0xF00F, {100, 100, 200, 200})})});
    plan.slides[0].drawingChildren = {Root({Box(0xF004, {Anchor(0xF010, {0, 0, 100, 100})}), group,
                                            Box(0xF004, {SpAtom(1, 2052, 0xA00), Anchor(0xF010, {0, 0, 575, 575})})})};
    QbSlide& slide = Read(plan);
    std::vector<uint32_t> ids;
    for (uint32_t i = 0; i < slide.shapes.count(); ++i) {
        ids.push_back(slide.shapes.at(i)->shapeId);
    }
    ASSERT_EQ(ids, (std::vector<uint32_t>{2049, 2050, 2051, 2052}));
    const QbShape& outer = *slide.shapes.at(0);
    EXPECT_TRUE(outer.IsGroup());
    // The members' own box (0 to 200) is stretched onto the group's anchor, an inch square
    // an inch from the corner; each member takes its half of it, to a twip.
    const QbShape& first = *slide.shapes.at(1);
    const QbShape& second = *slide.shapes.at(2);
    EXPECT_EQ(first.position.x, 1440);
    EXPECT_EQ(first.position.y, 1440);
    EXPECT_NEAR(first.width, 720, 1);
    EXPECT_NEAR(second.position.x, 2160, 2);
    EXPECT_NEAR(second.position.x + second.width, 2880, 1) << "the last member ends where the group does";
    EXPECT_NEAR(second.position.y + second.height, 2880, 1);
    EXPECT_EQ(slide.shapes.at(3)->position.x, 0) << "a shape after the group is left where it is";
}

TEST_F(SlideImportTest, ColourSchemeOfTheMasterUnlessTheSlideKeepsItsOwn)
{
    struct Row {
        uint16_t flags;
        bool ownScheme;
    };
    for (const Row row : {Row{7, false}, Row{5, true}}) {
        PresentationPlan plan;
        plan.slides[0].flags = row.flags;
        plan.slides[0].colorScheme = false;
        Read(plan);
        const PptSlidePersistEntry& entry = *(*doc->Importer()->GetPageList(PPT_SLIDEPAGE))[0];
        EXPECT_EQ(entry.aColorScheme.GetColor(1), row.ownScheme ? 0u : 0x00FE1120u) << row.flags;
        EXPECT_EQ(doc->CurrentSlide()->slideFlags, row.flags);
    }
}

TEST_F(SlideImportTest, TheBackgroundShapeOfASlideWithItsOwnBackground)
{
    struct Row {
        uint16_t flags;
        bool read;
    };
    for (const Row row : {Row{7, false}, Row{3, true}}) {
        PresentationPlan plan;
        plan.slides[0].flags = row.flags;
        plan.slides[0].drawingChildren = {
            Root({}), Box(0xF004, {SpAtom(1, 2049, 0xC00), Properties({{384, 0}, {385, 0x0000FF}, {447, 0x100010}})})};
        QbSlide& slide = Read(plan);
        EXPECT_EQ(slide.background != nullptr, row.read) << row.flags;
        if (slide.background != nullptr) {
            EXPECT_EQ(slide.background->kind, kQbFillSolid);
        }
    }
}

TEST_F(SlideImportTest, AShapesHyperlinkFromTheSummarysTable)
{
    Bytes info;
    Put32(info, 0);
    Put32(info, 7);
    for (const uint8_t byte : {4, 0, 0, 0, 8, 0, 0, 0}) {
        Put8(info, byte);
    }
    PresentationPlan plan;
    plan.documentExtra = {Box(1033, {ExHyperlink(3), ExHyperlink(7)})};
    plan.slides[0].drawingChildren = {Root({Box(0xF004, {SpAtom(1, 2049, 0xA00), Anchor(0xF010, {0, 0, 575, 575}),
                                                         Box(0xF011, {Box(0x0FF2, {Atom(0x0FF3, info)})})})})};
    const BuiltPresentation built = BuildPresentation(plan);
    const std::string path =
        WriteStreams(scratch.path() + "/links.ppt", {{"PowerPoint Document", built.document},
                                                     {"Current User", built.currentUser},
                                                     {"\005DocumentSummaryInformation", SummaryStream(SummaryPlan())}});
    ReadFirstSlide(path);
    EXPECT_TRUE(doc->Importer()->IsMarkedFinal());
    ASSERT_EQ(doc->CurrentSlide()->shapes.count(), 1u);
    EXPECT_STREQ(doc->CurrentSlide()->shapes.at(0)->hyperlink.latin1(), "https://example.org/b")
        << "the second link of the table is the second hyperlink record's, id 7";
}

TEST_F(SlideImportTest, AShapesMediaFromTheExternalObjects)
{
    Bytes info(16, 0);
    Bytes reference;
    Put32(reference, 5);
    Bytes media;
    Put32(media, 5);
    Bytes name;
    for (const char c : std::string("movie.avi")) {
        Put16(name, static_cast<uint8_t>(c));
    }
    Bytes otherMedia;
    Put32(otherMedia, 4);
    PresentationPlan plan;
    plan.documentExtra = {Box(1033, {Box(0x100D, {Atom(0x1004, otherMedia), Atom(0x0FBA, name)}),
                                     Box(0x1006, {Box(0x1005, {Atom(0x1004, media), Atom(0x0FBA, name)})})})};
    plan.slides[0].drawingChildren = {
        Root({Box(0xF004, {SpAtom(1, 2049, 0xA00), Anchor(0xF010, {0, 0, 575, 575}),
                           Box(0xF011, {Box(0x0FF2, {Atom(0x0FF3, info)}), Atom(0x0BC1, reference)})})})};
    QbSlide& slide = Read(plan);
    ASSERT_EQ(slide.shapes.count(), 1u);
    EXPECT_STREQ(slide.shapes.at(0)->mediaName.latin1(), "movie.avi");
    EXPECT_EQ(slide.shapes.at(0)->mediaKind, 3) << "a video";
}

TEST_F(SlideImportTest, TheNotesPageOfTheSlide)
{
    PresentationPlan plan;
    plan.slides[0].notesId = 0x100;
    plan.notes.push_back(
        PagePlan{.slideId = 0x100,
                 .drawingId = 3,
                 .drawingChildren = {Root({Box(0xF004, {SpAtom(1, 3073, 0xA00), Anchor(0xF010, {0, 0, 575, 575})})})}});
    plan.clusters = {{1, 2}, {2, 2}, {3, 2}};
    Read(plan);
    ASSERT_NE(doc->NotesSlide(), nullptr);
    ASSERT_EQ(doc->NotesSlide()->shapes.count(), 1u);
    EXPECT_EQ(doc->NotesSlide()->shapes.at(0)->shapeId, 3073u);
    EXPECT_EQ(doc->NotesSlide()->slideId, 0x100);
}

// A shape naming a master shape (property 769) takes the properties it lacks from the first
// shape of that id in the drawing its cluster names, groups entered.
TEST_F(SlideImportTest, AShapeTakesWhatItLacksFromItsMasterShape)
{
    const Bytes red = Properties({{385, 0x0000FF}, {447, 0x00100010}});
    const Bytes green = Properties({{385, 0x00FF00}, {447, 0x00100010}});
    auto shape = [](uint32_t id, const Bytes& properties) {
        return Box(0xF004, {SpAtom(1, id, 0xA00), properties, Anchor(0xF010, {0, 0, 575, 575})});
    };
    struct Row {
        const char* what;
        uint32_t master;
        std::vector<Bytes> before;  // shapes before the one naming its master
        bool red;                   // the master's fill, else the default one
    };
    const Row rows[] = {
        {"in a nested group", 2060, {Box(0xF003, {Box(0xF004, {SpAtom(0, 2070, 0x201)}), shape(2060, red)})}, true},
        {"the first of two of one id", 2060, {shape(2060, red), shape(2060, green)}, true},
        {"no shape of that id", 2062, {shape(2060, red)}, false},
        {"an id of no cluster", 9000, {shape(2060, red)}, false},
    };
    for (const Row& row : rows) {
        PresentationPlan plan;
        std::vector<Bytes> shapes{Box(0xF004, {Anchor(0xF010, {0, 0, 100, 100})})};
        shapes.insert(shapes.end(), row.before.begin(), row.before.end());
        shapes.push_back(shape(2061, Properties({{769, row.master}})));
        plan.slides[0].drawingChildren = {Root(shapes)};
        QbSlide& slide = Read(plan);
        const QbShape* named = nullptr;
        for (uint32_t i = 0; i < slide.shapes.count(); ++i) {
            named = slide.shapes.at(i)->shapeId == 2061 ? slide.shapes.at(i) : named;
        }
        ASSERT_NE(named, nullptr) << row.what;
        ASSERT_NE(named->fillStyle, nullptr) << row.what;
        EXPECT_EQ(named->fillStyle->foreColor == QbColor(255, 0, 0), row.red) << row.what;
        EXPECT_NE(named->fillStyle->foreColor, QbColor(0, 255, 0)) << row.what;
    }
}

// Every shape of a page naming a master shape that is not there: each look-up walked the
// whole drawing (4,000 such shapes took 62 s under the sanitizers, 0.38 s once each drawing
// is walked once; 2,000 here).
TEST_F(SlideImportTest, ManyShapesNamingAMasterShapeWalkTheDrawingOnce)
{
    constexpr uint32_t kShapes = 2000;
    PresentationPlan plan;
    std::vector<Bytes> shapes{Box(0xF004, {Anchor(0xF010, {0, 0, 100, 100})})};
    for (uint32_t i = 0; i < kShapes; ++i) {
        shapes.push_back(Box(
            0xF004, {SpAtom(1, 2049 + i % 1000, 0xA00), Properties({{769, 3071}}), Anchor(0xF010, {0, 0, 575, 575})}));
    }
    plan.slides[0].drawingChildren = {Root(shapes)};
    EXPECT_EQ(Read(plan).shapes.count(), kShapes);
}

// The external objects a shape's media reference is looked up in, as a table: the first
// object of the id holding a string names it; one without a string gives its kind only.
TEST_F(SlideImportTest, AShapesMediaIsTheFirstNamedObjectOfItsId)
{
    auto word = [](uint32_t value) {
        Bytes out;
        Put32(out, value);
        return out;
    };
    auto text = [](const std::string& name) {
        Bytes out;
        for (const char c : name) {
            Put16(out, static_cast<uint8_t>(c));
        }
        return Atom(0x0FBA, out);
    };
    auto audio = [&](uint32_t id, const std::string& name) {
        std::vector<Bytes> records{Atom(0x1004, word(id))};
        if (!name.empty()) {
            records.push_back(text(name));
        }
        return Box(0x100D, records);
    };
    auto video = [&](uint32_t id, const std::string& name) {
        return Box(0x1006, {Box(0x1005, {Atom(0x1004, word(id)), text(name)})});
    };
    struct Row {
        const char* what;
        std::vector<Bytes> objects;
        const char* name;
        uint8_t kind;
    };
    const Row rows[] = {
        {"the first of two", {audio(4, "other.wav"), audio(5, "first.wav"), video(5, "second.avi")}, "first.wav", 1},
        {"one without a string, then one with", {audio(5, ""), video(5, "named.avi")}, "named.avi", 3},
        {"only one without a string", {audio(5, "")}, "", 1},
        {"no object of the id", {audio(4, "other.wav")}, "", 0},
    };
    for (const Row& row : rows) {
        PresentationPlan plan;
        plan.documentExtra = {Box(1033, row.objects)};
        plan.slides[0].drawingChildren = {
            Root({Box(0xF004, {SpAtom(1, 2049, 0xA00), Anchor(0xF010, {0, 0, 575, 575}),
                               Box(0xF011, {Box(0x0FF2, {Atom(0x0FF3, Bytes(16, 0))}), Atom(0x0BC1, word(5))})})})};
        QbSlide& slide = Read(plan);
        ASSERT_EQ(slide.shapes.count(), 1u) << row.what;
        EXPECT_STREQ(slide.shapes.at(0)->mediaName.latin1(), row.name) << row.what;
        EXPECT_EQ(slide.shapes.at(0)->mediaKind, row.kind) << row.what;
    }
}

// Many shapes referring to media over a long list of external objects: each reference
// walked the whole list (4,000 shapes over 40,000 objects took 109 s under the sanitizers,
// 0.33 s once the list is walked once; half of each here).
TEST_F(SlideImportTest, ManyMediaReferencesWalkTheExternalObjectsOnce)
{
    constexpr uint32_t kShapes = 2000;
    Bytes reference;
    Put32(reference, 5);
    PresentationPlan plan;
    plan.documentExtra = {Box(1033, std::vector<Bytes>(size_t{kShapes} * 10, Atom(0x1234, {})))};
    std::vector<Bytes> shapes;
    for (uint32_t i = 0; i < kShapes; ++i) {
        shapes.push_back(
            Box(0xF004, {SpAtom(1, 2049, 0xA00), Anchor(0xF010, {0, 0, 575, 575}),
                         Box(0xF011, {Box(0x0FF2, {Atom(0x0FF3, Bytes(16, 0))}), Atom(0x0BC1, reference)})}));
    }
    plan.slides[0].drawingChildren = {Root(shapes)};
    EXPECT_EQ(Read(plan).shapes.count(), kShapes);
}

// Three masters, each with its own background, the second of them unreadable: the other two
// still become viewer pages, and each slide reads with its own master's text styles.
TEST_F(SlideImportTest, AMasterThatCannotBeReadLeavesTheOthers)
{
    struct Row {
        const char* what;
        uint32_t (*secondMasterAt)(const BuiltPresentation&);
    };
    const Row rows[] = {
        {"offset past the stream",
         [](const BuiltPresentation& b) { return static_cast<uint32_t>(b.document.size()) + 64; }},
        {"a record not a page", [](const BuiltPresentation& b) { return b.directoryOffset; }},
    };
    constexpr uint32_t kMaster = 0x80000000;
    PresentationPlan plan;
    plan.masters.clear();
    for (uint16_t i = 0; i < 3; ++i) {
        plan.masters.push_back(
            PagePlan{.slideId = kMaster + i,
                     .flags = 0,
                     .drawingId = static_cast<uint16_t>(1 + i),
                     .drawingChildren = {Root({}), Box(0xF004, {SpAtom(1, 1024u * (1 + i) + 2, 0xC00),
                                                                Properties({{384, 0}, {385, 0x10u * (1 + i)}})})}});
    }
    plan.slides = {PagePlan{.slideId = 256, .masterId = kMaster + 2, .drawingId = 4},
                   PagePlan{.slideId = 257, .masterId = kMaster, .drawingId = 5}};
    plan.clusters = {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}};
    for (const Row& row : rows) {
        BuiltPresentation built = BuildPresentation(plan);
        // Persist id 3 is the second master: its offset is the directory's third.
        const uint32_t entry = built.directoryOffset + 8 + 4 + 2 * 4;
        const uint32_t at = row.secondMasterAt(built);
        for (uint32_t i = 0; i < 4; ++i) {
            built.document[entry + i] = static_cast<uint8_t>(at >> (8 * i));
        }
        const std::string path = WriteStreams(scratch.path() + "/masters.ppt", {{"PowerPoint Document", built.document},
                                                                                {"Current User", built.currentUser}});
        doc = std::make_unique<QbDocument>();
        doc->NewSlides();
        ASSERT_EQ(doc->ReadDoc_Step1(BString(path.c_str()), 0, 1), 1) << row.what;
        ASSERT_EQ(doc->ReadDoc_Step2(nullptr), 1) << row.what;
        const std::vector<KDWPage*>& pages = doc->MasterPages();
        ASSERT_EQ(pages.size(), 2u) << row.what;
        const PptSlidePersistList& masters = *doc->Importer()->GetPageList(PPT_MASTERPAGE);
        for (const uint32_t i : {0u, 2u}) {
            KDWPage* page = doc->GetMasterKDWPage(static_cast<int32_t>(kMaster + i));
            ASSERT_NE(page, nullptr) << row.what << ", master " << i + 1;
            const auto backgrounds = Records<KDWTemplate>(page, kKDWTemplate);
            ASSERT_FALSE(backgrounds.empty()) << row.what << ", master " << i + 1;
            ASSERT_NE(Prop<KDWTmplPropFillColor>(backgrounds[0], 3), nullptr);
            EXPECT_EQ(Prop<KDWTmplPropFillColor>(backgrounds[0], 3)->value, 0x10 * (1 + i))
                << row.what << ", master " << i + 1;
        }
        struct Read {
            uint32_t slide;
            uint32_t master;
        };
        for (const Read read : {Read{1, 2}, Read{2, 0}}) {
            doc->BuildupSlide(read.slide);
            EXPECT_EQ(doc->CurrentSlide()->masterId, static_cast<int32_t>(kMaster + read.master)) << row.what;
            EXPECT_EQ(doc->Importer()->GetCurrentStyleSheet(), masters[read.master]->pStyleSheet.get())
                << row.what << ": slide " << read.slide << " reads with its master's text styles";
        }
        doc->CloseFile();
    }
}

}  // namespace

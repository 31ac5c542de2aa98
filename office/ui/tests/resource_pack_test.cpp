// The UI resource pack: what the pack tool wrote is read the same by the toolkit and by a
// Python reader written from the format alone; every count, length and offset of a bad pack
// is refused at start; texts by UI language with their fallback; pictures shared by offset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "pack_edit.h"
#include "pack_listing.h"
#include "pack_sources.h"
#include "pal/efIImage.h"
#include "testing/case_sample.h"
#include "ui/dvDrawable.h"
#include "ui/dvImgManager.h"
#include "ui/dvResManager.h"
#include "ui/dvResReader.h"
#include "ui/mfFile.h"
#include "ui_fixture.h"

namespace {

const std::string kJudge = std::string(UI_TESTS_DIR) + "/judges/respack_reader.py";
constexpr const char* kPack = "office.dat";

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

class ResourcePack : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        built = ReadHostFile(OFFICE_UI_PACK);
        ASSERT_GT(built.size(), 100u) << OFFICE_UI_PACK;
    }

    // Create on `bytes` put on the device as the pack.
    int CreateOn(const std::vector<uint8_t>& bytes)
    {
        PutBytes(kPack, bytes);
        int created = -1;
        host.Call([&] {
            dvResManager manager;
            created = manager.Create();
        });
        return created;
    }

    // What the Python reader lists of `bytes` (its exit code in `code`).
    std::vector<std::string> Judge(const std::vector<uint8_t>& bytes, int language, int* code)
    {
        PutBytes("judged.dat", bytes);
        const auto run = RunPython(
            kJudge, vorn::tools::shell_quoted(HostFile("judged.dat")) + " --language " + std::to_string(language));
        *code = run.exit_code;
        return Lines(run.out);
    }

    // The toolkit's listing of the pack, in the judge's lines.
    std::vector<std::string> Listing(dvResManager& manager)
    {
        std::vector<std::string> out;
        std::vector<dvViewGroupData*> portrait, landscape;
        manager.Layouts(0).ForEach([&](dvViewGroupData& r) { portrait.push_back(&r); });
        manager.Layouts(1).ForEach([&](dvViewGroupData& r) { landscape.push_back(&r); });
        EXPECT_EQ(portrait.size(), landscape.size());
        for (size_t i = 0; i < portrait.size() && i < landscape.size(); ++i) {
            for (int side = 0; side < 2; ++side) {
                Landscape(side == 1);
                dvViewGroupData* record = side == 0 ? portrait[i] : landscape[i];
                dvViewGroupData* loaded = manager.GetLayoutDataByOffset(record->key);
                EXPECT_EQ(loaded, record) << record->id.GetBuffer();
                pack_listing::Group(*record, 0,
                                    "layout " + std::to_string(record->key) + " " + std::to_string(record->type) + " " +
                                        record->id.GetBuffer() + (side == 0 ? " portrait" : " landscape"),
                                    out);
            }
        }
        Landscape(false);
        dvImgManager images;
        manager.Drawables().ForEach([&](dvDrawableData& entry) {
            dvDrawableData* record = manager.GetDrawableDataByID(entry.id);
            EXPECT_EQ(record, &entry);
            dvDrawable drawable;
            images.LoadDrawable(record, &drawable);
            std::string sizes;
            for (int i = 0; i < dvDrawableData::ImageCountOf(entry.kind); ++i) {
                tq_tagSIZE size{};
                const bool decoded =
                    drawable.images[i] != nullptr && (drawable.images[i]->GetSize(&size) & 0x40000000u);
                sizes += (i > 0 ? "," : "") + (decoded ? std::to_string(size.cx) + "x" + std::to_string(size.cy) : "-");
            }
            out.push_back("drawable " + std::to_string(entry.key) + " " + entry.id.GetBuffer() +
                          " kind=" + std::to_string(entry.kind) + " render=" + std::to_string(entry.renderType) +
                          " next=" + std::to_string(entry.nextDrawable) + " images=" + sizes);
        });
        manager.Strings().ForEach([&](dvStringData& entry) {
            dvStringData* record = manager.GetStringDataByID(entry.id);
            out.push_back("string " + std::to_string(entry.key) + " " + entry.id.GetBuffer() + " " +
                          (record != nullptr ? pack_listing::Utf8(record->text) : "None"));
        });
        return out;
    }

    std::vector<uint8_t> built;
};

TEST_F(ResourcePack, TheToolkitReadsWhatPythonReadsOfTheBuiltPack)
{
    int code = -1;
    for (const int platformLanguage : {2, 1}) {
        const int uiLanguage = platformLanguage == 2 ? 0 : 1;
        const std::vector<std::string> judged = Judge(built, uiLanguage, &code);
        ASSERT_EQ(code, 0) << judged.front();
        PutBytes(kPack, built);
        std::vector<std::string> listed;
        host.Call([&] {
            plx_IConfig_SetCurrentLanguage(platformLanguage);
            dvResManager manager;
            ASSERT_EQ(manager.Create(), 1);
            listed = Listing(manager);
        });
        EXPECT_EQ(listed, judged) << "platform language " << platformLanguage;
    }
}

TEST_F(ResourcePack, LookupsFindTheSourcesIdsAndNothingElse)
{
    PutBytes(kPack, built);
    host.Call([&] {
        dvResManager manager;
        ASSERT_EQ(manager.Create(), 1);
        for (const char* id : {"demo_view", "ok_cancel_view", "demo_tabs", "demo_grid", "demo_combo", "demo_scroll"}) {
            EXPECT_NE(manager.GetLayoutDataByID(id), nullptr) << id;
        }
        EXPECT_EQ(manager.GetLayoutDataByID("demo"), nullptr) << "ids match whole";
        EXPECT_EQ(manager.GetLayoutDataByID(nullptr), nullptr);
        EXPECT_EQ(manager.GetLayoutDataByOffset(0), nullptr);
        EXPECT_EQ(manager.GetLayoutDataByOffset(5), nullptr) << "a position inside an entry is no key";
        EXPECT_EQ(manager.GetDrawableDataByID("missing"), nullptr);
        EXPECT_EQ(manager.GetStringDataByID("missing"), nullptr);

        // The pack keeps states normal, focused, disabled; the records normal, disabled, focused.
        dvViewGroupData* demo = manager.GetLayoutDataByID("demo_view");
        ASSERT_NE(demo, nullptr);
        auto* ok = static_cast<dvWidgetData*>(demo->FindWidgetDataById("demo.ok"));
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->widget.drawable[kDvStateNormal], manager.FindDrawableDataByID("button_bg")->key);
        EXPECT_EQ(ok->widget.drawable[kDvStateFocused], manager.FindDrawableDataByID("button_bg_focused")->key);
        EXPECT_EQ(ok->widget.drawable[kDvStateDisabled], 0u);

        // A clone copies every field but the sibling link.
        dvObjectData* copy = ok->Clone();
        ASSERT_NE(copy, nullptr);
        EXPECT_STREQ(copy->id, "demo.ok");
        EXPECT_EQ(copy->next, nullptr);
        EXPECT_EQ(pack_listing::Widget(static_cast<dvWidgetData&>(*copy)), pack_listing::Widget(*ok));
        delete copy;
        EXPECT_TRUE(demo->IsTransparent() == false) << "a white background is not transparent";
        EXPECT_TRUE(manager.GetLayoutDataByID("demo_scroll")->IsTransparent());
    });
}

TEST_F(ResourcePack, EveryLayoutAndWidgetTheToolkitNamesIsInThePack)
{
    PutBytes(kPack, built);
    host.Call([&] {
        dvResManager manager;
        ASSERT_EQ(manager.Create(), 1);
        struct Named {
            const char* layout;
            const char* widget;  // null: the layout alone
        } named[] = {{"dvScrollBarView", "vscroll"}, {"dvEmptyListView", nullptr}};
        for (const Named& n : named) {
            dvViewGroupData* layout = manager.GetLayoutDataByID(n.layout);
            ASSERT_NE(layout, nullptr) << n.layout;
            if (n.widget != nullptr) {
                EXPECT_NE(layout->FindWidgetDataById(n.widget), nullptr) << n.layout << " " << n.widget;
            }
        }
    });
}

TEST_F(ResourcePack, TextsFollowThePlatformLanguageWithLanguageZeroAsFallback)
{
    PutBytes(kPack, built);
    host.Call([&] {
        dvResManager manager;
        ASSERT_EQ(manager.Create(), 1);
        const auto text = [&](const char* id) {
            dvStringData* record = manager.GetStringDataByID(id);
            return record != nullptr ? pack_listing::Utf8(record->text) : std::string("(none)");
        };
        struct Row {
            int platformLanguage;
            const char* id;
            const char* shown;
        } rows[] = {
            {2, "CANCEL", "Cancel"},                // UI language 0
            {1, "CANCEL", "Abbrechen"},             // UI language 1, re-read on the language change
            {1, "ROTATION_LOCK", "Rotation lock"},  // no language-1 text: language 0's
            {57, "CANCEL", "Cancel"},               // outside 1 to 56: UI language 0
            {0, "CANCEL", "Cancel"},
            {1, "UNSUPPORT_FILE", "Dieser Dateityp wird nicht unterstützt."},
        };
        for (const Row& row : rows) {
            plx_IConfig_SetCurrentLanguage(row.platformLanguage);
            EXPECT_EQ(text(row.id), row.shown) << row.platformLanguage << " " << row.id;
        }
        plx_IConfig_SetCurrentLanguage(1);
        EXPECT_EQ(manager.GetStringDataByID("CANCEL")->language, 1);
    });
}

TEST(UILanguage, PlatformNumbersMapThroughTheTable)
{
    const int expected[] = {1,  0,  45, 38, 46, 47, 48, 3,  49, 28, 29, 30, 50, 4,  5,  6,  7,  34, 39,
                            8,  9,  33, 51, 52, 10, 11, 40, 12, 13, 41, 53, 14, 26, 2,  35, 36, 15, 42,
                            16, 17, 18, 31, 19, 27, 20, 21, 22, 23, 32, 24, 43, 25, 37, 54, 55, 44};
    for (int platform = 1; platform <= 56; ++platform) {
        EXPECT_EQ(dvResReader::PLLangToUILang(platform), expected[platform - 1]) << platform;
    }
    for (const int outside : {-1, 0, 57, 1000}) {
        EXPECT_EQ(dvResReader::PLLangToUILang(outside), 0) << outside;
    }
}

TEST_F(ResourcePack, DrawablesNamingOneImageShareOneDecodedImage)
{
    PutBytes(kPack, built);
    host.Call([&] {
        dvResManager manager;
        ASSERT_EQ(manager.Create(), 1);
        dvDrawableData* plain = manager.GetDrawableDataByID("button_bg");
        dvDrawableData* focused = manager.GetDrawableDataByID("button_bg_focused");
        ASSERT_NE(plain, nullptr);
        ASSERT_NE(focused, nullptr);
        ASSERT_EQ(plain->kind, kDvDrawable9Patch);
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(plain->imageOffsets[i], focused->imageOffsets[i]) << "equal pictures are stored once";
        }
        dvImgManager images;
        dvDrawable a, b;
        images.LoadDrawable(plain, &a);
        images.LoadDrawable(focused, &b);
        EXPECT_EQ(images.CachedImages(), 9);
        for (int i = 0; i < 9; ++i) {
            EXPECT_NE(a.images[i], nullptr);
            EXPECT_EQ(a.images[i], b.images[i]);
            EXPECT_EQ(images.ReferenceCount(plain->imageOffsets[i]), 2);
        }
        images.UnloadImage(plain->imageOffsets[0]);
        EXPECT_EQ(images.ReferenceCount(plain->imageOffsets[0]), 1);
        images.UnloadImage(plain->imageOffsets[0]);
        images.UnloadImage(plain->imageOffsets[0]);
        EXPECT_EQ(images.ReferenceCount(plain->imageOffsets[0]), 0);
        EXPECT_EQ(images.CachedImages(), 8);

        // A drawable kind without pictures still carries its chain link.
        dvDrawableData* line = manager.GetDrawableDataByID("separator_line");
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->kind, 5);
        EXPECT_EQ(dvDrawableData::ImageCountOf(line->kind), 0);
        EXPECT_EQ(manager.GetDrawableDataByID("busy_0")->nextDrawable, manager.FindDrawableDataByID("busy_1")->key);
        images.LoadDrawable(nullptr, &a);
        EXPECT_EQ(a.kind, kDvDrawableNone);
        images.LoadDrawable(plain, nullptr);
    });
}

TEST_F(ResourcePack, APictureThatDoesNotDecodeLeavesItsSlotEmptyAndIsNotKept)
{
    // The first image record (the first piece of the nine-patch) made undecodable, its
    // length kept.
    std::vector<uint8_t> bytes = built;
    const IndexMap index(bytes);
    const uint32_t image = Get32(bytes, Get32(bytes, index.drawableRecord[0]) + 8);
    std::memset(&bytes[image + 4], 'x', Get32(bytes, image));
    PutBytes(kPack, bytes);
    host.Call([&] {
        dvResManager manager;
        ASSERT_EQ(manager.Create(), 1) << "the pack's shape is whole";
        dvImgManager images;
        EXPECT_EQ(images.LoadImage(image), nullptr);
        EXPECT_EQ(images.CachedImages(), 0);
        EXPECT_EQ(images.LoadImage(0), nullptr);
    });
}

// A bad pack: what it breaks and how.
struct BadPack {
    const char* what;
    std::function<void(std::vector<uint8_t>&, const IndexMap&)> spoil;
};

TEST_F(ResourcePack, EveryBadCountLengthAndOffsetFailsTheStart)
{
    const uint32_t past = static_cast<uint32_t>(built.size());
    const BadPack rows[] = {
        {"version 2", [](auto& b, auto&) { Set16(b, 0, 2); }},
        {"version 0", [](auto& b, auto&) { Set16(b, 0, 0); }},
        {"empty file", [](auto& b, auto&) { b.clear(); }},
        {"layout count past the index", [](auto& b, auto& m) { Set16(b, m.layoutCount, 0xffff); }},
        {"layout kind 8", [](auto& b, auto& m) { Set16(b, m.layoutKind[0], 8); }},
        {"layout kind 0", [](auto& b, auto& m) { Set16(b, m.layoutKind[1], 0); }},
        {"layout id length past the end", [](auto& b, auto& m) { Set16(b, m.layoutIdLength[0], 0xffff); }},
        {"portrait body past the end", [past](auto& b, auto& m) { Set32(b, m.portraitBody[0], past); }},
        {"landscape body far past the end", [](auto& b, auto& m) { Set32(b, m.portraitBody[2] + 4, 0xfffffff0u); }},
        {"body at the last byte", [past](auto& b, auto& m) { Set32(b, m.portraitBody[1], past - 1); }},
        {"drawable count past the index", [](auto& b, auto& m) { Set16(b, m.drawableCount, 0x7fff); }},
        {"drawable record past the end", [past](auto& b, auto& m) { Set32(b, m.drawableRecord[3], past + 8); }},
        {"string count past the index", [](auto& b, auto& m) { Set16(b, m.stringCount, 0x7fff); }},
        {"string record past the end", [past](auto& b, auto& m) { Set32(b, m.stringRecord[0], past - 100); }},
        {"image offset past the end", [past](auto& b, auto& m) { Set32(b, Get32(b, m.drawableRecord[2]) + 8, past); }},
        {"image length past the end",
         [](auto& b, auto& m) { Set32(b, Get32(b, Get32(b, m.drawableRecord[2]) + 8), 0x7fffffff); }},
        {"text offset past the end", [past](auto& b, auto& m) { Set32(b, Get32(b, m.stringRecord[1]) + 4, past + 2); }},
        // The last string's text: the pack's other records lie before it, so its longest length
        // passes the end whatever the pack holds.
        {"text length past the end",
         [](auto& b, auto& m) { Set16(b, Get32(b, Get32(b, m.stringRecord.back())), 0xffff); }},
        {"child count past the body", [](auto& b, auto& m) { Set16(b, Get32(b, m.portraitBody[1]) + 42, 0x4000); }},
        {"child of kind 300", [](auto& b, auto& m) { Set16(b, Get32(b, m.portraitBody[1]) + 44, 300); }},
        {"child id length past the end", [](auto& b, auto& m) { Set16(b, Get32(b, m.portraitBody[1]) + 46, 0xfff0); }},
    };
    int code = -1;
    for (const BadPack& row : rows) {
        std::vector<uint8_t> bytes = built;
        row.spoil(bytes, IndexMap(built));
        EXPECT_EQ(CreateOn(bytes), 0) << row.what;
        Judge(bytes, 0, &code);
        EXPECT_EQ(code, 1) << "the Python reader disagrees: " << row.what;
    }
    EXPECT_EQ(CreateOn(built), 1);
}

TEST_F(ResourcePack, EveryTruncationOfThePackFailsTheStart)
{
    // Cut at every length: each lacks some record's bytes, since the pack ends with a body.
    const case_sample::Sample sample("ResourcePackTruncations", built.size(), 307,
                                     {0, 1, 2, 3, IndexMap(built).end, built.size() - 1});
    for (const size_t length : sample.cases()) {
        EXPECT_EQ(CreateOn(std::vector<uint8_t>(built.begin(), built.begin() + static_cast<long>(length))), 0)
            << length;
    }
}

TEST_F(ResourcePack, AMissingPackFailsTheStart)
{
    host.Call([&] {
        dvResManager manager("absent.dat");
        EXPECT_EQ(manager.Create(), 0);
        EXPECT_EQ(manager.Layouts(0).Count(), 0);
        EXPECT_EQ(manager.Drawables().Count(), 0);
    });
}

TEST_F(ResourcePack, ViewGroupsNestedTooDeepAreRefused)
{
    // A pack by hand: one layout whose body nests view groups of kind 1, depth levels deep.
    const auto pack = [](int depth) {
        std::vector<uint8_t> b = {1, 0, 1, 0};  // version 1, one layout
        b.insert(b.end(), {1, 0, 1, 0, 'n'});   // kind 1, id "n"
        const size_t bodies = b.size();
        b.resize(b.size() + 8 + 4, 0);  // two body offsets; no drawables, no strings
        Set32(b, bodies, static_cast<uint32_t>(b.size()));
        Set32(b, bodies + 4, static_cast<uint32_t>(b.size()));
        const auto group = [&b] {
            for (int i = 0; i < 6; ++i) {
                b.insert(b.end(), {0xff, 0xff});
            }
            b.resize(b.size() + 24 + 4 + 2, 0);
        };
        for (int level = 0; level < depth; ++level) {
            group();
            b.insert(b.end(), {1, 0, 1, 0, 1, 0, 'c'});  // one child: kind 1, id "c"
        }
        group();
        b.insert(b.end(), {0, 0});  // no children at the bottom
        return b;
    };
    EXPECT_EQ(CreateOn(pack(dvResReader::kMaxNesting)), 1);
    EXPECT_EQ(CreateOn(pack(dvResReader::kMaxNesting + 1)), 0);
    EXPECT_EQ(CreateOn(pack(5000)), 0) << "refused, not a stack overflow";
}

// `count` layouts r0 to r<count - 1>, each but the last with `fan` widgets whose child
// layout is the next one.
std::string Chain(int count, int fan)
{
    std::string xml;
    for (int i = 0; i < count; ++i) {
        xml += "<fixed id=\"r" + std::to_string(i) + "\">";
        for (int k = 0; i + 1 < count && k < fan; ++k) {
            xml += "<image id=\"w" + std::to_string(k) + "\" child-layout=\"r" + std::to_string(i + 1) + "\"/>";
        }
        xml += "</fixed>\n";
    }
    return xml;
}

// Layouts reach each other through a widget's child layout, a view group's include and a
// tab's content: a loop, a chain nesting deeper than the builders allow, or a fan of
// references building more records than a layout may are refused at start, before any
// build follows them without end.
TEST_F(ResourcePack, LayoutsReachingThemselvesOrTooFarThroughReferencesAreRefused)
{
    struct Row {
        const char* what;
        std::string layouts;
        int created;
    };
    const Row rows[] = {
        {"a child layout of its own", R"(<fixed id="r"><image id="w" child-layout="r"/></fixed>)", 0},
        {"a child layout two steps round",
         R"(<fixed id="r"><image id="w" child-layout="s"/></fixed><fixed id="s"><fixed id="g"><image id="w" child-layout="r"/></fixed></fixed>)",
         0},
        {"two layouts including each other", R"(<fixed id="r" include="s"/><fixed id="s" include="r"/>)", 0},
        {"a tab's content holding the tab",
         R"(<tabs id="r" strip-height="30"><tabitem id="t" width="120" height="30" content="r"/></tabs>)", 0},
        {"one layout referenced twice, no loop",
         R"(<fixed id="r"><image id="a" child-layout="s"/><image id="b" child-layout="s"/></fixed><fixed id="s"/>)", 1},
        {"a chain to the deepest nesting", Chain(dvResReader::kMaxNesting + 1, 1), 1},
        {"a chain one deeper", Chain(dvResReader::kMaxNesting + 2, 1), 0},
        {"a fan building 4,093 records", Chain(11, 2), 1},
        {"a fan building 8,189 records", Chain(12, 2), 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(CreateOn(PackWithLayouts("references", "<layouts>\n" + row.layouts + "</layouts>\n")), row.created)
            << row.what;
    }
}

// A pack by hand of fixed layouts, each of one image widget whose child layout is layout
// `named[i]` (none for -1), in both orientations.
std::vector<uint8_t> ChildLayoutPack(const std::vector<int>& named)
{
    constexpr size_t kEntry = 2 + 2 + 1 + 8;  // kind, id length, a one-letter id, two bodies
    const auto key = [](size_t i) { return static_cast<uint32_t>(4 + i * kEntry); };
    std::vector<uint8_t> b = {1, 0, 0, 0};
    Set16(b, 2, static_cast<uint32_t>(named.size()));
    b.resize(4 + named.size() * kEntry + 4, 0);  // the entries; no drawables, no strings
    for (size_t i = 0; i < named.size(); ++i) {
        const size_t entry = key(i);
        Set16(b, entry, kDvFixedLayout);
        Set16(b, entry + 2, 1);
        b[entry + 4] = static_cast<uint8_t>('a' + i % 26);
        Set32(b, entry + 5, static_cast<uint32_t>(b.size()));
        Set32(b, entry + 9, static_cast<uint32_t>(b.size()));
        b.resize(b.size() + 12, 0xff);  // margins and sides unset
        b.resize(b.size() + 24 + 4 + 2, 0);
        b.insert(b.end(), {1, 0, kDvImageWidget & 0xff, kDvImageWidget >> 8, 1, 0, 'w'});
        b.resize(b.size() + 12 + 24 + 2, 0);
        const size_t child = b.size();
        b.resize(b.size() + 4 + 2, 0);
        Set32(b, child, named[i] < 0 ? 0 : key(static_cast<size_t>(named[i])));
    }
    return b;
}

TEST_F(ResourcePack, ChildLayoutsThatLoopOrChainTooDeepAreRefused)
{
    // The builders follow child layouts by recursion: a loop overflowed the stack.
    const auto chain = [](int layouts) {
        std::vector<int> named;
        for (int i = 0; i < layouts; ++i) {
            named.push_back(i + 1 < layouts ? i + 1 : -1);
        }
        return named;
    };
    const struct {
        const char* what;
        std::vector<int> named;
        int created;
    } rows[] = {
        {"a layout its own child", {0}, 0},
        {"two naming each other", {1, 0}, 0},
        {"a loop behind a chain", {1, 2, 3, 1}, 0},
        {"two naming one", {2, 2, -1}, 1},
        {"a key naming no layout", {5}, 1},
        {"no child layout", {-1}, 1},
        // Each layout's root is a view group: a chain of kMaxNesting + 1 layouts nests them
        // kMaxNesting deep below the first.
        {"the longest chain", chain(dvResReader::kMaxNesting + 1), 1},
        {"one layout longer", chain(dvResReader::kMaxNesting + 2), 0},
        // Measured from its short end first: what is measured is met again deeper down.
        {"one layout longer, walked from its end",
         [&] {
             std::vector<int> named = chain(dvResReader::kMaxNesting + 2);
             std::reverse(named.begin(), named.end());
             for (int& n : named) {
                 n = n < 0 ? -1 : dvResReader::kMaxNesting + 1 - n;
             }
             return named;
         }(),
         0},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(CreateOn(ChildLayoutPack(row.named)), row.created) << row.what;
    }
}

TEST_F(ResourcePack, ALayoutBodyIsReadOncePerOrientation)
{
    PutBytes(kPack, built);
    host.Call([&] {
        dvResManager manager;
        ASSERT_EQ(manager.Create(), 1);
        Landscape(false);
        dvViewGroupData* portrait = manager.GetLayoutDataByID("demo_view");
        Landscape(true);
        dvViewGroupData* landscape = manager.GetLayoutDataByID("demo_view");
        ASSERT_NE(portrait, nullptr);
        ASSERT_NE(landscape, nullptr);
        EXPECT_NE(portrait, landscape);
        EXPECT_NE(portrait->FindWidgetDataById("demo.recent"), nullptr);
        EXPECT_EQ(landscape->FindWidgetDataById("demo.recent"), nullptr) << "the landscape body has no list";
        // Loaded bodies stay: a pack gone afterwards changes nothing.
        mfFile::Delete(kPack);
        EXPECT_EQ(manager.GetLayoutDataByID("demo_view"), landscape);
        Landscape(false);
        EXPECT_EQ(manager.GetLayoutDataByID("demo_view"), portrait);
        EXPECT_EQ(manager.GetLayoutDataByID("ok_cancel_view"), nullptr) << "an unread body needs the pack";
    });
}

}  // namespace

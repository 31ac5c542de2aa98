// The package reader against python's zipfile, xml.etree and xml.sax on packages from
// python-docx and zipfile; the per-format readers' roads; hostile archives (declared and
// inflating bombs, 100,000 entries, path tricks, DTDs) and a failed read at each step.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "opc/fennik_package.h"
#include "opc/fennik_uri.h"
#include "opc/package_part.h"
#include "opc/package_part_name.h"
#include "opc/package_relationship.h"
#include "opc_fixture.h"
#include "porting/host_seams.h"
#include "testing/case_sample.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"

namespace {

using opc_testing::PackageTest;

std::string Utf8(const BString& text)
{
    std::string out;
    for (uint32_t i = 0; i < text.length(); ++i) {
        const uint32_t c = text.at(i).unicode;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string Escape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: out += c;
        }
    }
    return out;
}

// The glue's events as package_judge.py writes them.
class LineRecorder : public TqCallbackBase {
public:
    explicit LineRecorder(std::vector<std::string>& out) : lines(out) {}
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override
    {
        std::string line = std::string("start\t") + info->element->name;
        for (const char** a = info->element->attributes; a != nullptr && *a != nullptr; a += 2) {
            line += std::string("\t") + a[0] + "=" + Escape(a[1]);
        }
        lines.push_back(line);
        return 1;
    }
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override
    {
        lines.push_back(std::string("end\t") + info->element->name + "\t" + Escape(info->element->text));
        return 1;
    }
    std::vector<std::string>& lines;
};

void DumpRelationships(const PackageRelationshipCollection* collection, const std::string& source,
                       std::vector<std::string>& lines)
{
    for (const PackageRelationship* r : collection->iterator()) {
        const Fennik_URI* target = r->getTargetURI();
        const BString shown = r->getTargetMode() == Internal ? target->path(true) : target->getUrl();
        lines.push_back("rel\t" + source + "\t" + Utf8(r->getId()) + "\t" + Utf8(r->getRelationshipType()) + "\t" +
                        Utf8(shown) + "\t" + std::to_string(r->getTargetMode()));
    }
}

bool IsRelationshipsEntry(const std::string& name)
{
    return name.find("_rels/") != std::string::npos && name.size() >= 5 &&
           name.compare(name.size() - 5, 5, ".rels") == 0;
}

bool EndsWith(const std::string& name, const char* suffix)
{
    const size_t n = std::strlen(suffix);
    return name.size() >= n && name.compare(name.size() - n, n, suffix) == 0;
}

std::vector<std::string> Dump(FennikPackage& package)
{
    std::vector<std::string> lines;
    for (const Default_ContentType* d : package.contentTypeManager()->defaults()) {
        lines.push_back("default\t" + Utf8(d->extension) + "\t" + Utf8(d->contentType));
    }
    for (const Override_ContentType* o : package.contentTypeManager()->overrides()) {
        lines.push_back("override\t" + Utf8(o->partName->toString()) + "\t" + Utf8(o->contentType));
    }
    DumpRelationships(package.packageRelationships(), "", lines);
    for (int i = 0; i < package.entryCount(); ++i) {
        const std::string name = package.entryName(i);
        if (IsRelationshipsEntry(name)) {
            continue;
        }
        FennikPackagePart* part =
            package.takePart(PackagingURIHelper::createPartName(BString::fromLatin1(name.c_str())));
        FennikPackagePartName* relsName =
            PackagingURIHelper::GetRelationshipPartName(part != nullptr ? part->getPartName() : nullptr);
        const bool hasRels = relsName != nullptr && package.IsExistPart(Utf8(relsName->toString()).c_str()) != 0;
        DeletePartName(relsName);
        if (part != nullptr && hasRels && part->getRelationships() != nullptr) {
            DumpRelationships(part->getRelationships(), name, lines);
        }
    }
    for (int i = 0; i < package.entryCount(); ++i) {
        const std::string name = package.entryName(i);
        if (EndsWith(name, ".xml") || EndsWith(name, ".rels")) {
            lines.push_back("part\t" + name);
            LineRecorder recorder(lines);
            const tagCallbackParam param = {&recorder, 0, 0};
            EXPECT_EQ(package.ReadPackageByPartname(name.c_str(), &param), 1) << name;
        }
    }
    return lines;
}

std::string Judge(const std::string& package, const std::vector<std::string>& lines, const std::string& folder)
{
    const std::string dump = folder + "/dump.txt";
    std::ofstream out(dump, std::ios::binary);
    for (const std::string& line : lines) {
        out << line << '\n';
    }
    out.close();
    int code = 0;
    const std::string said = base_testing::Shell(
        std::string(VORN_SYSTEM_PYTHON) + " " OPC_TESTS_DIR "/package_judge.py '" + package + "' '" + dump + "' 2>&1",
        &code);
    return code == 0 ? std::string() : said.empty() ? "package_judge.py failed" : said;
}

using FennikPackageTest = PackageTest;

TEST_F(FennikPackageTest, PackagesReadAsZipfileEtreeAndSaxReadThem)
{
    for (const char* kind : {"docx", "presentation", "workbook", "final"}) {
        const std::string path = opc_testing::MakePackage(kind, scratch.path() + "/" + kind + ".zip");
        FennikPackage package;
        ASSERT_EQ(package.InitPackage(BString(path.c_str())), 1) << kind;
        EXPECT_EQ(Judge(path, Dump(package), scratch.path()), "") << kind;
    }
    for (const char* name : {"text.docx", "table.xlsx", "slides.pptx"}) {
        const std::string path = opc_testing::LibreOfficePackages() + "/" + name;
        FennikPackage package;
        ASSERT_EQ(package.InitPackage(BString(path.c_str())), 1) << name;
        EXPECT_EQ(Judge(path, Dump(package), scratch.path()), "") << name;
    }
}

// The text of the first end of `element` in the main document.
class TextOf : public TqCallbackBase {
public:
    explicit TextOf(const char* wanted) : element(wanted) {}
    int CallbackStartElement(TQ_XML_Parser_Callback_Info*) override { return 1; }
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override
    {
        if (std::strcmp(info->element->name, element) == 0 && std::strlen(info->element->text) > found.size()) {
            found = info->element->text;
        }
        return 1;
    }
    const char* element;
    std::string found;
};

TEST_F(FennikPackageTest, AWordDocumentsLongRunArrivesWhole)
{
    const std::string path = opc_testing::MakePackage("docx", scratch.path() + "/d.docx");
    FennikPackage package;
    ASSERT_EQ(package.InitPackage(BString(path.c_str())), 1);
    EXPECT_EQ(package.ReadMain_DOCX(), 1);
    TextOf longest("w:t");
    const tagCallbackParam param = {&longest, 0, 0};
    ASSERT_EQ(package.ReadDocument_DOCX(&param, false), 1);
    EXPECT_EQ(longest.found, std::string(20000, 'w'));
    TextOf header("w:t");
    const tagCallbackParam headerParam = {&header, 0, 0};
    EXPECT_EQ(package.ReadStyle_DOCX(&headerParam), 1);
    std::vector<PackageRelationship*>* links = package.ReadRelationHyperLinkName();
    ASSERT_NE(links, nullptr);
    ASSERT_EQ(links->size(), 1u);
    EXPECT_EQ(Utf8((*links)[0]->getTargetURI()->getUrl()), "http://example.com/a b") << "targets are never decoded";
    delete links;
}

// The word processor's road: the main part read with the parser kept, suspended at each
// paragraph's end, resumed until it is done; the events are those of one whole read, and a
// parse resumed once more after its end adds nothing.
TEST_F(FennikPackageTest, AKeptParseSuspendsAndResumesToTheSameEvents)
{
    const std::string path = opc_testing::MakePackage("docx", scratch.path() + "/d.docx");
    FennikPackage package;
    ASSERT_EQ(package.InitPackage(BString(path.c_str())), 1);
    opc_testing::Recorder whole;
    whole.wantEnd = "w:p";
    const tagCallbackParam wholeParam = {&whole, 0, 0};
    ASSERT_EQ(package.ReadDocument_DOCX(&wholeParam, false), 1);

    opc_testing::Recorder steps;
    steps.wantEnd = "w:p";
    steps.suspendAt = "w:p";
    const tagCallbackParam param = {&steps, 0, 0};
    ASSERT_EQ(package.ReadDocument_DOCX(&param, true), 1);
    ASSERT_NE(steps.keptParser, nullptr);
    size_t suspensions = 0;
    for (size_t before = 0; steps.events.size() != before && suspensions < 1000; ++suspensions) {
        before = steps.events.size();
        EXPECT_EQ(FennikPackage::ResumeXmlParser(&steps), 1);
    }
    EXPECT_GT(suspensions, 3u);
    EXPECT_EQ(steps.events, whole.events);
    FennikPackage::EndXmlParser(&steps);
    EXPECT_EQ(steps.keptParser, nullptr);
    EXPECT_EQ(FennikPackage::SuspendXmlParser(&steps), 0) << "no parser is kept any more";
    EXPECT_EQ(FennikPackage::ResumeXmlParser(&steps), 1);
}

TEST_F(FennikPackageTest, MarkAsFinalSetsTheFlagUntilALaterBoolClearsIt)
{
    struct Row {
        const char* kind;
        bool marked;
    } rows[] = {{"final", true}, {"unfinal", false}, {"docx", false}};
    for (const Row& row : rows) {
        FennikPackage package;
        ASSERT_EQ(package.InitPackage(BString(opc_testing::MakePackage(row.kind, scratch.path() + "/f.docx").c_str())),
                  1);
        EXPECT_EQ(package.markedAsFinal(), row.marked) << row.kind;
    }
}

TEST_F(FennikPackageTest, APackageWithoutItsRelationshipsOrTypesDoesNotOpen)
{
    for (const char* kind : {"norels", "notypes"}) {
        FennikPackage package;
        EXPECT_EQ(package.InitPackage(BString(opc_testing::MakePackage(kind, scratch.path() + "/n.zip").c_str())), 0)
            << kind;
    }
    FennikPackage none;
    EXPECT_EQ(none.InitPackage(BString((scratch.path() + "/missing.zip").c_str())), 0);
    const std::string notZip = scratch.Write("plain.docx", "not a zip at all");
    FennikPackage plain;
    EXPECT_EQ(plain.InitPackage(BString(notZip.c_str())), 0);
}

// Files anywhere under `folder`, recursively.
void ListFiles(const std::string& folder, std::vector<std::string>& out)
{
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") {
                continue;
            }
            out.push_back(folder + "/" + name);
            if (entry->d_type == DT_DIR) {
                ListFiles(folder + "/" + name, out);
            }
        }
        closedir(dir);
    }
}

TEST_F(FennikPackageTest, HostileArchivesAreRefusedSafely)
{
    const std::string temp = scratch.path() + "/temp";
    base_testing::CheckedShell("mkdir -p '" + temp + "'");
    const std::string tempPath = temp + "/";  // the seam keeps the pointer
    porting::SetTempPath(tempPath.c_str());
    {
        const std::string bomb = opc_testing::MakePackage("bomb-declared", scratch.path() + "/b1.zip");
        FennikPackage package;
        ASSERT_EQ(package.InitPackage(BString(bomb.c_str())), 1);
        opc_testing::Recorder r;
        const tagCallbackParam param = {&r, 0, 0};
        g_FennikThreadAtom.errorCode = 1;
        EXPECT_EQ(package.ReadPackageByPartname("word/big.xml", &param), 0) << "a declared size past what inflates";
        EXPECT_EQ(g_FennikThreadAtom.errorCode, 1) << "refused before its size was asked of the heap";
        int size = 0;
        EXPECT_EQ(package.GetEmbedingPackageByPartname("word/big.xml", &size), nullptr);
    }
    {
        // A directory that claims a stored part far past the archive's bytes: refused as a
        // part, never asked of the heap (whose refusal would end the open by the engine's
        // escape), from a file and from memory alike.
        const std::string past = opc_testing::MakePackage("past-archive", scratch.path() + "/pa.zip");
        std::ifstream in(past, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const bool fromMemory : {false, true}) {
            FennikPackage package;
            ASSERT_EQ(fromMemory ? package.InitEmbedPackageByMem(bytes.data(), static_cast<int>(bytes.size()))
                                 : package.InitPackage(BString(past.c_str())),
                      1);
            opc_testing::Recorder r;
            const tagCallbackParam param = {&r, 0, 0};
            g_FennikThreadAtom.errorCode = 1;
            EXPECT_EQ(package.ReadPackageByPartname("word/big.xml", &param), 0) << fromMemory;
            int size = 0;
            EXPECT_EQ(package.GetEmbedingPackageByPartname("word/big.xml", &size), nullptr) << fromMemory;
            EXPECT_EQ(g_FennikThreadAtom.errorCode, 1) << "asked of the heap, from memory: " << fromMemory;
            EXPECT_EQ(package.ReadPackageByPartname("word/document.xml", &param), 1) << "the other parts read";
        }
    }
    {
        const std::string bomb = opc_testing::MakePackage("bomb-inflating", scratch.path() + "/b2.zip");
        FennikPackage package;
        ASSERT_EQ(package.InitPackage(BString(bomb.c_str())), 1);
        opc_testing::Recorder r;
        const tagCallbackParam param = {&r, 0, 0};
        EXPECT_EQ(package.ReadPackageByPartname("word/big.xml", &param), 0) << "more bytes than declared";
    }
    {
        FennikPackage package;
        EXPECT_EQ(package.InitPackage(BString(opc_testing::MakePackage("many", scratch.path() + "/m.zip").c_str())), 0);
    }
    {
        FennikPackage package;
        ASSERT_EQ(package.InitPackage(BString(opc_testing::MakePackage("doctype", scratch.path() + "/t.zip").c_str())),
                  1);
        opc_testing::Recorder r;
        const tagCallbackParam param = {&r, 0, 0};
        EXPECT_EQ(package.ReadDocument_DOCX(&param, false), 0);
    }
    std::vector<std::string> saved;
    {
        FennikPackage package;
        ASSERT_EQ(package.InitPackage(BString(opc_testing::MakePackage("paths", scratch.path() + "/p.zip").c_str())),
                  1);
        for (const char* name :
             {"../../evil.png", "/abs.png", "a\\..\\..\\back.png", "word/media/../../../../up.png"}) {
            BString* file = package.savePartFile(name, nullptr);
            ASSERT_NE(file, nullptr) << name;
            const std::string where = file->latin1();
            EXPECT_EQ(where.rfind(temp + "/", 0), 0u) << name << " went to " << where;
            EXPECT_EQ(where.find(".."), std::string::npos) << where;
            saved.push_back(where);
            delete file;
        }
        EXPECT_NE(saved[0], saved[1]) << "every extraction gets its own name";
    }
    std::vector<std::string> left;
    ListFiles(temp, left);
    EXPECT_EQ(left, std::vector<std::string>{}) << "the package removes its folder";
    std::vector<std::string> everything;
    ListFiles(scratch.path(), everything);
    for (const std::string& file : everything) {
        EXPECT_EQ(file.find("evil"), std::string::npos) << file;
        EXPECT_EQ(file.find("back.png"), std::string::npos) << file;
        EXPECT_EQ(file.find("up.png"), std::string::npos) << file;
    }
    porting::SetTempPath(nullptr);
}

struct Counter : TqCallbackBase {
    int CallbackStartElement(TQ_XML_Parser_Callback_Info*) override { return ++starts, 1; }
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override
    {
        texts.emplace_back(info->element->text);
        return 1;
    }
    int starts = 0;
    std::vector<std::string> texts;
};

// A package of the most entries a zip without 64-bit records lists opens, and its parts read
// in any order: the directory is walked once, not once for each entry listed or read (65,535
// walks of up to 65,535 records took hours).
TEST_F(FennikPackageTest, APackageOfTheMostEntriesOpensAndReadsInAnyOrder)
{
    FennikPackage package;
    ASSERT_EQ(package.InitPackage(BString(opc_testing::MakePackage("most", scratch.path() + "/most.zip").c_str())), 1);
    ASSERT_EQ(package.entryCount(), 65535);
    EXPECT_STREQ(package.entryName(65534), "n/65531");
    Counter counter;
    const tagCallbackParam param = {&counter, 0, 0};
    EXPECT_EQ(package.ReadDocument_DOCX(&param, false), 1);
    EXPECT_EQ(counter.starts, 2);
    int read = 0;
    for (int i = package.entryCount() - 1; i >= 0; --i) {
        int size = -1;
        char* bytes = package.GetEmbedingPackageByPartname(package.entryName(i), &size);
        read += bytes != nullptr && (i < 3 || size == 0) ? 1 : 0;
        TqFree(bytes);
    }
    EXPECT_EQ(read, 65535) << "every entry, from the last to the first";
}

// Parts are found by name in a package of many entries, and of an archive that gives one name
// to two entries, the first is the part (as the package has always read it). A name matches
// as it stands, then as its URI decoded: other capitals name other entries, and so does an
// escaped "/" (no folder's).
TEST_F(FennikPackageTest, APartIsTheFirstEntryOfItsName)
{
    FennikPackage package;
    ASSERT_EQ(package.InitPackage(BString(opc_testing::MakePackage("twice", scratch.path() + "/twice.zip").c_str())),
              1);
    ASSERT_EQ(package.entryCount(), 6);
    EXPECT_STREQ(package.entryName(5), "word/document.xml");
    EXPECT_EQ(package.entryName(6), nullptr);
    EXPECT_EQ(package.IsExistPart("word/document"), 0);
    EXPECT_EQ(package.IsExistPart("WORD/DOCUMENT.XML"), 0);
    EXPECT_EQ(package.IsExistPart("word%2Fdocument.xml"), 0);
    EXPECT_EQ(package.IsExistPart(nullptr), 0);
    const std::pair<const char*, const char*> parts[] = {
        {"word/document.xml", "first"}, {"Word/Document.xml", "case"}, {"word/document%2Exml", "encoded"}};
    for (const auto& [name, text] : parts) {
        EXPECT_EQ(package.IsExistPart(name), 1) << name;
        Counter counter;
        const tagCallbackParam param = {&counter, 0, 0};
        ASSERT_EQ(package.ReadPackageByPartname(name, &param), 1) << name;
        EXPECT_EQ(counter.texts, std::vector<std::string>{text}) << name;
    }
}

TEST_F(FennikPackageTest, PresentationReadersFollowTheirRelationships)
{
    FennikPackage package;
    ASSERT_EQ(
        package.InitPackage(BString(opc_testing::MakePackage("presentation", scratch.path() + "/p.pptx").c_str())), 1);
    Counter c;
    const tagCallbackParam param = {&c, 0, 0};
    EXPECT_EQ(package.ReadMainPart_PPTX(&param, true), 1);
    EXPECT_EQ(package.ReadMasterCount(), 2);
    EXPECT_EQ(package.ReadLayoutCount(0), 2);
    EXPECT_EQ(package.ReadLayoutCount(1), 0);
    EXPECT_EQ(package.ReadLayoutCount(2), 0);
    EXPECT_EQ(package.ReadSlidePart_PPTX(&param, "rId3"), 1);
    EXPECT_EQ(c.texts.back(), "slide one");
    EXPECT_EQ(package.ReadNotePart_PPTX(&param, "rId3"), 1);
    EXPECT_EQ(c.texts.back(), "notes");
    char name[10];
    std::memset(name, 'x', sizeof(name));
    EXPECT_EQ(package.ReadLayout_PPTX(&param, "rId3", name, sizeof(name)), 1);
    EXPECT_STREQ(name, "ppt/slide") << "the name is cut to the buffer and terminated";
    EXPECT_EQ(c.texts.back(), "layout one");
    EXPECT_EQ(Utf8(package.FindSlideMasterID_PPTX("rId3")), "rId1");
    EXPECT_EQ(Utf8(package.FindSlideMasterID_PPTX("rId4")), "") << "its layout's master is not listed";
    EXPECT_EQ(package.ReadTheme_PPTX(&param, "rId1"), 1);
    EXPECT_EQ(c.texts.back(), "theme");
    EXPECT_EQ(package.ReadMasterLayout_PPTX(&param, "rId1", "rId2"), 1);
    EXPECT_EQ(c.texts.back(), "layout two");
    EXPECT_EQ(package.ReadMasterPart_PPTX(&param, "rId9"), 0);
    EXPECT_EQ(package.ReadTableStylePart_PPTX(&param), 1);
    EXPECT_EQ(package.ReadNoteMaster_PPTX(&param), 0);
    EXPECT_EQ(Utf8(package.GetHyperlinkName("ppt/slides/slide1.xml", "rId4")), "http://example.com/");
    std::vector<PackageRelationship*>* links = package.ReadRelationHyperLinkName("ppt/slides/_rels/slide1.xml.rels");
    ASSERT_NE(links, nullptr);
    ASSERT_EQ(links->size(), 1u);
    delete links;
    links = package.ReadRelationHyperLinkName("ppt/slides/_rels/slide2.xml.rels");
    ASSERT_NE(links, nullptr);
    EXPECT_TRUE(links->empty());
    delete links;
    EXPECT_EQ(package.ReadRelationHyperLinkName("ppt/slides/_rels/none.xml.rels"), nullptr);
}

TEST_F(FennikPackageTest, WorkbookReadersFollowTheirRelationships)
{
    FennikPackage package;
    ASSERT_EQ(package.InitPackage(BString(opc_testing::MakePackage("workbook", scratch.path() + "/w.xlsx").c_str())),
              1);
    Counter c;
    const tagCallbackParam param = {&c, 0, 0};
    EXPECT_EQ(package.ReadStyle_XLSX(&param), 1) << "without shared strings the styles read counts";
    EXPECT_EQ(c.texts.back(), "styles");
    c.texts.clear();
    EXPECT_EQ(package.ReadChart_XLSX(&param, "rId1", "rId1", false), 1);
    EXPECT_EQ(c.texts, (std::vector<std::string>{"chart one", "chart two"})) << "both drawings' charts are streamed";
    int chartSheet = 0;
    c.texts.clear();
    EXPECT_EQ(package.ReadPage_XLSX(&param, "rId3", &chartSheet), 1);
    EXPECT_EQ(chartSheet, 1);
    EXPECT_EQ(c.texts, (std::vector<std::string>{"chart sheet"}));
    BString linked;
    package.ReadExternalLinkFileName("rId4", linked);
    EXPECT_EQ(Utf8(linked), "other.xlsx");
    EXPECT_EQ(package.ReadMainTheme_XLSX(&param), 1) << "no theme: the workbook read counts";
}

TEST_F(FennikPackageTest, AFooterIdIsNoHeader)
{
    FennikPackage package;
    ASSERT_EQ(package.InitPackage(BString(opc_testing::MakePackage("docx", scratch.path() + "/d.docx").c_str())), 1);
    FennikPackagePart* main = nullptr;
    for (const PackageRelationship* r : package.packageRelationships()->iterator()) {
        if (Utf8(r->getRelationshipType()).find("/officeDocument") != std::string::npos) {
            main = package.getMatchingPart(r);
        }
    }
    ASSERT_NE(main, nullptr);
    std::string footerId;
    for (const PackageRelationship* r : main->getRelationships()->iterator()) {
        if (Utf8(r->getRelationshipType()).find("/footer") != std::string::npos) {
            footerId = Utf8(r->getId());
        }
    }
    ASSERT_FALSE(footerId.empty());
    Counter c;
    const tagCallbackParam param = {&c, 0, 0};
    EXPECT_EQ(package.ReadHeader_DOCX(&param, footerId.c_str()), 0);
    EXPECT_EQ(package.ReadFooter_DOCX(&param, footerId.c_str()), 1);
}

// A read of the archive fails at each step of an open: the open fails, or what it read is
// the whole truth.
TEST_F(FennikPackageTest, AFailedReadAtEachStepOfAnOpenIsNeverASilentLoss)
{
    const std::string path = opc_testing::MakePackage("presentation", scratch.path() + "/p.pptx");
    std::vector<std::string> truth;
    {
        FennikPackage package;
        ASSERT_EQ(package.InitPackage(BString(path.c_str())), 1);
        truth = Dump(package);
    }
    for (long n = 1;; ++n) {
        porting::FailFileCall(porting::FileCall::Read, n);
        FennikPackage package;
        const int opened = package.InitPackage(BString(path.c_str()));
        const bool failed = !porting::FileCallFailurePending(porting::FileCall::Read);
        porting::FailFileCall(porting::FileCall::Read, 0);
        if (!failed) {
            EXPECT_EQ(opened, 1);
            break;
        }
        if (opened == 1) {
            EXPECT_EQ(Dump(package), truth) << "read " << n << " failed";
        }
        ASSERT_LT(n, 500);
    }
}

}  // namespace

namespace {

// Every request of the engine's heap refused in turn while a package opens and a slide is
// streamed: each refusal is reported, and nothing of the pool is left behind, whether the
// refusal answers null or unwinds the operation (through the glue, never through expat).
TEST_F(FennikPackageTest, AShortHeapAtEachRequestLeavesNothingBehind)
{
    const std::string path = opc_testing::MakePackage("presentation", scratch.path() + "/p.pptx");
    base_testing::FailureSweep sweep;
    sweep.prepare = [] {};
    sweep.operation = [&] {
        FennikPackage package;
        if (package.InitPackage(BString(path.c_str())) == 1) {
            Counter c;
            const tagCallbackParam param = {&c, 0, 0};
            package.ReadSlidePart_PPTX(&param, "rId3");
            package.FindSlideMasterID_PPTX("rId3");
        }
    };
    sweep.check = [] {};
    sweep.release = [] {};
    // CI refuses a spread of the requests, moving with each commit, and always the last
    // stride's; VORN_EVERY_CASE=FennikPackageTest.AShortHeapAtEachRequestLeavesNothingBehind
    // refuses every one.
    sweep.stride = 9;
    sweep.sample = case_sample::CurrentTest();
    EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 10);
}

}  // namespace

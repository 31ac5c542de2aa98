// The output package: parts zipped under their full names from a private working folder,
// judged by python's zipfile and xml.etree; a save failed at each file call (a part's file,
// its bytes, the zip's reads, the sync, the rename) keeps the target's bytes and leaves no
// temporary or working file; relationship lists numbered by position.
#include <gtest/gtest.h>

#include <unistd.h>

#include <set>
#include <string>

#include "ebase/tq_paths.h"
#include "fonts/bdatastream.h"
#include "ooxml/xml_package.h"
#include "ooxml_fixture.h"
#include "opc/xml_writer.h"
#include "porting/host_seams.h"
#include "rt/engine_context.h"
#include "scratch_folder.h"

namespace {

using ooxml_testing::OoxmlTest;

std::string Judged(const std::string& zip)
{
    return base_testing::CheckedShell(std::string(VORN_SYSTEM_PYTHON) + " " WRITTEN_JUDGE " --zip '" + zip + "'");
}

std::string Listed(const std::string& zip)
{
    return base_testing::CheckedShell(std::string(VORN_SYSTEM_PYTHON) +
                                      " -c 'import sys,zipfile\n"
                                      "for i in zipfile.ZipFile(sys.argv[1]).infolist(): "
                                      "print(i.filename, zipfile.ZipFile(sys.argv[1]).read(i).decode())' '" +
                                      zip + "'");
}

// The engine's working folders of packages left in its temporary folder.
std::set<std::string> WorkingFolders()
{
    std::set<std::string> left;
    for (const std::string& name : base_testing::EntriesOf(TqGetTempPath())) {
        if (name.rfind("xml_package_", 0) == 0) {
            left.insert(name);
        }
    }
    return left;
}

// A part with a root element "p" holding `text`; false when the part could not be made.
bool WritePart(CTqXmlPackage& package, const char* name, const char* text, int inMemory = 0)
{
    BDataStream* stream = package.createOnePakage(name, inMemory);
    if (stream == nullptr) {
        return false;
    }
    CTqXmlWriter writer;
    writer.setDataStream(stream);
    writer.createElement("p", 1, 0)->setContent(text);
    writer.saveXmlData();
    return package.closePackage(&writer) != 0;
}

// A file the engine made for a save, in its temporary folder; its path.
std::string EngineFile(const std::string& name, const char* bytes)
{
    const std::string path = std::string(TqGetTempPath()) + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    if (file != nullptr) {
        std::fputs(bytes, file);
        std::fclose(file);
    }
    return path;
}

class XmlPackage : public OoxmlTest {
protected:
    base_testing::ScratchFolder scratch;
    std::string target() const { return scratch.path() + "/document.docx"; }
    BString Path(const std::string& path) const { return BString::fromLatin1(path.c_str()); }

    // The three parts and a memory part saved over the target; serialize's result.
    int Save(CTqXmlPackage& package)
    {
        package.setSaveDir(Path(scratch.path() + "/"));
        if (!WritePart(package, "_rels/.rels", "rels") || !WritePart(package, "docProps/app.xml", "app") ||
            !WritePart(package, "word/document.xml", "body") || !WritePart(package, "word/theme/theme1.xml", "word") ||
            !WritePart(package, "ppt/theme/theme1.xml", "slides") ||
            !WritePart(package, "[Content_Types].xml", "types", 1)) {
            package.removeAllParts();
            return 0;
        }
        return package.serialize(Path(target() + ".qbk"), Path(target()), 0, 0, nullptr);
    }
};

TEST_F(XmlPackage, PartsGoUnderTheirFullNamesAndNothingIsLeftBehind)
{
    // A user's file with a part's last segment beside the target: working files once took
    // those names and overwrote, then deleted, it.
    scratch.Write("document.xml", "the user's own");
    scratch.Write(".rels", "also the user's");
    const std::set<std::string> foldersBefore = WorkingFolders();
    CTqXmlPackage package;
    ASSERT_EQ(Save(package), 1);
    EXPECT_EQ(Judged(target()),
              "ok _rels/.rels\nok docProps/app.xml\nok word/document.xml\n"
              "ok word/theme/theme1.xml\nok ppt/theme/theme1.xml\nok [Content_Types].xml\n");
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    EXPECT_EQ(Listed(target()), "_rels/.rels " + declaration + "<p>rels</p>\ndocProps/app.xml " + declaration +
                                    "<p>app</p>\nword/document.xml " + declaration + "<p>body</p>\n" +
                                    "word/theme/theme1.xml " + declaration + "<p>word</p>\n" + "ppt/theme/theme1.xml " +
                                    declaration + "<p>slides</p>\n" + "[Content_Types].xml " + declaration +
                                    "<p>types</p>\n");
    EXPECT_EQ(scratch.Read("document.xml"), "the user's own");
    EXPECT_EQ(scratch.Read(".rels"), "also the user's");
    EXPECT_EQ(base_testing::EntriesOf(scratch.path()),
              (std::set<std::string>{".rels", "document.docx", "document.xml"}));
    EXPECT_EQ(WorkingFolders(), foldersBefore) << "the working folder goes with the parts";
    EXPECT_EQ(package.partCount(), 0);
}

TEST_F(XmlPackage, NamesRegisteredAndRefused)
{
    CTqXmlPackage package;
    EXPECT_EQ(package.isExistFile("word/styles.xml"), 0);
    ASSERT_TRUE(WritePart(package, "word/styles.xml", "s"));
    EXPECT_EQ(package.isExistFile("word/styles.xml"), 1);
    EXPECT_EQ(package.isExistFile("word/Styles.xml"), 0);
    EXPECT_EQ(package.isExistFile("word/styles.xm"), 0);
    // None of these is a part name; a second part of one name would make an archive readers
    // take either way.
    for (const char* name :
         {"", "/word/a.xml", "../a.xml", "word/../../a.xml", "word\\a.xml", "word/", "word/styles.xml"}) {
        EXPECT_EQ(package.createOnePakage(name, 0), nullptr) << name;
        EXPECT_EQ(package.addOneFilePackage(name, BString("/dev/null")), 0) << name;
    }
    EXPECT_EQ(package.createOnePakage(nullptr, 1), nullptr);
    EXPECT_EQ(package.partCount(), 1);
    // Working files are the package's own, inside its folder; never the target's folder.
    EXPECT_EQ(package.part(0)->filePath.latin1(), package.workingFolder() + "/part1");
    package.removeAllParts();
    EXPECT_EQ(access(package.workingFolder().c_str(), F_OK), -1);
}

TEST_F(XmlPackage, AnEmptyPackageIsAnEmptyArchive)
{
    CTqXmlPackage package;
    const std::string zip = scratch.path() + "/empty.zip";
    ASSERT_EQ(package.createZipFile(BString::fromLatin1(zip.c_str()), 0, 0), 1);
    EXPECT_EQ(Judged(zip), "");
}

TEST_F(XmlPackage, ARegisteredFileOfTheUsersIsZippedAndKept)
{
    // A copied part or a picture the writer made lies in the engine's temporary folder and
    // goes with the parts; a file of the user's that a caller names stays where it is.
    const std::string users = scratch.Write("picture.png", "png bytes");
    const std::string made = EngineFile("xml_package_test_media.bin", "media bytes");
    CTqXmlPackage package;
    ASSERT_EQ(package.addOneFilePackage("word/media/image1.png", Path(users)), 1);
    ASSERT_EQ(package.addOneFilePackage("word/media/image2.bin", Path(made)), 1);
    ASSERT_EQ(package.serialize(Path(target() + ".qbk"), Path(target()), 0, 0, nullptr), 1);
    EXPECT_EQ(Listed(target()), "word/media/image1.png png bytes\nword/media/image2.bin media bytes\n");
    EXPECT_EQ(scratch.Read("picture.png"), "png bytes");
    EXPECT_EQ(access(made.c_str(), F_OK), -1);
}

TEST_F(XmlPackage, APartWhoseFileIsGoneFailsTheSave)
{
    // Left out, the document would be saved without it and the save said done.
    scratch.Write("document.docx", "the old document");
    CTqXmlPackage package;
    ASSERT_TRUE(WritePart(package, "word/document.xml", "body"));
    ASSERT_EQ(package.addOneFilePackage("word/media/image1.png", Path(scratch.path() + "/gone.png")), 1);
    EXPECT_EQ(package.serialize(Path(target() + ".qbk"), Path(target()), 0, 0, nullptr), 0);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, CTqXmlPackage::kZipFailed);
    EXPECT_EQ(scratch.Read("document.docx"), "the old document");
    EXPECT_EQ(base_testing::EntriesOf(scratch.path()), std::set<std::string>{"document.docx"});
}

TEST_F(XmlPackage, AFileTakenOverOutlivesItsMaker)
{
    const std::string made = EngineFile("xml_package_test_taken.xml", "<kept/>");
    CTqXmlPackage package;
    ASSERT_EQ(package.takeOneFilePackage("customXml/item1.xml", Path(made)), 1);
    EXPECT_EQ(access(made.c_str(), F_OK), -1) << "moved into the package's own folder";
    EXPECT_EQ(package.takeOneFilePackage("customXml/item2.xml", Path(made)), 0) << "no such file";
    ASSERT_EQ(package.serialize(Path(target() + ".qbk"), Path(target()), 0, 0, nullptr), 1);
    EXPECT_EQ(Listed(target()), "customXml/item1.xml <kept/>\n");
}

// Each file call of a save failed in turn: the save fails and the target keeps its bytes
// (it was once removed before the rename), no temporary zip is left beside it and no working
// file anywhere; the first run in which no call failed saves the whole document.
TEST_F(XmlPackage, AFailingFileCallKeepsTheTargetAndLeavesNothing)
{
    const std::set<std::string> foldersBefore = WorkingFolders();
    {
        CTqXmlPackage whole;
        ASSERT_EQ(Save(whole), 1);
    }
    const std::string saved = Listed(target());
    using porting::FileCall;
    for (const FileCall call : {FileCall::Open, FileCall::Write, FileCall::Read, FileCall::Sync, FileCall::Rename}) {
        SCOPED_TRACE(testing::Message() << "call " << static_cast<int>(call));
        int failures = 0;
        for (long n = 1; n < 1000; ++n) {
            scratch.Write("document.docx", "the old document");
            porting::FailFileCall(call, n);
            int result = 0;
            {
                CTqXmlPackage package;
                result = Save(package);
            }
            const bool failed = !porting::FileCallFailurePending(call);
            porting::FailFileCall(call, 0);
            EXPECT_EQ(base_testing::EntriesOf(scratch.path()), std::set<std::string>{"document.docx"})
                << "at call " << n;
            EXPECT_EQ(WorkingFolders(), foldersBefore) << "at call " << n;
            if (!failed) {
                EXPECT_EQ(result, 1);
                EXPECT_EQ(Listed(target()), saved);
                break;
            }
            ++failures;
            if (result == 1) {
                EXPECT_EQ(Judged(target()).empty(), false);
            } else {
                EXPECT_EQ(scratch.Read("document.docx"), "the old document") << "at call " << n;
            }
        }
        EXPECT_GT(failures, 0) << "the call was never made";
    }
}

TEST_F(XmlPackage, RelationshipsAreNumberedByPosition)
{
    CXmlRelItemArray list(BString("word/_rels/document.xml.rels"));
    for (int n = 0; n < 3; ++n) {
        list.add()->target = std::make_unique<BString>("t");
    }
    ASSERT_EQ(list.count(), 3);
    EXPECT_STREQ(list.at(0)->id, "rId1");
    EXPECT_STREQ(list.at(1)->id, "rId2");
    EXPECT_STREQ(list.at(2)->id, "rId3");
    EXPECT_EQ(list.name(), BString("word/_rels/document.xml.rels"));
    CXmlRelItem item;
    item.setRelID(123456789);
    EXPECT_STREQ(item.id, "rId123456789");
}

}  // namespace

// The reader table of the import dispatch: a file named as DOCX goes to the DOCX slot when
// it is a zip, is refused with -5 when it is a compound file holding an encrypted package
// (libgsf's `gsf createole` makes them) and goes to the RTF slot otherwise; each slot
// answers -4 while it is empty; a registered reader is driven page by page and goes once
// the document is fully loaded.
#include <climits>
#include <string>
#include <vector>

#include "rt/engine_context.h"
#include "text_import_fixture.h"
#include "wordproc/app_config.h"
#include "wordproc/fennik_doc.h"

namespace wordproc_testing {
namespace {

// What the recording readers were asked, across the makers' calls.
struct ReaderLog {
    std::vector<std::string> made;  // "docx" or "rtf", in order
    std::vector<int> firstLimits;
    std::vector<int> moreLimits;
    int deleted = 0;
    // The first step fails with this code when not 0.
    int32_t failFirstWith = 0;
    // A step whose limit reaches this converts the rest.
    int lastPage = 12;
};
ReaderLog gLog;

class RecordingReader : public FennikDocReader {
public:
    explicit RecordingReader(const char* slot) { gLog.made.emplace_back(slot); }
    ~RecordingReader() override { ++gLog.deleted; }
    int importFirst(FennikDoc& doc, const BString&, int pageLimit) override
    {
        gLog.firstLimits.push_back(pageLimit);
        if (gLog.failFirstWith != 0) {
            doc.resultCode = gLog.failFirstWith;
            return 0;
        }
        return step(doc, pageLimit);
    }
    int importMore(FennikDoc& doc, int pageLimit) override
    {
        gLog.moreLimits.push_back(pageLimit);
        return step(doc, pageLimit);
    }

private:
    static int step(FennikDoc& doc, int pageLimit)
    {
        if (pageLimit >= gLog.lastPage) {
            doc.setLoadFlag(FennikDoc::kFullyLoaded, true);
        }
        return 1;
    }
};

FennikDocReader* MakeDocx() { return new RecordingReader("docx"); }
FennikDocReader* MakeRtf() { return new RecordingReader("rtf"); }

class ImportReaders : public TextImport {
protected:
    void SetUp() override
    {
        TextImport::SetUp();
        gLog = ReaderLog{};
        g_pAppConfig = new CAppConfig();
        g_pSysFontInfo = new CSysFontInfo();
        RunPython(
            "import os, subprocess, zipfile\n"
            "d = '" +
            folder.path() +
            "'\n"
            "with zipfile.ZipFile(d + '/package.docx', 'w') as z:\n"
            "    z.writestr('[Content_Types].xml', '<Types xmlns=\"http://schemas.openxmlformats.org/"
            "package/2006/content-types\"/>')\n"
            "    z.writestr('_rels/.rels', '<Relationships xmlns=\"http://schemas.openxmlformats.org/"
            "package/2006/relationships\"/>')\n"
            "for name, streams in (('encrypted', ('EncryptionInfo', 'EncryptedPackage')),\n"
            "                      ('compound', ('WordDocument',))):\n"
            "    os.makedirs(d + '/' + name)\n"
            "    for s in streams: open(d + '/' + name + '/' + s, 'wb').write(b'\\x01' * 700)\n"
            "    subprocess.run(['gsf', 'createole', '../' + name + '.docx', *streams], cwd=d + '/' + name,\n"
            "                   check=True, capture_output=True)\n"
            "open(d + '/text.docx', 'wb').write(b'{\\\\rtf1 not a package}')\n"
            "open(d + '/short.docx', 'wb').write(bytes.fromhex('D0CF11E0A1B11AE1'))\n");
    }
    void TearDown() override
    {
        FennikDoc::registerReader(FennikDoc::kReadDocx, nullptr);
        FennikDoc::registerReader(FennikDoc::kReadRtf, nullptr);
        TextImport::TearDown();
    }
    std::string File(const char* name) const { return folder.path() + "/" + name; }
};

// Each kind of file with each set of registered slots: the reader made (if any), the
// result, the code left and the type the document ends with.
TEST_F(ImportReaders, AFileNamedAsDocxGoesToTheSlotOfWhatItHolds)
{
    struct Row {
        const char* file;
        bool docx, rtf;  // slots registered
        const char* made;
        int result;
        int32_t code;
        int type;
    };
    const Row rows[] = {
        {"package.docx", true, true, "docx", 1, 1, 15},
        {"package.docx", false, true, "", 0, -4, 15},
        {"encrypted.docx", true, true, "", 0, -5, 15},
        {"encrypted.docx", false, false, "", 0, -5, 15},
        {"compound.docx", true, true, "rtf", 1, 1, 7},
        {"compound.docx", true, false, "", 0, -4, 7},
        {"text.docx", true, true, "rtf", 1, 1, 7},
        {"text.docx", false, false, "", 0, -4, 7},
        // Eight bytes are too few to be looked at as a compound file.
        {"short.docx", true, true, "rtf", 1, 1, 7},
        {"missing.docx", true, true, "rtf", 1, 1, 7},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.file << " docx " << r.docx << " rtf " << r.rtf);
        gLog = ReaderLog{};
        FennikDoc::registerReader(FennikDoc::kReadDocx, r.docx ? MakeDocx : nullptr);
        FennikDoc::registerReader(FennikDoc::kReadRtf, r.rtf ? MakeRtf : nullptr);
        auto* doc = new FennikDoc();
        int16_t status = 0;
        EXPECT_EQ(doc->doOpenDoc(nullptr, BString::fromLatin1(File(r.file).c_str()), status, 1), r.result);
        EXPECT_EQ(gLog.made, *r.made != 0 ? std::vector<std::string>{r.made} : std::vector<std::string>{});
        if (r.result == 1) {
            EXPECT_EQ(doc->resultCode, 1);
            EXPECT_EQ(doc->formatImporter != nullptr, true) << "kept while pages are to come";
        } else {
            EXPECT_EQ(doc->resultCode, r.code);
            EXPECT_EQ(status, -1);
            EXPECT_EQ(doc->formatImporter, nullptr);
            EXPECT_EQ(doc->getFirstLine() != nullptr && doc->getFirstLine()->getCharNum() > 0, false);
        }
        EXPECT_EQ(doc->docType, r.type);
        EXPECT_EQ((doc->docFlags & FennikDoc::kWordOrigin) != 0, r.result == 1 && r.type == 15);
        delete doc;
        theDOvizDoc = nullptr;
    }
}

// The first step goes to the page asked + 5 (the largest int staying itself), later steps to
// the page asked; the reader goes once it says the document is loaded, and a step without
// one does nothing.
TEST_F(ImportReaders, AReaderIsDrivenPageByPageAndGoesWhenDone)
{
    FennikDoc::registerReader(FennikDoc::kReadDocx, MakeDocx);
    struct Row {
        int firstPage;
        std::vector<int> later;
        std::vector<int> firstLimits, moreLimits;
        int deleted;
    };
    const Row rows[] = {
        {1, {3, 7, 12, 20}, {6}, {3, 7, 12}, 1}, {7, {}, {12}, {}, 1},  {INT_MAX, {5}, {INT_MAX}, {}, 1},
        {INT_MAX - 2, {}, {INT_MAX}, {}, 1},     {2, {4}, {7}, {4}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "first page " << r.firstPage);
        gLog = ReaderLog{};
        auto* doc = new FennikDoc();
        int16_t status = 0;
        ASSERT_EQ(doc->doOpenDoc(nullptr, BString::fromLatin1(File("package.docx").c_str()), status, r.firstPage), 1);
        for (int page : r.later) {
            const int expected = doc->isFullyLoaded() ? 0 : 1;
            EXPECT_EQ(doc->doImportOnePage(page), expected) << page;
        }
        EXPECT_EQ(gLog.firstLimits, r.firstLimits);
        EXPECT_EQ(gLog.moreLimits, r.moreLimits);
        EXPECT_EQ(gLog.deleted, r.deleted);
        EXPECT_EQ(doc->formatImporter == nullptr, r.deleted == 1);
        EXPECT_EQ(doc->importedUpTo, r.moreLimits.empty() ? 1 : r.moreLimits.back());
        delete doc;
        theDOvizDoc = nullptr;
        EXPECT_EQ(gLog.deleted, 1) << "the document takes a reader still kept with it";
    }
}

// A first step that fails leaves its code, keeps no reader and the open fails.
TEST_F(ImportReaders, AFailedFirstStepLeavesItsCodeAndNoReader)
{
    FennikDoc::registerReader(FennikDoc::kReadDocx, MakeDocx);
    gLog.failFirstWith = -2;
    auto* doc = new FennikDoc();
    int16_t status = 0;
    EXPECT_EQ(doc->doOpenDoc(nullptr, BString::fromLatin1(File("package.docx").c_str()), status, 1), 0);
    EXPECT_EQ(doc->resultCode, -2);
    EXPECT_EQ(gLog.deleted, 1);
    EXPECT_EQ(doc->formatImporter, nullptr);
    EXPECT_EQ(doc->doImportOnePage(3), 0);
    EXPECT_TRUE(gLog.moreLimits.empty());
    delete doc;
    theDOvizDoc = nullptr;
}

}  // namespace
}  // namespace wordproc_testing

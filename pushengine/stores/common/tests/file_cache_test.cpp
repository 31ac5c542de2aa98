// The body and attachment cache: its file names (the extension kept to letters and digits,
// so a server's name never leaves the folder), bodies as UTF-16LE, ranges, the attachment
// lookup by name and estimated size, the folders whose attachments are the phone's own,
// downloads and local copies, the streams and the purges.
#include <gtest/gtest.h>

#include <filesystem>

#include "common_database_fixture.h"
#include "tools_common/run_command.h"
#include "yx/base/file_results.h"
#include "yx/base/file_streams.h"
#include "yx/stores/cached_file_names.h"

using namespace yx::test;

namespace {

constexpr const char* kAttachments = "/Home/yx/a3/s256/download/attachment/";
constexpr const char* kLocal = "/Home/yx/a3/s256/local/attachment/";
constexpr const char* kBodies = "/Home/yx/a3/s256/download/body/";

class FileCache : public CommonDatabaseTest {
protected:
    FileCache() : database(openDatabase()) {}

    // A message with the attachments given as (file name, estimated size); its number.
    int64_t addMessage(const std::vector<std::pair<std::string, uint32_t>>& attachments = {})
    {
        YxSyncItemData data;
        for (const auto& [name, size] : attachments) {
            YxSyncAttachment attachment(text(name), 1000 + size, YxString(u"application/pdf"));
            YxPartialSyncDataInfo info = attachment.getDataInfo();
            info.setEstSize(size);
            data.addAttachment(attachment);
        }
        data.putInt(Yx_KEY_MAIL_BODY_INFO, 1);
        const int64_t id = database->nextId++;
        database->records[id] = data;
        return id;
    }
    Ref<YxSyncItemIdentifier> item(int64_t id) { return Ref<YxSyncItemIdentifier>(database->createItemIdentifier(id)); }
    Ref<YxSyncFolderIdentifier> folder(int64_t id)
    {
        return Ref<YxSyncFolderIdentifier>(database->createFolderIdentifier(id));
    }
    std::string idText(int64_t id) { return narrow(item(id)->serializeToString()); }
    std::string bodyPath(int64_t id)
    {
        return kBodies + std::string("body_") + std::to_string(item(id)->getHashCode());
    }

    YxResult setBody(int64_t id, const std::string& utf8)
    {
        YxMemoryBufferInputStream in(reinterpret_cast<const unsigned char*>(utf8.data()),
                                     static_cast<uint32_t>(utf8.size()));
        return database->setBody(folder(1).get(), item(id).get(), &in, YxStringEncoding::UTF8, 0, YxObject());
    }
    struct Range {
        YxResult result;
        std::string bytes;
        int32_t fullSize;
    };
    Range bodyRange(int64_t id, int32_t offset, int32_t length)
    {
        YxBlob blob;
        int32_t full = -1;
        const YxResult r =
            database->getBodyData(folder(1).get(), item(id).get(), YxString(u""), offset, length, blob, full);
        return {r, blob.isNull() ? "" : std::string(reinterpret_cast<const char*>(blob.getData()), blob.getSize()),
                full};
    }
    // A downloaded file's object, as the transfer hands it over.
    YxAbstractFile* downloaded(const std::string& path, const std::string& bytes)
    {
        putHostBytes(path, bytes);
        return YxAbstractFile::instantiate(text(path));
    }
    YxResult download(int64_t id, const std::string& name, int32_t size, const std::string& bytes,
                      YxObject context = YxIntArrayMap(), int64_t inFolder = 1)
    {
        return database->setAttachmentData(folder(inFolder).get(), item(id).get(), text(name), 0, size,
                                           downloaded("/Home/download.tmp", bytes), YxString(u"x"), context);
    }
    YxSyncAttachment attachmentOf(int64_t id, uint32_t index)
    {
        return YxSyncAttachment(database->records[id].getAttachmentList().getAt(index));
    }
    bool exists(const std::string& path) { return std::filesystem::exists(hostPath(path)); }

    std::unique_ptr<RecordDatabase> database;
};

TEST_F(FileCache, AttachmentNamesKeepTheExtensionsLettersAndDigits)
{
    const struct {
        std::string fileName;
        const char* extension;
    } cases[] = {
        {"report.pdf", "pdf"},
        {"archive.tar.gz", "gz"},
        {".profile", ""},  // the only dot comes first
        {"notes.", ""},    // nothing follows the dot
        {"README", ""},
        {"", ""},
        {"a.b/../../cfg", "cfg"},  // a name that would leave the folder
        {"x.p d;f", "pdf"},
        {"x.0123456789abcdefXYZ", "0123456789abcdef"},  // at most 16
        {"x.\xc3\xa4pdf", "pdf"},                       // letters outside the basic range go
        {"x.%00", "00"},
        {"..", ""},
        {"...", ""},
        {".", ""},  // names of only dots
        {"/", ""},
        {"a./", ""},
        {"a.\\..\\x", "x"},
        {std::string("a.b\0../x", 8), "b"},  // the engine's texts end at a NUL
        {std::string("a.b\0c", 5), "b"},
        {"x." + std::string(5000, 'p'), "pppppppppppppppp"},  // a long name
        {"x.\xce\x91\xce\x92\xce\x93", ""},                   // Greek letters
        {"x.\xef\xbd\x90\xef\xbd\x84\xef\xbd\x86", ""},       // full-width letters
        {"x.\xe2\x80\xae"
         "fdp",
         "fdp"},  // a right-to-left mark
    };
    const int64_t id = addMessage({{"report.pdf", 10}});
    for (const auto& c : cases) {
        EXPECT_EQ(narrow(yx::stores::cachedFileExtension(text(c.fileName))), c.extension) << c.fileName;
        database->records[id] = YxSyncItemData();
        database->records[id].addAttachment(YxSyncAttachment(text(c.fileName), 1, YxString(u"t")));
        const std::string expected = std::string(kAttachments) + "3_256_" + idText(id) + "_0." + c.extension;
        const std::string path = narrow(database->getAttachmentFilePath(folder(1).get(), item(id).get(), 0));
        EXPECT_EQ(path, expected) << c.fileName;
        EXPECT_EQ(path.find('/', std::string(kAttachments).size()), std::string::npos) << "stays in its folder";
        EXPECT_EQ(path.find(".."), std::string::npos) << c.fileName;
        EXPECT_EQ(path.find('\0'), std::string::npos) << c.fileName;
    }
    EXPECT_EQ(narrow(yx::stores::cachedFileExtension(YxString(YxObject()))), "") << "a null name counts as empty";
}

TEST_F(FileCache, TheReportAtIndexTwoOfAccountThreeMailIsCachedUnderItsOwnName)
{
    const int64_t id = addMessage({{"a.txt", 1}, {"b.txt", 2}, {"report.pdf", 3}});
    const std::string name = "3_256_" + idText(id) + "_2.pdf";
    EXPECT_EQ(idText(id).size(), 16u);
    EXPECT_EQ(narrow(database->getAttachmentFilePath(folder(1).get(), item(id).get(), 2)), kAttachments + name);
    EXPECT_EQ(narrow(database->getLocalAttachmentFilePath(folder(4).get(), item(id).get(), 2, nullptr)), kLocal + name);
    YxSyncItemData other;
    other.addAttachment(YxSyncAttachment(YxString(u"x.png"), 1, YxString(u"t")));
    EXPECT_EQ(narrow(database->getLocalAttachmentFilePath(folder(4).get(), item(id).get(), 0, &other)),
              kLocal + ("3_256_" + idText(id) + "_0.png"))
        << "the given data's attachment names the file";
    EXPECT_TRUE(database->getAttachmentFilePath(folder(1).get(), item(id).get(), 3).isNull()) << "no such index";
    EXPECT_EQ(narrow(database->getBodyFilePath(item(id).get())), bodyPath(id));
    EXPECT_EQ(narrow(database->getBodyDirPath()), "/Home/yx/a3/s256/download/body");
}

TEST_F(FileCache, ABodyIsStoredAsUtf16LittleEndianWithoutMarkOrEnd)
{
    const int64_t id = addMessage();
    const std::string body =
        "Gr\xc3\xbc\xc3\x9f"
        "e \xe2\x82\xac 1 \xf0\x9f\x98\x80";  // two units for the last
    ASSERT_EQ(setBody(id, body), yx::kOk);
    const auto judged = vorn::tools::run_command(
        "python3 -c \"import sys; sys.stdout.write(open(sys.argv[1], 'rb')"
        ".read().decode('utf-16-le'))\" '" +
        hostPath(bodyPath(id)) + "'");
    EXPECT_EQ(judged.exit_code, 0);
    EXPECT_EQ(judged.out, body) << "Python reads the file back as the text";
    EXPECT_EQ(hostBytes(bodyPath(id)).size(), 2u * 12) << "no mark, no terminator";
    const YxSyncItemData& stored = database->records[id];
    EXPECT_EQ(narrow(stored.getString(Yx_KEY_MAIL_BODY_LOCAL_PATH)), bodyPath(id));
    EXPECT_FALSE(stored.containsKey(Yx_KEY_MAIL_BODY_INFO));
    YxStringEncoding::Type encoding = YxStringEncoding::UTF8;
    int32_t size = -1;
    EXPECT_EQ(database->getBodyInfo(folder(1).get(), item(id).get(), encoding, size), yx::kOk);
    EXPECT_EQ(encoding, YxStringEncoding::UTF16LE);
    EXPECT_EQ(size, 0);
    ASSERT_EQ(setBody(id, "short"), yx::kOk);
    EXPECT_EQ(hostBytes(bodyPath(id)), std::string("s\0h\0o\0r\0t\0", 10)) << "a new body replaces the old whole";
    EXPECT_FALSE(exists(bodyPath(id) + ".part") || exists(bodyPath(id) + ".new"));
}

TEST_F(FileCache, BodyRangesGiveWhatTheFileHoldsAndRefuseNegatives)
{
    const int64_t id = addMessage();
    ASSERT_EQ(setBody(id, "abcdef"), yx::kOk);  // 12 bytes
    const std::string all("a\0b\0c\0d\0e\0f\0", 12);
    const struct {
        int32_t offset, length;
        YxResult result;
        std::string bytes;
    } cases[] = {
        {0, 12, yx::kOk, all},
        {0, 100, yx::kOk, all},
        {2, 4, yx::kOk, all.substr(2, 4)},
        {8, 10, yx::kOk, all.substr(8)},  // runs past the end: the rest
        {12, 5, yx::kOk, ""},
        {40, 5, yx::kOk, ""},  // past the end: nothing, not a negative count
        {3, 0, yx::kOk, ""},
        {-1, 4, yx::kInvalidParameter, ""},
        {0, -1, yx::kInvalidParameter, ""},
        {INT32_MIN, INT32_MAX, yx::kInvalidParameter, ""},
        {0, INT32_MAX, yx::kOk, all},  // huge lengths
        {11, INT32_MAX, yx::kOk, all.substr(11)},
        {INT32_MAX, INT32_MAX, yx::kOk, ""},
        {INT32_MAX, 1, yx::kOk, ""},
        {-12, 12, yx::kInvalidParameter, ""},
    };
    for (const auto& c : cases) {
        const Range r = bodyRange(id, c.offset, c.length);
        EXPECT_EQ(r.result, c.result) << c.offset << "+" << c.length;
        EXPECT_EQ(r.bytes, c.bytes) << c.offset << "+" << c.length;
        if (c.result == yx::kOk) {
            EXPECT_EQ(r.fullSize, 12) << c.offset << "+" << c.length;
        }
    }
    EXPECT_EQ(bodyRange(addMessage(), 0, 4).result, yx::kFileNotFound);
}

TEST_F(FileCache, ABodyFailsWhereItsItemCannotBeReadOrWritten)
{
    const int64_t id = addMessage();
    database->failReads = true;
    database->readFailure = 0xC0010022;
    EXPECT_EQ(setBody(id, "x"), 0xC0010022u) << "the read's own failure";
    YxStringEncoding::Type encoding;
    int32_t size;
    EXPECT_EQ(database->getBodyInfo(folder(1).get(), item(id).get(), encoding, size), yx::kNotFound);
    EXPECT_EQ(database->getBodyInfo(folder(1).get(), item(99).get(), encoding, size), yx::kNotFound);
    database->failReads = false;
    EXPECT_FALSE(exists(bodyPath(id)));
    // A first body the item could not be told of goes with the failure ...
    database->failUpdates = true;
    EXPECT_EQ(setBody(id, "first"), yx::kFailed);
    EXPECT_FALSE(exists(bodyPath(id))) << "no file the item does not name";
    // ... one it already names stays whole.
    database->failUpdates = false;
    ASSERT_EQ(setBody(id, "first"), yx::kOk);
    database->failUpdates = true;
    EXPECT_EQ(setBody(id, "second"), yx::kFailed);
    const std::string held = hostBytes(bodyPath(id));
    EXPECT_TRUE(held == std::string("f\0i\0r\0s\0t\0", 10) || held == std::string("s\0e\0c\0o\0n\0d\0", 12));
}

TEST_F(FileCache, AttachmentsAreFoundByNameAndEstimatedSize)
{
    const int64_t id = addMessage({{"a.pdf", 10}, {"a.pdf", 20}, {"a.pdf", 20}, {"b.pdf", 10}});
    const struct {
        const char* name;
        int32_t size;
        YxResult result;
        int32_t index;
    } cases[] = {
        {"a.pdf", 10, yx::kOk, 0},        {"a.pdf", 20, yx::kOk, 1},         // same name and size: the first
        {"b.pdf", 10, yx::kOk, 3},        {"A.PDF", 10, yx::kNotFound, -1},  // names compare exactly
        {"a.pdf", 30, yx::kNotFound, -1}, {"c.pdf", 10, yx::kNotFound, -1},
    };
    for (const auto& c : cases) {
        int32_t index = -1;
        EXPECT_EQ(database->getAttachmentIndex(folder(1).get(), item(id).get(), text(c.name), c.size, index), c.result)
            << c.name << " " << c.size;
        EXPECT_EQ(index, c.index) << c.name << " " << c.size;
        YxString type;
        int32_t full = -1, index2 = -1;
        EXPECT_EQ(
            database->getAttachmentInfo(folder(1).get(), item(id).get(), text(c.name), 0, c.size, type, full, index2),
            c.result);
        if (c.result == yx::kOk) {
            EXPECT_EQ(full, 1000 + c.size);
            EXPECT_EQ(narrow(type), "application/pdf");
            EXPECT_EQ(index2, c.index);
            YxSyncAttachment found;
            int32_t index3 = -1;
            EXPECT_EQ(
                database->getAttachmentInfo(folder(1).get(), item(id).get(), text(c.name), 0, c.size, found, index3),
                yx::kOk);
            EXPECT_EQ(narrow(found.getFilename()), c.name);
            int32_t full2 = -1;
            EXPECT_EQ(
                database->getAttachmentInfo(folder(1).get(), item(id).get(), text(c.name), 0, c.size, type, full2),
                yx::kOk);
            EXPECT_EQ(full2, full);
        }
    }
    int32_t index = -1;
    EXPECT_EQ(database->getAttachmentIndex(folder(1).get(), item(404).get(), text("a.pdf"), 10, index), yx::kNotFound);
    database->failReads = true;
    EXPECT_EQ(database->getAttachmentIndex(folder(1).get(), item(id).get(), text("a.pdf"), 10, index), yx::kFailed);
}

TEST_F(FileCache, ADownloadIsCachedNamedInTheItemAndTheContext)
{
    const int64_t id = addMessage({{"report.pdf", 5}});
    YxIntArrayMap context;
    ASSERT_EQ(download(id, "report.pdf", 5, "PDF-1", context), yx::kOk);
    const std::string cached = kAttachments + ("3_256_" + idText(id) + "_0.pdf");
    EXPECT_EQ(hostBytes(cached), "PDF-1");
    EXPECT_FALSE(exists("/Home/download.tmp")) << "the download's own file goes";
    const YxSyncAttachment attachment = attachmentOf(id, 0);
    EXPECT_EQ(narrow(attachment.getString(Yx_KEY_MAIL_ATTACHMENT_LOCAL_PATH)), cached);
    EXPECT_TRUE(attachment.getIsDownloaded());
    EXPECT_EQ(narrow(context.getString(Yx_KEY_MAIL_ATTACHMENT_LOCAL_PATH)), cached);
    // Read back in ranges and as a stream.
    YxBlob blob;
    int32_t full = 0;
    EXPECT_EQ(database->getAttachmentData(folder(1).get(), item(id).get(), text("report.pdf"), 0, 5, 2, 10, blob, full),
              yx::kOk);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(blob.getData()), blob.getSize()), "F-1");
    EXPECT_EQ(full, 5);
    YxInputStream* stream = nullptr;
    ASSERT_EQ(database->getAttachmentDataStream(folder(1).get(), item(id).get(), attachment, &stream), yx::kOk);
    unsigned char bytes[16];
    uint32_t got = 0;
    stream->read(bytes, sizeof(bytes), &got);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), got), "PDF-1");
    delete stream;
    // A second download replaces the first whole.
    ASSERT_EQ(download(id, "report.pdf", 5, "PDF-22"), yx::kOk);
    EXPECT_EQ(hostBytes(cached), "PDF-22");
}

TEST_F(FileCache, ADownloadThatCannotBeKeptFailsAndLeavesNoFileTheItemDoesNotName)
{
    const int64_t id = addMessage({{"report.pdf", 5}});
    const std::string cached = kAttachments + ("3_256_" + idText(id) + "_0.pdf");
    EXPECT_EQ(download(id, "other.pdf", 5, "x"), yx::kNotFound);
    EXPECT_EQ(download(id, "report.pdf", 6, "x"), yx::kNotFound);
    database->failUpdates = true;
    EXPECT_EQ(download(id, "report.pdf", 5, "PDF-1"), yx::kFailed);
    EXPECT_FALSE(exists(cached));
    EXPECT_FALSE(exists("/Home/download.tmp"));
    database->failUpdates = false;
    // A source that is not there: its error, and nothing cached.
    EXPECT_TRUE(yx::failed(database->setAttachmentData(folder(1).get(), item(id).get(), text("report.pdf"), 0, 5,
                                                       YxAbstractFile::instantiate(text("/Home/missing")),
                                                       YxString(u"x"), YxIntArrayMap())));
    EXPECT_FALSE(exists(cached));
    EXPECT_EQ(database->setAttachmentData(folder(1).get(), item(id).get(), text("report.pdf"), 0, 5, nullptr,
                                          YxString(u"x"), YxIntArrayMap()),
              yx::kInvalidParameter);
    EXPECT_FALSE(attachmentOf(id, 0).containsKey(Yx_KEY_MAIL_ATTACHMENT_LOCAL_PATH));
}

TEST_F(FileCache, ALocalAttachmentIsCopiedAndItsSourceKept)
{
    const int64_t id = addMessage({{"draft.doc", 3}});
    YxSyncItemData message = database->records[id].clone();
    const std::string source(20000, 'q');  // more than two pieces
    for (const char* tag : {"local", "LOCAL"}) {
        YxObjectList context;
        context.add(text(tag));
        context.addInt(0);
        context.add(message);
        ASSERT_EQ(database->setAttachmentData(folder(4).get(), item(id).get(), text("draft.doc"), 0, 3,
                                              downloaded("/Home/draft.doc", source), YxString(u"x"), context),
                  yx::kOk)
            << tag;
        const std::string local = kLocal + ("3_256_" + idText(id) + "_0.doc");
        EXPECT_EQ(hostBytes(local), source) << tag;
        EXPECT_TRUE(exists("/Home/draft.doc")) << "the phone's own file stays";
    }
    // A context naming no attachment of the message, or in no form the store knows.
    const struct {
        YxObject index;
        YxObject data;
        YxResult result;
    } refused[] = {
        {YxInteger(1), message, yx::kNotFound},
        {YxInteger(-1), message, yx::kNotFound},
        {YxString(u"0"), message, yx::kInvalidParameter},
        {YxInteger(0), YxString(u"x"), yx::kInvalidParameter},
    };
    for (const auto& r : refused) {
        YxObjectList context;
        context.add(text("local"));
        context.add(r.index);
        context.add(r.data);
        EXPECT_EQ(database->setAttachmentData(folder(4).get(), item(id).get(), text("draft.doc"), 0, 3,
                                              downloaded("/Home/draft.doc", source), YxString(u"x"), context),
                  r.result);
    }
    // A Drafts or Outbox message reads its attachment from the local copy.
    for (int64_t box : {2, 4}) {
        YxBlob blob;
        int32_t full = 0;
        EXPECT_EQ(
            database->getAttachmentData(folder(box).get(), item(id).get(), text("draft.doc"), 0, 3, 0, 4, blob, full),
            yx::kOk)
            << box;
        EXPECT_EQ(full, 20000);
    }
    // ... or from the path its attachment names.
    putHostBytes("/Home/elsewhere", "xyz");
    YxSyncAttachment attachment = attachmentOf(id, 0);
    attachment.put(Yx_KEY_MAIL_ATTACHMENT_LOCAL_PATH, text("/Home/elsewhere"));
    YxBlob blob;
    int32_t full = 0;
    EXPECT_EQ(database->getAttachmentData(folder(2).get(), item(id).get(), text("draft.doc"), 0, 3, 0, 9, blob, full),
              yx::kOk);
    EXPECT_EQ(full, 3);
    EXPECT_EQ(database->getAttachmentData(folder(5).get(), item(id).get(), text("draft.doc"), 0, 3, 0, 9, blob, full),
              yx::kFailed)
        << "sent attachments are not kept";
    EXPECT_EQ(database->getAttachmentData(folder(1).get(), item(id).get(), text("draft.doc"), 0, 3, 0, 9, blob, full),
              yx::kFileNotFound)
        << "not downloaded";
    YxInputStream* stream = nullptr;
    EXPECT_EQ(database->getAttachmentDataStream(folder(1).get(), item(id).get(), attachment, &stream),
              yx::kFileNotFound);
}

TEST_F(FileCache, PurgingAnAccountKeepsOtherAccountsFiles)
{
    std::filesystem::create_directories(hostPath(kAttachments));
    const struct {
        const char* name;
        bool purged;
    } cases[] = {
        {"3_256_0000000000000001_0.pdf", true},
        {"3_x", true},
        {"3_256_ABCD_1.pdf.part", true},
        {"31_256_0000000000000001_0.pdf", false},
        {"03_1", true},
        {"x3_1", false},
        {"report_3.pdf", false},
        {"3", false},
        {"_3_", false},
        {"4_256_1_0.pdf", false},
        {"259_1", false},
    };
    for (const auto& c : cases)
        putHostBytes(kAttachments + std::string(c.name), "x");
    EXPECT_EQ(database->purgeAttachments(), yx::kOk);
    for (const auto& c : cases)
        EXPECT_EQ(exists(kAttachments + std::string(c.name)), !c.purged) << c.name;
    // A body purge takes the folder.
    const int64_t id = addMessage();
    ASSERT_EQ(setBody(id, "x"), yx::kOk);
    EXPECT_EQ(database->purgeBodies(), yx::kOk);
    EXPECT_FALSE(exists(kBodies));
    EXPECT_EQ(database->purgeBodies(), yx::kOk) << "nothing to purge";
}

TEST_F(FileCache, PurgingAnItemTakesItsAttachmentsAndBody)
{
    const int64_t id = addMessage({{"a.pdf", 1}, {"b.pdf", 2}});
    ASSERT_EQ(download(id, "a.pdf", 1, "A"), yx::kOk);
    putHostBytes(kAttachments + ("3_256_" + idText(id) + "_1.pdf"), "B");
    ASSERT_EQ(setBody(id, "x"), yx::kOk);
    const int64_t other = addMessage({{"a.pdf", 1}});
    ASSERT_EQ(download(other, "a.pdf", 1, "C"), yx::kOk);
    // What cuts left beside them: a later read would take a ".new" for the file.
    putHostBytes(kAttachments + ("3_256_" + idText(id) + "_1.pdf.new"), "B2");
    putHostBytes(bodyPath(id) + ".new", "y");
    putHostBytes(bodyPath(id) + ".part", "y");
    EXPECT_EQ(database->purgeCachedItemData(folder(1).get(), item(id).get()), yx::kOk);
    for (const std::string& gone : {kAttachments + ("3_256_" + idText(id) + "_0.pdf"),
                                    kAttachments + ("3_256_" + idText(id) + "_1.pdf"), bodyPath(id)})
        for (const char* suffix : {"", ".new", ".part"})
            EXPECT_FALSE(exists(gone + suffix)) << gone << suffix;
    EXPECT_TRUE(exists(kAttachments + ("3_256_" + idText(other) + "_0.pdf")));
    database->failReads = true;
    EXPECT_EQ(database->purgeCachedItemData(folder(1).get(), item(other).get()), yx::kFailed);
}

TEST(CacheFolders, AFileIsTheCachesOnlyRightInsideItsFolder)
{
    const YxString folder = text("/Home/c/attachment");
    const struct {
        std::string path;
        bool inside;
    } cases[] = {
        {"/Home/c/attachment/3_256_0000000000000001_0.pdf", true},
        {"/Home/c/attachment/x", true},
        {"/Home/c/attachment/", false},
        {"/Home/c/attachment", false},
        {"/Home/c/attachment/.", false},
        {"/Home/c/attachment/..", false},
        {"/Home/c/attachment/../x", false},
        {"/Home/c/attachment/a/b", false},
        {"/Home/c/attachment/a\\..\\..\\x", false},
        {std::string("/Home/c/attachment/a\0/../x", 26), true},  // the text ends at its NUL
        {"/Home/c/attachments/x", false},                        // a folder that only begins alike
        {"/Home/c/x", false},
        {"Home/c/attachment/x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(yx::stores::isFileInFolder(text(c.path), folder), c.inside) << c.path;
    EXPECT_FALSE(yx::stores::isFileInFolder(YxString(YxObject()), folder));
    EXPECT_FALSE(yx::stores::isFileInFolder(text("/x/y"), YxString(YxObject())));
    EXPECT_FALSE(yx::stores::isFileInFolder(text("/x"), text(""))) << "no folder: a text the heap refused";
}

// A message being written names the phone's own files (a photo, a log) as its attachments'
// local paths: purging the message's cache takes the cache's copies and never those files.
TEST_F(FileCache, PurgingAnItemLeavesFilesOutsideTheCacheAlone)
{
    const int64_t id = addMessage({{"a.jpg", 1}, {"b.jpg", 2}, {"c.jpg", 3}, {"d.jpg", 4}, {"e.jpg", 5}});
    const std::string copy = kLocal + ("3_256_" + idText(id) + "_1.jpg");
    const std::string download = kAttachments + ("3_256_" + idText(id) + "_0.jpg");
    const struct {
        const char* path;
        bool purged;
    } cases[] = {
        {"/Home/Pictures/a.jpg", false},  // the phone's own photo
        {copy.c_str(), true},             // the cache's local copy
        {"/Home/yx/a3/s256/download/attachment/../../../../../Pictures/c.jpg", false},
        {"/Home/yx/a3/s257/download/attachment/3_257_0000000000000001_0.jpg", false},  // another service's
        {"/Home/yx/a3/s256/download/attachment/", false},
    };
    std::filesystem::create_directories(hostPath("/Home/Pictures"));
    std::filesystem::create_directories(hostPath("/Home/yx/a3/s257/download/attachment"));
    std::filesystem::create_directories(hostPath(kLocal));
    std::filesystem::create_directories(hostPath(kAttachments));
    putHostBytes("/Home/Pictures/c.jpg", "c");
    for (uint32_t i = 0; i < std::size(cases); ++i) {
        if (!std::filesystem::is_directory(hostPath(cases[i].path)))
            putHostBytes(cases[i].path, "x");
        attachmentOf(id, i).put(Yx_KEY_MAIL_ATTACHMENT_LOCAL_PATH, text(cases[i].path));
    }
    putHostBytes(download, "a");
    EXPECT_EQ(database->purgeCachedItemData(folder(4).get(), item(id).get()), yx::kOk);
    for (const auto& c : cases)
        EXPECT_EQ(exists(c.path), !c.purged) << c.path;
    EXPECT_TRUE(exists("/Home/Pictures/c.jpg"));
    EXPECT_FALSE(exists(download)) << "the cache's own file for an attachment whose path lies elsewhere";
}

// Reading a draft's attachment from the phone's own file touches nothing beside it, whatever
// the names there: only the cache's files are settled after a cut.
TEST_F(FileCache, ReadingAFileOutsideTheCacheLeavesItsNeighboursAlone)
{
    const int64_t id = addMessage({{"a.jpg", 1}});
    std::filesystem::create_directories(hostPath("/Home/Pictures"));
    putHostBytes("/Home/Pictures/a.jpg", "photo");
    putHostBytes("/Home/Pictures/a.jpg.new", "another");
    putHostBytes("/Home/Pictures/a.jpg.part", "a third");
    attachmentOf(id, 0).put(Yx_KEY_MAIL_ATTACHMENT_LOCAL_PATH, text("/Home/Pictures/a.jpg"));
    YxBlob blob;
    int32_t full = 0;
    ASSERT_EQ(database->getAttachmentData(folder(4).get(), item(id).get(), text("a.jpg"), 0, 1, 0, 99, blob, full),
              yx::kOk);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(blob.getData()), blob.getSize()), "photo");
    EXPECT_EQ(hostBytes("/Home/Pictures/a.jpg.new"), "another");
    EXPECT_EQ(hostBytes("/Home/Pictures/a.jpg.part"), "a third");
}

TEST_F(FileCache, CopyingAnAttachmentFileReportsEachEndsFailure)
{
    putHostBytes("/Home/source", std::string(5000, 's'));
    std::filesystem::create_directories(hostPath("/Home/out"));
    EXPECT_EQ(database->copyAttachmentFile(text("/Home/source"), text("/Home/out/copy")), yx::kOk);
    EXPECT_EQ(hostBytes("/Home/out/copy"), std::string(5000, 's'));
    EXPECT_TRUE(yx::failed(database->copyAttachmentFile(text("/Home/none"), text("/Home/out/copy2"))));
    EXPECT_FALSE(exists("/Home/out/copy2"));
    EXPECT_EQ(database->createDir(text("/Home/deep/er/dir")), yx::kOk);
    EXPECT_TRUE(exists("/Home/deep/er/dir"));
    EXPECT_EQ(database->purgeDir(text("/Home/deep")), yx::kOk);
    EXPECT_FALSE(exists("/Home/deep"));
}

}  // namespace

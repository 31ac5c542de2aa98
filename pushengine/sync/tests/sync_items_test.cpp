// The sync records: what the engine builds decodes in the relay's own codec to exactly the
// keys and types of each record's table, and what that codec builds reads back; defaults,
// validation with its log lines, attachments found and taken by name and size, and the
// identifiers' text form, refused when it is not whole hexadecimal bytes.
#include <gtest/gtest.h>

#include "log_lines.h"
#include "python_judge.h"
#include "value_json.h"
#include "wire_bytes.h"
#include "yx/base/streams.h"
#include "yx/sync/folder.h"
#include "yx/sync/sync_item.h"
#include "yx/sync/sync_item_identifier.h"

using namespace yx::test;

namespace {

const char* const kRecordsJudge = "sync/tests/judges/sync_records_judge.py";

YxSyncAttachment fullAttachment()
{
    YxSyncAttachment a(u"a.txt", 40, u"text/plain");
    a.setDisplayName(u"A");
    a.setContentId(u"cid");
    a.setContentLocation(u"loc");
    a.setContentURI(u"uri");
    a.setIsDownloaded(true);
    a.setContentCanDownload(false);
    const unsigned char bytes[] = {1, 2};
    a.setData(YxBlob(bytes, 2));
    a.setDataStream(5);
    return a;
}

YxSyncItemData fullItemData(YxSyncItemData data)
{
    data.setDataFlags(0x80000001u);
    data.setRequestId(9);
    data.setIsResponseEnd(true);
    data.setUpdatePriority(3);
    data.addAttachment(fullAttachment());
    YxSyncItemLocalData local;
    local.setCopyToSentFlag(true);
    local.setPlatformLocalData(YxIntArrayMap());
    data.setLocalData(local);
    return data;
}

YxSyncItem fullItem(YxSyncItem item)
{
    item.setParentFolderId(-2);
    item.setId(77);
    item.setDataType(101);
    item.setUpdateFlags(3);
    item.setLocalChangeCount(0xFFFF);
    item.setRemoteChangeCount(2);
    item.setLocalChangeCountStart(1);
    item.setUpdateType(YX_SYNC_UPDATE_CHANGE);
    item.setUpdatedAfterErrors(true);
    YxFolder folder;
    folder.setFolderName(u"Inbox");
    item.setItemData(folder);
    return item;
}

std::string hexOf(const Bytes& bytes) { return yx::test::hexOf(bytes.data(), bytes.size()); }

struct WireCase {
    const char* kind;
    YxIntArrayMap record;
    const char* keys;
};

}  // namespace

TEST(SyncRecords, EachRecordDecodesToItsTableInTheRelaysCodec)
{
    YxFolder folder;
    fullItemData(folder);
    folder.setFolderName(u"Work");
    YxPartialSyncDataInfo dataInfo;
    dataInfo.setFullSize(0xFFFFFFF0u);
    dataInfo.setEstSize(10);
    dataInfo.setStartPos(1);
    dataInfo.setRequestedSize(-1);
    YxPartialSyncListInfo listInfo;
    listInfo.setFullCount(3);
    listInfo.setStartIndex(1);
    listInfo.setRequestedCount(2);
    YxSyncItemLocalData local;
    local.setCopyToSentFlag(false);
    local.setPlatformLocalData(YxIntArrayMap());
    YxSyncItemResult result(0xC0010005, fullItem(YxSyncItem()));
    result.copyItemPropertiesForResult(fullItem(YxSyncItem()));
    const WireCase cases[] = {
        {"data", fullItemData(YxSyncItemData()),
         "0x100c06:int,0x100c16:int,0x100c17:bool,0x100c07:short,0x100c13:list,0x100c39:imap"},
        {"folder", folder,
         "0x100c06:int,0x100c16:int,0x100c17:bool,0x100c07:short,0x100c13:list,0x100c39:imap,"
         "0x100c1a:str"},
        {"item", fullItem(YxSyncItem()),
         "0x100c19:int,0x100c01:int,0x100c18:int,0x100c08:int,0x100c02:short,"
         "0x100c03:short,0x100c1d:short,0x100c04:int,0x100c10:bool,0x100c05:imap"},
        {"item", YxSyncItem(1, 2, 3, 4, 5), "0x100c19:int,0x100c01:int,0x100c18:int,0x100c02:short,0x100c03:short"},
        {"result", result,
         "0x100c04:int,0x100c1e:int,0x100c1f:imap,0x100c01:int,0x100c19:int,0x100c1d:short,"
         "0x100c02:short,0x100c03:short"},
        {"attachment", fullAttachment(),
         "0x100c11:str,0x100c15:imap,0x100c12:str,0x100c3c:str,0x100c22:str,"
         "0x100c23:str,0x100c26:str,0x100c25:bool,0x100c24:bool,0x100c14:blob,"
         "0x100c1b:long"},
        {"datainfo", dataInfo, "0x100c32:int,0x100c38:int,0x100c33:int,0x100c34:int"},
        {"listinfo", listInfo, "0x100c35:int,0x100c36:int,0x100c37:int"},
        {"localdata", local, "0x100c3e:bool,0x100c3d:imap"},
    };
    std::vector<std::string> lines;
    for (const WireCase& c : cases)
        lines.push_back(std::string("check ") + c.kind + " " + hexOf(serialize(c.record)));
    const std::vector<std::string> answers = askPython(kRecordsJudge, lines);
    for (size_t i = 0; i < answers.size(); ++i)
        EXPECT_EQ(answers[i], std::string("ok ") + cases[i].keys) << cases[i].kind;
}

TEST(SyncRecords, RecordsTheRelaysCodecBuildsReadBack)
{
    const std::vector<std::string> hex =
        askPython(kRecordsJudge, {"build item", "build result", "build folder", "build attachment", "build datainfo",
                                  "build listinfo", "build localdata"});
    ASSERT_EQ(hex.size(), 7u);
    auto read = [&](size_t i) {
        YxResult result = 1;
        const YxObject value = parse(fromHex(hex[i]), &result);
        EXPECT_EQ(result, yx::kOk) << hex[i];
        return value;
    };
    const YxSyncItem item(read(0));
    EXPECT_EQ(item.getId(), 0x7001);
    EXPECT_EQ(item.getParentFolderId(), 0x7001);
    EXPECT_EQ(item.getDataType(), 0x7001);
    EXPECT_EQ(item.getUpdateFlags(), 0x7001u);
    EXPECT_EQ(item.getLocalChangeCount(), 7);
    EXPECT_EQ(item.getRemoteChangeCount(), 7);
    EXPECT_EQ(item.getEarliestLocalChangeCount(), 7);
    EXPECT_EQ(item.getUpdateType(), 0x7001u);
    EXPECT_TRUE(item.getUpdatedAfterErrors());
    EXPECT_FALSE(item.getItemData().isNull());
    const YxSyncItemResult result(read(1));
    EXPECT_EQ(result.getResult(), 0x7001u);
    EXPECT_FALSE(result.getRemoteItem().isNull());
    const YxFolder folder(read(2));
    EXPECT_EQ(narrow(folder.getFolderName()), "n\xE4me");
    EXPECT_EQ(folder.getDataFlags(), 0x7001u);
    EXPECT_EQ(folder.getRequestId(), 0x7001u);
    EXPECT_TRUE(folder.isResponseEnd());
    EXPECT_EQ(folder.getUpdatePriority(), 7);
    EXPECT_TRUE(folder.hasAttachments());
    EXPECT_FALSE(folder.getLocalData().isNull());
    const YxSyncAttachment attachment(read(3));
    EXPECT_EQ(narrow(attachment.getFilename()), "n\xE4me");
    for (const YxString& text : {attachment.getDisplayName(), attachment.getContentType(), attachment.getContentId(),
                                 attachment.getContentLocation(), attachment.getContentURI()})
        EXPECT_EQ(narrow(text), "n\xE4me");
    EXPECT_TRUE(attachment.getIsDownloaded());
    EXPECT_TRUE(attachment.getContentCanDownload());
    EXPECT_FALSE(attachment.getDataInfo().isNull());
    EXPECT_EQ(attachment.getData().getSize(), 3u);
    EXPECT_EQ(attachment.getDataStream(), 0x123456789);
    const YxPartialSyncDataInfo dataInfo(read(4));
    EXPECT_EQ(dataInfo.getFullSize(), 0x7001u);
    EXPECT_EQ(dataInfo.getEstSize(), 0x7001u);
    EXPECT_EQ(dataInfo.getStartPos(), 0x7001u);
    EXPECT_EQ(dataInfo.getRequestedSize(), 0x7001);
    const YxPartialSyncListInfo listInfo(read(5));
    EXPECT_EQ(listInfo.getFullSize(), 0x7001u);
    EXPECT_EQ(listInfo.getStartIndex(), 0x7001u);
    EXPECT_EQ(listInfo.getRequestedCount(), 0x7001u);
    const YxSyncItemLocalData local(read(6));
    EXPECT_TRUE(local.getCopyToSentFlag());
    EXPECT_FALSE(local.getPlatformLocalData().isNull());
}

TEST(SyncRecords, AbsentKeysReadAsTheirDefaults)
{
    const YxSyncItemData data;
    EXPECT_EQ(data.getUpdatePriority(), 10);
    EXPECT_EQ(data.getDataFlags(), 0u);
    EXPECT_FALSE(data.isCompleteObject());
    EXPECT_FALSE(data.isResponseEnd());
    EXPECT_TRUE(data.getLocalData().isNull());
    EXPECT_TRUE(data.getAttachmentList().isNull());
    const YxSyncAttachment attachment;
    EXPECT_TRUE(attachment.getContentCanDownload());
    EXPECT_FALSE(attachment.getIsDownloaded());
    EXPECT_TRUE(attachment.getFilename().isNull());
    EXPECT_EQ(attachment.getDataStream(), 0);
    const YxSyncItem item;
    EXPECT_EQ(item.getId(), 0);
    EXPECT_FALSE(item.getUpdatedAfterErrors());
    EXPECT_TRUE(item.getItemData().isNull());
    EXPECT_EQ(YxSyncItemResult(yx::kOk).getUpdateType(), static_cast<uint32_t>(YX_SYNC_UPDATE_RESULT));
    // A 16-bit count keeps its upper half.
    YxSyncItem counted;
    counted.setLocalChangeCount(0xFFFE);
    EXPECT_EQ(counted.getLocalChangeCount(), 0xFFFE);
    EXPECT_EQ(counted.getEarliestLocalChangeCount(), 0xFFFE);
    counted.setLocalChangeCountStart(4);
    EXPECT_EQ(counted.getEarliestLocalChangeCount(), 4);
}

TEST(SyncRecords, FlagWordsChangeOnlyTheirBits)
{
    YxSyncItemData data;
    data.setDataFlags(0x10);
    data.setCompleteObject();
    EXPECT_EQ(data.getDataFlags(), 0x11u);
    EXPECT_TRUE(data.isCompleteObject());
    data.setPartialObject();
    EXPECT_EQ(data.getDataFlags(), 0x10u);
    YxSyncItem item;
    item.addUpdateFlags(YX_SYNC_UPDATE_FLAG_FIND_DUPLICATE | YX_SYNC_UPDATE_FLAG_LOCAL_WINS);
    item.addUpdateFlags(YX_SYNC_UPDATE_FLAG_MERGE_DUPLICATE);
    item.removeUpdateFlags(YX_SYNC_UPDATE_FLAG_FIND_DUPLICATE);
    EXPECT_EQ(item.getUpdateFlags(), 6u);
}

TEST(SyncRecords, ItemDataTravelsWithoutItsLocalData)
{
    YxSyncItemData data = fullItemData(YxSyncItemData());
    YxSyncItem item;
    ASSERT_EQ(item.setItemData(data), yx::kOk);
    EXPECT_FALSE(item.getItemData().hasLocalData());
    EXPECT_TRUE(item.getItemData().hasAttachments());
    EXPECT_TRUE(data.hasLocalData());
    // The stored copy is the item's own: a later change of the caller's record stays out.
    data.setRequestId(1234);
    EXPECT_EQ(item.getItemData().getRequestId(), 9u);
    // getItemData shares the stored map.
    item.getItemData().setRequestId(5);
    EXPECT_EQ(item.getItemData().getRequestId(), 5u);
}

TEST(SyncRecords, ResultCopiesTheAnsweredItemsProperties)
{
    YxSyncItem answered(3, 4, 5, 6, 101);
    YxSyncItemResult without(yx::kOk);
    without.copyItemPropertiesForResult(answered);
    EXPECT_EQ(without.getId(), 4);
    EXPECT_EQ(without.getParentFolderId(), 3);
    EXPECT_FALSE(without.hasLocalChangeCountStart());
    EXPECT_EQ(without.getLocalChangeCount(), 5);
    EXPECT_EQ(without.getRemoteChangeCount(), 6);
    answered.setLocalChangeCountStart(2);
    const YxSyncItemResult with(0xC0010004, answered);
    YxSyncItemResult copy = with;
    copy.copyItemPropertiesForResult(answered);
    EXPECT_EQ(copy.getLocalChangeCountStart(), 2);
    EXPECT_EQ(with.getResult(), 0xC0010004u);
    // The answered item is shared.
    answered.setId(99);
    EXPECT_EQ(with.getRemoteItem().getId(), 99);
}

namespace {

// A content type whose items are folders only.
class FolderContent : public YxSyncServiceContentInfo {
public:
    uint16_t getContentId() const override { return 256; }
    YxString toShortString(const YxSyncItemData& data, uint16_t) const override { return data.toShortString(); }
    bool isObjectValid(const YxSyncItemData& data, uint16_t dataType) const override
    {
        return dataType == YxFolder::kDataType && YxFolder(data).isValidObject();
    }
};

struct ValidationCase {
    const char* name;
    std::function<bool()> check;
    bool valid;
    const char* line;  // the one line on "sync.common", or null for none
};

YxSyncItem itemWith(int32_t key, const YxObject& value)
{
    YxSyncItem item;
    item.setId(1);
    item.put(key, value);
    return item;
}

}  // namespace

TEST(SyncRecords, ValidationNamesTheFirstFault)
{
    const FolderContent content;
    YxFolder badFolder;
    badFolder.put(Yx_KEY_SYNC_FOLDER_NAME, YxInteger(1));
    YxSyncItemData badAttachment;
    YxSyncAttachment attachment(u"a", 1, u"t");
    attachment.put(Yx_KEY_SYNC_CONTENT_TYPE, YxShort(1));
    badAttachment.addAttachment(attachment);
    YxSyncItemData nullAttachment;
    YxObjectList withNull;
    withNull.add(YxObject());
    nullAttachment.put(Yx_KEY_SYNC_ATTACHMENT_LIST, withNull);
    YxSyncAttachment badInfo(u"a", 1, u"t");
    badInfo.getDataInfo().put(Yx_KEY_SYNC_PARTIAL_DATA_EST_SIZE, YxLong(1));
    YxSyncItem withFolder;
    withFolder.setId(1);
    withFolder.setDataType(YxFolder::kDataType);
    withFolder.setItemData(badFolder);
    YxSyncItemResult noResult(yx::kOk);
    noResult.setId(1);
    noResult.remove(Yx_KEY_SYNC_ITEM_RESULT);
    YxSyncItemResult goodResult(yx::kOk);
    goodResult.setId(1);
    const ValidationCase cases[] = {
        {"item without sync id", [] { return YxSyncItem().isValidObject(nullptr); }, false,
         "The object 'get(Yx_KEY_SYNC_ID)' is NULL or invalid type"},
        {"item without parent folder",
         [] { return itemWith(Yx_KEY_SYNC_UPDATE_TYPE, YxInteger(1)).isValidObject(nullptr); }, true, nullptr},
        {"sync id a short", [] { return itemWith(Yx_KEY_SYNC_ID, YxShort(1)).isValidObject(nullptr); }, false,
         "The object 'get(Yx_KEY_SYNC_ID)' is NULL or invalid type"},
        {"parent folder first",
         [] {
             YxSyncItem item;
             item.put(Yx_KEY_SYNC_PARENT_FOLDER_ID, YxString(u"x"));
             return item.isValidObject(nullptr);
         },
         false, "The object 'get(Yx_KEY_SYNC_PARENT_FOLDER_ID)' is invalid type"},
        {"change count an integer",
         [] { return itemWith(Yx_KEY_SYNC_LOCAL_CHANGE_COUNT, YxInteger(1)).isValidObject(nullptr); }, false,
         "The object 'get(Yx_KEY_SYNC_LOCAL_CHANGE_COUNT)' is invalid type"},
        {"item data a list", [] { return itemWith(Yx_KEY_SYNC_ITEM_DATA, YxObjectList()).isValidObject(nullptr); },
         false, "The object 'get(Yx_KEY_SYNC_ITEM_DATA)' is invalid type"},
        {"item data judged by its content", [&] { return withFolder.isValidObject(&content); }, false,
         "The object 'get(Yx_KEY_SYNC_FOLDER_NAME)' is invalid type"},
        {"item data and no content type", [&] { return withFolder.isValidObject(nullptr); }, false,
         "The object 'get(Yx_KEY_SYNC_ITEM_DATA)' has no content type to check it"},
        {"result without its code", [&] { return noResult.isValidObject(nullptr); }, false,
         "The object 'get(Yx_KEY_SYNC_ITEM_RESULT)' is NULL or invalid type"},
        {"result with its code", [&] { return goodResult.isValidObject(nullptr); }, true, nullptr},
        {"null item data", [] { return YxSyncItemData(YxObject()).isValidObject(); }, false,
         "The object '(*this)' is NULL or invalid type"},
        {"priority an integer",
         [] {
             YxSyncItemData data;
             data.put(Yx_KEY_SYNC_UPDATE_PRIORITY, YxInteger(1));
             return data.isValidObject();
         },
         false, "The object 'get(Yx_KEY_SYNC_UPDATE_PRIORITY)' is invalid type"},
        {"attachment of a bad type", [&] { return badAttachment.isValidObject(); }, false,
         "The object 'get(Yx_KEY_SYNC_CONTENT_TYPE)' is invalid type"},
        {"null attachment: no line of its own", [&] { return nullAttachment.isValidObject(); }, false, nullptr},
        {"data info of a bad type", [&] { return badInfo.isValidObject(); }, false,
         "The object 'get(Yx_KEY_SYNC_PARTIAL_DATA_EST_SIZE)' is invalid type"},
        {"folder name not text", [&] { return badFolder.isValidObject(); }, false,
         "The object 'get(Yx_KEY_SYNC_FOLDER_NAME)' is invalid type"},
        {"full folder", [] { return YxFolder(fullItemData(YxFolder())).isValidObject(); }, true, nullptr},
        {"list info count a short",
         [] {
             YxPartialSyncListInfo info;
             info.put(Yx_KEY_SYNC_PARTIAL_DATA_START_INDEX, YxShort(1));
             return info.isValidObject();
         },
         false, "The object 'get(Yx_KEY_SYNC_PARTIAL_DATA_START_INDEX)' is invalid type"},
    };
    for (const ValidationCase& c : cases) {
        LogLines* lines = new LogLines("sync.common");
        EXPECT_EQ(c.check(), c.valid) << c.name;
        const std::vector<std::string> logged = lines->lines;
        lines->detach();
        if (c.line) {
            EXPECT_EQ(logged, std::vector<std::string>{c.line}) << c.name;
        } else {
            EXPECT_TRUE(logged.empty()) << c.name;
        }
    }
}

TEST(SyncRecords, PredefinedFolderIdsEndAt256)
{
    const struct {
        uint32_t id;
        bool predefined;
    } cases[] = {{0, true}, {1, true}, {255, true}, {256, true}, {257, false}, {0xFFFFFFFF, false}};
    for (const auto& c : cases)
        EXPECT_EQ(YxFolder::isPredefinedFolderId(c.id), c.predefined) << c.id;
}

TEST(SyncRecords, FolderTakesTheUpdatesValuesThatAreNotNull)
{
    YxFolder folder;
    folder.setFolderName(u"Old");
    folder.setRequestId(1);
    YxSyncItemData update;
    update.put(Yx_KEY_SYNC_FOLDER_NAME, YxString(u"New"));
    update.put(Yx_KEY_SYNC_REQUEST_ID, YxObject());
    update.setDataFlags(1);
    EXPECT_EQ(folder.applyUpdates(update), yx::kOk);
    EXPECT_EQ(narrow(folder.getFolderName()), "New");
    EXPECT_EQ(folder.getRequestId(), 1u);
    EXPECT_TRUE(folder.isCompleteObject());
    EXPECT_EQ(folder.applyUpdates(YxSyncItemData(YxObject())), yx::kOk);
    EXPECT_EQ(folder.applyAdds(update), yx::kOk);
    EXPECT_EQ(folder.applyDeletes(update), yx::kOk);
    EXPECT_EQ(narrow(folder.toShortString()), "New");
    EXPECT_EQ(narrow(YxSyncItemData().toShortString()), "<generic sync item>");
}

namespace {

YxSyncAttachment sized(const char16_t* name, int64_t fullSize, int64_t estSize = -1, int dataSize = -1)
{
    YxSyncAttachment a;
    a.setFilename(name);
    if (fullSize >= 0) {
        YxPartialSyncDataInfo info;
        info.setFullSize(static_cast<uint32_t>(fullSize));
        if (estSize >= 0)
            info.setEstSize(static_cast<uint32_t>(estSize));
        a.setDataInfo(info);
    }
    if (dataSize >= 0)
        a.setData(YxBlob(static_cast<uint32_t>(dataSize)));
    return a;
}

// a.txt 10, a.txt 20 (estimated 25), b.txt with a 3-byte blob, c.txt without any size.
YxSyncItemData fourAttachments()
{
    YxSyncItemData data;
    data.addAttachment(sized(u"a.txt", 10));
    data.addAttachment(sized(u"a.txt", 20, 25));
    data.addAttachment(sized(u"b.txt", -1, -1, 3));
    data.addAttachment(sized(u"c.txt", -1));
    return data;
}

}  // namespace

TEST(SyncRecords, AttachmentsAreFoundByNameAndSize)
{
    const struct {
        const char16_t* name;
        uint32_t size;
        uint32_t index;  // kNoSize: none
    } cases[] = {
        {u"a.txt", 10, 0},
        {u"a.txt", 25, 1},
        {u"a.txt", 20, YxSyncItemData::kNoSize},
        {u"A.TXT", 10, YxSyncItemData::kNoSize},
        {u"b.txt", 3, 2},
        {u"b.txt", 4, YxSyncItemData::kNoSize},
        {u"c.txt", 12345, 3},
        {u"d.txt", 10, YxSyncItemData::kNoSize},
    };
    const YxSyncItemData data = fourAttachments();
    for (const auto& c : cases) {
        uint32_t index = 7;
        const YxSyncAttachment found = data.getAttachment(c.name, c.size, &index);
        EXPECT_EQ(index, c.index) << narrow(c.name) << " " << c.size;
        EXPECT_FALSE(found.isNull());
        EXPECT_EQ(found.getCount() == 0, c.index == YxSyncItemData::kNoSize) << narrow(c.name);
    }
    uint32_t untouched = 7;
    EXPECT_TRUE(data.getAttachment(YxString(YxObject()), 10, &untouched).isNull());
    EXPECT_EQ(untouched, 7u);
    EXPECT_EQ(YxSyncItemData().getAttachment(u"a.txt", 10).getCount(), 0);
    EXPECT_EQ(YxSyncItemData::getAttachmentSize(sized(u"x", 5, 0)), 5u);
    EXPECT_EQ(YxSyncItemData::getAttachmentSize(sized(u"x", -1)), YxSyncItemData::kNoSize);
}

TEST(SyncRecords, RemovalTakesTheFirstMatchByFullSize)
{
    const struct {
        const char16_t* name;
        uint32_t size;
        int removed;  // index in the original four, or -1
    } cases[] = {{u"a.txt", 20, 1}, {u"a.txt", 25, -1}, {u"a.txt", 10, 0},
                 {u"b.txt", 3, 2},  {u"c.txt", 1, 3},   {u"d.txt", 1, -1}};
    for (const auto& c : cases) {
        YxSyncItemData data = fourAttachments();
        const YxObjectList before = data.getAttachmentList().deepClone();
        const YxSyncAttachment removed = data.removeAttachment(c.name, c.size);
        const uint32_t left = data.getAttachmentList().getSize();
        if (c.removed < 0) {
            EXPECT_EQ(removed.getCount(), 0) << narrow(c.name);
            EXPECT_EQ(left, 4u);
        } else {
            EXPECT_TRUE(removed.equals(before.getAt(c.removed))) << narrow(c.name);
            EXPECT_EQ(left, 3u);
        }
    }
    YxSyncItemData data = fourAttachments();
    EXPECT_TRUE(data.removeAttachment(YxString(YxObject()), 10).isNull());
    EXPECT_EQ(data.getAttachmentList().getSize(), 4u);
}

TEST(SyncRecords, AttachmentsAreAddedAndUpdatedInPlace)
{
    YxSyncItemData data;
    EXPECT_EQ(data.addAttachment(YxSyncAttachment()), yx::kUtilityError);
    EXPECT_FALSE(data.hasAttachments());
    EXPECT_EQ(data.updateAttachment(sized(u"a.txt", 10)), yx::kNotFound);
    EXPECT_EQ(data.updateAttachment(YxSyncAttachment()), yx::kFailed);
    EXPECT_EQ(data.addAttachment(u"a.txt", 10, u"text/plain"), yx::kOk);
    EXPECT_EQ(data.addAttachment(u"b.txt", 20, u"text/plain"), yx::kOk);
    YxSyncAttachment changed = sized(u"b.txt", 20);
    changed.setIsDownloaded(true);
    EXPECT_EQ(data.updateAttachment(changed), yx::kOk);
    EXPECT_TRUE(YxSyncAttachment(data.getAttachmentList().getAt(1)).getIsDownloaded());
    EXPECT_EQ(data.updateAttachment(sized(u"b.txt", 21)), yx::kNotFound);
    EXPECT_EQ(data.getAttachmentList().getSize(), 2u);
    const YxSyncAttachment first(data.getAttachmentList().getAt(0));
    EXPECT_EQ(narrow(first.getContentType()), "text/plain");
    EXPECT_EQ(first.getDataInfo().getFullSize(), 10u);
    EXPECT_FALSE(first.getDataInfo().hasEstSize());
}

namespace {

// An identifier of a store whose ids are 64-bit numbers, 16 characters as text.
class NumberId : public YxSyncItemIdentifier {
public:
    explicit NumberId(int64_t value = 0, bool anyLengthAccepted = false) : id(value), anyLength(anyLengthAccepted) {}
    uint32_t getHashCode() const override { return static_cast<uint32_t>(id); }
    bool equals(const YxSyncItemIdentifier* other) const override
    {
        return other && static_cast<const NumberId*>(other)->id == id;
    }
    uint16_t getDataType() const override { return 101; }
    YxResult serialize(YxOutputStream* out) const override { return out->writeLong(id); }
    YxResult deserialize(YxInputStream* in) override { return in->readLong(&id); }
    YxResult verifyIdStringLength(const YxString& text) const override
    {
        if (anyLength)
            return YxSyncItemIdentifier::verifyIdStringLength(text);
        return text.length() == 16 ? yx::kOk : yx::kInvalidParameter;
    }

    int64_t id;
    bool anyLength;
};

// Serialises to `size` bytes of 0xAB.
class LongId : public NumberId {
public:
    explicit LongId(uint32_t bytes) : size(bytes) {}
    YxResult serialize(YxOutputStream* out) const override
    {
        const std::vector<unsigned char> bytes(size, 0xAB);
        return out->write(bytes.data(), size);
    }
    uint32_t size;
};

}  // namespace

TEST(SyncIdentifiers, TextFormIsUpperCaseHexOfTheSerialisedBytes)
{
    NumberId id(0x0123456789ABCDEF);
    EXPECT_EQ(narrow(id.serializeToString()), "0123456789ABCDEF");
    NumberId back;
    EXPECT_EQ(back.deserializeFromString(u"FEDCBA9876543210"), yx::kOk);
    EXPECT_EQ(back.id, static_cast<int64_t>(0xFEDCBA9876543210));
    EXPECT_EQ(back.deserializeFromString(u"fedcba9876543211"), yx::kOk);
    EXPECT_EQ(back.id, static_cast<int64_t>(0xFEDCBA9876543211));
    std::string ninetyNine;
    for (int i = 0; i < 99; ++i)
        ninetyNine += "AB";
    EXPECT_EQ(narrow(LongId(99).serializeToString()), ninetyNine);
    EXPECT_TRUE(LongId(100).serializeToString().isNull());
}

TEST(SyncIdentifiers, TextsThatAreNotWholeHexBytesAreRefused)
{
    const struct {
        std::u16string text;
        bool anyLength;
        YxResult result;
    } cases[] = {
        {u"0123456789ABCDE", false, yx::kInvalidParameter},
        {u"0123456789ABCDEF0", false, yx::kInvalidParameter},
        {u"0123456789ABCDEG", false, yx::kInvalidParameter},
        {u"0123456789ABCD-F", false, yx::kInvalidParameter},
        {u"0123456789ABCDEF", false, yx::kOk},
        {u"012", true, yx::kInvalidParameter},
        {u"zz", true, yx::kInvalidParameter},
        {std::u16string(800, u'0'), true, yx::kOk},
        {std::u16string(802, u'0'), true, yx::kInvalidParameter},
    };
    for (const auto& c : cases) {
        NumberId id(5, c.anyLength);
        EXPECT_EQ(id.deserializeFromString(YxString(c.text.c_str(), static_cast<int32_t>(c.text.size()))), c.result)
            << c.text.size();
        if (c.result != yx::kOk) {
            EXPECT_EQ(id.id, 5) << "a refused text changed the identifier";
        }
    }
    NumberId id(0, true);
    EXPECT_EQ(id.deserializeFromString(YxString(YxObject())), yx::kInvalidParameter);
    // Too short for the identifier: its own reader's answer.
    EXPECT_EQ(id.deserializeFromString(u"0102"), yx::kNotEnoughData);
}

TEST(SyncIdentifiers, ListHoldsOneReferenceAnElement)
{
    NumberId* a = new NumberId(1);
    NumberId* b = new NumberId(2);
    {
        YxSyncItemIdentifierList list;
        list.add(a);
        list.add(b);
        EXPECT_EQ(a->getRefCount(), 2);
        YxSyncItemIdentifierList copy(list);
        EXPECT_EQ(a->getRefCount(), 3);
        YxSyncItemIdentifierList other;
        other.add(b);
        other = list;
        EXPECT_EQ(other.size(), 2);
        EXPECT_EQ(b->getRefCount(), 4);
        other.addAll(list);
        EXPECT_EQ(other.size(), 4);
        EXPECT_EQ(other.get(3), b);
        copy.clearItemIdList();
        EXPECT_EQ(copy.size(), 0);
        EXPECT_EQ(a->getRefCount(), 4);
    }
    EXPECT_EQ(a->getRefCount(), 1);
    EXPECT_EQ(b->getRefCount(), 1);
    a->release();
    b->release();
}

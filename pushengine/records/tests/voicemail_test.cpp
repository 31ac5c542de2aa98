#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log_lines.h"
#include "python_judge.h"
#include "wire_bytes.h"
#include "record_texts.h"
#include "yx/records/mail_merger.h"
#include "yx/records/voicemail.h"
#include "yx/sync/folder.h"

namespace {

using yx::test::records::narrowed;

std::string recipients(const YxVoicemail& voicemail)
{
    return yx::test::records::addressList(voicemail.getRecipientCount(),
                                          [&](uint32_t i) { return voicemail.getRecipient(i); });
}

YxVoicemail textPiece(const char16_t* piece, uint32_t startByte, uint32_t fullSize)
{
    YxVoicemail update;
    update.setBody(YxString(piece));
    YxPartialSyncDataInfo info;
    info.setStartPos(startByte);
    info.setFullSize(fullSize);
    update.setBodyInfo(info);
    return update;
}

YxSyncItem voicemailChange(uint32_t updateType, uint16_t localCount, const YxSyncItemData& data, uint16_t dataType)
{
    YxSyncItem item(1, 42, localCount, 3, dataType);
    item.setUpdateType(updateType);
    if (!data.isNull())
        item.setItemData(data);
    return item;
}

TEST(VoicemailRecord, SenderAndTimeHaveTwoNamesForOneKey)
{
    YxVoicemail voicemail;
    EXPECT_TRUE(voicemail.getFrom().isNull());
    EXPECT_FALSE(voicemail.getSeen());
    EXPECT_EQ(voicemail.getOriginalMessageId(), 0);
    EXPECT_EQ(voicemail.getRecipientCount(), 0u);
    EXPECT_TRUE(voicemail.getRecipient(0).isNull());

    voicemail.setSender(YxMailAddress(3, YxString(u"+15551234567"), YxString(u"Ann"), 0));
    voicemail.setDeliveryTime(YxDateTime(int64_t{1700000000000}));
    EXPECT_TRUE(voicemail.hasFrom());
    EXPECT_EQ(narrowed(voicemail.getFrom().getAddress()), "+15551234567");
    EXPECT_TRUE(voicemail.hasDateReceived());
    EXPECT_EQ(voicemail.getDateReceived().getMillisValue(), int64_t{1700000000000});
    EXPECT_EQ(voicemail.getCount(), 2) << "one key each";

    voicemail.setOriginalMessageAction(static_cast<YxMessageOriginalAction>(0x1FF));
    EXPECT_EQ(voicemail.getOriginalMessageAction(), 0xFF) << "read back through an 8-bit cast";
}

TEST(VoicemailRecord, LocalNamesCoverTheFlagsButNotTheServerKeys)
{
    const YxVoicemail voicemail;
    const struct {
        int32_t key;
        const char* name;
    } rows[] = {
        {0x106400, "from"},     {0x106401, "to"},        {0x106402, "date_received"}, {0x106403, "body"},
        {0x106404, "answered"}, {0x106405, "flagged"},   {0x106406, "draft"},         {0x106407, "deleted"},
        {0x106408, "seen"},     {0x106409, "body_info"}, {0x10640A, nullptr},         {0x10640B, nullptr},
        {0x100C14, nullptr},
    };
    for (const auto& row : rows) {
        const char16_t* name = voicemail.getNameForKey(row.key);
        EXPECT_EQ(name ? narrowed(YxString(name)) : std::string("<none>"), row.name ? row.name : "<none>")
            << std::hex << row.key;
    }
}

TEST(VoicemailMerge, ACompleteUpdateRemovesTheFlagsItLacksAndAPartialKeepsThem)
{
    for (const bool complete : {true, false}) {
        YxVoicemail stored;
        stored.putBoolean(Yx_KEY_VOICEMAIL_FLAGGED, true);
        stored.putInt(Yx_KEY_VOICEMAIL_MIME_TYPE, 7);
        stored.setBody(YxString(u"hello"));
        YxVoicemail update;
        update.setSeen(true);
        if (complete)
            update.setCompleteObject();
        stored.applyUpdates(update);
        EXPECT_EQ(stored.containsKey(Yx_KEY_VOICEMAIL_FLAGGED), !complete) << complete;
        EXPECT_EQ(stored.hasBody(), !complete) << complete;
        EXPECT_TRUE(stored.containsKey(Yx_KEY_VOICEMAIL_MIME_TYPE)) << "not one of the record's own keys";
        EXPECT_TRUE(stored.getSeen());
    }
}

TEST(VoicemailMerge, TextPiecesJoinAtTheirOffsetAndAGapIsBoundByTheFullSize)
{
    const struct Row {
        const char16_t* stored;
        const char16_t* piece;
        uint32_t startByte, fullSize;
        std::string body;
        bool infoLeft;
        int holeWarnings;
        const char* why;
    } rows[] = {
        {u"abcd", u"XY", 20, 100, "abcd      XY", true, 1, "a gap of 6 characters is filled with spaces"},
        {u"abcd", u"XY", 0, 100, "XY", true, 0, "a piece at byte 0 replaces the text"},
        {u"abcd", u"XY", 8, 12, "abcdXY", false, 0, "half the full size: the text is whole"},
        {u"abcd", u"XY", 12, 16, "abcd  XY", false, 1, "a gap whose piece ends at the full size"},
        {u"abcd", u"XY", 14, 16, "abcd", true, 0, "a gap whose piece ends past the full size is refused"},
        {u"abcd", u"XY", 0xFFFFFFF0, 0xFFFFFFFE, "abcd", true, 0, "a server's offset never buys gigabytes"},
    };
    for (const Row& row : rows) {
        YxVoicemail stored;
        stored.setBody(YxString(row.stored));
        YxPartialSyncDataInfo info;
        info.setFullSize(row.fullSize);
        stored.setBodyInfo(info);
        const std::vector<std::string> lines = yx::test::linesLoggedDuring(
            "appcommon.vmail", [&] { stored.applyUpdates(textPiece(row.piece, row.startByte, row.fullSize)); });
        EXPECT_EQ(narrowed(stored.getBody()), row.body) << row.why;
        EXPECT_EQ(stored.hasBodyInfo(), row.infoLeft) << row.why;
        if (stored.hasBodyInfo())
            EXPECT_EQ(stored.getBodyInfo().getFullSize(), row.fullSize) << row.why;
        int holes = 0;
        for (const std::string& line : lines)
            holes += line == "Found hole in partial message body data update, filling with spaces";
        EXPECT_EQ(holes, row.holeWarnings) << row.why;
    }
}

TEST(VoicemailMerge, AFirstTextOrOneWithoutPieceInformationReplacesAndSaysSo)
{
    YxVoicemail stored;
    stored.applyUpdates(textPiece(u"abc", 0, 20));
    EXPECT_EQ(narrowed(stored.getBody()), "abc");
    EXPECT_EQ(stored.getBodyInfo().getFullSize(), 20u) << "the piece's information is kept";
    YxVoicemail whole;
    whole.setBody(YxString(u"whole"));
    stored.applyUpdates(whole);
    EXPECT_EQ(narrowed(stored.getBody()), "whole");
    EXPECT_FALSE(stored.hasBodyInfo());
}

TEST(VoicemailMerge, RecipientsUpdateByIdOrAppendAndACompleteListReplaces)
{
    const auto twoRecipients = [] {
        YxVoicemail voicemail;
        voicemail.addRecipient(YxMailAddress(0, YxString(u"100"), YxString(u"Ann"), 0), -1);
        voicemail.addRecipient(YxMailAddress(1, YxString(u"101"), YxString(u"Bob"), 0), -1);
        return voicemail;
    };
    YxMailAddress renamed;
    renamed.setAddressId(1);
    renamed.setDisplayName(YxString(u"Bobby"));
    const struct {
        YxMailAddress address;
        bool complete;
        std::string list;
        const char* why;
    } rows[] = {
        {renamed, false, "0:Ann:100|1:Bobby:101", "the second element's id: updated in place"},
        {YxMailAddress(-1, YxString(u"102"), YxString(u"Cy"), 0), false, "0:Ann:100|1:Bob:101|-1:Cy:102",
         "id -1 appends"},
        {YxMailAddress(7, YxString(u"103"), YxString(u"Di"), 0), false, "0:Ann:100|1:Bob:101|7:Di:103",
         "an id nobody has appends"},
        {renamed, true, "1:Bobby:<null>", "a complete update's list replaces the list"},
    };
    for (const auto& row : rows) {
        YxVoicemail stored = twoRecipients();
        YxVoicemail update;
        if (row.complete)
            update.setCompleteObject();
        update.addRecipient(YxMailAddress(row.address.deepClone()), -1);
        stored.applyUpdates(update);
        EXPECT_EQ(recipients(stored), row.list) << row.why;
    }
    YxVoicemail direct = twoRecipients();
    direct.updateRecipient(renamed);
    EXPECT_EQ(direct.getRecipientCount(), 2u);
    direct.addRecipient(YxMailAddress(5, YxString(u"9"), YxString(u"Ed"), 0), 0);
    EXPECT_EQ(recipients(direct), "5:Ed:9|0:Ann:100|1:Bobby:101") << "inserted before position 0";
    EXPECT_EQ(direct.updateRecipient(YxMailAddress(YxObject())), yx::kOk);
    EXPECT_EQ(direct.getRecipientCount(), 3u) << "a null address changes nothing";
}

TEST(VoicemailRecord, AnAttachmentIsMarkedDownloadedOnlyWhenItIsThere)
{
    YxVoicemail voicemail;
    voicemail.addAttachment(YxString(u"greeting.wav"), 4410, YxString(u"audio/wav"));
    EXPECT_EQ(voicemail.setAttachmentDownloaded(YxString(u"other.wav"), 4410, true), yx::kNotFound);
    EXPECT_EQ(voicemail.setAttachmentDownloaded(YxString(u"greeting.wav"), 99, true), yx::kNotFound);
    EXPECT_FALSE(voicemail.getAttachment(YxString(u"greeting.wav"), 4410).getIsDownloaded());
    EXPECT_EQ(voicemail.setAttachmentDownloaded(YxString(u"greeting.wav"), 4410, false), yx::kOk);
    EXPECT_TRUE(voicemail.getAttachment(YxString(u"greeting.wav"), 4410).getIsDownloaded())
        << "the flag argument has no effect";
}

TEST(VoicemailRecord, AttachmentDataInformationMustBeAMap)
{
    YxVoicemail voicemail;
    EXPECT_TRUE(voicemail.isValidObject());
    voicemail.putInt(Yx_KEY_SYNC_ATTACHMENT_DATA_INFO, 3);
    bool valid = true;
    const std::vector<std::string> lines =
        yx::test::linesLoggedDuring("appcommon.vmail", [&] { valid = voicemail.isValidObject(); });
    EXPECT_FALSE(valid);
    EXPECT_EQ(lines, (std::vector<std::string>{"The object 'get(Yx_KEY_SYNC_ATTACHMENT_DATA_INFO)' is invalid type"}));
    EXPECT_FALSE(YxSyncServiceVoicemailInfo().isObjectValid(voicemail, 2));
    EXPECT_EQ(YxSyncServiceVoicemailInfo().getContentId(), 281);
}

TEST(VoicemailMerger, VoicemailChangesJoinByTheRecordsRulesAndFoldersByTheFolders)
{
    YxVoicemail older;
    older.setBody(YxString(u"abcd"));
    YxPartialSyncDataInfo info;
    info.setFullSize(100);
    older.setBodyInfo(info);
    const YxSyncItem merged =
        YxVoicemailMerger().doMerge(voicemailChange(YX_SYNC_UPDATE_ADD, 1, older, 2),
                                    voicemailChange(YX_SYNC_UPDATE_CHANGE, 2, textPiece(u"XY", 8, 100), 2));
    EXPECT_EQ(narrowed(YxVoicemail(merged.getItemData()).getBody()), "abcdXY");
    EXPECT_EQ(merged.getUpdateType(), static_cast<uint32_t>(YX_SYNC_UPDATE_ADD));
    EXPECT_EQ(merged.getLocalChangeCount(), 2);
    EXPECT_EQ(narrowed(older.getBody()), "abcd") << "the older change's data is copied, not changed";

    YxFolder name;
    name.setFolderName(YxString(u"Old"));
    name.putBoolean(Yx_KEY_VOICEMAIL_FLAGGED, true);
    YxFolder rename;
    rename.setFolderName(YxString(u"New"));
    rename.setCompleteObject();
    const YxSyncItem folder =
        YxVoicemailMerger().doMerge(voicemailChange(YX_SYNC_UPDATE_ADD, 1, name, YxFolder::kDataType),
                                    voicemailChange(YX_SYNC_UPDATE_CHANGE, 2, rename, YxFolder::kDataType));
    EXPECT_TRUE(YxFolder(folder.getItemData()).getFolderName().text().equals(u"New"));
    EXPECT_EQ(folder.getDataType(), YxFolder::kDataType);
    EXPECT_TRUE(folder.getItemData().containsKey(Yx_KEY_VOICEMAIL_FLAGGED))
        << "a complete voicemail change would drop the flag; a folder's keeps it";

    const YxSyncItem kept =
        YxVoicemailMerger().doMerge(voicemailChange(YX_SYNC_UPDATE_ADD, 1, older, 2),
                                    voicemailChange(YX_SYNC_UPDATE_CHANGE, 2, YxVoicemail(YxObject()), 2));
    EXPECT_EQ(narrowed(YxVoicemail(kept.getItemData()).getBody()), "abcd") << "a newer change without data";
}

// The mail service's log holds its voicemails' changes too: the mail merger joins them by the
// voicemail's rules.
TEST(VoicemailMerger, TheMailMergerJoinsVoicemailChangesByTheirRules)
{
    YxVoicemail older;
    older.setBody(YxString(u"abcd"));
    older.putBoolean(Yx_KEY_VOICEMAIL_FLAGGED, true);
    YxPartialSyncDataInfo info;
    info.setFullSize(100);
    older.setBodyInfo(info);
    const YxSyncItem joined =
        YxMailMerger().doMerge(voicemailChange(YX_SYNC_UPDATE_ADD, 1, older, 2),
                               voicemailChange(YX_SYNC_UPDATE_CHANGE, 2, textPiece(u"XY", 8, 100), 2));
    EXPECT_EQ(narrowed(YxVoicemail(joined.getItemData()).getBody()), "abcdXY");

    YxVoicemail complete;
    complete.setSeen(true);
    complete.setCompleteObject();
    const YxSyncItem replaced = YxMailMerger().doMerge(voicemailChange(YX_SYNC_UPDATE_ADD, 1, older, 2),
                                                       voicemailChange(YX_SYNC_UPDATE_CHANGE, 2, complete, 2));
    EXPECT_FALSE(replaced.getItemData().containsKey(Yx_KEY_VOICEMAIL_FLAGGED));
    EXPECT_FALSE(replaced.getItemData().containsKey(Yx_KEY_VOICEMAIL_BODY));
}

// Every key the record writes has the type the relay's mail connector expects of a voicemail.
TEST(VoicemailRecord, EveryKeyTravelsWithTheTypeTheRelayExpects)
{
    YxVoicemail voicemail;
    voicemail.setFrom(YxMailAddress(0, YxString(u"+15551234567"), YxString(u"Kim"), 0));
    voicemail.addRecipient(YxMailAddress(1, YxString(u"+15550000000"), YxString(u"Me"), 0), -1);
    voicemail.setDateReceived(YxDateTime(int64_t{1767225600000}));
    voicemail.setBody(YxString(u"Call me back"));
    voicemail.setSeen(true);
    YxPartialSyncDataInfo info;
    info.setFullSize(48);
    voicemail.setBodyInfo(info);
    voicemail.setOriginalMessageId(3);
    voicemail.setOriginalMessageAction(YX_MAIL_ACTION_REPLIED);
    voicemail.addAttachment(YxString(u"greeting.wav"), 4410, YxString(u"audio/wav"));
    ASSERT_TRUE(voicemail.isValidObject());
    std::string hex;
    for (char c : yx::test::toHex(yx::test::serialize(voicemail)))
        if (c != ' ')
            hex += c;
    EXPECT_EQ(yx::test::askPython("voicemail_record_judge.py", {hex}),
              (std::vector<std::string>{"ok 100C13 106400 106401 106402 106403 106408 106409 10640B 10640C"}));
}

}  // namespace

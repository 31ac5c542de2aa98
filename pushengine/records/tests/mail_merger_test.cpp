#include <gtest/gtest.h>

#include "log_lines.h"
#include "yx/records/mail.h"
#include "yx/records/mail_merger.h"
#include "yx/sync/folder.h"

namespace {

YxSyncItem change(uint32_t updateType, uint16_t localCount, const YxSyncItemData& data,
                  uint16_t dataType = YxMail::kDataType)
{
    YxSyncItem item(1, 42, localCount, 3, dataType);
    item.setUpdateType(updateType);
    if (!data.isNull())
        item.setItemData(data);
    return item;
}

YxMail withRecipients()
{
    YxMail mail;
    mail.setSubject(YxString(u"plan"));
    mail.addRecipient(YX_MAIL_RECIPIENT_TO, YxMailAddress(0, YxString(u"a@x.org"), YxString(u"Ann"), 0), -1);
    mail.addRecipient(YX_MAIL_RECIPIENT_TO, YxMailAddress(1, YxString(u"b@x.org"), YxString(u"Bob"), 0), -1);
    return mail;
}

YxMail renamingFirstRecipient(bool complete)
{
    YxMail update;
    if (complete)
        update.setCompleteObject();
    YxMailAddress renamed;
    renamed.setAddressId(0);
    renamed.setDisplayName(YxString(u"Annie"));
    update.addRecipient(YX_MAIL_RECIPIENT_TO, renamed, -1);
    return update;
}

TEST(MailMerger, ASingleRecipientChangeKeepsTheListAndACompleteOneReplacesIt)
{
    YxMailMerger merger;
    for (const bool complete : {false, true}) {
        const YxSyncItem older = change(YX_SYNC_UPDATE_CHANGE, 1, withRecipients());
        const YxSyncItem merged =
            merger.doMerge(older, change(YX_SYNC_UPDATE_CHANGE, 2, renamingFirstRecipient(complete)));
        ASSERT_FALSE(merged.isNull());
        const YxMail mail(merged.getItemData());
        ASSERT_EQ(mail.getRecipientCount(YX_MAIL_RECIPIENT_TO), complete ? 1u : 2u);
        EXPECT_TRUE(mail.getRecipient(YX_MAIL_RECIPIENT_TO, 0).getDisplayName().text().equals(u"Annie"));
        EXPECT_EQ(mail.hasSubject(), !complete) << "a complete change lacks the subject";
        const YxMail olderMail(older.getItemData());
        EXPECT_TRUE(olderMail.getRecipient(YX_MAIL_RECIPIENT_TO, 0).getDisplayName().text().equals(u"Ann"))
            << "the older change is merged as a copy";
    }
}

TEST(MailMerger, AnAddThenAnUpdateStaysAnAddWithTheNewerCounts)
{
    YxMailMerger merger;
    YxSyncItem result;
    YxMail update;
    update.setUnread(false);
    ASSERT_EQ(merger.merge(YxMail::kDataType, change(YX_SYNC_UPDATE_ADD, 4, withRecipients()),
                           change(YX_SYNC_UPDATE_CHANGE, 9, update), result, false),
              1);
    EXPECT_EQ(result.getUpdateType(), static_cast<uint32_t>(YX_SYNC_UPDATE_ADD));
    EXPECT_EQ(result.getLocalChangeCount(), 9);
    EXPECT_EQ(result.getRemoteChangeCount(), 3);
    const YxMail mail(result.getItemData());
    EXPECT_TRUE(mail.getSubject().text().equals(u"plan"));
    EXPECT_TRUE(mail.hasUnread());
}

TEST(MailMerger, ABodyPieceJoinsTheEarlierChange)
{
    YxMail older;
    older.setBody(YxString(u"Hello"));
    YxPartialSyncDataInfo info;
    info.setFullSize(20);
    older.setBodyInfo(info);
    YxMail piece;
    piece.setBody(YxString(u"World"));
    YxPartialSyncDataInfo at;
    at.setStartPos(10);
    at.setFullSize(20);
    piece.setBodyInfo(at);
    const YxSyncItem merged =
        YxMailMerger().doMerge(change(YX_SYNC_UPDATE_CHANGE, 1, older), change(YX_SYNC_UPDATE_CHANGE, 2, piece));
    const YxMail mail(merged.getItemData());
    EXPECT_TRUE(mail.getBody().text().equals(u"HelloWorld"));
    EXPECT_FALSE(mail.hasBodyInfo()) << "the body is whole";
}

TEST(MailMerger, ANewerChangeWithoutDataLeavesTheOlderOne)
{
    const YxSyncItem older = change(YX_SYNC_UPDATE_CHANGE, 1, withRecipients());
    const YxSyncItem merged =
        YxMailMerger().doMerge(older, change(YX_SYNC_UPDATE_CHANGE, 2, YxSyncItemData(YxObject())));
    EXPECT_TRUE(merged.equals(older) && yx::dataOf<YxObjectData>(merged) == yx::dataOf<YxObjectData>(older))
        << "the same handle";
    EXPECT_TRUE(YxMailMerger().doMerge(older, YxSyncItem(YxObject())).equals(older));
}

TEST(MailMerger, FoldersMergeByTheFolderRulesAndAnInvalidOlderFolderGivesNoChange)
{
    YxFolder name;
    name.setFolderName(YxString(u"Old"));
    YxFolder rename;
    rename.setFolderName(YxString(u"New"));
    const YxSyncItem merged = YxMailMerger().doMerge(change(YX_SYNC_UPDATE_ADD, 1, name, YxFolder::kDataType),
                                                     change(YX_SYNC_UPDATE_CHANGE, 2, rename, YxFolder::kDataType));
    EXPECT_TRUE(YxFolder(merged.getItemData()).getFolderName().text().equals(u"New"));
    EXPECT_EQ(merged.getUpdateType(), static_cast<uint32_t>(YX_SYNC_UPDATE_ADD));
    EXPECT_EQ(merged.getDataType(), YxFolder::kDataType);

    YxFolder broken;
    broken.putInt(Yx_KEY_SYNC_UPDATE_PRIORITY, 1);  // a short by the format
    YxSyncItem none;
    const std::vector<std::string> lines = yx::test::linesLoggedDuring("YxMailMerger", [&] {
        none = YxMailMerger().doMerge(change(YX_SYNC_UPDATE_CHANGE, 1, broken, YxFolder::kDataType),
                                      change(YX_SYNC_UPDATE_CHANGE, 2, rename, YxFolder::kDataType));
    });
    EXPECT_TRUE(none.isNull());
    EXPECT_EQ(lines, (std::vector<std::string>{"doMerge - oldItem is NULL - not expected NULL here !!!"}));
}

}  // namespace

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appointment_log.h"
#include "calendar_dates.h"
#include "yx/records/appointment.h"
#include "yx/records/appointment_merger.h"
#include "yx/sync/sync_item.h"

namespace {

using yx::test::ascii;
using yx::test::at;
using yx::test::shown;

YxAppointment stored()
{
    YxAppointment a;
    a.setSummary(YxString(u"Review"));
    a.setLocation(YxString(u"Room 1"));
    a.setStartTime(at(2023, 5, 1, 9));
    a.setEndTime(at(2023, 5, 1, 10));
    a.setDateTimeStamp(at(2023, 4, 1));
    a.setCalendarColor(YxString(u"blue"));
    return a;
}

TEST(AppointmentUpdates, APartialUpdateChangesOnlyWhatItHolds)
{
    YxAppointment a = stored();
    YxAppointment update;
    update.setLocation(YxString(u"Room 7"));
    EXPECT_EQ(a.applyUpdates(update), yx::kOk);
    EXPECT_EQ(ascii(a.getLocation()), "Room 7");
    EXPECT_EQ(ascii(a.getSummary()), "Review");
    EXPECT_EQ(shown(a.getEndTime()), "2023-05-01 10:00");

    YxAppointment removal;
    removal.put(Yx_KEY_CALENDAR_LOCATION, YxObject());
    a.applyUpdates(removal);
    EXPECT_FALSE(a.hasLocation()) << "a null value removes the key";
    EXPECT_EQ(a.applyUpdates(YxAppointment(YxObject())), yx::kOk) << "a null update is ignored";
    EXPECT_EQ(ascii(a.getSummary()), "Review");
}

TEST(AppointmentUpdates, ACompleteUpdateReplacesAllButStampAndColour)
{
    YxAppointment a = stored();
    YxAppointment update;
    update.setCompleteObject();
    update.setStartTime(at(2023, 5, 2, 9));
    update.setEndTime(at(2023, 5, 2, 10));
    a.applyUpdates(update);
    EXPECT_FALSE(a.hasSummary());
    EXPECT_FALSE(a.hasLocation());
    EXPECT_EQ(shown(a.getStartTime()), "2023-05-02 09:00");
    EXPECT_EQ(shown(a.getDateTimeStamp()), "2023-04-01 00:00");
    EXPECT_EQ(ascii(a.getCalendarColor()), "blue");
}

TEST(AppointmentUpdates, AttendeesAreUpdatedByAddressThenAppended)
{
    YxAppointment a = stored();
    a.addAttendee(YxMeetingParticipant(YxString(u"Ann"), YxString(u"ann@x.org"), 0, 1, 1, 0));
    YxAppointment update;
    YxObjectList list;
    YxMeetingParticipant answer{YxIntArrayMap()};
    answer.setEmailAddress(YxString(u"Ann@X.org"));
    answer.setDisplayName(YxString(u"Ann"));
    answer.setStatus(3);
    list.add(answer);
    list.add(YxObject());
    list.add(YxMeetingParticipant(YxString(u"Bo"), YxString(u"bo@x.org"), 0, 1, 1, 0));
    update.setAttendees(list);
    a.applyUpdates(update);
    ASSERT_EQ(a.getNumberOfAttendees(), 2u);
    EXPECT_EQ(a.getAttendee(0).getStatus(), 3);
    EXPECT_EQ(ascii(a.getAttendee(0).getEmailAddress()), "ann@x.org");
    EXPECT_EQ(ascii(a.getAttendee(1).getDisplayName()), "Bo");

    YxAppointment complete;
    complete.setCompleteObject();
    YxObjectList one;
    one.add(YxMeetingParticipant(YxString(u"Cy"), YxString(u"cy@x.org"), 0, 1, 1, 0));
    complete.setAttendees(one);
    a.applyUpdates(complete);
    ASSERT_EQ(a.getNumberOfAttendees(), 1u) << "a complete update replaces the list";
    EXPECT_EQ(ascii(a.getAttendee(0).getDisplayName()), "Cy");
}

TEST(AppointmentUpdates, ExceptionsAreUpdatedInPlaceOrInsertedInOrder)
{
    YxAppointment a = stored();
    for (int day : {8, 22}) {
        YxAppointment e;
        e.setRecurrenceId(at(2023, 5, day, 9));
        e.setSummary(YxString(u"old"));
        e.setLocation(YxString(u"Hall"));
        a.addException(e);
    }
    YxAppointment update;
    YxObjectList exceptions;
    YxAppointment changed, added;
    changed.setRecurrenceId(at(2023, 5, 22, 9));
    changed.setSummary(YxString(u"new"));
    added.setRecurrenceId(at(2023, 5, 15, 9));
    exceptions.add(changed);
    exceptions.add(added);
    update.put(Yx_KEY_CALENDAR_EXCEPTIONS, exceptions);
    a.applyUpdates(update);
    ASSERT_EQ(a.getNumberOfExceptions(), 3u);
    EXPECT_EQ(a.getException(1u).getRecurrenceId().getDay(), 15) << "inserted in recurrence-id order";
    const YxAppointment third = a.getException(2u);
    EXPECT_EQ(ascii(third.getSummary()), "new");
    EXPECT_EQ(ascii(third.getLocation()), "Hall") << "updated field by field";

    YxAppointment none;
    none.updateException(added);
    EXPECT_EQ(none.getNumberOfExceptions(), 1u) << "the list is made";
}

TEST(AppointmentUpdates, DescriptionPieces)
{
    struct Case {
        uint32_t start;
        std::string text;
        bool infoLeft;
        bool holeWarned;
    };
    const Case cases[] = {
        {5, "HelloWorld!", false, false},
        {7, "Hello  World!", true, true},
        {3, "HelWorld!", true, false},
        {11, "Hello      World!", true, true},
    };
    for (const Case& c : cases) {
        YxAppointment a;
        a.setDescription(YxString(u"Hello"));
        YxAppointment update;
        update.setDescription(YxString(u"World!"));
        YxPartialSyncDataInfo info{YxIntArrayMap()};
        info.setStartPos(c.start);
        info.setFullSize(11);
        update.setDescriptionInfo(info);
        const auto lines = yx::test::appointmentLog([&] { a.applyUpdates(update); });
        EXPECT_EQ(ascii(a.getDescription()), c.text) << c.start;
        EXPECT_EQ(a.hasDescriptionInfo(), c.infoLeft) << c.start;
        if (c.infoLeft) {
            EXPECT_EQ(a.getDescriptionInfo().getFullSize(), 11u);
            EXPECT_FALSE(a.getDescriptionInfo().hasStartPos()) << "only the full size";
        }
        const bool warned =
            std::find(lines.begin(), lines.end(),
                      "Found hole in partial message description data update, filling with spaces") != lines.end();
        EXPECT_EQ(warned, c.holeWarned) << c.start;
    }
}

// The server's offset is trusted only up to the full size it gives: past it, the padding
// would be whatever the offset asks (four billion spaces for 0xFFFFFFF0).
// The start and the full size both come from the server: a piece past the full size, or one
// that would leave a hole larger than an item can carry, is refused (a fault shows as this
// test padding for minutes).
TEST(AppointmentUpdates, ADescriptionPiecePastTheFullSizeIsRefused)
{
    // "Hello" stored with a full size of 40; the piece "World!" at start of full.
    const auto landed = [](uint32_t start, uint32_t full) {
        YxAppointment a;
        a.setDescription(YxString(u"Hello"));
        YxPartialSyncDataInfo kept{YxIntArrayMap()};
        kept.setFullSize(40);
        a.setDescriptionInfo(kept);
        YxAppointment update;
        update.setDescription(YxString(u"World!"));
        YxPartialSyncDataInfo info{YxIntArrayMap()};
        info.setStartPos(start);
        info.setFullSize(full);
        update.setDescriptionInfo(info);
        a.applyUpdates(update);
        return a;
    };
    struct Case {
        uint32_t start, full;
    };
    for (const Case c : {Case{12, 11}, Case{0x10000, 11}, Case{0xFFFFFFF0, 11}, Case{0xFFFFFFF0, 0xFFFFFFFF},
                         Case{0x20006, 0x30000}}) {
        const YxAppointment a = landed(c.start, c.full);
        EXPECT_EQ(ascii(a.getDescription()), "Hello") << c.start;
        EXPECT_EQ(a.getDescriptionInfo().getFullSize(), 40u) << c.start;
    }
    EXPECT_EQ(landed(0x20005, 0x30000).getDescription().length(), 0x20005u + 6) << "the largest hole allowed";
}

TEST(AppointmentUpdates, AWholeDescriptionReplacesTheTextAndItsInfo)
{
    YxAppointment a;
    a.setDescription(YxString(u"Hel"));
    YxPartialSyncDataInfo info{YxIntArrayMap()};
    info.setFullSize(5);
    a.setDescriptionInfo(info);
    YxAppointment update;
    update.setDescription(YxString(u"Whole"));
    a.applyUpdates(update);
    EXPECT_EQ(ascii(a.getDescription()), "Whole");
    EXPECT_FALSE(a.hasDescriptionInfo());

    YxAppointment fresh;
    YxAppointment first;
    first.setDescription(YxString(u"Part"));
    YxPartialSyncDataInfo firstInfo{YxIntArrayMap()};
    firstInfo.setFullSize(9);
    first.setDescriptionInfo(firstInfo);
    fresh.applyUpdates(first);
    EXPECT_EQ(ascii(fresh.getDescription()), "Part") << "no stored description: the piece is taken as it is";
    EXPECT_EQ(fresh.getDescriptionInfo().getFullSize(), 9u);
    firstInfo.setFullSize(10);
    EXPECT_EQ(fresh.getDescriptionInfo().getFullSize(), 9u) << "a copy of the update's info";
}

TEST(AppointmentMerger, TheMergedChangeKeepsTheKindAndTakesTheNewerData)
{
    YxSyncItem logged(4, 17, 1, 2, YxAppointment::kDataType);
    logged.setUpdateType(YX_SYNC_UPDATE_ADD);
    YxAppointment older;
    older.setSummary(YxString(u"Lunch"));
    older.setLocation(YxString(u"Cafe"));
    logged.setItemData(older);
    YxSyncItem incoming(5, 18, 3, 4, YxAppointment::kDataType);
    incoming.setUpdateType(YX_SYNC_UPDATE_CHANGE);
    YxAppointment newer;
    newer.setLocation(YxString(u"Canteen"));
    incoming.setItemData(newer);

    YxAppointmentMerger merger;
    const YxSyncItem merged = merger.doMerge(logged, incoming);
    EXPECT_EQ(merged.getUpdateType(), uint32_t{YX_SYNC_UPDATE_ADD});
    EXPECT_EQ(merged.getParentFolderId(), 5);
    EXPECT_EQ(merged.getId(), 18);
    EXPECT_EQ(merged.getLocalChangeCount(), 3);
    EXPECT_EQ(merged.getRemoteChangeCount(), 4);
    const YxAppointment data(merged.getItemData());
    EXPECT_EQ(ascii(data.getSummary()), "Lunch");
    EXPECT_EQ(ascii(data.getLocation()), "Canteen");
    EXPECT_EQ(ascii(YxAppointment(logged.getItemData()).getLocation()), "Cafe") << "the logged item is not changed";

    EXPECT_EQ(merger.doMerge(logged, YxSyncItem(YxObject())).getId(), 17) << "a null incoming item";
    YxSyncItem noData(5, 18, 3, 4, YxAppointment::kDataType);
    EXPECT_EQ(merger.doMerge(logged, noData).getId(), 17) << "incoming data null";

    YxSyncItem bare(4, 17, 1, 2, YxAppointment::kDataType);
    bare.setUpdateType(YX_SYNC_UPDATE_ADD);
    EXPECT_EQ(ascii(YxAppointment(merger.doMerge(bare, incoming).getItemData()).getLocation()), "Canteen")
        << "no logged data: the incoming data";

    YxSyncItem folderLogged(0, 3, 1, 1, YxFolder::kDataType), folderIncoming(0, 3, 2, 2, YxFolder::kDataType);
    YxFolder oldFolder{YxIntArrayMap()}, newFolder{YxIntArrayMap()};
    oldFolder.setFolderName(YxString(u"Work"));
    oldFolder.put(Yx_KEY_CALENDAR_FOLDER_COLOR_ID, YxString(u"red"));
    newFolder.setFolderName(YxString(u"Office"));
    folderLogged.setItemData(oldFolder);
    folderIncoming.setItemData(newFolder);
    const YxFolder mergedFolder(merger.doMerge(folderLogged, folderIncoming).getItemData());
    EXPECT_EQ(ascii(mergedFolder.getFolderName()), "Office");
    EXPECT_TRUE(mergedFolder.containsKey(Yx_KEY_CALENDAR_FOLDER_COLOR_ID));
}

}  // namespace

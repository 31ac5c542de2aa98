#include "yx/platform/qxv_record_event_listener.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kwd/base/collection/array_list.h"

namespace {

using Kwd::Base::Collection::ArrayList;
using Kwd::Base::Collection::IList;

struct AContact : Kwd::Social::Record {
    explicit AContact(Kwd::Social::RecordId id) { recordId_ = id; }
    Kwd::Social::RecordType GetRecordType() const override { return Kwd::Social::RECORD_TYPE_CONTACT; }
};

// Counts the elements and lists freed, so that a list freed twice or not at all shows.
struct Freed {
    int elements = 0;
    int lists = 0;
};

struct CountedElement : Kwd::Base::Object {
    explicit CountedElement(Freed& freed) : freed_(freed) {}
    ~CountedElement() override { ++freed_.elements; }
    Freed& freed_;
};

struct CountedList : ArrayList {
    explicit CountedList(Freed& freed, int elements) : freed_(freed)
    {
        for (int i = 0; i < elements; ++i)
            Add(*new CountedElement(freed));
    }
    ~CountedList() override { ++freed_.lists; }
    Freed& freed_;
};

struct Heard : YxQXVRecordEventListener {
    Heard(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void onRecordAdded(Kwd::Social::RecordId id, Kwd::Social::Record&, YxQXVKwdCalendarbook* book) override
    {
        note("added", id, book, nullptr);
    }
    void onRecordRemoved(Kwd::Social::RecordId id, Kwd::Social::Record&, YxQXVKwdCalendarbook* book) override
    {
        note("removed", id, book, nullptr);
    }
    void onRecordUpdated(Kwd::Social::RecordId id, Kwd::Social::Record&, IList* list1, IList* list2,
                         YxQXVKwdCalendarbook* book) override
    {
        note("updated", id, book, list1);
        if (list2)
            log_.back() += " +" + std::to_string(list2->GetCount());
    }
    void onVolumeChanged() override { log_.push_back(name_ + " volume"); }
    void note(const char* what, Kwd::Social::RecordId id, YxQXVKwdCalendarbook* book, IList* list)
    {
        std::string line = name_ + " " + what + " " + std::to_string(id);
        if (book)
            line += " with a book";
        if (list)
            line += " " + std::to_string(list->GetCount());
        log_.push_back(line);
    }
    std::vector<std::string>& log_;
    std::string name_;
};

class RecordEventListenerManager : public ::testing::Test {
protected:
    void changed(int eventType, IList* list1 = nullptr, IList* list2 = nullptr)
    {
        AContact record(42);
        manager.OnRecordChangedN(static_cast<Kwd::Social::RecordChangeType>(eventType),
                                 Kwd::Social::RECORD_TYPE_CONTACT, record, list1, list2);
    }
    std::vector<std::string> log;
    Heard first{log, "first"};
    Heard second{log, "second"};
    YxQXVRecordEventListenerManager manager;
};

TEST_F(RecordEventListenerManager, EachEventTypeReachesEveryListenerInOrderAndFreesTheListsOnce)
{
    struct Row {
        int eventType;
        std::vector<std::string> heard;
    };
    const Row rows[] = {
        {0, {"first added 42", "second added 42"}},
        {1, {"first updated 42 2 +3", "second updated 42 2 +3"}},
        {2, {"first removed 42", "second removed 42"}},
        {3, {}},
    };
    manager.addListener(&first);
    manager.addListener(&second);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.eventType);
        log.clear();
        Freed freed;
        changed(row.eventType, new CountedList(freed, 2), new CountedList(freed, 3));
        EXPECT_EQ(log, row.heard);
        EXPECT_EQ(freed.lists, 2);
        EXPECT_EQ(freed.elements, 5);
    }
}

TEST_F(RecordEventListenerManager, NullListsAndNoListenersAreFine)
{
    changed(1);
    manager.addListener(&first);
    Freed freed;
    changed(1, nullptr, new CountedList(freed, 1));
    EXPECT_EQ(log, (std::vector<std::string>{"first updated 42 +1"}));
    EXPECT_EQ(freed.lists, 1);
}

TEST_F(RecordEventListenerManager, AListenerAddedTwiceHearsTwiceAndIsRemovedEntirely)
{
    manager.addListener(&first);
    manager.addListener(&first);
    manager.addListener(&second);
    changed(0);
    EXPECT_EQ(log, (std::vector<std::string>{"first added 42", "first added 42", "second added 42"}));
    manager.removeListener(&first);
    log.clear();
    changed(2);
    manager.OnVolumeChanged();
    EXPECT_EQ(log, (std::vector<std::string>{"second removed 42", "second volume"}));
    manager.removeListener(&second);
    manager.removeListener(&second);
    log.clear();
    changed(0);
    EXPECT_TRUE(log.empty());
}

TEST_F(RecordEventListenerManager, TheGuardSilencesRecordsAndVolumeButTheListsAreStillFreed)
{
    manager.addListener(&first);
    manager.setSelfNotificationGuard(true);
    Freed freed;
    changed(1, new CountedList(freed, 1), new CountedList(freed, 1));
    manager.OnVolumeChanged();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(freed.lists, 2);
    EXPECT_EQ(freed.elements, 2);
    manager.setSelfNotificationGuard(false);
    manager.OnVolumeChanged();
    EXPECT_EQ(log, (std::vector<std::string>{"first volume"}));
}

struct Cleared : YxQXVRecordsClearedNotifier {
    void notifyAllRecordsCleared(uint8_t accountId, uint16_t contentId) override
    {
        calls.push_back(std::to_string(accountId) + "/" + std::to_string(contentId));
    }
    std::vector<std::string> calls;
};

TEST(RecordsClearedListener, TellsItsNotifierOnceAndDeletesItself)
{
    Cleared notifier;
    YxQXVRecordsClearedListener* listener = YxQXVRecordsClearedListener::instance(7, 258, &notifier);
    ASSERT_NE(listener, nullptr);
    listener->OnAllRecordsCleared(Kwd::Social::RECORD_TYPE_CONTACT, 12);  // LSan catches one that stays
    EXPECT_EQ(notifier.calls, (std::vector<std::string>{"7/258"}));
    YxQXVRecordsClearedListener::instance(254, 1, nullptr)->OnAllRecordsCleared(Kwd::Social::RECORD_TYPE_EVENT, 0);
}

// Three clears pending on one notifier; the one at `answeredFirst` (or none, -1) answers
// before the notifier goes, the others after: only the first reaches it, none reaches a
// destroyed notifier (ASan), and every listener is freed (LSan).
TEST(RecordsClearedListener, OnesAnsweringAfterTheirNotifierIsGoneTellNobody)
{
    for (int answeredFirst : {-1, 0, 1, 2}) {
        SCOPED_TRACE(answeredFirst);
        auto notifier = std::make_unique<Cleared>();
        std::vector<YxQXVRecordsClearedListener*> listeners;
        for (uint8_t account : {3, 4, 5})
            listeners.push_back(YxQXVRecordsClearedListener::instance(account, 258, notifier.get()));
        if (answeredFirst >= 0)
            listeners[answeredFirst]->OnAllRecordsCleared(Kwd::Social::RECORD_TYPE_CONTACT, 1);
        const std::vector<std::string> told = notifier->calls;
        EXPECT_EQ(told.size(), answeredFirst >= 0 ? 1u : 0u);
        notifier.reset();
        for (int i = 0; i < 3; ++i)
            if (i != answeredFirst)
                listeners[i]->OnAllRecordsCleared(Kwd::Social::RECORD_TYPE_CONTACT, 1);
    }
}

}  // namespace

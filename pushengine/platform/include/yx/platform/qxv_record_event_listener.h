// What a sync store hears of the changes made to the records of a platform book (calendar
// events, contacts, categories), whoever made them, and of the end of a "remove all records".
#pragma once

#include <cstdint>

#include "kwd/base/collection/interfaces.h"
#include "kwd/social/calendarbook.h"
#include "kwd/social/record.h"
#include "yx/base/containers.h"
#include "yx/port/kwd_object.h"

using YxQXVKwdCalendarbook = KwdObject<Kwd::Social::Calendarbook>;

class YxQXVRecordEventListener {
public:
    virtual ~YxQXVRecordEventListener() = default;
    virtual void onRecordAdded(Kwd::Social::RecordId id, Kwd::Social::Record& record, YxQXVKwdCalendarbook* book) = 0;
    virtual void onRecordRemoved(Kwd::Social::RecordId id, Kwd::Social::Record& record, YxQXVKwdCalendarbook* book) = 0;
    virtual void onRecordUpdated(Kwd::Social::RecordId id, Kwd::Social::Record& record,
                                 Kwd::Base::Collection::IList* list1, Kwd::Base::Collection::IList* list2,
                                 YxQXVKwdCalendarbook* book) = 0;
    virtual void onVolumeChanged() {}
};

// Calls the listener's operation for the platform's event type; other types call nothing.
void yxQXVDispatchRecordEvent(YxQXVRecordEventListener& listener, Kwd::Social::RecordChangeType eventType,
                              Kwd::Social::Record& record, Kwd::Base::Collection::IList* list1,
                              Kwd::Base::Collection::IList* list2, YxQXVKwdCalendarbook* book);

// The platform hands the lists of a change event to its listener: they are freed, elements
// and all, once every listener has seen them.
void yxQXVFreeRecordEventLists(Kwd::Base::Collection::IList* list1, Kwd::Base::Collection::IList* list2);

// Fans one platform book's notifications out to the engine's listeners, in order of addition.
// The engine sets the guard while it writes to the book itself, so that it does not hear its
// own changes back.
class YxQXVRecordEventListenerManager : public Kwd::Social::IRecordEventListener {
public:
    ~YxQXVRecordEventListenerManager() override = default;
    void OnRecordChangedN(Kwd::Social::RecordChangeType eventType, Kwd::Social::RecordType recordType,
                          Kwd::Social::Record& record, Kwd::Base::Collection::IList* list1,
                          Kwd::Base::Collection::IList* list2) override;
    void OnVolumeChanged() override;

    // Not owned; each must be removed before it is destroyed.
    void addListener(YxQXVRecordEventListener* listener);
    void removeListener(YxQXVRecordEventListener* listener);

    void setSelfNotificationGuard(bool on) { selfNotificationGuard_ = on; }
    bool selfNotificationGuard() const { return selfNotificationGuard_; }

protected:
    YxDynamicArray<YxQXVRecordEventListener> listeners_;
    bool selfNotificationGuard_ = false;
};

class YxQXVRecordsClearedListener;

// Keeps track of the listeners it handed to the platform, so that one answering after the
// notifier is gone tells nobody instead of a destroyed object.
class YxQXVRecordsClearedNotifier {
public:
    YxQXVRecordsClearedNotifier() = default;
    virtual ~YxQXVRecordsClearedNotifier();
    YxQXVRecordsClearedNotifier(const YxQXVRecordsClearedNotifier&) = delete;
    YxQXVRecordsClearedNotifier& operator=(const YxQXVRecordsClearedNotifier&) = delete;
    virtual void notifyAllRecordsCleared(uint8_t accountId, uint16_t contentId) = 0;

protected:
    // Deletes the listeners still waiting: for an owner whose platform book is going away,
    // after which the platform answers none of them.
    void abandonPendingClears();
    // The listeners handed out that have not answered yet.
    int32_t pendingClearCount() const;
    // Whether that listener is one of them (else it answered and is gone).
    bool isPendingClear(const YxQXVRecordsClearedListener* listener) const;

private:
    friend class YxQXVRecordsClearedListener;
    YxQXVRecordsClearedListener* pending_ = nullptr;
};

// Handed to the platform's asynchronous clear; it deletes itself after its one callback.
class YxQXVRecordsClearedListener : public Kwd::Social::IRecordClearResultListener {
public:
    static YxQXVRecordsClearedListener* instance(uint8_t accountId, uint16_t contentId,
                                                 YxQXVRecordsClearedNotifier* notifier);
    ~YxQXVRecordsClearedListener() override;
    void OnAllRecordsCleared(Kwd::Social::RecordType recordType, int count) override;

private:
    friend class YxQXVRecordsClearedNotifier;
    YxQXVRecordsClearedListener(uint8_t accountId, uint16_t contentId, YxQXVRecordsClearedNotifier* notifier);
    void detach();

    uint8_t accountId_;
    uint16_t contentId_;
    YxQXVRecordsClearedNotifier* notifier_;
    // The notifier's other pending listeners.
    YxQXVRecordsClearedListener* previous_ = nullptr;
    YxQXVRecordsClearedListener* next_ = nullptr;
};

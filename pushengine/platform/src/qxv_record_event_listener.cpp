#include "yx/platform/qxv_record_event_listener.h"

#include <new>

#include "yx/base/logger.h"

namespace {

template <typename... Args>
void eventInfo(const char* format, Args... args)
{
    if (YxLogger* l = YxLogger::getLogger("event.listener"))
        l->info(format, args...);
}

}  // namespace

void yxQXVDispatchRecordEvent(YxQXVRecordEventListener& listener, Kwd::Social::RecordChangeType eventType,
                              Kwd::Social::Record& record, Kwd::Base::Collection::IList* list1,
                              Kwd::Base::Collection::IList* list2, YxQXVKwdCalendarbook* book)
{
    switch (eventType) {
        case Kwd::Social::RECORD_CHANGE_TYPE_ADDED: listener.onRecordAdded(record.GetRecordId(), record, book); break;
        case Kwd::Social::RECORD_CHANGE_TYPE_UPDATED:
            listener.onRecordUpdated(record.GetRecordId(), record, list1, list2, book);
            break;
        case Kwd::Social::RECORD_CHANGE_TYPE_REMOVED:
            listener.onRecordRemoved(record.GetRecordId(), record, book);
            break;
        default: break;
    }
}

void yxQXVFreeRecordEventLists(Kwd::Base::Collection::IList* list1, Kwd::Base::Collection::IList* list2)
{
    for (Kwd::Base::Collection::IList* list : {list1, list2})
        if (list) {
            list->RemoveAll(true);
            delete list;
        }
}

void YxQXVRecordEventListenerManager::OnRecordChangedN(Kwd::Social::RecordChangeType eventType,
                                                       Kwd::Social::RecordType recordType, Kwd::Social::Record& record,
                                                       Kwd::Base::Collection::IList* list1,
                                                       Kwd::Base::Collection::IList* list2)
{
    eventInfo("YxQXVRecordEventListenerManager::OnRecordChangedN(), eventType = %d, recordType = %d",
              static_cast<int>(eventType), static_cast<int>(recordType));
    if (selfNotificationGuard_) {
        eventInfo("Ignore the change notification due to self notif guard.");
    } else {
        for (int32_t i = 0; i < listeners_.size(); ++i)
            yxQXVDispatchRecordEvent(*listeners_.get(i), eventType, record, list1, list2, nullptr);
    }
    yxQXVFreeRecordEventLists(list1, list2);
}

void YxQXVRecordEventListenerManager::OnVolumeChanged()
{
    if (selfNotificationGuard_)
        return;
    for (int32_t i = 0; i < listeners_.size(); ++i)
        listeners_.get(i)->onVolumeChanged();
}

void YxQXVRecordEventListenerManager::addListener(YxQXVRecordEventListener* listener) { listeners_.add(listener); }

void YxQXVRecordEventListenerManager::removeListener(YxQXVRecordEventListener* listener)
{
    for (int32_t i = listeners_.size() - 1; i >= 0; --i)
        if (listeners_.get(i) == listener)
            listeners_.remove(i);
}

YxQXVRecordsClearedNotifier::~YxQXVRecordsClearedNotifier()
{
    while (pending_)
        pending_->detach();
}

void YxQXVRecordsClearedNotifier::abandonPendingClears()
{
    while (pending_)
        delete pending_;
}

int32_t YxQXVRecordsClearedNotifier::pendingClearCount() const
{
    int32_t count = 0;
    for (const YxQXVRecordsClearedListener* l = pending_; l; l = l->next_)
        ++count;
    return count;
}

bool YxQXVRecordsClearedNotifier::isPendingClear(const YxQXVRecordsClearedListener* listener) const
{
    for (const YxQXVRecordsClearedListener* l = pending_; l; l = l->next_)
        if (l == listener)
            return true;
    return false;
}

YxQXVRecordsClearedListener::YxQXVRecordsClearedListener(uint8_t accountId, uint16_t contentId,
                                                         YxQXVRecordsClearedNotifier* notifier)
    : accountId_(accountId), contentId_(contentId), notifier_(notifier)
{
    if (!notifier_)
        return;
    next_ = notifier_->pending_;
    if (next_)
        next_->previous_ = this;
    notifier_->pending_ = this;
}

YxQXVRecordsClearedListener::~YxQXVRecordsClearedListener() { detach(); }

void YxQXVRecordsClearedListener::detach()
{
    if (!notifier_)
        return;
    if (previous_)
        previous_->next_ = next_;
    else
        notifier_->pending_ = next_;
    if (next_)
        next_->previous_ = previous_;
    previous_ = next_ = nullptr;
    notifier_ = nullptr;
}

YxQXVRecordsClearedListener* YxQXVRecordsClearedListener::instance(uint8_t accountId, uint16_t contentId,
                                                                   YxQXVRecordsClearedNotifier* notifier)
{
    return new (std::nothrow) YxQXVRecordsClearedListener(accountId, contentId, notifier);
}

void YxQXVRecordsClearedListener::OnAllRecordsCleared(Kwd::Social::RecordType, int)
{
    if (YxQXVRecordsClearedNotifier* notifier = notifier_) {
        detach();
        notifier->notifyAllRecordsCleared(accountId_, contentId_);
    }
    delete this;
}

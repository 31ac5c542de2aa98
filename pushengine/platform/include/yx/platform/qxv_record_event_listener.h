// What a calendar sync store hears of the changes made to the events of its platform
// calendar, whoever made them.
#pragma once

#include "kwd/base/collection/interfaces.h"
#include "kwd/social/calendarbook.h"
#include "kwd/social/record.h"
#include "yx/port/kwd_object.h"

using YxQXVKwdCalendarbook = KwdObject<Kwd::Social::Calendarbook>;

class YxQXVRecordEventListener {
public:
    virtual ~YxQXVRecordEventListener() = default;
    virtual void onRecordAdded(Kwd::Social::RecordId id, Kwd::Social::Record& record, YxQXVKwdCalendarbook* book) = 0;
    virtual void onRecordUpdated(Kwd::Social::RecordId id, Kwd::Social::Record& record,
                                 Kwd::Base::Collection::IList* list1, Kwd::Base::Collection::IList* list2,
                                 YxQXVKwdCalendarbook* book) = 0;
    virtual void onRecordRemoved(Kwd::Social::RecordId id, Kwd::Social::Record& record, YxQXVKwdCalendarbook* book) = 0;
};

// A list of records in file order that owns them: what the resource manager keeps.
#pragma once

#include "common/tqVoidList.h"

template <class Record>
class dvRecordList {
public:
    dvRecordList() = default;
    ~dvRecordList() { Clear(); }
    dvRecordList(const dvRecordList&) = delete;
    dvRecordList& operator=(const dvRecordList&) = delete;

    // False when the heap refuses the item; the record is then still the caller's.
    bool Add(Record* record) { return list_.AddTail(record) == 1; }
    int Count() const { return list_.GetCount(); }

    // The first record for which `match` holds; null when none.
    template <class Match>
    Record* Find(Match match) const
    {
        for (tqVoidList::Item* item = list_.ItemAt(0); item != nullptr; item = item->next) {
            if (match(*static_cast<Record*>(item->data))) {
                return static_cast<Record*>(item->data);
            }
        }
        return nullptr;
    }

    template <class Visit>
    void ForEach(Visit visit) const
    {
        Find([&](Record& record) {
            visit(record);
            return false;
        });
    }

    // Takes `record` out of the list; it is the caller's again.
    void Remove(Record* record) { list_.RemoveElement(record); }

    void Clear()
    {
        while (list_.GetCount() > 0) {
            delete static_cast<Record*>(list_.RemoveElementAt(0));
        }
    }

private:
    tqVoidList list_;
};

#pragma once

#include "kwd/base/collection/interfaces.h"
#include "kwd/base/string.h"

namespace Kwd::Social {

using RecordId = long long;
inline constexpr RecordId INVALID_RECORD_ID = -1;

enum RecordType {
    RECORD_TYPE_CONTACT = 1,
    RECORD_TYPE_CATEGORY = 2,
    RECORD_TYPE_EVENT = 4,
};

enum RecordChangeType {
    RECORD_CHANGE_TYPE_ADDED = 0,
    RECORD_CHANGE_TYPE_UPDATED = 1,
    RECORD_CHANGE_TYPE_REMOVED = 2,
};

// A record of a book: INVALID_RECORD_ID until the book keeps it.
class Record : public Base::Object {
public:
    RecordId GetRecordId() const { return recordId_; }
    virtual RecordType GetRecordType() const = 0;

protected:
    friend struct RecordIds;
    RecordId recordId_ = INVALID_RECORD_ID;
};

// Told of every change of a book's records, by any app of the device, on the loop of the
// thread that opened the book. The lists are the caller's to free (null here).
class IRecordEventListener {
public:
    virtual ~IRecordEventListener() = default;
    virtual void OnRecordChangedN(RecordChangeType eventType, RecordType recordType, Record& record,
                                  Base::Collection::IList* pArgList1, Base::Collection::IList* pArgList2) = 0;
    // The book changed as a whole (all its records cleared).
    virtual void OnVolumeChanged() {}
};

// The end of an asynchronous removal of all records of a book.
class IRecordClearResultListener {
public:
    virtual ~IRecordClearResultListener() = default;
    virtual void OnAllRecordsCleared(RecordType recordType, int count) = 0;
};

}  // namespace Kwd::Social

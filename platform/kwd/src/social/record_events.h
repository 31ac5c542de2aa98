#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "kwd/social/record.h"
#include "runtime/listeners.h"

namespace Kwd::Social {

// Sets the id of a record a book keeps.
struct RecordIds {
    static void Set(Record& record, RecordId id) { record.recordId_ = id; }
};

// A book: the kind of its records and its id.
using BookKey = std::pair<int, long long>;

Internal::Listeners<IRecordEventListener, BookKey>& RecordListeners();
// The book whose listeners hear of changes to `book`'s records: an address book's categories
// are heard by the address book's listeners.
BookKey ListenedBook(const BookKey& book);

// Tells the book's listeners of a change to `record`.
void TellRecordChange(const BookKey& book, RecordChangeType change, std::shared_ptr<Record> record);

// Runs `clear` on a later turn of the calling thread's loop (it answers how many records went,
// or -1 on failure), then tells `listener` and the book's listeners, unless the book's
// `alive` token is gone by then. E_INVALID_STATE on a thread without a loop.
result ClearLater(const BookKey& book, const std::shared_ptr<bool>& alive, std::function<int()> clear,
                  IRecordClearResultListener& listener);

}  // namespace Kwd::Social

#pragma once

#include <memory>

#include "record_events.h"
#include "social_store.h"

// Book changes made by other processes (other apps on the device) reach this process's
// record listeners: each write records its change in the store's journal, in its own
// transaction, and a thread of each listening process follows the journal.
namespace Kwd::Social {

// A clearing of a whole book, in place of a record id.
inline constexpr RecordId kBookCleared = -1;

// Records in `store`'s open transaction that `record` of `book` changed (or the book was
// cleared, with kBookCleared).
result JournalChange(Internal::SocialStore& store, const BookKey& book, RecordId record, RecordChangeType change);

// Reads one record of a book as stored, or one holding only its id when it is gone.
using RecordReader = std::shared_ptr<Record> (*)(const BookKey& book, RecordId id);

// Starts telling this process's listeners of changes other processes make to books of
// `book`'s kind, from now on; `reader` reads their records.
void FollowOtherProcesses(const BookKey& book, RecordReader reader);

}  // namespace Kwd::Social

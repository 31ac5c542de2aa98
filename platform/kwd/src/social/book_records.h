#pragma once

#include <initializer_list>
#include <memory>

#include "change_journal.h"
#include "record_events.h"
#include "social_store.h"

// The steps the device's books share, over the rows of one kind of record. `Rows` gives
// kSelect (the columns Read takes, from a table with columns id and the book's), kFind (one
// record of one book: ?1 record, ?2 book), kRemove (the statements that remove one record,
// with the same parameters), kClear (those that remove every record of a book: ?1 book),
// Write(store, book, record, id or -1) and Read(store, row).
namespace Kwd::Social::Books {

using Internal::SocialStore;
using Statement = SocialStore::Statement;

// A list call's failure: the result set as the last, no list.
inline Base::Collection::IList* NoList(result r)
{
    SetLastResult(r);
    return nullptr;
}

// Runs each statement with `first` (and `second`, when given) bound; the first failure ends it.
inline result RunAll(SocialStore& store, std::initializer_list<const char*> sql, long long first,
                     std::optional<long long> second = std::nullopt)
{
    for (const char* text : sql) {
        Statement statement(store, text);
        statement.Bind(1, first);
        if (second) {
            statement.Bind(2, *second);
        }
        if (result r = statement.Run(); IsFailed(r)) {
            return r;
        }
    }
    return E_SUCCESS;
}

template <typename Rows, typename R>
result Add(const BookKey& book, R& record)
{
    if (record.GetRecordId() != INVALID_RECORD_ID) {
        return Kwd::E_INVALID_ARG;
    }
    SocialStore store;
    result r = store.Open();
    if (IsFailed(r) || IsFailed(r = store.Begin()) || IsFailed(r = Rows::Write(store, book.second, record, -1)) ||
        IsFailed(r = JournalChange(store, book, record.GetRecordId(), RECORD_CHANGE_TYPE_ADDED)) ||
        IsFailed(r = store.Commit())) {
        RecordIds::Set(record, INVALID_RECORD_ID);
        return r;
    }
    TellRecordChange(book, RECORD_CHANGE_TYPE_ADDED, std::make_shared<R>(record));
    return E_SUCCESS;
}

// E_OBJ_NOT_FOUND for a record the book has not: never another record.
template <typename Rows, typename R>
result Update(const BookKey& book, const R& record)
{
    SocialStore store;
    result r = store.Open();
    if (IsFailed(r) || IsFailed(r = store.Begin())) {
        return r;
    }
    Statement find(store, Rows::kFind);
    if (find.Bind(1, record.GetRecordId()).Bind(2, book.second).Step() != E_SUCCESS) {
        return Kwd::E_OBJ_NOT_FOUND;
    }
    R copy(record);
    if (IsFailed(r = Rows::Write(store, book.second, copy, record.GetRecordId())) ||
        IsFailed(r = JournalChange(store, book, record.GetRecordId(), RECORD_CHANGE_TYPE_UPDATED)) ||
        IsFailed(r = store.Commit())) {
        return r;
    }
    TellRecordChange(book, RECORD_CHANGE_TYPE_UPDATED, std::make_shared<R>(copy));
    return E_SUCCESS;
}

// Null with the last result E_OBJ_NOT_FOUND for a record the book has not.
template <typename Rows, typename R>
R* Get(const BookKey& book, RecordId id)
{
    SocialStore store;
    result r = store.Open();
    if (IsFailed(r)) {
        SetLastResult(r);
        return nullptr;
    }
    Statement find(store, (std::string(Rows::kSelect) + " WHERE id = ?1 AND " + Rows::kBookColumn + " = ?2").c_str());
    r = find.Bind(1, id).Bind(2, book.second).Step();
    if (r != E_SUCCESS) {
        SetLastResult(r == Kwd::E_END_OF_FILE ? Kwd::E_OBJ_NOT_FOUND : r);
        return nullptr;
    }
    SetLastResult(E_SUCCESS);
    return Rows::Read(store, find);
}

template <typename Rows, typename R>
result Remove(const BookKey& book, RecordId id)
{
    std::shared_ptr<R> gone(Get<Rows, R>(book, id));
    if (!gone) {
        return GetLastResult();
    }
    SocialStore store;
    result r = store.Open();
    if (IsFailed(r) || IsFailed(r = store.Begin()) || IsFailed(r = RunAll(store, Rows::kRemove, id, book.second)) ||
        IsFailed(r = JournalChange(store, book, id, RECORD_CHANGE_TYPE_REMOVED)) || IsFailed(r = store.Commit())) {
        return r;
    }
    TellRecordChange(book, RECORD_CHANGE_TYPE_REMOVED, gone);
    return E_SUCCESS;
}

// How many records the clearing removed; -1 with the last result when it failed.
template <typename Rows>
int Clear(const BookKey& book)
{
    SocialStore store;
    int count = 0;
    result r = store.Open();
    if (IsFailed(r) || IsFailed(r = store.Begin()) || IsFailed(r = RunAll(store, Rows::kClear, book.second)) ||
        ((count = store.Changes()) > 0 &&
         IsFailed(r = JournalChange(store, book, kBookCleared, RECORD_CHANGE_TYPE_REMOVED))) ||
        IsFailed(r = store.Commit())) {
        SetLastResult(r);
        return -1;
    }
    return count;
}

// Removes a book (`removeBook`: ?1 its id, the book's own row last) with its records;
// E_OBJ_NOT_FOUND when there is no such book.
template <typename Rows>
result Delete(long long bookId, std::initializer_list<const char*> removeBook)
{
    SocialStore store;
    result r = store.Open();
    if (IsFailed(r) || IsFailed(r = store.Begin()) || IsFailed(r = RunAll(store, Rows::kClear, bookId)) ||
        IsFailed(r = RunAll(store, removeBook, bookId))) {
        return r;
    }
    return store.Changes() == 0 ? Kwd::E_OBJ_NOT_FOUND : store.Commit();
}

// A record for listeners of a change made elsewhere: as stored, or holding only its id when
// it is gone.
template <typename Rows, typename R>
std::shared_ptr<Record> ReadForListeners(const BookKey& book, RecordId id)
{
    std::shared_ptr<R> record(Get<Rows, R>(book, id));
    if (!record) {
        record = std::make_shared<R>();
        RecordIds::Set(*record, id);
    }
    return record;
}

// Opens a book that `exists` says the store has, its listener added and told of changes
// other processes make too.
template <typename Rows, typename R>
result Open(const BookKey& book, bool (*exists)(SocialStore&, long long), IRecordEventListener* listener)
{
    SocialStore store;
    if (result r = store.Open(); IsFailed(r)) {
        return r;
    }
    if (!exists(store, book.second)) {
        return Kwd::E_OBJ_NOT_FOUND;
    }
    if (listener != nullptr) {
        if (result r = RecordListeners().Add(book, *listener); IsFailed(r)) {
            return r == Kwd::E_OBJ_ALREADY_EXIST ? Kwd::E_INVALID_STATE : r;
        }
        FollowOtherProcesses(book, &ReadForListeners<Rows, R>);
    }
    return E_SUCCESS;
}

}  // namespace Kwd::Social::Books

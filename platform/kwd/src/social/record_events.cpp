#include "record_events.h"

namespace Kwd::Social {

Internal::Listeners<IRecordEventListener, BookKey>& RecordListeners()
{
    static Internal::Listeners<IRecordEventListener, BookKey> listeners;
    return listeners;
}

BookKey ListenedBook(const BookKey& book)
{
    return book.first == RECORD_TYPE_CATEGORY ? BookKey{RECORD_TYPE_CONTACT, book.second} : book;
}

void TellRecordChange(const BookKey& book, RecordChangeType change, std::shared_ptr<Record> record)
{
    RecordType type = record->GetRecordType();
    RecordListeners().Tell(ListenedBook(book), [change, type, record](IRecordEventListener& listener) {
        listener.OnRecordChangedN(change, type, *record, nullptr, nullptr);
    });
}

result ClearLater(const BookKey& book, const std::shared_ptr<bool>& alive, std::function<int()> clear,
                  IRecordClearResultListener& listener)
{
    Internal::EventLoop* loop = Internal::EventLoop::Current();
    if (loop == nullptr) {
        return Kwd::E_INVALID_STATE;
    }
    std::weak_ptr<bool> token = alive;
    loop->Post([book, token, clear, &listener] {
        if (token.expired()) {
            return;
        }
        int count = clear();
        listener.OnAllRecordsCleared(static_cast<RecordType>(book.first), count);
        if (count > 0) {
            RecordListeners().Tell(ListenedBook(book), [](IRecordEventListener& l) { l.OnVolumeChanged(); });
        }
    });
    return E_SUCCESS;
}

}  // namespace Kwd::Social

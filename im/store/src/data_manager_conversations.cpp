// The store's saved conversations: list rows, their chat lines, and the per-buddy counter
// that numbers default titles.
#include "imstore/chat_line.h"
#include "imstore/data_manager.h"
#include "imstore/saved_conversation_entry.h"
#include "kwd/base/utility/string_util.h"
#include "kwd/system/system_time.h"

using Kwd::Base::DateTime;
using Kwd::Base::String;

namespace {

// The list's statement per sort order (date, title, name, size), all rows or the unprotected
// ones; fixed texts, never built from a value.
const char* const kListQueries[2][FIELD_MAX] = {
    {"SELECT * FROM savedChatList_Table WHERE isp_ID = ? AND account_name = ? ORDER BY save_time DESC, list_ID DESC",
     "SELECT * FROM savedChatList_Table WHERE isp_ID = ? AND account_name = ? ORDER BY title_ID ASC, list_ID ASC",
     "SELECT * FROM savedChatList_Table WHERE isp_ID = ? AND account_name = ? ORDER BY from_UserID ASC, list_ID ASC",
     "SELECT * FROM savedChatList_Table WHERE isp_ID = ? AND account_name = ? ORDER BY msg_size ASC, list_ID ASC"},
    {"SELECT * FROM savedChatList_Table WHERE isp_ID = ? AND account_name = ? AND lock = 0 "
     "ORDER BY save_time DESC, list_ID DESC",
     "SELECT * FROM savedChatList_Table WHERE isp_ID = ? AND account_name = ? AND lock = 0 "
     "ORDER BY title_ID ASC, list_ID ASC",
     "SELECT * FROM savedChatList_Table WHERE isp_ID = ? AND account_name = ? AND lock = 0 "
     "ORDER BY from_UserID ASC, list_ID ASC",
     "SELECT * FROM savedChatList_Table WHERE isp_ID = ? AND account_name = ? AND lock = 0 "
     "ORDER BY msg_size ASC, list_ID ASC"},
};

// Any order outside the enumeration lists by date.
const char* ListOrderQuery(int order_field, bool unlockedOnly)
{
    const int order = order_field > FIELD_DATE && order_field < FIELD_MAX ? order_field : FIELD_DATE;
    return kListQueries[unlockedOnly ? 1 : 0][order];
}

DateTime NowUtc()
{
    DateTime now;
    Kwd::System::SystemTime::GetCurrentTime(Kwd::System::UTC_TIME, now);
    return now;
}

// "01" to "09", then "10", "11" and on.
String TwoDigits(int n)
{
    String text;
    if (n <= 9) {
        text.Append(L"0");
    }
    text.Append(n);
    return text;
}

}  // namespace

result Data_Manager::SetSaveConversationListOrder(int sort_index)
{
    order_field = sort_index;
    return E_SUCCESS;
}

int Data_Manager::GetSaveConversationList(int isp, const String& account_name, int, int lockDelete,
                                          LinkedList* chatList)
{
    if (!IsConn || chatList == nullptr) {
        return -1;
    }
    chatList->RemoveAll(true);
    if (IsFailed(database->BeginTransaction())) {
        return -1;
    }
    const result q = Query(ListOrderQuery(order_field, lockDelete == 1), {isp, account_name});
    while (!IsFailed(q) && NextRow()) {
        auto* entry = new List_SavedConversation;
        entry->SetAllData(ReadInt(0), ReadString(1), ReadInt(2), ReadInt(3), ReadString(4), ReadString(5),
                          ReadInt(6) != 0, ReadInt(7), ReadDateTime(8), false, false, false);
        chatList->Add(*entry);
    }
    if (IsFailed(database->CommitTransaction())) {
        Rollback();
    }
    return chatList->GetCount();
}

result Data_Manager::GetSaveConversationView(int ispID, const String& account_name, const String& titleID,
                                             LinkedList* chatView)
{
    if (!database || chatView == nullptr) {
        return kImStoreFailure;
    }
    chatView->RemoveAll(true);
    return Transact([&]() -> result {
        const result q = Query(
            "SELECT * FROM savedChatView_Table WHERE title_ID = ? AND account_name = ? AND "
            "isp_ID = ? ORDER BY time_stamp ASC, rowid ASC",
            {titleID, account_name, ispID});
        while (!IsFailed(q) && NextRow()) {
            auto* line = new View_SavedConversation;
            line->SetAllData(ReadString(1), ReadInt(2), ReadInt(3), ReadInt(4) != 0, ReadString(5), ReadInt(6),
                             ReadString(7), ReadString(8), ReadString(9), ReadString(10), ReadDateTime(11), true, -1);
            chatView->Add(*line);
        }
        return q;
    });
}

int Data_Manager::InsertConversation(const String& titleID, int isp, int accountID, const String& account_name,
                                     const String& from_UserID, bool lock, bool update, LinkedList* contents)
{
    if (!IsConn || contents == nullptr) {
        return -1;
    }
    result r = database->BeginTransaction();
    if (IsFailed(r)) {
        return static_cast<int>(r);
    }
    r = Query("SELECT list_ID, lock FROM savedChatList_Table WHERE title_ID = ? AND account_name = ? AND isp_ID = ?",
              {titleID, account_name, isp});
    if (IsFailed(r)) {
        Rollback();
        return -1;
    }
    const bool found = NextRow();
    const bool foundLocked = found && ReadInt(1) != 0;
    ReleaseCursor();
    if (found && (!update || foundLocked)) {
        // A protected conversation is never replaced, so two conversations never share a title.
        if (IsFailed(database->CommitTransaction())) {
            Rollback();
            return -1;
        }
        return foundLocked ? -3 : -2;
    }
    // The old conversation goes in the transaction that writes the new one: a failure or a cut
    // leaves one of the two whole, and the buddy's counter as it was.
    if (found && IsFailed(DeleteConversationRows(isp, account_name, titleID, true))) {
        Rollback();
        return -1;
    }
    int msg_size = 0;
    const int lines = contents->GetCount();
    for (int i = 0; i < lines; ++i) {
        msg_size += static_cast<const View_SavedConversation*>(contents->GetAt(i))->GetBody().GetLength() * 2;
    }
    int list_ID = -1;
    r =
        Run("INSERT INTO savedChatList_Table (list_ID, title_ID, isp_ID, account_ID, account_name, from_UserID, lock, "
            "msg_size, save_time) VALUES (NULL, ?, ?, ?, ?, ?, ?, ?, ?)",
            {titleID, isp, accountID, account_name, from_UserID, lock ? 1 : 0, msg_size, NowUtc()});
    if (!IsFailed(r)) {
        r = Query(
            "SELECT list_ID FROM savedChatList_Table WHERE title_ID = ? AND account_name = ? AND isp_ID = ? "
            "ORDER BY list_ID DESC",
            {titleID, account_name, isp});
        if (!IsFailed(r) && NextRow()) {
            list_ID = ReadInt(0);
        }
        ReleaseCursor();
    }
    for (int i = 0; i < lines && !IsFailed(r) && list_ID >= 0; ++i) {
        const auto* line = static_cast<const View_SavedConversation*>(contents->GetAt(i));
        const String subject = line->GetSubject().IsEmpty() ? String("subject") : line->GetSubject();
        r =
            Run("INSERT INTO savedChatView_Table (list_ID, title_ID, account_ID, isp_ID, lock, account_name, "
                "messageType, body, fromUserId, toUserId, subject, time_stamp) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {list_ID, titleID, accountID, isp, lock ? 1 : 0, account_name, line->GetMessageType(), line->GetBody(),
                 line->GetFromUserID(), line->GetToUserID(), subject, line->GetTimeStamp()});
    }
    if (IsFailed(r) || list_ID < 0 || IsFailed(database->CommitTransaction())) {
        Rollback();
        return -1;
    }
    if (!update) {
        UpdateSavedConversationCount(isp, accountID, account_name, from_UserID);
    }
    return list_ID;
}

result Data_Manager::UpdateSavedConversationCount(int isp, int accountID, const String& account_name,
                                                  const String& from_UserID)
{
    if (!database || IsFailed(database->BeginTransaction())) {
        return kImStoreFailure;
    }
    result q = Query(
        "SELECT title_count FROM savedChatID_Table WHERE isp_ID = ? AND account_name = ? AND "
        "from_UserID = ?",
        {isp, account_name, from_UserID});
    if (!IsFailed(q) && NextRow()) {
        const int count = ReadInt(0);
        ReleaseCursor();
        Run("UPDATE savedChatID_Table SET title_count = ? WHERE isp_ID = ? AND account_name = ? AND from_UserID = ?",
            {count + 1, isp, account_name, from_UserID});
    } else if (!IsFailed(q)) {
        Run("INSERT INTO savedChatID_Table (isp_ID, account_ID, account_name, title_count, from_UserID) "
            "VALUES (?, ?, ?, ?, ?)",
            {isp, accountID, account_name, 1, from_UserID});
    }
    const result r = database->CommitTransaction();
    if (IsFailed(r)) {
        Rollback();
    }
    return r;
}

result Data_Manager::DeleteConversation(int ispID, const String& account_name, const String& titleID)
{
    if (!IsConn) {
        return kImStoreFailure;
    }
    return Transact([&] { return DeleteConversationRows(ispID, account_name, titleID, false); });
}

result Data_Manager::DeleteConversationRows(int ispID, const String& account_name, const String& titleID,
                                            bool keepCounter)
{
    result q = Query(
        "SELECT from_UserID, lock FROM savedChatList_Table WHERE title_ID = ? AND account_name = ? "
        "AND isp_ID = ?",
        {titleID, account_name, ispID});
    if (IsFailed(q)) {
        return q;
    }
    const bool found = NextRow();
    const String buddy = found ? ReadString(0) : String();
    const bool locked = found && ReadInt(1) != 0;
    ReleaseCursor();
    q = Run("DELETE FROM savedChatList_Table WHERE title_ID = ? AND account_name = ? AND isp_ID = ? AND lock = 0",
            {titleID, account_name, ispID});
    if (IsFailed(q) || locked) {
        return q;
    }
    q = Run("DELETE FROM savedChatView_Table WHERE title_ID = ? AND account_name = ? AND isp_ID = ?",
            {titleID, account_name, ispID});
    if (IsFailed(q) || keepCounter || !found) {
        return q;
    }
    q = Query("SELECT count(*) FROM savedChatList_Table WHERE isp_ID = ? AND account_name = ? AND from_UserID = ?",
              {ispID, account_name, buddy});
    if (IsFailed(q)) {
        return q;
    }
    const int left = NextRow() ? ReadInt(0) : 0;
    ReleaseCursor();
    if (left == 0) {
        q = Run("DELETE FROM savedChatID_Table WHERE isp_ID = ? AND account_name = ? AND from_UserID = ?",
                {ispID, account_name, buddy});
    }
    return q;
}

result Data_Manager::DeleteAccountConversation(int accountID)
{
    if (!IsConn) {
        return kImStoreFailure;
    }
    return Transact([&]() -> result {
        result q = Run("DELETE FROM savedChatList_Table WHERE account_ID = ?", {accountID});
        if (!IsFailed(q)) {
            q = Run("DELETE FROM savedChatView_Table WHERE account_ID = ?", {accountID});
        }
        if (!IsFailed(q)) {
            q = Run("DELETE FROM savedChatID_Table WHERE account_ID = ?", {accountID});
        }
        return q;
    });
}

result Data_Manager::UpdateLock(int ispID, const String& account_name, const String& titleID, bool lock)
{
    if (!IsConn) {
        return kImStoreFailure;
    }
    return Transact([&]() -> result {
        result q = Run("UPDATE savedChatList_Table SET lock = ? WHERE title_ID = ? AND account_name = ? AND isp_ID = ?",
                       {lock ? 1 : 0, titleID, account_name, ispID});
        if (!IsFailed(q)) {
            q = Run("UPDATE savedChatView_Table SET lock = ? WHERE title_ID = ? AND account_name = ? AND isp_ID = ?",
                    {lock ? 1 : 0, titleID, account_name, ispID});
        }
        return q;
    });
}

result Data_Manager::UpdateTitleID(int ispID, const String& account_name, const String& orig_titleID,
                                   const String& new_titleID)
{
    if (!IsConn) {
        return kImStoreFailure;
    }
    bool taken = false;
    const result r = Transact([&]() -> result {
        result q = Query(
            "SELECT list_ID FROM savedChatList_Table WHERE title_ID = ? AND account_name = ? AND "
            "isp_ID = ?",
            {new_titleID, account_name, ispID});
        if (IsFailed(q)) {
            return q;
        }
        taken = NextRow();
        ReleaseCursor();
        if (taken) {
            return E_SUCCESS;
        }
        q = Run("UPDATE savedChatList_Table SET title_ID = ? WHERE title_ID = ? AND account_name = ? AND isp_ID = ?",
                {new_titleID, orig_titleID, account_name, ispID});
        if (!IsFailed(q)) {
            q =
                Run("UPDATE savedChatView_Table SET title_ID = ? WHERE title_ID = ? AND account_name = ? AND "
                    "isp_ID = ?",
                    {new_titleID, orig_titleID, account_name, ispID});
        }
        return q;
    });
    return !IsFailed(r) && taken ? kImStoreExists : r;
}

String Data_Manager::CreateTitleID(int isp, int accountID, const String& account_name, const String& userID)
{
    String base = SplitAtString(userID);
    base.Append(L"_");
    if (!database || IsFailed(database->BeginTransaction())) {
        return String();
    }
    int n = 1;
    if (!IsFailed(Query("SELECT title_count FROM savedChatID_Table WHERE isp_ID = ? AND account_name = ? AND "
                        "from_UserID = ?",
                        {isp, account_name, userID})) &&
        NextRow()) {
        n = ReadInt(0) + 1;
    }
    ReleaseCursor();
    if (IsFailed(database->CommitTransaction())) {
        Rollback();
        return base + String("01");
    }
    for (;;) {
        const String candidate = base + TwoDigits(n);
        if (IsFailed(database->BeginTransaction())) {
            return String();
        }
        bool taken = false;
        String takenBy;
        if (!IsFailed(Query("SELECT title_ID, from_UserID FROM savedChatList_Table WHERE title_ID = ? AND isp_ID = ? "
                            "AND account_name = ?",
                            {candidate, isp, account_name})) &&
            NextRow()) {
            taken = true;
            takenBy = ReadString(1);
        }
        ReleaseCursor();
        if (IsFailed(database->CommitTransaction())) {
            Rollback();
            return String();
        }
        if (!taken) {
            return candidate;
        }
        ++n;
        UpdateSavedConversationCount(isp, accountID, account_name, takenBy);
    }
}

String Data_Manager::GetTitleID(int list_ID)
{
    String title;
    const result r = Transact([&]() -> result {
        const result q = Query("SELECT title_ID FROM savedChatList_Table WHERE list_ID = ?", {list_ID});
        if (!IsFailed(q) && NextRow()) {
            title = ReadString(0);
        }
        return q;
    });
    return IsFailed(r) ? String() : title;
}

int Data_Manager::GetSaveConversationAccountID(int list_ID)
{
    if (!database || IsFailed(database->BeginTransaction())) {
        return 0;
    }
    int account = -1;
    if (!IsFailed(Query("SELECT account_ID FROM savedChatList_Table WHERE list_ID = ?", {list_ID})) && NextRow()) {
        account = ReadInt(0);
    }
    ReleaseCursor();
    if (IsFailed(database->CommitTransaction())) {
        Rollback();
        return -1;
    }
    return account;
}

String Data_Manager::SplitAtString(const String& sourceString) { return ShortUserName(sourceString); }

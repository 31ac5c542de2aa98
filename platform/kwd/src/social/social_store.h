#pragma once

#include <sqlite3.h>

#include <optional>
#include <string>

#include "kwd/result.h"

namespace Kwd::Internal {

// The device's books: one SQLite database in the device folder ("social.db"), shared by the
// device's apps (each opens it per request; SQLite keeps them apart). Its writes pass the
// write fault seam. Every value reaches SQL as a bound parameter.
class SocialStore {
public:
    SocialStore() = default;
    ~SocialStore();
    SocialStore(const SocialStore&) = delete;
    SocialStore& operator=(const SocialStore&) = delete;

    // Opens the database, making it and its tables when missing.
    result Open();
    // A transaction around several statements: Commit keeps them, the end of the store
    // without it rolls them back.
    result Begin();
    result Commit();

    class Statement {
    public:
        Statement(SocialStore& store, const char* sql);
        ~Statement();
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;
        Statement& Bind(int index, long long value);
        Statement& Bind(int index, const std::string& text);
        Statement& Bind(int index, const std::optional<long long>& value);
        // The bytes as a BLOB, or NULL when empty.
        Statement& BindBlob(int index, const std::string& bytes);
        // E_SUCCESS with a row, E_END_OF_FILE when done, or the failure.
        result Step();
        // Runs it to its end.
        result Run();
        long long Int(int column) const;
        std::optional<long long> OptionalInt(int column) const;
        std::string Text(int column) const;
        std::string Blob(int column) const;

    private:
        sqlite3_stmt* statement_ = nullptr;
        result failure_ = E_SUCCESS;
    };

    long long LastInsertId() const;
    int Changes() const;

private:
    sqlite3* db_ = nullptr;
    bool inTransaction_ = false;
};

}  // namespace Kwd::Internal

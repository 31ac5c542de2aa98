#pragma once

#include <string>

#include "kwdhost/server_process.h"

// Another reader of an app's database (python3's sqlite3): from the moment it is made until
// it goes it holds the file in a read transaction, so the app's commits on it are refused.
class ReaderHoldingDatabase {
public:
    explicit ReaderHoldingDatabase(const std::string& dbFile);

    // Whether the reader has read the database and holds it.
    bool Holding() const { return process_.FirstLine() == "holding"; }

private:
    kwdhost::ServerProcess process_;
};

#include "vexel_testing/reader_holding_database.h"

namespace {

// A read in a deferred transaction takes the shared lock, which the reader keeps until it
// is killed; only then does it free the file.
constexpr const char* kHoldingReader =
    "import sqlite3, sys, time\n"
    "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
    "c.execute('BEGIN')\n"
    "c.execute('SELECT count(*) FROM sqlite_master').fetchall()\n"
    "print('holding', flush=True)\n"
    "while True: time.sleep(60)\n";

}  // namespace

ReaderHoldingDatabase::ReaderHoldingDatabase(const std::string& dbFile)
    : process_({"/usr/bin/python3", "-c", kHoldingReader, dbFile})
{}

// The frame of a bench that runs a workload through an engine and then through SQLite's C API:
// two positive counts from the command line, and the table of both rates judged by one rule,
// the engine at least half of SQLite's rate in every row.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace beside_sqlite {

// A command-line flag ("--items") and the count it sets.
struct Count {
    const char* flag;
    long* value;
};

// Reads `argv` into `counts`: -1 to run, else the code to exit with (0 after printing `help`,
// 2 for a bad argument).
inline int readCounts(int argc, char** argv, const char* bench, const char* help, std::initializer_list<Count> counts)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(help, stdout);
            return 0;
        }
        const Count* count = nullptr;
        for (const Count& c : counts)
            if (std::strcmp(argv[i], c.flag) == 0)
                count = &c;
        if (count && i + 1 < argc) {
            const long value = std::atol(argv[i + 1]);
            if (value <= 0) {
                std::fprintf(stderr, "%s: %s needs a positive count\n", bench, argv[i]);
                return 2;
            }
            *count->value = value;
            ++i;
            continue;
        }
        std::fprintf(stderr, "%s: unknown argument '%s' (see --help)\n", bench, argv[i]);
        return 2;
    }
    return -1;
}

struct Row {
    const char* what;
    double engine, sqlite;
};

// Prints the heading and a line a row (`width` the first column's); true when the engine is at
// least half of SQLite's rate in every row.
inline bool printRates(int width, const char* first, const char* engine, const char* sqlite,
                       std::initializer_list<Row> rows)
{
    std::printf("%-*s %14s %14s %8s\n", width, first, engine, sqlite, "ratio");
    bool met = true;
    for (const Row& row : rows) {
        std::printf("%-*s %14.0f %14.0f %8.2f\n", width, row.what, row.engine, row.sqlite, row.engine / row.sqlite);
        met = met && row.engine >= row.sqlite / 2;
    }
    return met;
}

}  // namespace beside_sqlite

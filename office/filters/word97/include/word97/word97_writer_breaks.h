// The page and break descriptors of the Word 97 save: the table stream's older layout
// records (a page descriptor, the text boxes' break descriptors) that readers of the format
// ignore, written as Word 97 leaves them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One page descriptor, written whole: a right page starting a new page (bkc 2), no line
// numbers, page 1.
class CPgd {
public:
    static constexpr uint32_t kSize = 14;
    // The 14 bytes appended: kSize.
    uint32_t Write(std::string& out) const;

    uint32_t value = 1;
    uint8_t fContinue = 0, fUnk = 0, fRight = 1;
    uint8_t bkc = 2;
    int16_t lnn = -1;
    int16_t pgn = 1;
    int32_t dym = 0;
};

// The break descriptors of `n` entries: n + 1 CPs (the first 0) and n 6-byte BKDs.
class CBkd {
public:
    explicit CBkd(size_t n);
    // The next CP, which closes the current entry's range; a non-zero `ipgd` (or text box
    // index) names that entry's page.
    void AddCp(uint32_t cp, uint16_t ipgd);
    void SetMarked(bool on);
    void SetUnk(bool on);
    // The CPs and the entries appended: 4(n + 1) + 6n.
    uint32_t Write(std::string& out) const;

private:
    struct Entry {
        uint16_t ipgd = 0;
        uint16_t dcpDepend = 0;
        uint16_t flags = 0;
    };
    std::vector<uint32_t> cps{0};
    std::vector<Entry> entries;
    size_t current = 0;
};

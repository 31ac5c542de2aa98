// The master text style atom of PowerPoint 97 (4003, its instance the text type): one
// paragraph and one character format for each indent level of the text type.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ppt/ppt97_text_runs.h"

class CPPTTxMasterStyleAtom {
public:
    static constexpr uint16_t kRecordType = 4003;
    // Text types from this one on carry a level word before each level.
    static constexpr uint16_t kFirstTypeWithLevelWord = 5;

    CPPTTxMasterStyleAtom() = default;
    virtual ~CPPTTxMasterStyleAtom() = default;
    CPPTTxMasterStyleAtom(const CPPTTxMasterStyleAtom&) = delete;
    CPPTTxMasterStyleAtom& operator=(const CPPTTxMasterStyleAtom&) = delete;

    // The levels of an atom body of `length` bytes (m_nTextType set first): the bytes
    // taken, or 0 when the level count or a level passes the body (the levels read stay).
    uint32_t setData(const uint8_t* data, uint32_t length);

    // The formats of a level; null past the last.
    const CPPTParaFormat* paraFormat(int level) const;
    const CPPTCharFormat* charFormat(int level) const;
    int levelCount() const { return static_cast<int>(m_paraFormats.size()); }

    uint16_t m_nTextType = 0;
    std::vector<std::unique_ptr<CPPTParaFormat>> m_paraFormats;
    std::vector<std::unique_ptr<CPPTCharFormat>> m_charFormats;
};

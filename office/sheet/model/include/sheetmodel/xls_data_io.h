// Sources of pasted text: one 16-bit character at a time, the character 0 at the end.
#pragma once

#include <cstdint>

#include "ebase/bstring.h"

class xlsDataIO {
public:
    virtual ~xlsDataIO() = default;
    // Back to the first character.
    virtual void restart() = 0;
    virtual uint16_t getNextChar() = 0;
    // Whether the characters are bytes of the book's code page rather than UTF-16.
    virtual bool isEightBit() const { return false; }
};

class xlsStringDataIO : public xlsDataIO {
public:
    explicit xlsStringDataIO(const BString& text) : m_text(text), m_length(static_cast<int32_t>(text.length())) {}
    void restart() override { m_position = 0; }
    uint16_t getNextChar() override { return m_position < m_length ? m_text.at(m_position++).unicode : 0; }

private:
    BString m_text;
    int32_t m_position = 0;
    int32_t m_length;
};

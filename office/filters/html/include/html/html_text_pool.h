// The growable UTF-16 buffer of the tokenizer, its action and the text nodes.
#pragma once

#include <cstdint>

#include "ebase/HString.h"

class CHtmlTextPool {
public:
    CHtmlTextPool() = default;
    CHtmlTextPool(const CHtmlTextPool&) = delete;
    CHtmlTextPool& operator=(const CHtmlTextPool&) = delete;
    ~CHtmlTextPool();

    // A 0 is never added. Running out of memory stops the engine's operation.
    void addChar(uint16_t ch);
    void addChar(char ch) { addChar(static_cast<uint16_t>(static_cast<unsigned char>(ch))); }
    void addString(const char* text);  // engine text
    void addCWSTR(const uint16_t* text);
    CHString getString();       // as engine text
    const uint16_t* getWSTR();  // NUL-terminated
    int GetLengthW() const { return m_nLength; }
    int GetLengthA();
    uint16_t GetWChar(int index) const { return index >= 0 && index < m_nLength ? m_pBuffer[index] : 0; }
    void SetWAt(int index, uint16_t ch);
    void deleteLastWChar();
    void SetCount(unsigned count);  // only shortens
    void reverse();
    void clear() { m_nLength = 0; }
    // The buffer handed over (free it with TqFree), zero-terminated, the first `skip` units
    // dropped; the pool is empty after. Null when it held nothing or could not end it.
    uint16_t* detach(int skip);

private:
    void Reserve(int capacity);

    uint16_t* m_pBuffer = nullptr;
    int m_nLength = 0;
    int m_nCapacity = 0;
};

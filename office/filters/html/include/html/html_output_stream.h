// The UTF-16 text a saved page is written into, and whether the writer stands inside a
// paragraph (tags there follow each other without line ends).
#pragma once

#include <cstdint>

#include "html/html_text_pool.h"

class CHtmlOutputStream {
public:
    CHtmlOutputStream() = default;
    CHtmlOutputStream(const CHtmlOutputStream&) = delete;
    CHtmlOutputStream& operator=(const CHtmlOutputStream&) = delete;

    // Engine text (code page 949) as UTF-16.
    void writeHtml(const char* text) { m_text.addString(text); }
    void WriteCTSTR(const char* text) { writeHtml(text); }
    void WriteCSTR(const char* text) { writeHtml(text); }
    void WriteCWSTR(const uint16_t* text) { m_text.addCWSTR(text); }
    void writeUnit(uint16_t unit) { m_text.addChar(unit); }

    // The text written so far, zero-terminated.
    const uint16_t* text() { return m_text.getWSTR(); }
    int length() const { return m_text.GetLengthW(); }
    // The text handed over without its first `skip` units (TqFree); the stream is empty after.
    uint16_t* detachText(int skip) { return m_text.detach(skip); }

    // Set by a paragraph's start tag, cleared by its end and by a table's start.
    bool m_bInParagraph = false;

private:
    // Doubles as it grows: a page of megabytes is not copied a kilobyte at a time.
    CHtmlTextPool m_text;
};

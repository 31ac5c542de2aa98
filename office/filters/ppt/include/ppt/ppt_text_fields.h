// Fields and hyperlinks of a PowerPoint 97 text: date and time, slide number, header and
// footer fields whose texts replace their placeholder character, and hyperlink ranges.
#pragma once

#include <cstdint>
#include <vector>

#include "ebase/bstring.h"
#include "ppt/ppt_style_text_prop_reader.h"

// A moment of the engine's clock; weekday 0 is Sunday.
struct PptDateTime {
    int year = 0;
    int month = 1;
    int day = 1;
    int weekday = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

class PPTFieldEntry {
public:
    uint16_t position = 0;
    // Hyperlinks only: the end of the range (0 for fields).
    uint16_t end = 0;
    BString text;

    // The text of date and time format `formatIndex` (0 to 12, larger as 12) at the engine's
    // current time.
    void SetDateTime(uint32_t formatIndex);

    // The format of an index, and a format expanded at a moment.
    static const char* DateTimeFormat(uint32_t formatIndex);
    static BString FormatDateTime(const char* format, const PptDateTime& when);
};

// The field texts in place of their placeholder characters, `fields` in descending order
// of position: a "*" at the position cuts its run, the field text following what came
// before it and what came after in a run of its own; otherwise the run's last "*" (or its
// last character) gives way to the field text.
void PPTApplyFieldTexts(std::vector<PPTReadParagraph>& paragraphs, const std::vector<PPTFieldEntry>& fields);
// Each hyperlink (position to end, its target the text) that lies wholly inside a run cuts
// it into up to three runs; the middle one carries the hyperlink, underlined and blue. A
// range that also covers the paragraph's end mark (one past its last run) ends with the text.
void PPTCutHyperlinks(std::vector<PPTReadParagraph>& paragraphs, const std::vector<PPTFieldEntry>& hyperlinks);

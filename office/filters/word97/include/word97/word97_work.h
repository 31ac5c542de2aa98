// The steps the reader takes through a file's structures (and the writer through a
// document's bookmarks), counted since the program started: what a test bounds a hostile file's cost by, without timing
// it. Conversions run on the engine's one fiber, so the counts need no lock.
#pragma once

namespace w97 {

struct WorkCounts {
    long styleLookups = 0;   // styles looked at finding one by its istd
    long styleSprms = 0;     // sprms applied building the styles' properties
    long textReads = 0;      // characters read through the pieces
    long binSteps = 0;       // bin-table entries looked at finding the interval of an fc
    long sectionSteps = 0;   // section starts looked at finding the section at a character
    long sectionReads = 0;   // sections' properties read from their SEPX
    long listLookups = 0;    // list definitions looked at finding an override's list
    long textBoxSteps = 0;   // text box descriptors looked at finding a shape's story
    long bookmarkSteps = 0;  // saving: open bookmarks looked at ending one, names tried
};

WorkCounts& Work();

}  // namespace w97

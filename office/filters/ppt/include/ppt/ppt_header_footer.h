// Headers and footers of PowerPoint 97 pages: the header/footer settings of one slide,
// notes page or master (`HeaderFooterEntry`) and, per master, which of the placeholders of
// its entries differ (`HeaderFooterMaster`).
#pragma once

#include <cstdint>

#include "ebase/bstring.h"

class HeaderFooterMaster;
class PptSlidePersistEntry;

// Instances of the placeholders: 0 date, 1 header, 2 footer, 3 slide number.
constexpr uint32_t kHeaderFooterInstances = 4;

class HeaderFooterEntry {
public:
    HeaderFooterEntry(HeaderFooterMaster* master, const PptSlidePersistEntry* slide) : pMaster(master), pSlide(slide) {}

    // The bits of the flags word that an instance's placeholder governs.
    static uint32_t GetMaskForInstance(uint32_t instance);
    // The flags word's bit that shows an instance.
    uint32_t IsToDisplay(uint32_t instance) const;

    // Flags bits of the HeadersFootersAtom: low 16 bits the date format id, then has date,
    // has today's date, has user date, has slide number, has header, has footer.
    static constexpr uint32_t kHasDate = 0x10000;
    static constexpr uint32_t kHasTodayDate = 0x20000;
    static constexpr uint32_t kHasUserDate = 0x40000;
    static constexpr uint32_t kHasSlideNumber = 0x80000;
    static constexpr uint32_t kHasHeader = 0x100000;
    static constexpr uint32_t kHasFooter = 0x200000;

    HeaderFooterMaster* pMaster;
    const PptSlidePersistEntry* pSlide;
    uint32_t nAtom = 0;
    // The stream positions of the placeholder shapes of the instances (0 for none).
    uint32_t nPlaceholderPos[kHeaderFooterInstances] = {};
    // User date, header, footer and the fourth text.
    BString pPlaceholder[kHeaderFooterInstances];
};

class HeaderFooterMaster {
public:
    // Notes an entry of the master; the first one is what the others are compared with.
    void AddEntry(const HeaderFooterEntry& entry);
    // With fewer than two entries 0; otherwise marks the instance as differing when the
    // entry's text or its flags of the instance differ from the first entry's, and gives
    // the position of the instance's placeholder shape when the entry shows the instance.
    uint32_t NeedToImportInstance(uint32_t instance, const HeaderFooterEntry& entry);
    // Records the placeholder shape of an instance, unless one is recorded already.
    void SetPlaceholder(uint32_t instance, uint32_t position);

    uint32_t nDiffMask = 0;
    uint32_t nEntries = 0;
    // What the first entry held (copied: entries go with their pages).
    uint32_t nFirstAtom = 0;
    BString aFirstText[kHeaderFooterInstances];
    uint32_t nPlaceholderPos[kHeaderFooterInstances] = {};
};

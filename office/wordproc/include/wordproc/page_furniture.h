// The headers and footers a document's pages take, section by section. An importer whose
// format names them per section (and per first, even and odd page) leaves them here: the
// frames once each, and for every section the one its first page, its even pages and its
// other pages show. The layout copies the chosen ones onto each page it makes, so pages
// laid out long after the import still get theirs.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CFrame;

class CPageFurniture {
public:
    enum Place : uint8_t { kFirstPage = 0, kEvenPage = 1, kOddPage = 2, kPlaces = 3 };
    static constexpr int32_t kNone = -1;

    // One section's choice: an index among the frames (kNone: nothing shows) for each place,
    // and where its header and footer stand from the page's edge. Without a title page the
    // section's first page is even or odd as the others.
    struct Set {
        bool titlePage = true;
        int32_t header[kPlaces] = {kNone, kNone, kNone};
        int32_t footer[kPlaces] = {kNone, kNone, kNone};
        int32_t headerDistance = 0;
        int32_t footerDistance = 0;
    };

    CPageFurniture();
    ~CPageFurniture();
    CPageFurniture(const CPageFurniture&) = delete;
    CPageFurniture& operator=(const CPageFurniture&) = delete;

    // The frame is owned from now on, on no page; its index (kNone for no frame).
    int32_t addFrame(CFrame* frame);
    // The set's index, or kNone.
    int32_t addSet(const Set& set);
    const Set* set(int32_t index) const;
    // The header (or footer) a page of the set shows at that place; null for none.
    const CFrame* frameAt(int32_t set, bool header, Place place) const;
    bool empty() const { return sets.empty(); }
    void clear();

private:
    std::vector<std::unique_ptr<CFrame>> frames;
    std::vector<Set> sets;
};

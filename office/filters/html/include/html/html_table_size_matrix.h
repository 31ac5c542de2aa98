// The column widths of an HTML table: every run of columns an item with the content and
// declared width of the cells covering exactly it; the table's width distributed over a
// tiling of processed items, percent over fixed over unsized, never below the content.
#pragma once

#include <cstdint>
#include <vector>

class CHtmlTableExt;

enum HtmlSizeItemKind : uint8_t { kSizeItemNone = 0, kSizeItemNull = 1, kSizeItemFixed = 2, kSizeItemPercent = 3 };

struct CHtmlSizeItem {
    int32_t first = 0;
    int32_t last = 0;
    // Twips for a fixed item, the percentage for a percent item.
    int32_t width = 0;
    int32_t contentMax = 0;
    int32_t lineMax = 0;
    uint8_t kind = kSizeItemNone;
    uint8_t process = 0;
    int8_t priority = 0;
    uint8_t containsTyped = 0;
};

class CHtmlTableSizeMatrix {
public:
    using Items = std::vector<CHtmlSizeItem*>;

    CHtmlTableSizeMatrix(CHtmlTableExt* grid, int columns);
    CHtmlTableSizeMatrix(const CHtmlTableSizeMatrix&) = delete;
    CHtmlTableSizeMatrix& operator=(const CHtmlTableSizeMatrix&) = delete;
    virtual ~CHtmlTableSizeMatrix() = default;

    // False when the items could not be allocated: no column sizing then.
    bool usable() const { return m_nItems > 0; }
    void MakeMatrix();
    void getFinalPos(int* out) const;
    static int getMultiWidth_from_PosArray(int s, int e, const int* pos);

    CHtmlSizeItem* getItem(int s, int e);
    int getContentMax(int s, int e) { return getItem(s, e)->contentMax; }
    int getCurrentPos(int i) const { return i < 0 ? 0 : m_pos[static_cast<size_t>(i)]; }
    void setCurrentPos(int i, int v) { m_pos[static_cast<size_t>(i)] = v; }
    int getCurrent(int s, int e) const { return getCurrentPos(e) - getCurrentPos(s - 1); }
    static int pixelToDoc(int x) { return 15 * x; }
    int tableWidth() const { return m_nTableWidth; }

    // Percent shares of base in item order, each capped so that their running total never
    // passes base; 0 for the items that are not percent.
    static std::vector<int32_t> getPercentShares(int base, const Items& items);

    void prepareMatrix();
    void spreadContentMax();
    void setPriority();
    // A left-to-right tiling of columns s..e by processed items.
    void find_process_array(bool include, int s, int e, Items& list);
    void adjust_All_Item(int width);
    void adjust_Inner_Item(int s, int e, int w, int W);
    void adjust_Virtual_Items(int s, int e, int w, int W);
    void validateContentMax();
    void set_width(int base, int s, int e, int space, Items& items);

private:
    using Shares = std::vector<int32_t>;
    // The multi-column items of a tiling refined inside their columns, on a work list.
    void refine(const Items& items, int W);
    void set_width_All_Percent(int base, int space, const Items& items, Shares& shares);
    void set_width_All_Fix(int space, const Items& items, Shares& shares);
    void set_width_All_Null(int space, const Items& items, Shares& shares);
    void set_width_Percent_and_Fix(int base, int space, const Items& items, Shares& shares);
    void set_width_Percent_and_Null(int base, int space, const Items& items, Shares& shares);
    void set_width_Fix_and_Null(int space, const Items& items, Shares& shares);
    void set_width_Percent_and_Fix_and_Null(int base, int space, const Items& items, Shares& shares);
    // Percent items with the others (fixed or null, never both): the percent demand first.
    void set_width_Percent_and_Other(int base, int space, const Items& items, Shares& shares);
    static void get_Percent_Items_Width(int base, int space, int demand, const Items& items, Shares& shares);
    static void get_Fix_Items_Width(int space, int demand, const Items& items, Shares& shares);
    static void get_Null_Items_Width(int space, const Items& items, Shares& shares);
    static int test_Percent_Items_Width(int base, const Items& items);
    static int test_Fix_Items_Width(const Items& items);

    CHtmlTableExt* m_pGrid;
    int m_nColumns;
    std::vector<CHtmlSizeItem> m_items;
    std::vector<int32_t> m_pos;
    std::vector<CHtmlSizeItem*> m_processed;
    int32_t m_nTableWidth = 0;
    uint8_t m_nTableWidthKind = 1;
    int64_t m_nItems = 0;
};

// Geometry of the sheet: xlsRectangle, an integer rectangle by position and size; xlsRgn, a
// region of non-overlapping rectangles kept in horizontal bands; xlsBRegion, a list of cell
// ranges of one sheet with its reference text.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "ebase/brect.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_obj.h"
#include "sheetmodel/xls_trange.h"

class xlsSheet;

class xlsRectangle : public xlsBaseObj {
public:
    xlsRectangle() = default;
    xlsRectangle(int32_t x, int32_t y, int32_t width, int32_t height) : m_height(height), m_width(width), m_x(x), m_y(y)
    {}
    xlsRectangle(const xlsRectangle&) = default;
    xlsRectangle& operator=(const xlsRectangle&) = default;
    ~xlsRectangle() override = default;
    bool isEmpty() const override { return m_width == 0 && m_height == 0; }
    const char* className() const override { return "xlsRectangle"; }

    virtual void add(const xlsRectangle& other);
    virtual int32_t bottom() const { return m_y + m_height; }
    virtual bool contains(int32_t px, int32_t py) const;
    virtual void TqCopy(const xlsRectangle& other) { setBounds(other); }
    virtual bool equals(const xlsRectangle& other) const;
    using xlsObj::equals;
    virtual void grow(int32_t dx, int32_t dy);
    // This becomes the overlap; true when it has a width and a height.
    virtual bool intersection(const xlsRectangle& other);
    virtual bool intersects(const xlsRectangle& other) const;
    virtual bool intersects(int32_t ox, int32_t oy, int32_t ow, int32_t oh) const;
    virtual int32_t midX() const { return m_x + m_width / 2; }
    virtual int32_t midY() const { return m_y + m_height / 2; }
    virtual int32_t right() const { return m_x + m_width; }
    virtual void setBounds(int32_t x, int32_t y, int32_t width, int32_t height);
    virtual void setBounds(const xlsRectangle& other);
    virtual void setLocation(int32_t x, int32_t y);
    virtual void setSize(int32_t width, int32_t height);
    virtual void translate(int32_t dx, int32_t dy);

    int32_t m_height = 0;
    int32_t m_width = 0;
    int32_t m_x = 0;
    int32_t m_y = 0;
};

// Rectangles half-open, sorted by top then left; a band is a run with the same top (and
// bottom); bands do not overlap, and two touching bands never have the same spans.
class xlsRgn : public xlsBaseObj {
public:
    // Holds one rectangle (0, 0, 0, 0), not none: set it before use.
    xlsRgn();
    xlsRgn(const xlsRgn&) = delete;
    xlsRgn& operator=(const xlsRgn&) = delete;
    ~xlsRgn() override = default;
    void clear() override;
    bool isEmpty() const override { return m_count == 0; }
    const char* className() const override { return "xlsRgn"; }

    void setRectRgn(int32_t l, int32_t t, int32_t r, int32_t b);
    void setRectRgn(const BRect& rect) { setRectRgn(rect.left, rect.top, rect.right, rect.bottom); }
    void copy(const xlsRgn& other);
    using xlsObj::copy;
    void offset(int32_t dx, int32_t dy);
    // The bounding box; the region type.
    int getRgnBox(BRect& box) const;
    // 2 no rectangle, 3 one, 0 more.
    int getRgnType() const;
    bool overlaps(int32_t l, int32_t t, int32_t r, int32_t b) const;
    void add(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void add(const BRect& rect) { add(rect.left, rect.top, rect.right, rect.bottom); }
    void add(const xlsRgn& other);
    // Stored after the last rectangle when it continues the bands; otherwise united.
    void append(const BRect& rect);
    void subtract(int32_t l, int32_t t, int32_t r, int32_t b);
    void subtract(const BRect& rect) { subtract(rect.left, rect.top, rect.right, rect.bottom); }
    void subtract(const xlsRgn& other);
    // Keeps the rectangles that meet or touch the rectangle, unclipped.
    void intersect(int32_t l, int32_t t, int32_t r, int32_t b);
    void intersect(const xlsRgn& other);
    void Xor(const xlsRgn& other);

    int getCount() const { return m_count; }
    BRect getRect(int i) const;
    int countBandSize(int i) const;
    // Never shrinks the buffer; new rectangles are (0, 0, 0, 0).
    void setSize(int n);
    void Delete(int i) { Delete(i, 1); }
    void Delete(int i, int n);
    void insert(int32_t l, int32_t t, int32_t r, int32_t b, int i);
    void insert(const BRect& rect, int i) { insert(rect.left, rect.top, rect.right, rect.bottom, i); }
    // The n rectangles of the band at i split at y: the originals end there, copies start.
    void duplicateBand(int i, int n, int32_t y);
    static void arraycopy(const BArray<BRect>& source, int sourcePos, BArray<BRect>& target, int targetPos, int count);
    void coallesce();

private:
    BRect* Rects() const { return m_rects.at(0); }
    // Replaces the rectangles by the banded form of the area the given ones cover.
    void Rebuild(const BRect* rects, int n, bool coalesced);

    static BRect s_intersectRect;
    BArray<BRect> m_rects;
    int32_t m_count = 0;
};

class xlsBRegion : public xlsBaseObj, public xlsParseConstants {
public:
    xlsBRegion() = default;
    xlsBRegion(const xlsBRegion& other);
    xlsBRegion& operator=(const xlsBRegion&) = delete;
    ~xlsBRegion() override;
    void clear() override;
    const char* className() const override { return "xlsBRegion"; }

    virtual xlsTRange* getRange(int i) const;
    void copy(const xlsBRegion* other);
    using xlsObj::copy;
    void add(int n, const BArray<xlsTRange*>& ranges);
    xlsTRange* grow();
    void set(xlsSheet* sheet, int32_t row1, int32_t col1, int32_t row2, int32_t col2);
    int getNrRanges() const { return static_cast<int>(m_ranges.count()); }
    int getColCount() const;
    int getRowCount() const;
    xlsSheet* getSheet() const { return m_sheet; }
    // The ranges as reference text ("A1:B2,C3"), absolute with "$"; the list separator of
    // the locale when asked, else ",". Sheet names come with the workbook's reference
    // formatter, so a sheet is not written yet.
    static void rangesToText(int n, const BArray<xlsTRange*>& ranges, xlsCharBuffer* out, bool absolute,
                             xlsSheet* sheet, int localSeparator);
    BString toString() const;
    static BString toString(const xlsBRegion& region) { return region.toString(); }
    xlsCharBuffer* rangesToText(int localSeparator) const;

private:
    BArray<xlsTRange*> m_ranges;
    xlsSheet* m_sheet = nullptr;
};

// The command engine's view options in four status bytes, and its table of page work
// origins.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "ebase/tq_geometry.h"

class CViewFlag {
public:
    CViewFlag() { init(); }
    void init() { setDefault(); }
    // Statuses 4, 5 and 6 set and status 11 at 2, everything else clear.
    void setDefault();
    // What rendering pages into images needs: statuses 4 and 5 only.
    void setOutputOption();
    // A bit status's bit or a 4-bit status's value; 0 for other numbers, which setStatus
    // ignores.
    int getStatus(int status) const;
    void setStatus(int status, int value);

    uint8_t bytes[4] = {};
};

// Work origins of the pages, twips, addressed from page 1; a new table holds one point.
class CVectorArray {
public:
    CVectorArray() { reset(); }
    // The point at the index, or the first for index 0 or one beyond the count.
    BPoint GetVector(int index) const;
    void SetVector(int index, const BPoint& point);
    void Delete(int index, int count);
    void DeleteAll() { points_.RemoveAll(); }
    void Copy(const CVectorArray& other);
    int count() const { return static_cast<int>(points_.count()); }
    // Emptied and given the one point (120, 120); 0 when memory fails.
    int reset();
    // 0 when memory fails.
    int Add(const BPoint& point) { return points_.Add(point) != nullptr ? 1 : 0; }

private:
    BArray<BPoint> points_;
};

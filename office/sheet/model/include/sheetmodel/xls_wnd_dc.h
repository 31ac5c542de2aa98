// What the model draws into: the sheet view's drawing context. Here only the hooks the
// model calls, which do nothing; the sheet frame's context overrides them.
#pragma once

#include <cstdint>

#include "sheetmodel/xls_pen.h"

class xlsWndDC {
public:
    virtual ~xlsWndDC() = default;
    xlsPen& getPen() { return m_pen; }
    // The pen now set is the one the next lines use.
    virtual void updatePenBrush() {}
    virtual void move(int, int) {}
    virtual void line(int, int) {}
    virtual int getLogPixelsX() const { return 96; }
    // Twips as device pixels across and down (the sheet view's context at its zoom).
    virtual int32_t Twips2DeviceX(int32_t twips) const { return static_cast<int32_t>(int64_t{twips} * 96 / 1440); }
    virtual int32_t Twips2DeviceY(int32_t twips) const { return static_cast<int32_t>(int64_t{twips} * 96 / 1440); }
    // Lines at coordinate 0 are kept one unit inside (the painter asks for it).
    bool keepsZeroInside() const { return m_keepZeroInside; }
    void setKeepZeroInside(bool on) { m_keepZeroInside = on; }
    int getMaxBorderWidth() const { return m_maxBorderWidth; }
    void raiseMaxBorderWidth(int width)
    {
        if (width > m_maxBorderWidth) {
            m_maxBorderWidth = width;
        }
    }

private:
    xlsPen m_pen;
    bool m_keepZeroInside = false;
    int m_maxBorderWidth = 0;
};

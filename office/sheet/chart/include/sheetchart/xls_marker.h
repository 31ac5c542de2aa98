// The symbol drawn at the points of line, scatter and radar series, and the point list marks
// and regions are drawn with.
#pragma once

#include <cstdint>
#include <vector>

#include "ebase/tq_geometry.h"
#include "sheetmodel/xls_obj.h"

class xlsBrush;
class xlsChartChart;
class xlsChartFormat;
class xlsPen;
class xlsWindowDC;

class xlsMarker : public xlsBaseObj {
public:
    enum Style : int16_t {
        kNone = 0,
        kSquare = 1,
        kDiamond = 2,
        kTriangle = 3,
        kX = 4,
        kStar = 5,
        kShortBar = 6,
        kLongBar = 7,
        kCircle = 8,
        kPlus = 9,
        kTriangleDown = 10,
    };
    // Twips.
    static constexpr int32_t kAutoSize = 100;

    explicit xlsMarker(xlsChartChart* owner);
    xlsMarker(const xlsMarker&) = delete;
    xlsMarker& operator=(const xlsMarker&) = delete;
    ~xlsMarker() override;
    const char* className() const override { return "xlsMarker"; }

    void init(int series);
    static int16_t getAutoStyle(int series);
    static int32_t getAutoSize() { return kAutoSize; }
    int getAutoForeground(int series, int count, int style) const;
    int getAutoBackground(int series, int count, int style) const;
    bool isDefaultFormat(int series) const;
    void set(int32_t foreground, int32_t background, int32_t markerSize, int16_t markerStyle, bool automatic,
             bool withoutBorder, bool withoutInterior);
    void TqCopy(const xlsMarker* other);
    bool equals(const xlsMarker* other) const;
    using xlsObj::equals;
    void getFormatValues(xlsChartFormat* format) const;
    void setFormatValues(xlsChartFormat* format);
    void draw(xlsWindowDC* dc, int32_t x, int32_t y, bool useAutoSize) const;
    // The symbol's width in device pixels: the twips at the zoom and resolution, made even
    // for diamonds and circles and odd for the other styles; the layout's marker rectangles
    // take it too, so that a symbol fills its rectangle.
    static int32_t getDrawSize(int32_t twips, int32_t zoom, int32_t resolution, int16_t style);
    xlsBrush* getBrush() const { return brush; }
    xlsPen* getPen() const { return pen; }

    bool autoFormat = true;
    int32_t backColorIndex = -1;
    int32_t foreColorIndex = 0;
    int32_t size = kAutoSize;
    int16_t style = kNone;
    bool noInterior = false;
    bool noBorder = false;
    // Carried for the readers and writers.
    uint16_t fileValues[4] = {};
    xlsBrush* brush = nullptr;
    xlsPen* pen = nullptr;
    xlsChartChart* chart = nullptr;

private:
    int ChartStyle() const;
    int SeriesCount() const;
};

class xlsPolygon : public xlsBaseObj {
public:
    xlsPolygon() = default;
    const char* className() const override { return "xlsPolygon"; }
    void setPoints(const std::vector<tagBPoint>& array) { points = array; }
    const std::vector<tagBPoint>& getPoints() const { return points; }

    std::vector<tagBPoint> points;
};

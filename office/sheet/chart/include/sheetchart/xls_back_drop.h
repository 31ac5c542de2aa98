// The border and fill every chart element has, with its optional shadow.
#pragma once

#include <cstdint>
#include <memory>

#include "sheetmodel/xls_obj.h"
#include "sheetmodel/xls_pen.h"

class xlsChartFormat;

// The shadow of a chart element as the files give it; copied field by field.
struct xlsChartShadow {
    // The colour index and its flag word are read together.
    int16_t colorIndex = 0;
    uint16_t colorFlags = 0;
    int32_t offsetX = 0;  // twips
    int32_t offsetY = 0;
    int32_t blur = 0;
    int32_t transparency = 0;
    uint16_t kind = 0;
};

class xlsBackDrop : public xlsBaseObj {
public:
    xlsBackDrop();
    xlsBackDrop(const xlsBackDrop&) = delete;
    xlsBackDrop& operator=(const xlsBackDrop&) = delete;
    ~xlsBackDrop() override;
    const char* className() const override { return "xlsBackDrop"; }

    // Pen and brush automatic; hidden: no line and no fill; the shadow removed.
    void init(bool hidden);
    void TqCopy(const xlsBackDrop* other);
    bool equals(const xlsBackDrop* other) const;
    using xlsObj::equals;
    bool isAutoFormat() const;
    bool isNullFormat() const;
    void getFormatValues(xlsChartFormat* format) const;
    void setFormatValues(xlsChartFormat* format, xlsChartFormat* current);

    xlsBrush* getBrush() const { return brush; }
    xlsPen* getPen() const { return pen; }
    xlsChartShadow* getShadow() const { return shadow.get(); }
    // The shadow, made when missing.
    xlsChartShadow* makeShadow();
    void removeShadow() { shadow.reset(); }

    xlsBrush* brush = nullptr;
    xlsPen* pen = nullptr;
    std::unique_ptr<xlsChartShadow> shadow;
    int16_t frameKind = 2;
    // The Frame record's flags, kept for the writer.
    uint16_t frameFlags = 0;
};

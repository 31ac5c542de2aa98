// The page setup of one sheet: what is printed, header and footer texts, margins, paper,
// scaling, page order and the manual page breaks.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ebase/bstring.h"
#include "sheetmodel/xls_obj.h"

// Whether headings and grid lines are part of an output: asked by the sizer.
class xlsSizerInfo {
public:
    virtual ~xlsSizerInfo() = default;
    virtual bool isShowRowHeading() const = 0;
    virtual bool isShowColHeading() const = 0;
    virtual bool isShowGridLines() const = 0;
};

class xlsPrintInfo;

// Ascending break positions, each where a page starts. Positions are 16-bit signed: a
// break past 32,767 is refused (the binary format's own page-break records stop there too).
class xlsPageBreaks : public xlsBaseObj {
public:
    static constexpr int kLastPosition = 0x7FFF;
    explicit xlsPageBreaks(xlsPrintInfo* owner) : m_owner(owner) {}
    const char* className() const override { return "xlsPageBreaks"; }
    void clear() override;
    void add(int index);
    void remove(int index);
    int getNextBreak(int index) const;
    int getCount() const { return static_cast<int>(m_breaks.size()); }
    int getBreak(int i) const { return m_breaks[static_cast<size_t>(i)]; }
    void copy(const xlsPageBreaks* other) { m_breaks = other->m_breaks; }
    using xlsObj::copy;

private:
    std::vector<int16_t> m_breaks;
    xlsPrintInfo* m_owner;
};

// Every setting of a page setup, at the value `init` gives it (the paper size follows the
// locale there).
struct xlsPrintSettings {
    bool m_printGridLines = true;
    bool m_printRowHeadings = false;
    bool m_printColHeadings = false;
    bool m_centreHorizontally = false;
    bool m_centreVertically = false;
    bool m_leftToRight = false;
    bool m_landscape = false;
    bool m_noPrinterSettings = true;
    bool m_blackAndWhite = false;
    bool m_fitToPage = false;
    bool m_automaticFirstPage = true;
    int16_t m_paperSize = 1;
    int16_t m_scale = 100;
    int32_t m_firstPage = 1;
    int32_t m_fitWidth = 1;
    int32_t m_fitHeight = 1;
    int16_t m_resolution[2] = {};
    int32_t m_copies = 1;
    BString m_header = "&A";
    BString m_footer = "Page &P";
    double m_leftMargin = 0.75;
    double m_rightMargin = 0.75;
    double m_topMargin = 1.0;
    double m_bottomMargin = 1.0;
    double m_headerMargin = 0.5;
    double m_footerMargin = 0.5;
    int32_t m_reserved[2] = {-1, -1};
    int32_t m_paperWidth = -1;
    int32_t m_paperHeight = -1;

    bool operator==(const xlsPrintSettings&) const = default;
};

class xlsPrintInfo : public xlsBaseObj, public xlsSizerInfo, public xlsPrintSettings {
public:
    explicit xlsPrintInfo(xlsSheet* sheet);
    xlsPrintInfo(const xlsPrintInfo&) = delete;
    xlsPrintInfo& operator=(const xlsPrintInfo&) = delete;
    ~xlsPrintInfo() override;

    bool isShowColHeading() const override { return m_printColHeadings; }
    bool isShowGridLines() const override { return m_printGridLines; }
    bool isShowRowHeading() const override { return m_printRowHeadings; }
    void clear() override;
    const char* className() const override { return "xlsPrintInfo"; }

    void init();
    void copy(const xlsPrintInfo* other);
    using xlsObj::copy;
    BString getHeader() const { return m_header; }
    BString getFooter() const { return m_footer; }
    void setPaperSize(int32_t width, int32_t height);
    // Width and height in twips of a paper code; Letter for a code outside the table.
    static void getPaperSize(int code, int32_t* width, int32_t* height);
    void modified(bool affectsDisplay);
    void modified() { modified(false); }
    xlsPageBreaks* getRowBreaks() const { return m_rowBreaks.get(); }
    xlsPageBreaks* getColBreaks() const { return m_colBreaks.get(); }

private:
    std::unique_ptr<xlsPageBreaks> m_rowBreaks;
    std::unique_ptr<xlsPageBreaks> m_colBreaks;
    xlsSheet* m_sheet;
};

// The text formatting records of PowerPoint 97 text as the slide editor reads them from an
// opened file and as the writer builds them from the editable document: paragraph runs,
// character runs and special-info runs, and the style text property atom that holds the
// first two. Records are read field by field from an atom's body and never past it; lengths
// in master units (575 to the inch).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ppt/ppt97_units.h"

class CBullet;
class CBulletItem;
class CParaAtt;
class CPPLoader;
class CTextAtt;

// One tab stop: its position in master units and its kind.
struct CPPTTabStop {
    int16_t position = 0;
    uint16_t type = 0;
};

// One paragraph run: its character count, indent level and the paragraph fields its mask
// names.
class CPPTParaFormat {
public:
    // Mask bits of the fields a run carries.
    enum Mask : uint32_t {
        kHasBullet = 1u << 0,
        kBulletHasFont = 1u << 1,
        kBulletHasColor = 1u << 2,
        kBulletHasSize = 1u << 3,
        kBulletFont = 1u << 4,
        kBulletColor = 1u << 5,
        kBulletSize = 1u << 6,
        kBulletChar = 1u << 7,
        kLeftMargin = 1u << 8,
        kIndent = 1u << 10,
        kAlign = 1u << 11,
        kLineSpacing = 1u << 12,
        kSpaceBefore = 1u << 13,
        kSpaceAfter = 1u << 14,
        kDefaultTab = 1u << 15,
        kFontAlign = 1u << 16,
        kCharWrap = 1u << 17,
        kWordWrap = 1u << 18,
        kOverflow = 1u << 19,
        kTabStops = 1u << 20,
        kTextDirection = 1u << 21,
    };
    static constexpr uint32_t kWrapBits = kCharWrap | kWordWrap | kOverflow;
    // Any of these names the bullet flags word.
    static constexpr uint32_t kBulletFlagBits = kHasBullet | kBulletHasFont | kBulletHasColor | kBulletHasSize;

    bool isBullet() const { return (m_nBulletFlags & 1u) != 0; }

    // A run (count, indent level, mask, fields) from the first `length` bytes of `data`: the
    // bytes it took, or 0 when it does not fit in them (the run is then unchanged).
    uint32_t setData(const uint8_t* data, uint32_t length);
    // The same without count and indent level: a paragraph exception of a master style.
    uint32_t setFormatData(const uint8_t* data, uint32_t length);
    // The bytes `writeData` produces: count, indent level and, unless the mask is 0, the
    // mask and its fields.
    uint32_t getLength() const;
    // The bytes of the mask and its fields.
    uint32_t getFormatLength() const;
    // The run at `out`, which holds getLength() bytes; the bytes written.
    uint32_t writeData(uint8_t* out) const;
    // The mask and its fields at `out` (getFormatLength() bytes); the bytes written.
    uint32_t writeFormat(uint8_t* out) const;

    // The run's alignment, spacing, margins, default tab, wrap flags and tab stops from a
    // paragraph attribute; 0 for a null attribute, else 1.
    int setAttribute(const CParaAtt* att);
    // The bullet of `level` from a bullet definition and its item: its character, font,
    // colour and size. The font is looked up by face in the source file's fonts when a
    // source reader is given. 0 for a null bullet or item, else 1.
    int setBulletData(const CBullet* bullet, const CBulletItem* item, int level, const CPPLoader* source);

    uint32_t m_nCount = 0;
    uint16_t m_nIndentLevel = 0;
    uint32_t m_nMask = 0;
    uint16_t m_nBulletFlags = 0;
    uint16_t m_nBulletChar = 0;
    uint16_t m_nBulletFont = 0;
    uint16_t m_nBulletSize = 0;
    uint32_t m_nBulletColor = 0;
    uint16_t m_nAlign = 0;
    int16_t m_nLineSpacing = 0;
    int16_t m_nSpaceBefore = 0;
    int16_t m_nSpaceAfter = 0;
    int16_t m_nLeftMargin = 0;
    int16_t m_nIndent = 0;
    uint16_t m_nDefaultTabSize = 0;
    std::vector<CPPTTabStop> m_tabs;
    uint16_t m_nFontAlign = 0;
    uint16_t m_nWrapFlags = 0;
    uint16_t m_nTextDirection = 0;
};

// One character run: its character count and the character fields its mask names.
class CPPTCharFormat {
public:
    enum Mask : uint32_t {
        kBold = 1u << 0,
        kItalic = 1u << 1,
        kUnderline = 1u << 2,
        kShadow = 1u << 4,
        kEmboss = 1u << 9,
        kStyleBits = 0xFFFFu,
        kFont = 1u << 16,
        kSize = 1u << 17,
        kColor = 1u << 18,
        kPosition = 1u << 19,
        kAsianFont = 1u << 21,
        kAnsiFont = 1u << 22,
        kSymbolFont = 1u << 23,
    };
    // The bits 10 to 13 of the mask and style word that carry an extended style entry's index.
    static constexpr uint32_t kExtIndexShift = 10;
    static constexpr uint32_t kExtIndexBits = 0xFu << kExtIndexShift;
    static constexpr int16_t kSuperscriptPosition = 30;
    static constexpr uint32_t kSchemeColourFlag = 0xFE000000u;

    // A run (count, mask, fields) from the first `length` bytes of `data`: the bytes it took,
    // or 0 when it does not fit (the run is then unchanged).
    uint32_t setData(const uint8_t* data, uint32_t length);
    // The same without the count: a character exception of a master style.
    uint32_t setFormatData(const uint8_t* data, uint32_t length);
    uint32_t getLength() const;
    uint32_t getFormatLength() const;
    uint32_t writeData(uint8_t* out) const;
    uint32_t writeFormat(uint8_t* out) const;

    // The run's style, position, fonts, size and colour from a text attribute; the fonts by
    // face in the source file's fonts when a source reader is given. 0 for a null attribute.
    int setAttribute(const CTextAtt* att, const CPPLoader* source);

    uint32_t m_nCount = 0;
    uint32_t m_nMask = 0;
    uint16_t m_nStyle = 0;
    uint16_t m_nFont = 0;
    uint16_t m_nAsianFont = 0;
    uint16_t m_nAnsiFont = 0;
    uint16_t m_nSymbolFont = 0;
    uint16_t m_nSize = 0;
    int16_t m_nPosition = 0;
    uint32_t m_nColor = 0;
};

// One special-info run: spelling and language of its characters.
class CPPTSIRun {
public:
    enum Mask : uint32_t { kSpell = 1u << 0, kLanguage = 1u << 1, kAltLanguage = 1u << 2 };

    uint32_t getLength() const;
    uint32_t writeData(uint8_t* out) const;

    uint32_t m_nCount = 0;
    uint32_t m_nMask = 0;
    uint16_t m_nSpell = 0;
    uint16_t m_nLanguage = 0;
    uint16_t m_nAltLanguage = 0;
};

// The paragraph and character runs of one text (the style text property atom, 4001) and
// its special-info runs (the text special info atom, 4010).
class CPPTStyleTextPropAtom {
public:
    static constexpr uint16_t kRecordType = 4001;
    static constexpr uint16_t kSpecInfoRecordType = 4010;

    CPPTStyleTextPropAtom() = default;
    virtual ~CPPTStyleTextPropAtom();
    CPPTStyleTextPropAtom(const CPPTStyleTextPropAtom&) = delete;
    CPPTStyleTextPropAtom& operator=(const CPPTStyleTextPropAtom&) = delete;

    // The runs of an atom body of `length` bytes for a text of `characters` characters:
    // paragraph runs until their counts cover the text, then character runs the same way.
    // False, with both lists emptied, when a run passes the body's end; each run read counts a
    // progress step.
    bool setData(const uint8_t* data, uint32_t length, uint32_t characters);

    // The atom bodies in new TqMalloc blocks the caller frees, their lengths; null (length
    // 0) when there is nothing to write or memory is short.
    uint8_t* createStyleTextPropAtom(uint32_t& length) const;
    uint8_t* createTextSpecInfoAtom(uint32_t& length) const;

    // The run appended; the list is made on first use.
    void AddParaFormat(std::unique_ptr<CPPTParaFormat> run);
    void AddCharFormat(std::unique_ptr<CPPTCharFormat> run);
    void AddSIRunInfo(std::unique_ptr<CPPTSIRun> run);

    const std::vector<std::unique_ptr<CPPTParaFormat>>& paraRuns() const { return m_paraRuns; }
    const std::vector<std::unique_ptr<CPPTCharFormat>>& charRuns() const { return m_charRuns; }
    const std::vector<std::unique_ptr<CPPTSIRun>>& siRuns() const { return m_siRuns; }
    void clear();

private:
    std::vector<std::unique_ptr<CPPTParaFormat>> m_paraRuns;
    std::vector<std::unique_ptr<CPPTCharFormat>> m_charRuns;
    std::vector<std::unique_ptr<CPPTSIRun>> m_siRuns;
};

// The document's font table (fonts named by face, entry 0 the base font) and the system
// font list the device offers, looked up by face name.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "ebase/bgarray.h"

extern const char16_t* const MjBaseFont;  // "Times New Roman"

struct tagLOGFONT {
    int32_t height;
    int32_t width;
    int32_t escapement;
    int32_t orientation;
    int32_t weight;
    uint8_t italic;
    uint8_t underline;
    uint8_t strikeout;
    uint8_t charSet;
    uint8_t outPrecision;
    uint8_t clipPrecision;
    uint8_t quality;
    uint8_t pitchAndFamily;
    static constexpr int kFaceUnits = 32;
    uint16_t faceName[kFaceUnits];  // terminated unless all 32 units are used
};

struct tagLOGFONTEX : tagLOGFONT {
    uint32_t further;
};

class CFontEx : public tagLOGFONTEX {
public:
    CFontEx();
    CFontEx& operator=(const tagLOGFONTEX& other);
    bool operator==(const CFontEx& other) const;
    int setDefault();
    // Writes the name, cut to the field.
    void setFaceName(const char16_t* name);
};

// Face names compared and copied within their 32-unit field, terminated or not.
int FaceNameCompare(const uint16_t* a, const uint16_t* b);
int FaceNameLength(const uint16_t* name);

int FontCompare(const tagLOGFONTEX* a, const tagLOGFONTEX* b);
int32_t getExpComValue(int32_t value, int32_t percent);
void updateLogFont(tagLOGFONT& font, int32_t height, uint16_t styleBits, int32_t widthPercent, int32_t angle);

class CSysFontInfo {
public:
    CSysFontInfo();
    ~CSysFontInfo();
    CSysFontInfo(const CSysFontInfo&) = delete;
    CSysFontInfo& operator=(const CSysFontInfo&) = delete;
    int makeSystemFontList();
    tagLOGFONTEX* findLogFontEx(const uint16_t* face);
    tagLOGFONTEX* findLogFontExInType(const uint16_t* face, int type);
    tagLOGFONTEX* getDefaultLogFontEx(const uint16_t* face);
    tagLOGFONTEX* getLogFontEx(const uint16_t* face);
    tagLOGFONTEX* getBaseFontMj();
    int findSysFontIndex(const uint16_t* face) const;
    int GetSysFontIndexFromDocFontIndex(int id) const;
    int GetDocFontIndexFromSysFontIndex(int i) const;

private:
    tagLOGFONTEX* list = nullptr;
    int count = 0;
    tagLOGFONTEX defaultRecord{};
};
extern CSysFontInfo* g_pSysFontInfo;

class CFontArray {
public:
    CFontArray();
    CFontArray& operator=(const CFontArray& other);
    void initData();
    void init();
    uint32_t count() const { return entries.count(); }
    int getFontID(const tagLOGFONTEX* record);
    int getFontID(const CFontEx& record) { return getFontID(static_cast<const tagLOGFONTEX*>(&record)); }
    int getFontID(const char16_t* face);
    int getFontID(const char* face);
    // The id of a face the table holds, ASCII case ignored; -1 for one it does not
    // (getFontID would add it).
    int findFontID(const char* face);
    const uint16_t* getFaceName(int id) const;
    int setLogFont(tagLOGFONT& out, int id, int32_t height, uint16_t styleBits, int32_t widthPercent,
                   int32_t angle) const;
    const CFontEx* at(uint32_t i) const { return entries.at(i); }
    // The faces compared by the look-ups so far (the entries of the hash buckets probed):
    // a measure of the table's work that does not grow with its size.
    uint64_t faceComparisons() const { return comparisons; }

private:
    // The entry of each face, the first one's when a face is entered twice, kept in step
    // with `entries` so that a file of many fonts is read in linear time.
    void reindex();
    int indexed(const uint16_t* face);

    BArray<CFontEx> entries;
    std::unordered_map<std::u16string, uint32_t> byFace;
    uint64_t comparisons = 0;
};

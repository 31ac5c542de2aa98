// The per-page viewer document the page export fills and the painter takes over, and the
// sharing rules of its font, format and hyperlink records: a record equal to a stored one
// is stored once. The whole-document composer and the plain-text filter share through
// the same functions.
#pragma once

#include <cstdint>

#include "ebase/bstring.h"

class KDWDoc;
class KDWPage;
struct KDWFont;
struct KDWFormat;
class KDWHyperLink;

// Face names are compared and stored in at most this many units.
constexpr int kViewerFaceUnits = 32;

struct ViewerFontValues {
    int16_t size = 0;
    int8_t bold = 0;
    int8_t italic = 0;
    int8_t underline = 0;
    int8_t strikeOut = 0;
    int8_t outline = 0;
    const uint16_t* faceName = nullptr;  // ends at a 0 unit or after 32 units
    int32_t color = 0;
    int32_t backColor = -1;
    int32_t shadowColor = -1;
    int8_t emboss = 0;
    int8_t engrave = 0;
    uint16_t widthRatio = 100;
    int8_t position = 0;
};

// The index of an equal font record of the document (compared over every value, the face
// within its first 32 units), or of a new one; null when memory fails. Without
// `withPosition` the position takes no part in the comparison. A document holding the most
// fonts a page can name gives the likest stored font instead (FindOrAddFont).
KDWFont* AddSharedFont(KDWDoc& doc, int16_t& index, const ViewerFontValues& values, bool withPosition = true);
KDWFormat* AddSharedFormat(KDWDoc& doc, int16_t& index, uint16_t width, int8_t lineStyle, int8_t penType,
                           int32_t lineColor, int32_t fillColor, int16_t value);
// The first record with an equal target (its own kind and page kept), or a new one; null
// (index -1) when memory fails or the document holds the most links a page can name.
KDWHyperLink* AddSharedHyperLink(KDWDoc& doc, int16_t& index, const BString& target, int16_t length, int8_t kind,
                                 int16_t page);

class CXSeComposer {
public:
    CXSeComposer() = default;
    CXSeComposer(const CXSeComposer&) = delete;
    CXSeComposer& operator=(const CXSeComposer&) = delete;
    // Frees the master page only: the document and page belong to whoever took them.
    ~CXSeComposer();

    // A document when there is none, and always a new current page; 0 (and nothing kept)
    // when memory fails.
    int createXSeData();
    // Frees the page and the document (an adopted document stays its owner's).
    void freeXSeData();
    // Forgets both without freeing them (the caller took them).
    void clearXSeData();
    KDWPage* getPage() const { return page_; }
    KDWDoc* getDoc() const { return doc_; }
    // The page joins a document the caller already shows: records go into it.
    void adoptDoc(KDWDoc* doc);
    void setMasterpage(KDWPage* page);
    KDWPage* getMasterpage() const { return master_; }

    KDWFont* AddKDWFont(int16_t& index, const ViewerFontValues& values);
    KDWFormat* AddKDWFormat(int16_t& index, uint16_t width, int8_t lineStyle, int8_t penType, int32_t lineColor,
                            int32_t fillColor, int16_t value);
    KDWHyperLink* AddKDWHyperLink(int16_t& index, const BString& target, int16_t length, int8_t kind, int16_t page);

private:
    KDWPage* master_ = nullptr;
    KDWDoc* doc_ = nullptr;
    KDWPage* page_ = nullptr;
    // The document is the caller's (adopted): never freed here.
    bool adopted_ = false;
};

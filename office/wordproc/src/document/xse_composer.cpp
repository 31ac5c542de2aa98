#include "wordproc/xse_composer.h"

#include <cstring>

#include "model/kdw_composer.h"
#include "model/kdw_doc.h"

namespace {

// Units of a face name up to its terminator, never past the field's 32.
int FaceLength(const uint16_t* face)
{
    int n = 0;
    while (face != nullptr && n < kViewerFaceUnits && face[n] != 0) {
        ++n;
    }
    return n;
}

bool SameStoredFace(const uint16_t (&stored)[32], const uint16_t* face)
{
    const int n = FaceLength(face);
    if (FaceLength(stored) != n) {
        return false;
    }
    return std::memcmp(stored, face, static_cast<size_t>(n) * sizeof(uint16_t)) == 0;
}

bool SameFont(const KDWFont& f, const ViewerFontValues& v, bool withPosition)
{
    return f.size == v.size && f.bold == v.bold && f.italic == v.italic && f.underline == v.underline &&
           f.strikeOut == v.strikeOut && f.outline == v.outline && f.color == v.color && f.backColor == v.backColor &&
           f.shadowColor == v.shadowColor && f.emboss == v.emboss && f.engrave == v.engrave &&
           f.widthRatio == v.widthRatio && (!withPosition || f.position == v.position) &&
           SameStoredFace(f.faceName, v.faceName);
}

}  // namespace

KDWFont* AddSharedFont(KDWDoc& doc, int16_t& index, const ViewerFontValues& values, bool withPosition)
{
    for (uint32_t i = 0; i < doc.fonts.count(); ++i) {
        if (SameFont(doc.fonts[i], values, withPosition)) {
            index = static_cast<int16_t>(i);
            return doc.fonts.at(i);
        }
    }
    KDWFont fresh;
    fresh.size = values.size;
    fresh.bold = values.bold;
    fresh.italic = values.italic;
    fresh.underline = values.underline;
    fresh.strikeOut = values.strikeOut;
    fresh.outline = values.outline;
    fresh.color = values.color;
    fresh.backColor = values.backColor;
    fresh.shadowColor = values.shadowColor;
    fresh.emboss = values.emboss;
    fresh.engrave = values.engrave;
    fresh.widthRatio = values.widthRatio;
    fresh.position = values.position;
    const int n = FaceLength(values.faceName);
    if (n > 0) {
        std::memcpy(fresh.faceName, values.faceName, static_cast<size_t>(n) * sizeof(uint16_t));
    }
    KDWFont* font = doc.fonts.Add(fresh);
    if (font != nullptr) {
        index = static_cast<int16_t>(doc.fonts.count() - 1);
    }
    return font;
}

KDWFormat* AddSharedFormat(KDWDoc& doc, int16_t& index, uint16_t width, int8_t lineStyle, int8_t penType,
                           int32_t lineColor, int32_t fillColor, int16_t value)
{
    return FindOrAddFormat(doc, index, width, lineStyle, penType, lineColor, fillColor, value);
}

KDWHyperLink* AddSharedHyperLink(KDWDoc& doc, int16_t& index, const BString& target, int16_t length, int8_t kind,
                                 int16_t page)
{
    return FindOrAddHyperLink(doc, index, target, length, kind, page, false);
}

CXSeComposer::~CXSeComposer() { KDWDelete(master_); }

int CXSeComposer::createXSeData()
{
    if (doc_ == nullptr) {
        doc_ = KDWNew<KDWDoc>(BString());
        if (doc_ == nullptr) {
            return 0;
        }
    }
    page_ = KDWNew<KDWPage>();
    if (page_ == nullptr) {
        KDWDelete(doc_);
        doc_ = nullptr;
        return 0;
    }
    return 1;
}

void CXSeComposer::freeXSeData()
{
    KDWDelete(page_);
    if (!adopted_) {
        KDWDelete(doc_);
    }
    clearXSeData();
}

void CXSeComposer::clearXSeData()
{
    page_ = nullptr;
    doc_ = nullptr;
    adopted_ = false;
}

void CXSeComposer::adoptDoc(KDWDoc* doc)
{
    if (doc != doc_ && !adopted_) {
        KDWDelete(doc_);
    }
    doc_ = doc;
    adopted_ = doc != nullptr;
}

void CXSeComposer::setMasterpage(KDWPage* page)
{
    if (page != master_) {
        KDWDelete(master_);
    }
    master_ = page;
}

KDWFont* CXSeComposer::AddKDWFont(int16_t& index, const ViewerFontValues& values)
{
    return doc_ != nullptr ? AddSharedFont(*doc_, index, values) : nullptr;
}

KDWFormat* CXSeComposer::AddKDWFormat(int16_t& index, uint16_t width, int8_t lineStyle, int8_t penType,
                                      int32_t lineColor, int32_t fillColor, int16_t value)
{
    return doc_ != nullptr ? AddSharedFormat(*doc_, index, width, lineStyle, penType, lineColor, fillColor, value)
                           : nullptr;
}

KDWHyperLink* CXSeComposer::AddKDWHyperLink(int16_t& index, const BString& target, int16_t length, int8_t kind,
                                            int16_t page)
{
    return doc_ != nullptr ? AddSharedHyperLink(*doc_, index, target, length, kind, page) : nullptr;
}

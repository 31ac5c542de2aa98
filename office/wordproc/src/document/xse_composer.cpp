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

}  // namespace

KDWFont* AddSharedFont(KDWDoc& doc, int16_t& index, const ViewerFontValues& values, bool withPosition)
{
    KDWFont wanted;
    wanted.size = values.size;
    wanted.bold = values.bold;
    wanted.italic = values.italic;
    wanted.underline = values.underline;
    wanted.strikeOut = values.strikeOut;
    wanted.outline = values.outline;
    wanted.color = values.color;
    wanted.backColor = values.backColor;
    wanted.shadowColor = values.shadowColor;
    wanted.emboss = values.emboss;
    wanted.engrave = values.engrave;
    wanted.widthRatio = values.widthRatio;
    wanted.position = values.position;
    const int n = FaceLength(values.faceName);
    if (n > 0) {
        std::memcpy(wanted.faceName, values.faceName, static_cast<size_t>(n) * sizeof(uint16_t));
    }
    return FindOrAddFont(doc, index, wanted, withPosition);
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

#include "docx_kinds.h"
#include "docx/docx_style_att.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "docx/docx_loader.h"
#include "docx/docx_para_att.h"
#include "docx/docx_table.h"
#include "docx/docx_text_att.h"

namespace {

using namespace docx_kind;
using namespace docx_char;

}  // namespace

const char* const CDocxStyleAtt::kFormatTypes[kFormats] = {"firstRow",  "lastRow",   "firstCol",  "lastCol",
                                                           "band1Vert", "band2Vert", "band1Horz", "band2Horz",
                                                           "neCell",    "nwCell",    "seCell",    "swCell"};

CDocxStyleAtt::CDocxStyleAtt(CDocxLoader* owner) : loader(owner) {}

CDocxStyleAtt::~CDocxStyleAtt()
{
    delete paraAtt;
    delete textAtt;
    delete tblPr;
    delete trPr;
    delete tcPr;
    for (CDocxTblStylePr* f : formats) {
        delete f;
    }
}

int CDocxStyleAtt::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    readStyleInfo(info);
    return 1;
}

void CDocxStyleAtt::readStyleInfo(TQ_XML_Parser_Callback_Info* info)
{
    const char* element = info->element->name;
    info->handler = this;
    info->word1 = kStyle;
    if (std::strcmp(element, "w:name") == 0) {
        DocxCopyText(name, TqXmlAttribute(info, "w:val"));
    } else if (std::strcmp(element, "w:basedOn") == 0) {
        DocxCopyText(basedOn, TqXmlAttribute(info, "w:val"));
        // Only styles read before this one can be found, so a chain of based-on styles
        // never loops.
        if (loader != nullptr) {
            if (const CDocxStyleAtt* base = loader->findStyleBackwards(basedOn, this); base != nullptr) {
                setData(base);
            }
        }
    } else if (std::strcmp(element, "w:rPr") == 0) {
        if (textAtt == nullptr) {
            textAtt = new CDocxTextAtt(loader, true);
        }
        info->handler = textAtt;
        info->word1 = kRunProperties;
        info->flags |= kTqXmlWantEnd;
    } else if (std::strcmp(element, "w:pPr") == 0) {
        if (paraAtt == nullptr) {
            paraAtt = new CDocxParaAtt(loader, 1, 0);
        }
        info->handler = paraAtt;
        info->word1 = kParagraphProperties;
        info->flags |= kTqXmlWantEnd;
    } else if (std::strcmp(element, "w:rPrDefault") == 0) {
        if (textAtt == nullptr) {
            textAtt = new CDocxTextAtt();
        }
    } else if (std::strcmp(element, "w:pPrDefault") == 0) {
        if (paraAtt == nullptr) {
            paraAtt = new CDocxParaAtt(static_cast<char>(0));
        }
    } else if (std::strcmp(element, "w:tblPr") == 0) {
        if (tblPr == nullptr) {
            tblPr = new CDocxTblPr(nullptr, nullptr);
        }
        info->handler = tblPr;
        info->word1 = kTableProperties;
    } else if (std::strcmp(element, "w:trPr") == 0) {
        if (trPr == nullptr) {
            trPr = new CDocxTrPr();
        }
        info->handler = trPr;
        info->word1 = kRowProperties;
    } else if (std::strcmp(element, "w:tcPr") == 0) {
        if (tcPr == nullptr) {
            tcPr = new CDocxTcPr();
        }
        info->handler = tcPr;
        info->word1 = kCellProperties;
    } else if (std::strcmp(element, "w:tblStylePr") == 0) {
        readConditionalFormat(info);
    }
}

void CDocxStyleAtt::readConditionalFormat(TQ_XML_Parser_Callback_Info* info)
{
    const char* kind = TqXmlAttribute(info, "w:type");
    hasConditionalFormats = kind != nullptr ? 1 : hasConditionalFormats;
    for (int i = 0; kind != nullptr && i < kFormats; ++i) {
        if (std::strcmp(kind, kFormatTypes[i]) == 0) {
            // A later format of a type replaces the earlier.
            delete formats[i];
            formats[i] = new CDocxTblStylePr();
            DocxCopyText(formats[i]->type, kind);
            info->handler = formats[i];
            info->word1 = kTableStyleFormat;
            return;
        }
    }
    info->flags |= kTqXmlSkip;
}

namespace {

// The index's place among bands of `size`, after `skipped` leading ones (the remainder has
// the index's sign; a band size of 0 leaves the index as it is).
int32_t BandPlace(int32_t index, int32_t skipped, int32_t size)
{
    const int64_t at = int64_t{index} - skipped;
    return static_cast<int32_t>(size > 0 ? at % (2 * int64_t{size}) : at);
}

// The odd or the even band of `index`, by the band size (a negative one is none).
int BandOf(int32_t index, bool skipFirst, int32_t size, int odd, int even)
{
    const int32_t bands = std::max(size, 0);
    return BandPlace(index, skipFirst ? 1 : 0, bands) < bands ? odd : even;
}

// Of the first column's borders a cell takes its left and right ones, and the top one in
// the first row.
bool FirstColumnGives(int side, int32_t row)
{
    return side == CDocxTcPr::kLeft || side == CDocxTcPr::kRight || (side == CDocxTcPr::kTop && row == 0);
}

}  // namespace

int CDocxStyleAtt::formatsOf(const CellPlace& place, const CDocxTblStylePr* (&out)[kFormats]) const
{
    if (hasConditionalFormats == 0 || place.row < 0 || place.column < 0) {
        return 0;
    }
    const auto asks = [&place](uint16_t bit) { return (place.look & bit) != 0; };
    const bool firstRow = asks(CDocxTblPr::kLookFirstRow) && place.row == 0;
    const bool lastRow = asks(CDocxTblPr::kLookLastRow) && place.lastRow;
    const bool firstColumn = asks(CDocxTblPr::kLookFirstColumn) && place.column == 0;
    const bool lastColumn = asks(CDocxTblPr::kLookLastColumn) && place.lastColumn;
    int taken[kFormats];
    int n = 0;
    if (!asks(CDocxTblPr::kLookNoRowBands)) {
        const bool skip = asks(CDocxTblPr::kLookFirstRow) && formats[kFirstRow] != nullptr;
        taken[n++] = BandOf(place.row, skip, tblPr != nullptr ? tblPr->rowBandSize : 1, kOddRowBand, kEvenRowBand);
    }
    if (!asks(CDocxTblPr::kLookNoColumnBands)) {
        const bool skip = asks(CDocxTblPr::kLookFirstColumn) && formats[kFirstColumn] != nullptr;
        taken[n++] =
            BandOf(place.column, skip, tblPr != nullptr ? tblPr->colBandSize : 1, kOddColumnBand, kEvenColumnBand);
    }
    const std::pair<bool, int> edges[] = {
        {firstColumn, kFirstColumn},
        {lastColumn, kLastColumn},
        {firstRow, kFirstRow},
        {lastRow, kLastRow},
        {firstRow && firstColumn, kTopLeftCell},
        {firstRow && lastColumn, kTopRightCell},
        {lastRow && firstColumn, kBottomLeftCell},
        {lastRow && lastColumn, kBottomRightCell},
    };
    for (const auto& [applies, format] : edges) {
        if (applies) {
            taken[n++] = format;
        }
    }
    int count = 0;
    for (int i = 0; i < n; ++i) {
        if (formats[taken[i]] != nullptr) {
            out[count++] = formats[taken[i]];
        }
    }
    return count;
}

void CDocxStyleAtt::setDocxTextAtt(CDocxTextAtt* att, const CellPlace& place) const
{
    const CDocxTblStylePr* taken[kFormats];
    const int n = att != nullptr ? formatsOf(place, taken) : 0;
    for (int i = 0; i < n; ++i) {
        if (taken[i]->textAtt != nullptr) {
            att->setData(taken[i]->textAtt);
        }
    }
}

void CDocxStyleAtt::setDocxTcPr(CDocxTcPr* cell, const CellPlace& place) const
{
    const CDocxTblStylePr* taken[kFormats];
    const int n = cell != nullptr ? formatsOf(place, taken) : 0;
    for (int i = 0; i < n; ++i) {
        const CDocxTcPr* given = taken[i]->tcPr;
        if (given == nullptr) {
            continue;
        }
        if (given->shading != nullptr && cell->ownShading == 0) {
            DocxCopyShd(cell->shading, given->shading);
        }
        for (int side = 0; side < CDocxTcPr::kBorders; ++side) {
            if (given->borders[side] != nullptr && cell->ownBorders[side] == 0 &&
                (taken[i] != formats[kFirstColumn] || FirstColumnGives(side, place.row))) {
                DocxCopyBorder(cell->borders[side], given->borders[side]);
            }
        }
    }
}

void CDocxStyleAtt::setData(const CDocxStyleAtt* source)
{
    if (source == nullptr) {
        return;
    }
    if (source->paraAtt != nullptr) {
        if (paraAtt == nullptr) {
            paraAtt = new CDocxParaAtt(loader, 0, 0);
        }
        paraAtt->setData(source->paraAtt);
    }
    if (source->textAtt != nullptr) {
        if (textAtt == nullptr) {
            textAtt = new CDocxTextAtt(loader, false);
        }
        textAtt->setData(source->textAtt);
    }
    if (source->tblPr != nullptr) {
        if (tblPr == nullptr) {
            tblPr = new CDocxTblPr(nullptr, nullptr);
        }
        tblPr->setData(source->tblPr);
    }
}

CDocxFont::CDocxFont()
{
    name[0] = 0;
    panose[0] = 0;
}

int CDocxFont::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word1 == kFont) {
        readFontInfo(info);
    }
    return 1;
}

void CDocxFont::readFontInfo(const TQ_XML_Parser_Callback_Info* info)
{
    const char* element = info->element->name;
    const char* v = TqXmlAttribute(info, "w:val");
    if (v == nullptr) {
        return;
    }
    if (std::strcmp(element, "w:panose1") == 0) {
        DocxCopyText(panose, v);
    } else if (std::strcmp(element, "w:charset") == 0) {
        charset = static_cast<uint8_t>(DocxHex(v, 255));
    } else if (std::strcmp(element, "w:family") == 0) {
        pitchFamily = DocxEquals(v, "roman")    ? 16
                      : DocxEquals(v, "swiss")  ? 32
                      : DocxEquals(v, "modern") ? 48
                      : DocxEquals(v, "script") ? 64
                                                : pitchFamily;
    } else if (std::strcmp(element, "w:pitch") == 0) {
        pitchFamily = DocxEquals(v, "variable") ? 2 : DocxEquals(v, "fixed") ? 1 : pitchFamily;
    }
}

void DocxUtf16Name(char16_t* out, int units, const char* text)
{
    const std::u16string name = DocxUtf16(text != nullptr ? text : "");
    size_t n = std::min(name.size(), static_cast<size_t>(units));
    // A surrogate pair is never split.
    if (n > 0 && n < name.size() && name[n - 1] >= 0xD800 && name[n - 1] <= 0xDBFF) {
        --n;
    }
    std::copy(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(n), out);
    out[n] = 0;
}

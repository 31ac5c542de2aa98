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
            // A character style holds only its own values: the run takes the defaults and its
            // paragraph's style under them, and the defaults must not hide the paragraph's.
            textAtt = new CDocxTextAtt(loader, std::strcmp(type, "character") != 0);
        }
        info->handler = textAtt;
        info->word1 = kRunProperties;
        info->flags |= kTqXmlWantEnd;
    } else if (std::strcmp(element, "w:pPr") == 0) {
        if (paraAtt == nullptr) {
            // The defaults' values stand under the style's, but only what the style's own chain
            // sets is marked, so that under a table style the defaults do not override it.
            paraAtt = new CDocxParaAtt(loader, 1, 0);
            paraAtt->clearSetMarks();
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

bool HasRunProperties(const CDocxTblStylePr* f) { return f != nullptr && f->textAtt != nullptr; }
bool HasCellProperties(const CDocxTblStylePr* f) { return f != nullptr && f->tcPr != nullptr; }

// The index's place among bands of `size`, after `skipped` leading ones (the remainder has
// the index's sign; a band size of 0 leaves the index as it is).
int32_t BandPlace(int32_t index, int32_t skipped, int32_t size)
{
    const int64_t at = int64_t{index} - skipped;
    return static_cast<int32_t>(size > 0 ? at % (2 * int64_t{size}) : at);
}

}  // namespace

const CDocxTblStylePr* CDocxStyleAtt::rowFormat(int32_t row, bool (*has)(const CDocxTblStylePr*)) const
{
    // A negative band size is taken as none (0).
    const int32_t size = std::max(tblPr != nullptr ? tblPr->rowBandSize : 1, 0);
    const CDocxTblStylePr* first = formats[kFirstRow];
    if (BandPlace(row, first != nullptr ? 1 : 0, size) < size) {
        return row == 0 && has(first) ? first : formats[kOddRowBand];
    }
    return formats[kEvenRowBand];
}

bool CDocxStyleAtt::inFirstColumn(int32_t column) const
{
    const int32_t size = std::max(tblPr != nullptr ? tblPr->colBandSize : 1, 0);
    const CDocxTblStylePr* first = formats[kFirstColumn];
    return column == 0 && BandPlace(column, first != nullptr ? 1 : 0, size) < size;
}

void CDocxStyleAtt::setDocxTextAtt(CDocxTextAtt* att, int32_t row, int32_t column) const
{
    if (att == nullptr || hasConditionalFormats == 0 || row < 0 || column < 0) {
        return;
    }
    if (const CDocxTblStylePr* f = rowFormat(row, HasRunProperties); HasRunProperties(f)) {
        att->setData(f->textAtt);
    }
    if (inFirstColumn(column) && HasRunProperties(formats[kFirstColumn])) {
        att->setData(formats[kFirstColumn]->textAtt);
    }
}

void CDocxStyleAtt::setDocxTcPr(CDocxTcPr* cell, int32_t row, int32_t column) const
{
    if (cell == nullptr || hasConditionalFormats == 0 || row < 0 || column < 0) {
        return;
    }
    if (const CDocxTblStylePr* f = rowFormat(row, HasCellProperties); HasCellProperties(f)) {
        cell->setData(f->tcPr);
    }
    const CDocxTblStylePr* first = formats[kFirstColumn];
    if (inFirstColumn(column) && HasCellProperties(first)) {
        // Of the first column's cell properties its borders alone: the top one in the first
        // row, the left and the right ones.
        for (const int side : {CDocxTcPr::kTop, CDocxTcPr::kLeft, CDocxTcPr::kRight}) {
            if (first->tcPr->borders[side] != nullptr && (side != CDocxTcPr::kTop || row == 0)) {
                DocxCopyBorder(cell->borders[side], first->tcPr->borders[side]);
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

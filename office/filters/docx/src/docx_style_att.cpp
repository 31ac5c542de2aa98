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

CDocxStyleAtt::CDocxStyleAtt(CDocxLoader* owner) : loader(owner) {}

CDocxStyleAtt::~CDocxStyleAtt()
{
    delete paraAtt;
    delete textAtt;
    delete tblPr;
    delete trPr;
    delete tcPr;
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
        // Conditional formats of table styles are not applied.
        info->flags |= kTqXmlSkip;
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

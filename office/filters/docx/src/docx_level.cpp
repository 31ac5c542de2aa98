#include "docx_kinds.h"
#include "docx/docx_level.h"

#include <cstring>

#include "docx/docx_loader.h"
#include "docx/docx_para_att.h"
#include "docx/docx_style_att.h"
#include "docx/docx_text_att.h"
#include "docx/docx_util.h"

namespace {

using namespace docx_kind;
using namespace docx_char;

std::unique_ptr<CDocxLevel> NewLevel(CDocxLoader* loader, const TQ_XML_Parser_Callback_Info* info)
{
    return std::make_unique<CDocxLevel>(loader, DocxDecimal(TqXmlAttribute(info, "w:ilvl")),
                                        DocxHex(TqXmlAttribute(info, "w:tplc"), -1));
}

}  // namespace

CDocxLevel::CDocxLevel(CDocxLoader* owner, int32_t index, int32_t code)
    : loader(owner), level(index), templateCode(code)
{}

CDocxLevel::~CDocxLevel()
{
    delete paraAtt;
    delete textAtt;
}

int CDocxLevel::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    return info->word1 == kLevel ? readLevel(info) : 1;
}

int CDocxLevel::readLevel(TQ_XML_Parser_Callback_Info* info)
{
    const char* e = info->element->name;
    const char* v = TqXmlAttribute(info, "w:val");
    if (std::strcmp(e, "w:start") == 0) {
        start = DocxDecimal(v);
    } else if (std::strcmp(e, "w:numFmt") == 0) {
        DocxCopyText(numFmt, v);
    } else if (std::strcmp(e, "w:suff") == 0) {
        DocxCopyText(suffix, v);
    } else if (std::strcmp(e, "w:lvlText") == 0) {
        DocxCopyText(levelText, v);
    } else if (std::strcmp(e, "w:lvlJc") == 0) {
        justification = DocxEquals(v, "right")        ? 1
                        : DocxEquals(v, "center")     ? 2
                        : DocxEquals(v, "both")       ? 3
                        : DocxEquals(v, "distribute") ? 6
                                                      : 0;
    } else if (std::strcmp(e, "w:pStyle") == 0) {
        DocxCopyText(styleId, v);
        if (const CDocxStyleAtt* style = loader != nullptr ? loader->getDocSTD(styleId) : nullptr) {
            if (style->paraAtt != nullptr) {
                if (paraAtt == nullptr) {
                    paraAtt = new CDocxParaAtt(loader, 0, 0);
                }
                paraAtt->setData(style->paraAtt);
            }
            if (style->textAtt != nullptr) {
                if (textAtt == nullptr) {
                    textAtt = new CDocxTextAtt(loader, false);
                }
                textAtt->setData(style->textAtt);
            }
        }
    } else if (std::strcmp(e, "w:pPr") == 0) {
        if (paraAtt == nullptr) {
            paraAtt = new CDocxParaAtt(loader, 0, 0);
        }
        info->handler = paraAtt;
        info->word1 = kParagraphProperties;
    } else if (std::strcmp(e, "w:rPr") == 0) {
        if (textAtt == nullptr) {
            textAtt = new CDocxTextAtt(loader, false);
        }
        info->handler = textAtt;
        info->word1 = kRunProperties;
        info->flags |= kTqXmlWantEnd;
    }
    return 1;
}

int CDocxAbstractNum::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word1 == kAbstractNumbering) {
        readAbNumInfo(info);
    }
    return 1;
}

void CDocxAbstractNum::readAbNumInfo(TQ_XML_Parser_Callback_Info* info)
{
    const char* e = info->element->name;
    const char* v = TqXmlAttribute(info, "w:val");
    if (std::strcmp(e, "w:nsid") == 0) {
        nsid = DocxHex(v, -1);
    } else if (std::strcmp(e, "w:tmpl") == 0) {
        templateCode = DocxHex(v, -1);
    } else if (std::strcmp(e, "w:multiLevelType") == 0) {
        DocxCopyText(multiLevelType, v);
    } else if (std::strcmp(e, "w:numStyleLink") == 0) {
        DocxCopyText(numStyleLink, v);
    } else if (std::strcmp(e, "w:lvl") == 0) {
        levels.push_back(NewLevel(loader, info));
        info->handler = levels.back().get();
        info->word1 = kLevel;
    }
}

const CDocxLevel* CDocxAbstractNum::levelAt(int32_t index) const
{
    if (std::strcmp(multiLevelType, "singleLevel") == 0) {
        return levels.empty() ? nullptr : levels.front().get();
    }
    for (const auto& level : levels) {
        if (level->level == index) {
            return level.get();
        }
    }
    return nullptr;
}

int CDocxlvlOverride::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    readDataInfo(info);
    return 1;
}

void CDocxlvlOverride::readDataInfo(TQ_XML_Parser_Callback_Info* info)
{
    const char* e = info->element->name;
    if (std::strcmp(e, "w:lvl") == 0) {
        replacement = NewLevel(loader, info);
        info->handler = replacement.get();
        info->word1 = kLevel;
    } else if (std::strcmp(e, "w:startOverride") == 0) {
        if (const char* v = DocxFirstAttribute(info, "w:val")) {
            startOverride = DocxDecimal(v);
        }
    }
}

int CDocxNum::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word1 == kNumberingInstance) {
        readNumInfo(info);
    }
    return 1;
}

int CDocxNum::CallbackEndElement(TQ_XML_Parser_Callback_Info*) { return 1; }

void CDocxNum::readNumInfo(TQ_XML_Parser_Callback_Info* info)
{
    const char* e = info->element->name;
    if (std::strcmp(e, "w:abstractNumId") == 0) {
        abstractId = DocxDecimal(TqXmlAttribute(info, "w:val"));
    } else if (std::strcmp(e, "w:lvlOverride") == 0) {
        auto entry = std::make_unique<CDocxlvlOverride>(loader);
        if (const char* v = DocxFirstAttribute(info, "w:ilvl")) {
            entry->level = DocxDecimal(v);
        }
        info->handler = entry.get();
        info->word1 = 0;
        info->flags |= kTqXmlWantEnd;
        overrides.push_back(std::move(entry));
    }
}

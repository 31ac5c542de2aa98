// The numbering records of word/numbering.xml: abstract numberings with their levels,
// numbering instances with their level overrides.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "opc/xml_glue.h"

class CDocxLoader;
class CDocxParaAtt;
class CDocxTextAtt;

class CDocxLevel : public TqCallbackBase {
public:
    CDocxLevel(CDocxLoader* loader, int32_t level, int32_t templateCode);
    ~CDocxLevel() override;
    CDocxLevel(const CDocxLevel&) = delete;
    CDocxLevel& operator=(const CDocxLevel&) = delete;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int readLevel(TQ_XML_Parser_Callback_Info* info);

    CDocxLoader* loader;
    char numFmt[32] = {};
    char suffix[16] = {};
    char levelText[64] = {};
    int32_t level = 0;
    int32_t start = 0;
    int32_t justification = 0;
    int32_t templateCode = -1;
    CDocxParaAtt* paraAtt = nullptr;
    CDocxTextAtt* textAtt = nullptr;
    char styleId[64] = {};
};

class CDocxAbstractNum : public TqCallbackBase {
public:
    explicit CDocxAbstractNum(CDocxLoader* loader) : loader(loader) {}
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    void readAbNumInfo(TQ_XML_Parser_Callback_Info* info);
    // The level of that index (the first of a single-level list); null when none.
    const CDocxLevel* levelAt(int32_t index) const;

    CDocxLoader* loader;
    int32_t id = -1;
    int32_t nsid = 0;
    int32_t templateCode = 0;
    char multiLevelType[32] = {};
    char numStyleLink[64] = {};
    int32_t bulletNumber = 0;
    std::vector<std::unique_ptr<CDocxLevel>> levels;
};

class CDocxlvlOverride : public TqCallbackBase {
public:
    explicit CDocxlvlOverride(CDocxLoader* loader) : loader(loader) {}
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    void readDataInfo(TQ_XML_Parser_Callback_Info* info);

    CDocxLoader* loader;
    int32_t level = 0;
    int32_t startOverride = -1;
    std::unique_ptr<CDocxLevel> replacement;
};

class CDocxNum : public TqCallbackBase {
public:
    explicit CDocxNum(CDocxLoader* loader) : loader(loader) {}
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;
    void readNumInfo(TQ_XML_Parser_Callback_Info* info);

    CDocxLoader* loader;
    int32_t id = 0;
    int32_t abstractId = -1;
    std::vector<std::unique_ptr<CDocxlvlOverride>> overrides;
};

// The word processor's built-in defaults: page set-up of new documents, default text and
// paragraph attributes, the characters that may not begin or end a line and those that may
// hang past the margin. Nothing is read from a file.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "ebase/brect.h"
#include "ebase/bstring.h"
#include "wordproc/bullet.h"
#include "wordproc/page_setup.h"
#include "wordproc/para_att.h"
#include "wordproc/tables/cell_line.h"
#include "wordproc/text_att.h"

class CEngineConfig : public TqBase {
public:
    virtual ~CEngineConfig() = default;

    uint8_t caretEntersTables = 1;
    // New tables' cells take the caret's character attributes.
    uint8_t tablesTakeCaretAttr = 1;
    uint8_t cellFrameOption = 1;
    uint8_t furtherOption = 1;
    int32_t furtherValue = 100;
    uint8_t furtherOptions[2] = {1, 0};
    uint8_t pasteOffsetX = 2;
    uint8_t pasteOffsetY = 2;
    uint8_t pullSymbolsSwitch = 1;
    uint8_t prohibitSwitch = 1;
    uint16_t pullSymbols[16] = {};
    uint16_t prohibitHead[32] = {};
    uint16_t prohibitTail[32] = {};
};

struct tagTableInitSet {
    BRect cellMargins;
    uint8_t firstOption = 1;
    uint8_t paragraphAlign = 0;
    uint32_t lineMask = 63;
    uint8_t further[3] = {0, 0, 1};
    // Outer left, top, right, bottom, inner vertical, inner horizontal.
    CCellLine lines[CTableBorderInfo::kLineCount];
    CGrapAttrData graphic;
};

class CAppConfig : public TqBase {
public:
    CAppConfig();
    virtual ~CAppConfig();
    CAppConfig(const CAppConfig&) = delete;
    CAppConfig& operator=(const CAppConfig&) = delete;

    void init();
    void initCmdEngine();
    void setDefaultCharSection();
    void initTableSetting();
    // The zoom the user chose for new views, percent.
    int getUserZoomF() const { return userZoom; }
    int32_t userZoom = 100;
    bool isPullSymbolChar(uint16_t c) const;
    bool isProhibitHeadChar(uint16_t c) const;
    bool isProhibitTailChar(uint16_t c) const;
    bool hasHanFaceName() const { return !defaultFaceName.isEmpty(); }
    bool hasEngFaceName() const { return !defaultFaceName.isEmpty(); }
    static int getIntValue(const uint16_t* text);

    CEngineConfig engine;
    tagTableInitSet tableSetting;
    CPaperSize paper;
    CPagination pagination;
    CColumn mirroredColumns;
    CColumn normalColumns;
    CParaAtt defaultPara;
    CTextAtt defaultText;
    BString defaultFaceName;
    // The ten list definitions the commands offer: bullets 1 to 5 at indices 0 to 4,
    // outlines 1 to 5 at 5 to 9; and the last of each kind used.
    static constexpr int kBulletDefinitions = 5;
    CBulletArray bullets;
    int32_t lastBulletIndex = 0;
    int32_t lastOutlineIndex = kBulletDefinitions;
    int32_t ready = 0;
};
extern CAppConfig* g_pAppConfig;

// DrawingML paragraph properties (`pPr`, the level styles of a list style and its
// `defPPr`): alignment, margins, spacing, tab stops, the bullet and the level's default run
// properties; the text style that collects a list style's levels; and the line-spacing
// answers of the text layout.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ebase/bstring.h"
#include "ooxml/drawingml_text_run.h"
#include "opc/xml_glue.h"

class BCOfficeXSolidFillStyle;
class BCOfficeXBlipFillStyle;

struct FennikOfficeXLineSpace {
    uint8_t kind = 255;  // 0 points, 1 percent, 255 not given
    int32_t value = -1;  // whole points or whole percent
};

struct FennikOfficeXTab {
    uint8_t alignment = 2;  // 0 centred, 1 decimal, 2 left, 3 right
    int32_t position = 0;   // twips
};

class OfficeXBullet {
public:
    enum Type : uint8_t { kAutoNumbered = 0, kPicture = 1, kCharacter = 2 };

    OfficeXBullet(FennikPackage* package, uint8_t type);
    virtual ~OfficeXBullet();
    OfficeXBullet(const OfficeXBullet&) = delete;
    OfficeXBullet& operator=(const OfficeXBullet&) = delete;

    uint8_t type;
    std::unique_ptr<BCOfficeXSolidFillStyle> color;  // none for a picture bullet
    uint8_t followTextColor = 0;
    BString fontName;
    uint8_t followTextFont = 0;
    int32_t sizePercent = -1;
    int32_t sizePoints = -1;
    uint8_t none = 0;
    int32_t startAt = 1;
    uint8_t scheme = 0;  // FennikOfficeXGetBulletAutonum
    uint16_t character = 0;
    std::unique_ptr<BCOfficeXBlipFillStyle> picture;  // a picture bullet's only
};

class BCOfficeXParagraphStyle : public TqCallbackBase {
public:
    // The bullet is someone else's and is not destroyed with the style.
    static constexpr uint8_t kSharedBullet = 32;
    // The child states of the children of `lnSpc`, `spcBef`, `spcAft` and `tabLst`.
    static constexpr int32_t kLineSpacing = 12;
    static constexpr int32_t kSpaceBefore = 13;
    static constexpr int32_t kSpaceAfter = 14;
    static constexpr int32_t kTabList = 15;

    explicit BCOfficeXParagraphStyle(FennikPackage* p) : package(p) {}
    ~BCOfficeXParagraphStyle() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int ProcessParaChildElement(TQ_XML_Parser_Callback_Info* info);
    // `which` 0 line spacing, 1 space before, 2 space after copied into `record` (given or
    // not): 1; any other `which`: 0, nothing copied.
    int GetLineSpace(int which, FennikOfficeXLineSpace& record) const;

    FennikPackage* package;
    uint8_t flags = 0;
    std::unique_ptr<BCOfficeXTextRunProp> defRPr;
    OfficeXBullet* bullet = nullptr;  // owned unless kSharedBullet
    FennikOfficeXLineSpace lnSpc;
    FennikOfficeXLineSpace spcBef;
    FennikOfficeXLineSpace spcAft;
    std::vector<FennikOfficeXTab> tabs;
    uint8_t algn = 0;       // FennikOfficeXGetTextAlign; 0 not given
    uint8_t fontAlgn = 0;   // FennikOfficeXGetFontAlign; 0 not given
    int32_t defTabSz = -1;  // twips
    int32_t indent = -1;    // twips
    int32_t marL = -1;      // twips
    int32_t marR = -1;      // EMU as written
    int16_t lvl = -1;
    uint8_t rtl = 255;
    uint8_t eaLnBrk = 1;
    uint8_t latinLnBrk = 1;
    uint8_t hangingPunct = 0;

private:
    // The bullet, of `type` from now on (made when there is none).
    OfficeXBullet& BulletOf(uint8_t type);
};

// A list style, or a master's `titleStyle`, `bodyStyle` or `otherStyle`: `defPPr` and the nine
// levels `lvl1pPr` (`lvl3pPr` at index 2) to `lvl9pPr`.
class BCOfficeXTextStyle : public TqCallbackBase {
public:
    static constexpr int kLevels = 9;

    explicit BCOfficeXTextStyle(FennikPackage* p);
    ~BCOfficeXTextStyle() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    // The answer of `defPPr` when there is one, else that of the level (negative: 0); 1
    // with `record` untouched when neither exists.
    int GetLineSpace(int level, int which, FennikOfficeXLineSpace& record) const;

    FennikPackage* package;
    std::unique_ptr<BCOfficeXParagraphStyle> defPPr;
    std::vector<std::unique_ptr<BCOfficeXParagraphStyle>> levels;  // lvl1pPr … lvl9pPr
};

// A new paragraph style with the attributes of the element in `info`, made the handler of
// its children with child state 0.
BCOfficeXParagraphStyle* FennikOfficeXMakeParagraphStyle(FennikPackage* package, TQ_XML_Parser_Callback_Info* info);
// A spacing's height in twips for a line of `height` twips.
int32_t GetLineSpaceHeight(int32_t height, const FennikOfficeXLineSpace& record);

// Codes by name: numbering schemes 1 … 41, text alignment 1 … 7, font alignment 1 … 5, and
// the level (0 … 8, -1 for none) of "lvl1pPr" … "lvl9pPr".
uint8_t FennikOfficeXGetBulletAutonum(const char* name);
uint8_t FennikOfficeXGetTextAlign(const char* name);
uint8_t FennikOfficeXGetFontAlign(const char* name);
int FennikOfficeXTextStyleLevel(const char* name);

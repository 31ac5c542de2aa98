#include "wordproc/app_config.h"

#include <cstdlib>

CAppConfig* g_pAppConfig = nullptr;

namespace {

constexpr uint16_t kPullSymbols[] = {u'.', u',', u'!', u'?'};
constexpr uint16_t kProhibitHead[] = {0x2E,   0x2C,   0x29,   0x5D,   0x7D,   0x3E,   0x3A,   0x3B,   0x2019, 0x201D,
                                      0x3015, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0xFF09, 0xFF3D, 0xFF5D};
constexpr uint16_t kProhibitTail[] = {0x60,   0x28,   0x5B,   0x7B,   0x3C,   0x2018, 0x201C, 0x3014, 0x3008,
                                      0x300A, 0x300C, 0x300E, 0x3010, 0xFF08, 0xFF1C, 0xFF3B, 0xFF5B};

template <size_t N, size_t M>
void Fill(uint16_t (&list)[N], const uint16_t (&from)[M])
{
    static_assert(M < N, "the list keeps its terminator");
    for (size_t i = 0; i < N; ++i) {
        list[i] = i < M ? from[i] : 0;
    }
}

template <size_t N>
bool Listed(const uint16_t (&list)[N], uint16_t c)
{
    for (size_t i = 0; i < N && list[i] != 0; ++i) {
        if (list[i] == c) {
            return true;
        }
    }
    return false;
}

}  // namespace

CAppConfig::CAppConfig()
{
    init();
    ready = 1;
}

CAppConfig::~CAppConfig() = default;

void CAppConfig::init()
{
    defaultFaceName = BString("Times New Roman");
    defaultText.hanSize = defaultText.engSize = 240;
    defaultText.hanFontId = defaultText.engFontId = 0;
    defaultPara.paraFlags2 = 1;
    mirroredColumns = normalColumns;
    mirroredColumns.m_nLeft = normalColumns.m_nRight;
    mirroredColumns.m_nRight = normalColumns.m_nLeft;
    normalColumns.m_nFace = 1;
    mirroredColumns.m_nFace = 0;
    initCmdEngine();
    initTableSetting();
    bullets.init();
    bullets.makeDefaultBullets(this);
    bullets.makeDefaultOutlines(this);
    lastBulletIndex = 0;
    lastOutlineIndex = kBulletDefinitions;
}

void CAppConfig::initCmdEngine()
{
    engine = CEngineConfig();
    setDefaultCharSection();
}

void CAppConfig::setDefaultCharSection()
{
    engine.pullSymbolsSwitch = 1;
    engine.prohibitSwitch = 1;
    Fill(engine.pullSymbols, kPullSymbols);
    Fill(engine.prohibitHead, kProhibitHead);
    Fill(engine.prohibitTail, kProhibitTail);
}

void CAppConfig::initTableSetting()
{
    tableSetting = tagTableInitSet();
    tableSetting.cellMargins = BRect(60, 60, 60, 60);
}

bool CAppConfig::isPullSymbolChar(uint16_t c) const { return c != 0 && Listed(engine.pullSymbols, c); }

bool CAppConfig::isProhibitHeadChar(uint16_t c) const { return c != 0 && Listed(engine.prohibitHead, c); }

bool CAppConfig::isProhibitTailChar(uint16_t c) const { return c != 0 && Listed(engine.prohibitTail, c); }

int CAppConfig::getIntValue(const uint16_t* text)
{
    if (text == nullptr) {
        return 0;
    }
    char digits[51] = {};
    int n = 0;
    while (n < 50 && ((text[n] >= u'0' && text[n] <= u'9') || text[n] == u' ')) {
        digits[n] = static_cast<char>(text[n]);
        ++n;
    }
    return std::atoi(digits);
}

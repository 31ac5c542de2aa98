// Version texts, their parsing and the comparison of a new image's version with the
// latest accepted one.
#include "core/SysSecBootVersion.h"

#include "core/SysSecBootSettings.h"
#include "base/le_bytes.h"
#include "SecCryptoLib.h"

#include <cstring>

namespace {

constexpr uint32_t kMinTextLength = 9, kMaxTextLength = 100;
constexpr uint32_t kLineFeedWindow = 30;
constexpr uint32_t kUnderscoreWindow = 5;
constexpr int32_t kRevisionNone = 100;

// Rows of models that count as one; this product has none.
const char pppszCompatibleModels[][2][7] = {
    {"END", "END"},
};

// Length of the text as the parser sees it: a line feed early on ends it.
uint32_t text_length(const char* sz)
{
    const uint32_t length = uint32_t(strnlen(sz, kMaxTextLength + 1));
    for (uint32_t i = 0; i < length && i < kLineFeedWindow; ++i)
        if (sz[i] == '\n')
            return i;
    return length;
}

// Index of the `+` that ends the model in the new layout, or 0 when there is none.
uint32_t new_layout_plus(const char* sz, uint32_t length)
{
    for (uint32_t i = 4; i <= 6 && i < length; ++i)
        if (sz[i] == '+')
            return i;
    return 0;
}

int32_t release_value(char c)
{
    if (c >= '1' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'W')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'w')
        return c - 'a' + 10;
    return -1;
}

int32_t revision_value(const char* sz, uint32_t at, uint32_t length)
{
    if (at >= length || sz[at] == ' ' || sz[at] == '\t' || sz[at] == '+')
        return kRevisionNone;
    const char c = sz[at];
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 1;
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 1;
    return -1;
}

bool parse_release_code(const char* sz, uint32_t at, uint32_t length, SysSecBootParsedVersion* p)
{
    if (at + 3 > length)
        return false;
    const char year = sz[at], month = sz[at + 1];
    if (year < 'F' || year > 'T' || month < 'A' || month > 'L')
        return false;
    p->year = 2006 + (year - 'F');
    p->month = 1 + (month - 'A');
    p->release = release_value(sz[at + 2]);
    p->revision = revision_value(sz, at + 3, length);
    return p->release > 0 && p->revision > 0;
}

const uint8_t* stored_version_block(uint32_t type)
{
    return type == SysSecBootUSB ? gstSecBootLastestVersionInfo.pEncUsbVersion
                                 : gstSecBootLastestVersionInfo.pEncCodeVersion;
}

int32_t stored_age(uint32_t type)
{
    return type == SysSecBootUSB ? gstSecBootLastestVersionInfo.nUsbAge : gstSecBootLastestVersionInfo.nCodeAge;
}

// An opened version block, its text parsed.
struct OpenedVersion {
    uint8_t content[SECBOOT_SIGNED_BLOCK_SIZE];
    SysSecBootParsedVersion parsed;
    const char* text() const { return reinterpret_cast<const char*>(content + SECBOOT_VERSION_TEXT_OFFSET); }
    uint32_t stamp() const { return le32_get(content + SECBOOT_VERSION_STAMP_OFFSET); }
    ~OpenedVersion() { crypto_lib::cleanse(content, sizeof(content)); }
};

uint32_t open_version(const uint8_t* pBlock, OpenedVersion* pOut)
{
    const uint32_t result = SysSecBootDecryptVersion(pBlock, pOut->content);
    if (result != SysSecBootResultSuccess)
        return result;
    pOut->content[sizeof(pOut->content) - 1] = 0;
    return SysSecBootParseVersion(pOut->text(), &pOut->parsed);
}

// -1, 0 or 1 as `a` is below, equal to or above `b`.
template <typename T>
int order(T a, T b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

uint32_t compare_boot_loader(const OpenedVersion& n, const OpenedVersion& s, const uint8_t* pHashValue)
{
    if (std::strncmp(n.text(), s.text(), 4) != 0 &&
        (bSecBootMassProduction || !SysSecBootCompatibleModelName(n.parsed.szModelName, s.parsed.szModelName)))
        return SysSecBootResultModelNameFail;
    const uint32_t uLimit = gstSecBootLastestVersionInfo.uUSBVersionLimit;
    if (n.stamp() <= SECBOOT_USB_VERSION_LIMIT || (uLimit != 0xFFFFFFFFu && n.stamp() <= uLimit))
        return SysSecBootResultInvalidVersion;
    if (bSecBootMassProduction && n.stamp() < s.stamp())
        return SysSecBootResultOlderVersion;
    if (n.stamp() == s.stamp() &&
        std::memcmp(pHashValue, gstSecBootLastestVersionInfo.pUsbHash, SECBOOT_SIGNED_BLOCK_SIZE) != 0)
        return SysSecBootResultHashFail;
    return SysSecBootResultSuccess;
}

uint32_t compare_code(const OpenedVersion& n, const OpenedVersion& s)
{
    const char* szNew = n.parsed.szModelName;
    const char* szStored = s.parsed.szModelName;
    if (std::strcmp(szNew, szStored) != 0 &&
        (bSecBootMassProduction ||
         !(SysSecBootCompatibleModelName(szNew, szStored) || std::strncmp(szNew, szStored, 3) == 0)))
        return SysSecBootResultModelNameFail;
    const uint32_t uYear = gstSecBootLastestVersionInfo.uCodeVersionYearLimit;
    const uint32_t uMonth = gstSecBootLastestVersionInfo.uCodeVersionMonthLimit;
    if (uYear != 0xFFFFFFFFu &&
        (uint32_t(n.parsed.year) < uYear || (uint32_t(n.parsed.year) == uYear && uint32_t(n.parsed.month) <= uMonth)))
        return SysSecBootResultInvalidVersion;
    return SysSecBootResultSuccess;
}

uint32_t compare_mass_production(const OpenedVersion& n, const OpenedVersion& s)
{
    if (std::strcmp(n.parsed.szOperatorName, s.parsed.szOperatorName) != 0)
        return SysSecBootResultOperatorFail;
    const int orders[] = {order(n.parsed.year, s.parsed.year), order(n.parsed.month, s.parsed.month),
                          order(n.parsed.release, s.parsed.release), order(n.parsed.revision, s.parsed.revision),
                          order(n.stamp(), s.stamp())};
    for (int o : orders)
        if (o != 0)
            return o < 0 ? SysSecBootResultOlderVersion : SysSecBootResultSuccess;
    return SysSecBootResultSameVersion;
}

// The "UM" operator's images are held to May 2010 release 5 or later.
uint32_t compare_open_phone(const OpenedVersion& n, const OpenedVersion& s)
{
    if (std::strcmp(s.parsed.szOperatorName, "UM") != 0)
        return SysSecBootResultSuccess;
    if (std::strcmp(n.parsed.szOperatorName, "UM") != 0)
        return SysSecBootResultOperatorFail;
    if (n.parsed.year != 2010)
        return n.parsed.year > 2010 ? SysSecBootResultSuccess : SysSecBootResultOlderVersion;
    if (n.parsed.month >= 6)
        return SysSecBootResultSuccess;
    if (n.parsed.month == 5 && n.parsed.release >= 5)
        return SysSecBootResultSuccess;
    return SysSecBootResultOlderVersion;
}

}  // namespace

uint32_t SysSecBootParseVersion(const char* szVersion, SysSecBootParsedVersion* pstParsedVer)
{
    std::memset(pstParsedVer, 0, sizeof(*pstParsedVer));
    const uint32_t length = text_length(szVersion);
    if (length < kMinTextLength || length > kMaxTextLength)
        return SysSecBootResultInvalidVersion;
    uint32_t uModelLength = 4, uOperatorAt = 4, uReleaseAt = 6;
    if (const uint32_t plus = new_layout_plus(szVersion, length)) {
        if (szVersion[plus + 3] != '+')
            return SysSecBootResultInvalidVersion;
        uModelLength = plus;
        uOperatorAt = plus + 1;
        uReleaseAt = plus + 4;
    }
    for (uint32_t i = uReleaseAt; i < uReleaseAt + kUnderscoreWindow && i < length; ++i)
        if (szVersion[i] == '_') {
            uReleaseAt = i + 1;
            break;
        }
    std::memcpy(pstParsedVer->szModelName, szVersion, uModelLength);
    std::memcpy(pstParsedVer->szOperatorName, szVersion + uOperatorAt, 2);
    if (!parse_release_code(szVersion, uReleaseAt, length, pstParsedVer)) {
        std::memset(pstParsedVer, 0, sizeof(*pstParsedVer));
        return SysSecBootResultInvalidVersion;
    }
    return SysSecBootResultSuccess;
}

uint32_t SysSecBootCompatibleModelName(const char* szFirstModel, const char* szSecondModel)
{
    for (const auto& row : pppszCompatibleModels) {
        if (std::strcmp(row[0], "END") == 0 && std::strcmp(row[1], "END") == 0)
            break;
        const char* first = std::strncmp(szFirstModel, row[0], 4) == 0 ? row[1] : szFirstModel;
        const char* second = std::strncmp(szSecondModel, row[0], 4) == 0 ? row[1] : szSecondModel;
        if (std::strncmp(first, second, 4) == 0)
            return 1;
    }
    return 0;
}

// A kind that has never had an accepted version (age 0 and no block that opens) has
// nothing to be newer than: a genuine new image is taken as the first one.
uint32_t SysSecBootCompareVersion(uint32_t type, const uint8_t* pNewVersion, const uint8_t* pHashValue)
{
    OpenedVersion n, s;
    uint32_t result = SysSecBootDecryptVersion(pNewVersion, n.content);
    if (result != SysSecBootResultSuccess)
        return result;
    n.content[sizeof(n.content) - 1] = 0;
    if (new_layout_plus(n.text(), text_length(n.text())) == 0)
        return SysSecBootResultInvalidVersion;
    if ((result = SysSecBootParseVersion(n.text(), &n.parsed)) != SysSecBootResultSuccess)
        return result;
    if ((result = open_version(stored_version_block(type), &s)) != SysSecBootResultSuccess)
        return stored_age(type) == 0 ? SysSecBootResultSuccess : result;

    result = type == SysSecBootUSB ? compare_boot_loader(n, s, pHashValue) : compare_code(n, s);
    if (result != SysSecBootResultSuccess)
        return result;
    return bSecBootMassProduction ? compare_mass_production(n, s) : compare_open_phone(n, s);
}

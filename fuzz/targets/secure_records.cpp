// Secure boot's records from the input: the code image's certificate (the first 512
// bytes), then the version area's marker page and record pages. Secure boot starts on
// them as at power-on and checks the code image; the version texts and the stored forms
// of the records are read on their own as well.
#include <cstring>
#include <vector>

#include "core/SysSecBootVersion.h"
#include "core/SysSecureBoot.h"
#include "harness.h"
#include "support/board.h"

namespace {
constexpr size_t kSecureRecordsMaxInput = SECBOOT_CERT_SIZE + (SECBOOT_VERSION_SLOTS + 1) * SECBOOT_PAGE_SIZE;

void ParseTexts(const uint8_t* cert)
{
    char text[CERT_VERSION_TEXT_SIZE + 1] = {};
    std::memcpy(text, cert + CERT_VERSION_TEXT, CERT_VERSION_TEXT_SIZE);
    SysSecBootParsedVersion parsed{};
    SysSecBootParseVersion(text, &parsed);
    SysSecBootParsedVersion other{};
    if (SysSecBootParseVersion(text + CERT_VERSION_TEXT_SIZE / 2, &other) == 0)
        SysSecBootCompatibleModelName(parsed.szModelName, other.szModelName);
    SysSecBootHostInfo host{};
    SysSecBootHostInfoLoad(cert + CERT_HOST_INFO, &host);
}

void LoadRecord(const uint8_t* bytes)
{
    SysSecBootVersionInfo info{};
    SysSecBootVersionInfoLoad(bytes, &info);
    uint8_t back[SECBOOT_VERSION_RECORD_SIZE];
    SysSecBootVersionInfoStore(&info, back);
}
}  // namespace

int FuzzSecureRecords(const uint8_t* data, size_t size)
{
    if (size > kSecureRecordsMaxInput)
        return 0;
    FreshBoard();
    std::vector<uint8_t> cert =
        PutRecordAndRest(data, size, SECBOOT_CODE_CERT_ADDR, SECBOOT_CERT_SIZE, SECBOOT_VERSION_AREA_ADDR);
    ParseTexts(cert.data());
    LoadRecord(cert.data());
    RunStep([] {
        if (SysSecBootInit() == SysSecBootResultSuccess)
            SysSecBootCheckHash(SysSecBootCode);
    });
    return 0;
}

#include "yx/platform/qxv_installation.h"

#include <cstdint>
#include <optional>
#include <string>

#include "yx/base/abstract_file.h"
#include "yx/base/ini.h"
#include "yx/base/logger.h"
#include "yx/base/security_utils.h"
#include "yx/platform/bounded_number.h"

namespace yx::platform {

namespace {

YxLogger* installationLog() { return YxLogger::getLogger("sdapi.qxv"); }

// The value as narrow text; none when missing or not plain ASCII.
std::optional<std::string> asciiValue(const YxIniFile& file, const char16_t* key)
{
    YxString value;
    if (!file.getString(u"installation", key, value) || value.isNull())
        return std::nullopt;
    value.trim();
    std::string out;
    for (uint32_t i = 0; i < value.length(); ++i) {
        const char16_t c = value.c_str()[i];
        if (c == 0 || c > 0x7E)
            return std::nullopt;
        out.push_back(static_cast<char>(c));
    }
    return out;
}

std::optional<uint32_t> whiteningValue(const YxIniFile& file)
{
    YxString text;
    if (!file.getString(u"installation", u"whitening", text) || text.isNull())
        return std::nullopt;
    text.trim();
    const bool hex =
        text.length() > 2 && text.c_str()[0] == u'0' && (text.c_str()[1] == u'x' || text.c_str()[1] == u'X');
    if (!hex) {
        const auto decimal = boundedNumber(text.c_str(), 0, UINT32_MAX);
        return decimal ? std::optional<uint32_t>(static_cast<uint32_t>(*decimal)) : std::nullopt;
    }
    if (text.length() > 10)
        return std::nullopt;
    uint32_t value = 0;
    for (uint32_t i = 2; i < text.length(); ++i) {
        const char16_t c = text.c_str()[i];
        const int digit = c >= u'0' && c <= u'9'   ? c - u'0'
                          : c >= u'a' && c <= u'f' ? c - u'a' + 10
                          : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                                   : -1;
        if (digit < 0)
            return std::nullopt;
        value = value << 4 | static_cast<uint32_t>(digit);
    }
    return value;
}

}  // namespace

YxResult loadInstallationValues(const char16_t* path)
{
    YxLogger* log = installationLog();
    {
        const yx::FileReleaser probe{YxAbstractFile::instantiate(YxString(path))};
        if (!probe.file || !probe.file->exists()) {
            if (log)
                log->warning("no installation file: the installation's values stay as they are");
            return yx::kOk;
        }
    }
    const YxIniFile file(path);
    std::optional<std::string> engineKey = asciiValue(file, u"engine_key");
    const std::optional<std::string> challenge = asciiValue(file, u"challenge_label");
    const std::optional<std::string> fingerprint = asciiValue(file, u"fingerprint_label");
    std::optional<std::string> imStoreKey = asciiValue(file, u"im_store_key");
    const std::optional<uint32_t> whitening = whiteningValue(file);
    bool whole = engineKey && challenge && fingerprint && imStoreKey && whitening &&
                 YxSecurityUtils::setInstallationValues(engineKey->c_str(), challenge->c_str(), *whitening);
    whole = whole && YxSecurityUtils::setFingerprintLabel(fingerprint->c_str()) &&
            YxSecurityUtils::setIMStoreKey(imStoreKey->c_str());
    for (std::optional<std::string>* secret : {&engineKey, &imStoreKey})
        if (*secret)
            YxSecurityUtils::wipe((*secret)->data(), (*secret)->size());
    if (!whole) {
        YxSecurityUtils::clearInstallationValues();
        if (log)
            log->error("the installation file lacks a value or holds a malformed one");
        return yx::kInvalidParameter;
    }
    return yx::kOk;
}

}  // namespace yx::platform

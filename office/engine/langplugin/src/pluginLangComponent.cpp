#include "langplugin/pluginLangComponent.h"

#include "langplugin/efIPluginLanguage.h"

namespace langplugin {

// ISO_8859_1 gets a Latin-1 converter of its own: CP949's would turn every accented
// letter into a Korean pair.
const ClassName kClassNames[8] = {
    {"ZID:Lang:KS_C_5601", kClassKsc5601},    {"ZID:Lang:EUC_KR", kClassKsc5601},
    {"ZID:Lang:US_ASCII", kClassAscii},       {"ZID:Lang:ISO_8859_1", kClassIso8859_1},
    {"ZID:Lang:ISO_8859_2", kClassIso8859_2}, {"ZID:Lang:KS_C_5601_1987", kClassKsc5601},
    {"ZID:Lang:GB2312", kClassGb2312},        {"ZID:Lang:BIG5", kClassBig5},
};

namespace {

constexpr const char* kInformalName = "LangPlugIn";

bool IsOffered(ECLSID offset)
{
    switch (offset) {
        case kClassKsc5601:
        case kClassAscii:
        case kClassGb2312:
        case kClassBig5:
        case kClassIso8859_1:
        case kClassIso8859_2:
        case kClassTestSuite: return true;
        default: return false;
    }
}

// Null when the component heap refuses.
common_IUnknown* NewObject(ECLSID offset)
{
    switch (offset) {
        case kClassKsc5601: return new pluginKsc5601;
        case kClassAscii: return new pluginAscii;
        case kClassGb2312: return new pluginGB2312;
        case kClassBig5: return new pluginBIG5;
        case kClassIso8859_1: return new pluginISO88591;
        case kClassIso8859_2: return new pluginISO88592;
        case kClassTestSuite: return new tsLangPlugInWhiteTestSuite;
        default: return nullptr;
    }
}

}  // namespace
}  // namespace langplugin

tqResult pluginLangComponent::CreateInstance(ECLSID id, void** out)
{
    if (out == nullptr) {
        return langplugin::kLangBadArgument;
    }
    if (!langplugin::IsOffered(id)) {
        return common::kResultNoInterface;
    }
    common_IUnknown* object = langplugin::NewObject(id);
    if (object == nullptr) {
        return common::kResultFailed;
    }
    *out = object;
    return langplugin::kLangOk;
}

tqResult pluginLangComponent::RegisterClass(tqCLSIDRegistry* registry, const char* library)
{
    if (registry == nullptr) {
        return langplugin::kLangBadArgument;
    }
    int32_t base = 0;
    tqResult r = registry->RegisterInformalComponent(langplugin::kInformalName, library, &base);
    if (!common::Succeeded(r)) {
        return r;
    }
    for (const auto& entry : langplugin::kClassNames) {
        registry->RegisterDynamicClass(entry.name, base + entry.offset);
    }
    return langplugin::kLangOk;
}

tqResult pluginLangComponent::UnregisterClass(tqCLSIDRegistry*) { return langplugin::kLangOk; }

extern "C" int CreatelangpluginComponent(tqComponentLoadRecord* record)
{
    if (record == nullptr) {
        return 0;
    }
    tqCQuorlinShareObj::AttachShareObj(record->shareObj);
    auto* component = new pluginLangComponent;
    if (component == nullptr) {
        return 0;
    }
    record->component = component;
    return 1;
}

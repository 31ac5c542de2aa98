#include "framework/palCTrace.h"

#include <cstring>

#include "common/pl_trace.h"
#include "framework/palCGlVarList.h"

namespace {

struct ErrorName {
    uint32_t code;
    const char* text;
};

constexpr ErrorName kErrorNames[] = {
    {0x00000, "eSEN_UNKNOWN"},
    {0x20100, "eSEN_INVALID_HANDLE"},
    {0x20101, "eSEN_INVALID_PARAMETER"},
    {0x20400, "eSEN_CANNOT_CREATE_INSTANCE"},
    {0x20403, "eSEN_CANNOT_FOUND_IMPLEMENTATION"},
    {0x20700, "eSEN_INSUFFICIENT_MEMORY"},
    {0x60100, "eSEN_PAL_EVT_PROCESS_DEF_HANDLER"},
    {0x60101, "eSEN_PAL_EVT_PASS_DEF_HANDLER"},
    {0x60102, "eSEN_PAL_EVT_UNKNOWN_EVENT"},
    {0x60103, "eSEN_PAL_EVT_INVALID_TARGETWINDOW"},
    {0x60400, "eSEN_PAL_NET_WOULDBLOCK"},
    {0x60401, "eSEN_PAL_NET_INADDRNONE"},
    {0x60402, "eSEN_PAL_NET_NOT_OPEN_PPP"},
    {0x60403, "eSEN_PAL_NET_NOT_OPEN_SOCKET"},
    {0x60404, "eSEN_PAL_NET_INVALID_HOST_INFO"},
    {0x60405, "eSEN_PAL_NET_NOT_CLOSE_SOCKET"},
    {0x60406, "eSEN_PAL_NET_NOT_SUPPORT_BLOCKING"},
    {0x60407, "eSEN_PAL_NET_URL_NO_NEED_TO_ENCODING:"},
    {0x60408, "eSEN_PAL_NET_URL_NO_NEED_TO_DECODING"},
    {0x60409, "eSEN_PAL_NET_NO_DATA_TRANSMISSION"},
    {0x60700, "eSEN_PAL_COMMON_NO_SHELL"},
    {0x60A00, "eSEN_PAL_DC_NO_DC"},
    {0x60A01, "eSEN_PAL_DC_ASSIGNMENT_FAIL"},
    {0x60D00, "eSEN_PAL_MEM_INVALID_PTR"},
    {0x60D01, "eSEN_PAL_INSUFFICIENT_MEMORY"},
    {0x61000, "eSEN_PAL_CONTROLS_LIST_NOITEM"},
    {0x61001, "eSEN_PAL_CONTROLS_MSGBOX_TIMEOUT"},
    {0x61300, "eSEN_PAL_IMAGE_INVALID_PATH"},
    {0x61301, "eSEN_PAL_IMAGE_DECODE_FAIL"},
    {0x61600, "eSEN_PAL_SOUNDPLAYER_INVALID_MEDIA"},
    {0x61900, "eSEN_PAL_FILE_SUCCESS"},
    {0x61901, "eSEN_PAL_FILE_FAIL"},
    {0x61902, "eSEN_PAL_FILE_NOT_FOUND"},
    {0x61903, "eSEN_PAL_FILE_DIR_NOT_FOUND"},
    {0x61904, "eSEN_PAL_FILE_BAD_FILENAME"},
    {0x61905, "eSEN_PAL_FILE_BAD_HANDLE"},
    {0x61906, "eSEN_PAL_FILE_BAD_SEEK"},
    {0x61907, "eSEN_PAL_FILE_UNKNOWN"},
    {0xA0100, "eSEN_STG_STORAGE_NOT_FOUND"},
    {0xA0101, "eSEN_STG_INVALID_INPUT"},
    {0xA0102, "eSEN_STG_STREAM_NOT_EXIST"},
    {0xA0103, "eSEN_STG_STREAM_ISOPEN"},
    {0xA0104, "eSEN_STG_CANNOT_STREAM_HANDLE"},
    {0xE0102, "eSEN_SDK_CANNOT_LOAD_LIBRARY"},
    {0xE0103, "eSEN_SDK_CANNOT_FOUND_EXPORT_API"},
};

}  // namespace

palCTrace* palCTrace::Instance()
{
    void* found = nullptr;
    if (common::Succeeded(palIGlVarMgr_GetVar(kGlVarTrace, &found))) {
        return static_cast<palCTrace*>(found);
    }
    auto* trace = new palCTrace;
    if (trace != nullptr) {
        palIGlVarMgr_RegisterVar(kGlVarTrace, trace);
    }
    return trace;
}

void palCTrace::StaticFreeInstance()
{
    void* found = nullptr;
    if (common::Succeeded(palIGlVarMgr_GetVar(kGlVarTrace, &found))) {
        delete static_cast<palCTrace*>(found);
    }
}

palCTrace::~palCTrace() { palIGlVarMgr_UnRegisterVar(kGlVarTrace); }

tqResult palCTrace::QueryInterface(ECLSID, void** out)
{
    if (out != nullptr) {
        *out = nullptr;
    }
    return 0x80320101u;
}

tqResult palCTrace::IOutputString(const char* text) { return pl_ITrace_OutputString(text); }

tqResult palCTrace::IOutputStringEx(const char* format, va_list arguments)
{
    return pl_ITrace_VPrintF(format, arguments);
}

tqResult palCTrace::IGetErrorText(uint32_t result, char* out)
{
    if (out == nullptr) {
        return 0x80320101u;
    }
    const char* text = "UNKNOWN Error Types";
    for (const ErrorName& name : kErrorNames) {
        if (name.code == (result & 0xFFFFF)) {
            text = name.text;
            break;
        }
    }
    std::strcpy(out, text);
    return 0x40360100u;
}

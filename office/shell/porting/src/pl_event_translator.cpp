#include "common/pl_event.h"
#include "common/pl_results.h"
#include "porting/held_records.h"

namespace {

struct Translation {
    uint32_t type;
    uint32_t code;
};

// Host event types and their pal codes; parameters pass through unless handled below.
constexpr Translation kTable[] = {
    {4098, 0x7000}, {4102, 0x2025}, {4103, 0x2026}, {4104, 0x2027}, {4112, 0x300007}, {4113, 0x7105}, {4114, 0x300008},
    {4115, 0x7118}, {4116, 0x7119}, {4117, 0x711A}, {4118, 0x711B}, {4119, 0x711C},   {4120, 0x7121}, {4121, 0x7124},
    {4122, 0x7125}, {4123, 0x7126}, {4124, 0x7127}, {4125, 0x7128}, {4126, 0x1006},   {4127, 0x1007}, {4128, 0x300009},
};

porting::BrowserKeyValue g_browserKeyValue = nullptr;

}  // namespace

void porting::SetBrowserKeyValue(BrowserKeyValue value) { g_browserKeyValue = value; }

extern "C" tqResult pl_IShell_EventTranslator(void*, const PAL_HOST_EVENT_RECORD* in, PAL_WINDOW_EVENT* out)
{
    if (in == nullptr || out == nullptr) {
        return pl::kFailed;
    }
    switch (in->type) {
        case 4097: *out = PAL_WINDOW_EVENT{0x300001, 0, 0, 0}; return pl::kOk;
        case 4099:
        case 4100:
        case 4101:
        case 4105:
            out->code = in->type == 4099 ? 0x200A : in->type == 4100 ? 0x2016 : in->type == 4101 ? 0x200B : 0x200D;
            out->param1 = 0;
            out->param2 = in->param2;
            return pl::kOk;
        case 4106:
        case 4107:
        case 4108: {
            const int kind = static_cast<int>(0x100A + (in->type - 4106));
            const int value = g_browserKeyValue != nullptr ? g_browserKeyValue(static_cast<int>(in->param1), kind) : 0;
            out->code = 0x2007 + (in->type - 4106);
            out->param1 = value != 0 ? static_cast<uint32_t>(value) : in->param1 + 109;
            out->param2 = in->param2;
            return pl::kOk;
        }
        case 4110:
            // The second parameter is the handle of a held four-word record.
            if (const auto* words =
                    static_cast<const uint32_t*>(porting::HeldRecord(porting::RecordKind::WindowEvent, in->param2))) {
                *out = PAL_WINDOW_EVENT{words[0], words[1], words[2], words[3]};
            }
            return pl::kOk;
        default: break;
    }
    for (const Translation& row : kTable) {
        if (row.type == in->type) {
            out->code = row.code;
            out->param1 = in->param1;
            out->param2 = in->param2;
            return pl::kOk;
        }
    }
    return pl::kFailed;
}

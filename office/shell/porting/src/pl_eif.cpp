#include "common/pl_eif.h"

#include "porting/host_seams.h"

namespace {

porting::EIFMeasurementWatch g_watch = nullptr;

int32_t Tell(int32_t item, bool start)
{
    if (g_watch != nullptr) {
        g_watch(item, start);
    }
    return 0;
}

}  // namespace

namespace porting {

void WatchEIFMeasurement(EIFMeasurementWatch watch) { g_watch = watch; }

}  // namespace porting

extern "C" {

void pl_IEIF_SerialOut(const char*, int32_t) {}
void pl_IEIF_SetSerialPortCallback(PL_EIF_SerialCallback) {}
void pl_EIF_ParsingData(const char*, int32_t) {}
void pl_EIF_SendMsgApp(int32_t, uint32_t) {}
int32_t pl_EIF_ItemAcctime_Start(int32_t item) { return Tell(item, true); }
int32_t pl_EIF_ItemAcctime_SerialOut(int32_t item) { return Tell(item, false); }

}  // extern "C"

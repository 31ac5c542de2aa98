#include "common/pl_eif.h"

extern "C" {

void pl_IEIF_SerialOut(const char*, int32_t) {}
void pl_IEIF_SetSerialPortCallback(PL_EIF_SerialCallback) {}
void pl_EIF_ParsingData(const char*, int32_t) {}
void pl_EIF_SendMsgApp(int32_t, uint32_t) {}
int32_t pl_EIF_ItemAcctime_Start(int32_t) { return 0; }
int32_t pl_EIF_ItemAcctime_SerialOut(int32_t) { return 0; }

}  // extern "C"

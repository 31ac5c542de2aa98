// The porting API's serial test interface: this host has no serial port, so nothing goes out
// and nothing comes in.
#pragma once

#include <cstdint>

using PL_EIF_SerialCallback = void (*)(const char* data, int32_t length);

extern "C" {
void pl_IEIF_SerialOut(const char* text, int32_t length);
void pl_IEIF_SetSerialPortCallback(PL_EIF_SerialCallback callback);
void pl_EIF_ParsingData(const char* data, int32_t length);
void pl_EIF_SendMsgApp(int32_t message, uint32_t value);
// 0 each.
int32_t pl_EIF_ItemAcctime_Start(int32_t item);
int32_t pl_EIF_ItemAcctime_SerialOut(int32_t item);
}

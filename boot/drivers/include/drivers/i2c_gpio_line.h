// Bit-banged I2C, line layer: two GPIO pins per channel worked as an open-drain bus by
// software. A line is released (the pin made an input, the bus pull-up raises it) or
// driven low (level 0 first, then output, so the pin never drives high); the bus
// conditions and bit and byte transfers are timed by busy waits of a fraction of the
// channel's half clock period.
#pragma once

#include "drivers/gpio_driver_port.h"

#include <cstdint>

enum EI2C_GPIOChannel : uint32_t {
    E_I2C_GPIO_CHANNEL_0 = 0,
    E_I2C_GPIO_CHANNEL_1,
    E_I2C_GPIO_CHANNEL_2,
    E_I2C_GPIO_CHANNEL_3,
    E_I2C_GPIO_CHANNEL_4,
    E_I2C_GPIO_CHANNEL_5,
    E_I2C_GPIO_CHANNEL_6,
    E_I2C_GPIO_CHANNEL_7,
    E_I2C_GPIO_CHANNEL_8,
    E_I2C_GPIO_CHANNEL_9,
    E_I2C_GPIO_CHANNEL_10,
    E_I2C_GPIO_CHANNEL_MAX,
};

enum EI2C_GPIO_Level : uint32_t { EI2C_GPIO_LOW = 0, EI2C_GPIO_HIGH = 1 };
enum EI2C_GPIO_Mode : uint32_t { EI2C_GPIO_IN = GPIO_CON_INPUT, EI2C_GPIO_OUT = GPIO_CON_OUTPUT };

constexpr int32_t I2C_GPIO_DRIVER_SUCCESS = 0;
constexpr int32_t I2C_GPIO_DRIVER_FAIL = -1;

constexpr uint32_t I2C_GPIO_DEFAULT_FREQUENCY = 100000;
constexpr uint32_t I2C_GPIO_Retry_CNT = 300000;
constexpr uint32_t I2C_GPIO_DRV_STRENGTH = GPIO_DRV_3X;

struct I2C_GPIO_Drv_Info_Type {
    uint8_t numOfClient;  // users holding the channel open; 0 = closed
    GPIO_PIN_NUM_Type I2C_SCL_GPIO_PIN;
    GPIO_PIN_NUM_Type I2C_SDA_GPIO_PIN;
    uint32_t I2C_GPIO_FREQ;  // Hz
    uint32_t I2C_GPIO_NSEC;  // half a clock period
};

extern I2C_GPIO_Drv_Info_Type I2C_GPIO_Drv_Info[E_I2C_GPIO_CHANNEL_MAX];

int32_t I2C_GPIO_Drv_Line_Open(EI2C_GPIOChannel channel, GPIO_PIN_NUM_Type sclPin, GPIO_PIN_NUM_Type sdaPin,
                               uint32_t frequency);
int32_t I2C_GPIO_Drv_Line_Close(EI2C_GPIOChannel channel);
void I2C_GPIO_Drv_Line_Init();

int32_t I2C_GPIO_Drv_Line_ConfigSDA(EI2C_GPIOChannel channel, EI2C_GPIO_Mode mode);
int32_t I2C_GPIO_Drv_Line_ConfigSCL(EI2C_GPIOChannel channel, EI2C_GPIO_Mode mode);
int32_t I2C_GPIO_Drv_Line_SetSDA(EI2C_GPIOChannel channel, EI2C_GPIO_Level level);
int32_t I2C_GPIO_Drv_Line_SetSCL(EI2C_GPIOChannel channel, EI2C_GPIO_Level level);
int32_t I2C_GPIO_Drv_Line_GetSDA(EI2C_GPIOChannel channel, EI2C_GPIO_Level* level);
int32_t I2C_GPIO_Drv_Line_GetSCL(EI2C_GPIOChannel channel, EI2C_GPIO_Level* level);
int32_t I2C_GPIO_Drv_Line_SCLHIGH(EI2C_GPIOChannel channel);
int32_t I2C_GPIO_Drv_Line_SDAHIGH(EI2C_GPIOChannel channel);
int32_t I2C_GPIO_Drv_Line_SCLLOW(EI2C_GPIOChannel channel);
int32_t I2C_GPIO_Drv_Line_SDALOW(EI2C_GPIOChannel channel);
// Waits for SCL to rise (a slave may stretch the clock): the number of low readings, at
// most I2C_GPIO_Retry_CNT; -1 on a closed channel.
int32_t I2C_GPIO_Drv_Line_SCLCHECK(EI2C_GPIOChannel channel);

int32_t I2C_GPIO_Drv_Condition_Start(EI2C_GPIOChannel channel);
int32_t I2C_GPIO_Drv_Condition_Stop(EI2C_GPIOChannel channel);
int32_t I2C_GPIO_Drv_Condition_WriteBit(EI2C_GPIOChannel channel, EI2C_GPIO_Level bit);
int32_t I2C_GPIO_Drv_Condition_ReadBit(EI2C_GPIOChannel channel, EI2C_GPIO_Level* bit);
// The slave's acknowledge: EI2C_GPIO_LOW is ACK, EI2C_GPIO_HIGH is NACK.
int32_t I2C_GPIO_Drv_Condition_GetAck(EI2C_GPIOChannel channel, EI2C_GPIO_Level* ack);
int32_t I2C_GPIO_Drv_Condition_SetAck(EI2C_GPIOChannel channel);
int32_t I2C_GPIO_Drv_Condition_SetNAck(EI2C_GPIOChannel channel);
int32_t I2C_GPIO_Drv_Condition_WriteByte(EI2C_GPIOChannel channel, uint8_t data);
int32_t I2C_GPIO_Drv_Condition_ReadByte(EI2C_GPIOChannel channel, uint8_t* data);

// An open channel in range; otherwise reports `op`'s not-opened message (or the
// out-of-range assertion) and false.
bool I2C_GPIO_Drv_Line_IsOpen(EI2C_GPIOChannel channel, const char* op);

// Bit-banged I2C, driver layer: channel open and close, and register-style transactions
// (write the register address, then read or write its bytes) over the line layer.
// Slave addresses are in 8-bit form; bit 0 is replaced by the direction.
#pragma once

#include "drivers/i2c_gpio_line.h"

#include <cstdint>

constexpr uint8_t I2C_GPIO_SLAVE_ADDRESS_FSA9480 = 0x4A;
// Extra transmit bytes the multi-byte calls take after the register address.
constexpr uint32_t I2C_GPIO_MAX_NUM_DATALEN = 0x10;

int32_t I2C_GPIO_Drv_Open(EI2C_GPIOChannel channel, GPIO_PIN_NUM_Type sclPin, GPIO_PIN_NUM_Type sdaPin,
                          uint32_t frequency);
int32_t I2C_GPIO_Drv_Close(EI2C_GPIOChannel channel);
// One transaction: START, `txDataLen` bytes written, a repeated START, `rxDataLen` bytes
// read (ACK after each but the last), STOP; either phase is left out when its length is 0.
int32_t I2C_GPIO_Drv_TxRx(EI2C_GPIOChannel channel, uint8_t slaveAddr, const uint8_t* bpTxData, uint8_t* bpRxData,
                          uint32_t txDataLen, uint32_t rxDataLen);
int32_t I2C_GPIO_Drv_Read(EI2C_GPIOChannel channel, uint8_t slaveAddr, uint8_t bRegAddr, uint8_t* pbRegData);
int32_t I2C_GPIO_Drv_Write(EI2C_GPIOChannel channel, uint8_t slaveAddr, uint8_t bRegAddr, uint8_t bTxData);
int32_t I2C_GPIO_Drv_ReadMulti(EI2C_GPIOChannel channel, uint8_t slaveAddr, uint8_t bRegAddr, const uint8_t* bpTxData,
                               uint8_t* bpRxData, uint32_t txDataLen, uint32_t rxDataLen);
int32_t I2C_GPIO_Drv_WriteMulti(EI2C_GPIOChannel channel, uint8_t slaveAddr, uint8_t bRegAddr, const uint8_t* bpTxData,
                                uint32_t uDataLen);

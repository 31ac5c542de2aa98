#include "drivers/i2c_gpio_driver.h"

#include "base/debug.h"

namespace {

constexpr uint8_t kReadBit = 0x01;

bool acknowledged(EI2C_GPIOChannel channel)
{
    EI2C_GPIO_Level ack = EI2C_GPIO_HIGH;
    I2C_GPIO_Drv_Condition_GetAck(channel, &ack);
    return ack == EI2C_GPIO_LOW;
}

int32_t write_phase(EI2C_GPIOChannel channel, uint8_t slaveAddr, const uint8_t* bpTxData, uint32_t txDataLen)
{
    I2C_GPIO_Drv_Condition_Start(channel);
    I2C_GPIO_Drv_Condition_WriteByte(channel, uint8_t(slaveAddr & ~kReadBit));
    if (!acknowledged(channel)) {
        EdbgOutputDebugString("[I2C_GPIO%d] write error:no ack-slave addr-[0x%x]\n\r", int(channel),
                              unsigned(slaveAddr));
        return I2C_GPIO_DRIVER_FAIL;
    }
    for (uint32_t i = 0; i < txDataLen; ++i) {
        I2C_GPIO_Drv_Condition_WriteByte(channel, bpTxData[i]);
        if (!acknowledged(channel)) {
            EdbgOutputDebugString("[I2C_GPIO%d] write error:no ack-reg data-[%d]\n\r", int(channel), int(i));
            return I2C_GPIO_DRIVER_FAIL;
        }
    }
    return I2C_GPIO_DRIVER_SUCCESS;
}

int32_t read_phase(EI2C_GPIOChannel channel, uint8_t slaveAddr, uint8_t* bpRxData, uint32_t rxDataLen)
{
    I2C_GPIO_Drv_Condition_Start(channel);
    I2C_GPIO_Drv_Condition_WriteByte(channel, uint8_t(slaveAddr | kReadBit));
    if (!acknowledged(channel)) {
        EdbgOutputDebugString("[I2C_GPIO%d] read error:no ack-slave addr-[0x%x]\n\r", int(channel),
                              unsigned(slaveAddr));
        return I2C_GPIO_DRIVER_FAIL;
    }
    for (uint32_t i = 0; i < rxDataLen; ++i) {
        I2C_GPIO_Drv_Condition_ReadByte(channel, &bpRxData[i]);
        if (i + 1 == rxDataLen)
            I2C_GPIO_Drv_Condition_SetNAck(channel);
        else
            I2C_GPIO_Drv_Condition_SetAck(channel);
    }
    return I2C_GPIO_DRIVER_SUCCESS;
}

// The register address followed by up to I2C_GPIO_MAX_NUM_DATALEN bytes; false when
// there are more, before the bus is touched.
bool build_tx(uint8_t (&buffer)[I2C_GPIO_MAX_NUM_DATALEN + 1], uint8_t bRegAddr, const uint8_t* bpTxData,
              uint32_t txDataLen)
{
    if (txDataLen > I2C_GPIO_MAX_NUM_DATALEN) {
        EdbgOutputDebugString("[I2C_GPIO][Err] Number of Tx Data \n");
        return false;
    }
    buffer[0] = bRegAddr;
    for (uint32_t i = 0; i < txDataLen; ++i)
        buffer[i + 1] = bpTxData[i];
    return true;
}

}  // namespace

int32_t I2C_GPIO_Drv_Open(EI2C_GPIOChannel channel, GPIO_PIN_NUM_Type sclPin, GPIO_PIN_NUM_Type sdaPin,
                          uint32_t frequency)
{
    return I2C_GPIO_Drv_Line_Open(channel, sclPin, sdaPin, frequency);
}

int32_t I2C_GPIO_Drv_Close(EI2C_GPIOChannel channel)
{
    if (!I2C_GPIO_Drv_Line_IsOpen(channel, "I2C_GPIO_Line_Close"))
        return I2C_GPIO_DRIVER_FAIL;
    return I2C_GPIO_Drv_Line_Close(channel);
}

int32_t I2C_GPIO_Drv_TxRx(EI2C_GPIOChannel channel, uint8_t slaveAddr, const uint8_t* bpTxData, uint8_t* bpRxData,
                          uint32_t txDataLen, uint32_t rxDataLen)
{
    if (!I2C_GPIO_Drv_Line_IsOpen(channel, "I2C_GPIO_Condition_Start"))
        return I2C_GPIO_DRIVER_FAIL;
    int32_t result = I2C_GPIO_DRIVER_SUCCESS;
    if (txDataLen > 0)
        result = write_phase(channel, slaveAddr, bpTxData, txDataLen);
    if (result == I2C_GPIO_DRIVER_SUCCESS && rxDataLen > 0)
        result = read_phase(channel, slaveAddr, bpRxData, rxDataLen);
    I2C_GPIO_Drv_Condition_Stop(channel);
    return result;
}

int32_t I2C_GPIO_Drv_Read(EI2C_GPIOChannel channel, uint8_t slaveAddr, uint8_t bRegAddr, uint8_t* pbRegData)
{
    return I2C_GPIO_Drv_TxRx(channel, slaveAddr, &bRegAddr, pbRegData, 1, 1);
}

int32_t I2C_GPIO_Drv_Write(EI2C_GPIOChannel channel, uint8_t slaveAddr, uint8_t bRegAddr, uint8_t bTxData)
{
    const uint8_t bytes[2] = {bRegAddr, bTxData};
    return I2C_GPIO_Drv_TxRx(channel, slaveAddr, bytes, nullptr, 2, 0);
}

int32_t I2C_GPIO_Drv_ReadMulti(EI2C_GPIOChannel channel, uint8_t slaveAddr, uint8_t bRegAddr, const uint8_t* bpTxData,
                               uint8_t* bpRxData, uint32_t txDataLen, uint32_t rxDataLen)
{
    uint8_t tx[I2C_GPIO_MAX_NUM_DATALEN + 1];
    if (!build_tx(tx, bRegAddr, bpTxData, txDataLen))
        return I2C_GPIO_DRIVER_FAIL;
    return I2C_GPIO_Drv_TxRx(channel, slaveAddr, tx, bpRxData, txDataLen + 1, rxDataLen);
}

int32_t I2C_GPIO_Drv_WriteMulti(EI2C_GPIOChannel channel, uint8_t slaveAddr, uint8_t bRegAddr, const uint8_t* bpTxData,
                                uint32_t uDataLen)
{
    uint8_t tx[I2C_GPIO_MAX_NUM_DATALEN + 1];
    if (!build_tx(tx, bRegAddr, bpTxData, uDataLen))
        return I2C_GPIO_DRIVER_FAIL;
    return I2C_GPIO_Drv_TxRx(channel, slaveAddr, tx, nullptr, uDataLen + 1, 0);
}

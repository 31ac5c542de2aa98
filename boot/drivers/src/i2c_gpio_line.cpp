#include "drivers/i2c_gpio_line.h"

#include "base/debug.h"
#include "drivers/pwm_driver_delay.h"

I2C_GPIO_Drv_Info_Type I2C_GPIO_Drv_Info[E_I2C_GPIO_CHANNEL_MAX];

namespace {

constexpr uint32_t kSlowBusMaxFrequency = 100000;

I2C_GPIO_Drv_Info_Type& info(EI2C_GPIOChannel channel) { return I2C_GPIO_Drv_Info[channel]; }

uint32_t half_period(EI2C_GPIOChannel channel) { return info(channel).I2C_GPIO_NSEC; }
bool slow_bus(EI2C_GPIOChannel channel) { return info(channel).I2C_GPIO_FREQ <= kSlowBusMaxFrequency; }

// Fractions of the half period T.
void wait_t(EI2C_GPIOChannel ch) { PWM_Drv_Delay_n(half_period(ch)); }
void wait_half_t(EI2C_GPIOChannel ch) { PWM_Drv_Delay_n(half_period(ch) >> 1); }
void wait_quarter_t(EI2C_GPIOChannel ch) { PWM_Drv_Delay_n(half_period(ch) >> 2); }
void wait_three_quarters_t(EI2C_GPIOChannel ch) { PWM_Drv_Delay_n((3 * half_period(ch)) >> 2); }

// After the clock's falling edge a slow bus gives the slave time to move SDA.
void settle_after_clock_low(EI2C_GPIOChannel ch)
{
    if (slow_bus(ch))
        wait_three_quarters_t(ch);
}

// One pin operation on both lines of a channel, clock first.
void on_both_pins(const I2C_GPIO_Drv_Info_Type& ch, void (*op)(GPIO_PIN_NUM_Type, uint32_t), uint32_t value)
{
    op(ch.I2C_SCL_GPIO_PIN, value);
    op(ch.I2C_SDA_GPIO_PIN, value);
}

// Half a clock period in ns, as the phone computes it in single precision.
uint32_t half_period_ns(uint32_t frequency)
{
    const float seconds = 1.0f / float(frequency);
    const float microseconds = seconds * 1000000.0f;
    return uint32_t(microseconds * 500.0f);
}

}  // namespace

bool I2C_GPIO_Drv_Line_IsOpen(EI2C_GPIOChannel channel, const char* op)
{
    if (channel >= E_I2C_GPIO_CHANNEL_MAX) {
        BOOT_ASSERT(channel < E_I2C_GPIO_CHANNEL_MAX);
        return false;
    }
    if (info(channel).numOfClient == 0) {
        EdbgOutputDebugString("[%s] Not Opened: Ch(%d) \n", op, int(channel));
        return false;
    }
    return true;
}

void I2C_GPIO_Drv_Line_Init()
{
    for (I2C_GPIO_Drv_Info_Type& channel : I2C_GPIO_Drv_Info)
        channel.numOfClient = 0;
}

int32_t I2C_GPIO_Drv_Line_Open(EI2C_GPIOChannel channel, GPIO_PIN_NUM_Type sclPin, GPIO_PIN_NUM_Type sdaPin,
                               uint32_t frequency)
{
    if (channel >= E_I2C_GPIO_CHANNEL_MAX) {
        BOOT_ASSERT(channel < E_I2C_GPIO_CHANNEL_MAX);
        return I2C_GPIO_DRIVER_FAIL;
    }
    I2C_GPIO_Drv_Info_Type& ch = info(channel);
    if (ch.numOfClient != 0) {
        if (ch.I2C_SCL_GPIO_PIN == sclPin && ch.I2C_SDA_GPIO_PIN == sdaPin && ch.I2C_GPIO_FREQ == frequency) {
            ++ch.numOfClient;
            EdbgOutputDebugString("[II2C_GPIO_Line_Open] Ch(%d) Add Client(%d) \n", int(channel), int(ch.numOfClient));
            return I2C_GPIO_DRIVER_SUCCESS;
        }
        EdbgOutputDebugString("[I2C_GPIO_Line_Open] Open Fail - Already Opened: Ch(%d) \n", int(channel));
        return I2C_GPIO_DRIVER_FAIL;
    }
    ch.numOfClient = 1;
    ch.I2C_SCL_GPIO_PIN = sclPin;
    ch.I2C_SDA_GPIO_PIN = sdaPin;
    ch.I2C_GPIO_FREQ = frequency;
    ch.I2C_GPIO_NSEC = half_period_ns(frequency);
    // Both lines driven high until the first condition releases them.
    on_both_pins(ch, GPIO_Set_Pud, GPIO_PUD_DISABLE);
    on_both_pins(ch, GPIO_Set_Data, GPIO_DAT_HIGH);
    on_both_pins(ch, GPIO_Set_Config, GPIO_CON_OUTPUT);
    on_both_pins(ch, GPIO_Set_DrvStrength, I2C_GPIO_DRV_STRENGTH);
    if (channel == E_I2C_GPIO_CHANNEL_2)
        on_both_pins(ch, GPIO_Set_DrvStrength, GPIO_DRV_1X);
    return I2C_GPIO_DRIVER_SUCCESS;
}

int32_t I2C_GPIO_Drv_Line_Close(EI2C_GPIOChannel channel)
{
    if (!I2C_GPIO_Drv_Line_IsOpen(channel, "I2C_GPIO_Line_Close"))
        return I2C_GPIO_DRIVER_FAIL;
    I2C_GPIO_Drv_Info_Type& ch = info(channel);
    if (--ch.numOfClient == 0) {
        on_both_pins(ch, GPIO_Set_Pud, GPIO_PUD_PULLUP_ENABLE);
        on_both_pins(ch, GPIO_Set_Config, GPIO_CON_INPUT);
        on_both_pins(ch, GPIO_Set_Data, GPIO_DAT_LOW);
    }
    return I2C_GPIO_DRIVER_SUCCESS;
}

namespace {

enum class Line { Scl, Sda };

GPIO_PIN_NUM_Type pin_of(EI2C_GPIOChannel channel, Line line)
{
    return line == Line::Scl ? info(channel).I2C_SCL_GPIO_PIN : info(channel).I2C_SDA_GPIO_PIN;
}

// One pin operation on a line of an open channel; `op` names it in the not-opened report.
template <typename PinOperation>
int32_t on_line(EI2C_GPIOChannel channel, Line line, const char* op, PinOperation operation)
{
    if (!I2C_GPIO_Drv_Line_IsOpen(channel, op))
        return I2C_GPIO_DRIVER_FAIL;
    operation(pin_of(channel, line));
    return I2C_GPIO_DRIVER_SUCCESS;
}

int32_t configure(EI2C_GPIOChannel channel, Line line, const char* op, EI2C_GPIO_Mode mode)
{
    return on_line(channel, line, op, [mode](GPIO_PIN_NUM_Type pin) { GPIO_Set_Config_I2C(pin, mode); });
}

int32_t set_level(EI2C_GPIOChannel channel, Line line, const char* op, EI2C_GPIO_Level level)
{
    return on_line(channel, line, op, [level](GPIO_PIN_NUM_Type pin) { GPIO_Set_Data_I2C(pin, level); });
}

int32_t get_level(EI2C_GPIOChannel channel, Line line, const char* op, EI2C_GPIO_Level* level)
{
    return on_line(channel, line, op, [level](GPIO_PIN_NUM_Type pin) {
        *level = GPIO_Get_Data_I2C(pin) ? EI2C_GPIO_HIGH : EI2C_GPIO_LOW;
    });
}

}  // namespace

int32_t I2C_GPIO_Drv_Line_ConfigSDA(EI2C_GPIOChannel channel, EI2C_GPIO_Mode mode)
{
    return configure(channel, Line::Sda, "I2C_GPIO_Line_ConfigSDA", mode);
}

int32_t I2C_GPIO_Drv_Line_ConfigSCL(EI2C_GPIOChannel channel, EI2C_GPIO_Mode mode)
{
    return configure(channel, Line::Scl, "I2C_GPIO_Line_ConfigSCL", mode);
}

int32_t I2C_GPIO_Drv_Line_SetSDA(EI2C_GPIOChannel channel, EI2C_GPIO_Level level)
{
    return set_level(channel, Line::Sda, "I2C_GPIO_Line_SetSDA", level);
}

int32_t I2C_GPIO_Drv_Line_SetSCL(EI2C_GPIOChannel channel, EI2C_GPIO_Level level)
{
    return set_level(channel, Line::Scl, "I2C_GPIO_Line_SetSCL", level);
}

int32_t I2C_GPIO_Drv_Line_GetSDA(EI2C_GPIOChannel channel, EI2C_GPIO_Level* level)
{
    return get_level(channel, Line::Sda, "I2C_GPIO_Line_GetSDA", level);
}

int32_t I2C_GPIO_Drv_Line_GetSCL(EI2C_GPIOChannel channel, EI2C_GPIO_Level* level)
{
    return get_level(channel, Line::Scl, "I2C_GPIO_Drv_Line_GetSCL", level);
}

int32_t I2C_GPIO_Drv_Line_SCLHIGH(EI2C_GPIOChannel channel)
{
    return I2C_GPIO_Drv_Line_ConfigSCL(channel, EI2C_GPIO_IN);
}
int32_t I2C_GPIO_Drv_Line_SDAHIGH(EI2C_GPIOChannel channel)
{
    return I2C_GPIO_Drv_Line_ConfigSDA(channel, EI2C_GPIO_IN);
}

int32_t I2C_GPIO_Drv_Line_SCLLOW(EI2C_GPIOChannel channel)
{
    if (I2C_GPIO_Drv_Line_SetSCL(channel, EI2C_GPIO_LOW) != I2C_GPIO_DRIVER_SUCCESS)
        return I2C_GPIO_DRIVER_FAIL;
    return I2C_GPIO_Drv_Line_ConfigSCL(channel, EI2C_GPIO_OUT);
}

int32_t I2C_GPIO_Drv_Line_SDALOW(EI2C_GPIOChannel channel)
{
    if (I2C_GPIO_Drv_Line_SetSDA(channel, EI2C_GPIO_LOW) != I2C_GPIO_DRIVER_SUCCESS)
        return I2C_GPIO_DRIVER_FAIL;
    return I2C_GPIO_Drv_Line_ConfigSDA(channel, EI2C_GPIO_OUT);
}

int32_t I2C_GPIO_Drv_Line_SCLCHECK(EI2C_GPIOChannel channel)
{
    if (!I2C_GPIO_Drv_Line_IsOpen(channel, "I2C_GPIO_Drv_Line_GetSCL"))
        return I2C_GPIO_DRIVER_FAIL;
    for (uint32_t polls = 0; polls < I2C_GPIO_Retry_CNT; ++polls) {
        EI2C_GPIO_Level scl = EI2C_GPIO_LOW;
        I2C_GPIO_Drv_Line_GetSCL(channel, &scl);
        if (scl == EI2C_GPIO_HIGH)
            return int32_t(polls);
        PWM_Drv_Delay(1);
    }
    EdbgOutputDebugString("[I2C_GPIO_Line_Check] Reach Max retry: Ch(%d) \n", int(channel));
    return int32_t(I2C_GPIO_Retry_CNT);
}

int32_t I2C_GPIO_Drv_Condition_Start(EI2C_GPIOChannel ch)
{
    if (!I2C_GPIO_Drv_Line_IsOpen(ch, "I2C_GPIO_Condition_Start"))
        return I2C_GPIO_DRIVER_FAIL;
    I2C_GPIO_Drv_Line_SDAHIGH(ch);
    wait_half_t(ch);
    I2C_GPIO_Drv_Line_SCLHIGH(ch);
    I2C_GPIO_Drv_Line_SCLCHECK(ch);
    if (slow_bus(ch))
        wait_t(ch);
    I2C_GPIO_Drv_Line_SDALOW(ch);
    wait_t(ch);
    I2C_GPIO_Drv_Line_SCLLOW(ch);
    wait_half_t(ch);
    return I2C_GPIO_DRIVER_SUCCESS;
}

int32_t I2C_GPIO_Drv_Condition_Stop(EI2C_GPIOChannel ch)
{
    if (!I2C_GPIO_Drv_Line_IsOpen(ch, "I2C_GPIO_Condition_Stop"))
        return I2C_GPIO_DRIVER_FAIL;
    I2C_GPIO_Drv_Line_SDALOW(ch);
    wait_t(ch);
    I2C_GPIO_Drv_Line_SCLHIGH(ch);
    I2C_GPIO_Drv_Line_SCLCHECK(ch);
    wait_t(ch);
    I2C_GPIO_Drv_Line_SDAHIGH(ch);
    return I2C_GPIO_DRIVER_SUCCESS;
}

namespace {

enum class Sample { No, Yes };

// One clock pulse: SCL released and waited for (a slave may stretch it), SDA taken while
// it is high when asked, SCL driven low again 3T/4 later.
EI2C_GPIO_Level clock_pulse(EI2C_GPIOChannel ch, Sample sample)
{
    I2C_GPIO_Drv_Line_SCLHIGH(ch);
    I2C_GPIO_Drv_Line_SCLCHECK(ch);
    EI2C_GPIO_Level sda = EI2C_GPIO_HIGH;
    if (sample == Sample::Yes)
        I2C_GPIO_Drv_Line_GetSDA(ch, &sda);
    wait_three_quarters_t(ch);
    I2C_GPIO_Drv_Line_SCLLOW(ch);
    return sda;
}

void write_bit(EI2C_GPIOChannel ch, EI2C_GPIO_Level bit)
{
    if (bit == EI2C_GPIO_HIGH)
        I2C_GPIO_Drv_Line_SDAHIGH(ch);
    else
        I2C_GPIO_Drv_Line_SDALOW(ch);
    wait_quarter_t(ch);
    clock_pulse(ch, Sample::No);
    settle_after_clock_low(ch);
}

EI2C_GPIO_Level read_bit(EI2C_GPIOChannel ch)
{
    I2C_GPIO_Drv_Line_SDAHIGH(ch);
    wait_quarter_t(ch);
    const EI2C_GPIO_Level bit = clock_pulse(ch, Sample::Yes);
    settle_after_clock_low(ch);
    return bit;
}

}  // namespace

int32_t I2C_GPIO_Drv_Condition_WriteBit(EI2C_GPIOChannel ch, EI2C_GPIO_Level bit)
{
    if (!I2C_GPIO_Drv_Line_IsOpen(ch, "I2C_GPIO_Condition_WriteBit"))
        return I2C_GPIO_DRIVER_FAIL;
    write_bit(ch, bit);
    return I2C_GPIO_DRIVER_SUCCESS;
}

int32_t I2C_GPIO_Drv_Condition_ReadBit(EI2C_GPIOChannel ch, EI2C_GPIO_Level* bit)
{
    if (!I2C_GPIO_Drv_Line_IsOpen(ch, "I2C_GPIO_Condition_ReadBit"))
        return I2C_GPIO_DRIVER_FAIL;
    *bit = read_bit(ch);
    return I2C_GPIO_DRIVER_SUCCESS;
}

int32_t I2C_GPIO_Drv_Condition_WriteByte(EI2C_GPIOChannel ch, uint8_t data)
{
    if (!I2C_GPIO_Drv_Line_IsOpen(ch, "I2C_GPIO_Condition_WriteByte"))
        return I2C_GPIO_DRIVER_FAIL;
    for (int i = 7; i >= 0; --i)
        write_bit(ch, ((data >> i) & 1) ? EI2C_GPIO_HIGH : EI2C_GPIO_LOW);
    return I2C_GPIO_DRIVER_SUCCESS;
}

int32_t I2C_GPIO_Drv_Condition_ReadByte(EI2C_GPIOChannel ch, uint8_t* data)
{
    if (!I2C_GPIO_Drv_Line_IsOpen(ch, "I2C_GPIO_Condition_ReadByte"))
        return I2C_GPIO_DRIVER_FAIL;
    *data = 0;
    for (int i = 0; i < 8; ++i)
        *data = uint8_t(*data | (read_bit(ch) << (7 - i)));
    return I2C_GPIO_DRIVER_SUCCESS;
}

int32_t I2C_GPIO_Drv_Condition_GetAck(EI2C_GPIOChannel ch, EI2C_GPIO_Level* ack)
{
    if (!I2C_GPIO_Drv_Line_IsOpen(ch, "I2C_GPIO_Condition_GetAck"))
        return I2C_GPIO_DRIVER_FAIL;
    I2C_GPIO_Drv_Line_SDAHIGH(ch);
    wait_half_t(ch);
    *ack = clock_pulse(ch, Sample::Yes);
    wait_half_t(ch);
    return I2C_GPIO_DRIVER_SUCCESS;
}

namespace {

// The master's own acknowledge bit after a byte it read; the clock is not checked.
void send_acknowledge_bit(EI2C_GPIOChannel ch, EI2C_GPIO_Level level)
{
    if (level == EI2C_GPIO_LOW)
        I2C_GPIO_Drv_Line_SDALOW(ch);
    else
        I2C_GPIO_Drv_Line_SDAHIGH(ch);
    wait_half_t(ch);
    I2C_GPIO_Drv_Line_SCLHIGH(ch);
    wait_three_quarters_t(ch);
    I2C_GPIO_Drv_Line_SCLLOW(ch);
    wait_half_t(ch);
}

}  // namespace

int32_t I2C_GPIO_Drv_Condition_SetAck(EI2C_GPIOChannel ch)
{
    if (!I2C_GPIO_Drv_Line_IsOpen(ch, "I2C_GPIO_Condition_SetAck"))
        return I2C_GPIO_DRIVER_FAIL;
    send_acknowledge_bit(ch, EI2C_GPIO_LOW);
    I2C_GPIO_Drv_Line_SDAHIGH(ch);
    wait_half_t(ch);
    return I2C_GPIO_DRIVER_SUCCESS;
}

int32_t I2C_GPIO_Drv_Condition_SetNAck(EI2C_GPIOChannel ch)
{
    if (!I2C_GPIO_Drv_Line_IsOpen(ch, "I2C_GPIO_Condition_SetNAck"))
        return I2C_GPIO_DRIVER_FAIL;
    send_acknowledge_bit(ch, EI2C_GPIO_HIGH);
    return I2C_GPIO_DRIVER_SUCCESS;
}

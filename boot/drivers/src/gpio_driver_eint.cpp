#include "drivers/gpio_driver_eint.h"

#include "base/debug.h"
#include "base/intr.h"
#include "hw/reg_access.h"

#include <cstddef>

namespace {

// An interrupt group: one bank's interrupts, sharing control, filter, mask and pending
// registers. The 22 GPIO groups come first, then the four wake-up groups.
struct GPIO_EINT_Group {
    GPIO_EINT_NUM_Type first;
    uint8_t count;
    GPIO_PIN_NUM_Type first_pin;
};

constexpr unsigned kGpioGroupCount = 22, kWakeupGroupCount = 4;
constexpr unsigned kGroupCount = kGpioGroupCount + kWakeupGroupCount;

constexpr GPIO_EINT_Group kGroups[kGroupCount] = {
    {GPA0_INT_0, 8, GPIO_A0_0}, {GPA1_INT_0, 4, GPIO_A1_0}, {GPB_INT_0, 8, GPIO_B_0},   {GPC0_INT_0, 5, GPIO_C0_0},
    {GPC1_INT_0, 5, GPIO_C1_0}, {GPD0_INT_0, 4, GPIO_D0_0}, {GPD1_INT_0, 6, GPIO_D1_0}, {GPE0_INT_0, 8, GPIO_E0_0},
    {GPE1_INT_0, 5, GPIO_E1_0}, {GPF0_INT_0, 8, GPIO_F0_0}, {GPF1_INT_0, 8, GPIO_F1_0}, {GPF2_INT_0, 8, GPIO_F2_0},
    {GPF3_INT_0, 6, GPIO_F3_0}, {GPG0_INT_0, 7, GPIO_G0_0}, {GPG1_INT_0, 7, GPIO_G1_0}, {GPG2_INT_0, 7, GPIO_G2_0},
    {GPG3_INT_0, 7, GPIO_G3_0}, {GPJ0_INT_0, 8, GPIO_J0_0}, {GPJ1_INT_0, 6, GPIO_J1_0}, {GPJ2_INT_0, 8, GPIO_J2_0},
    {GPJ3_INT_0, 8, GPIO_J3_0}, {GPJ4_INT_0, 5, GPIO_J4_0}, {EINT0_0, 8, GPIO_H0_0},    {EINT1_0, 8, GPIO_H1_0},
    {EINT2_0, 8, GPIO_H2_0},    {EINT3_0, 8, GPIO_H3_0},
};

constexpr unsigned kTriggerStride = 4, kFilterStride = 8, kFiltersPerWord = 4;
constexpr uint32_t kTriggerMask = 0x7, kFilterMask = 0xFF;

// Filter bytes: GPIO groups have one filter with a 7-bit width; wake-up groups choose a
// delay filter or a digital filter with a 6-bit width. A width too wide for its byte is
// cut when the byte is written, so it never reaches the neighbouring pin's filter.
constexpr uint32_t kGpioFilterEnable = 0x80;
constexpr uint32_t kWakeupDelayFilter = 0x80, kWakeupDigitalFilter = 0xC0;

constexpr GPIO_EINT_Info_Type eint_row(unsigned group, unsigned bit)
{
    const bool wakeup = group >= kGpioGroupCount;
    const uint32_t k = wakeup ? group - kGpioGroupCount : group;
    const uint32_t second_filter_word = bit >= kFiltersPerWord ? 4 : 0;
    return {uint8_t(kTriggerStride * bit),
            uint8_t(kFilterStride * (bit % kFiltersPerWord)),
            uint8_t(bit),
            uint8_t(bit),
            GPIO_PIN_NUM_Type(kGroups[group].first_pin + bit),
            (wakeup ? GPIO_WKUP_INT_CON : GPIO_EXT_INT_CON) + 4 * k,
            (wakeup ? GPIO_WKUP_INT_FLTCON : GPIO_EXT_INT_FLTCON) + 8 * k + second_filter_word,
            (wakeup ? GPIO_WKUP_INT_MASK : GPIO_EXT_INT_MASK) + 4 * k,
            (wakeup ? GPIO_WKUP_INT_PEND : GPIO_EXT_INT_PEND) + 4 * k};
}

// Not constexpr: reaching it while the table is built stops the build.
void group_table_out_of_step_with_interrupt_numbers() {}

consteval std::array<GPIO_EINT_Info_Type, GPIO_MAX_EINT_NUM> make_eint_info()
{
    std::array<GPIO_EINT_Info_Type, GPIO_MAX_EINT_NUM> rows{};
    unsigned eint = 0;
    for (unsigned group = 0; group < kGroupCount; ++group) {
        if (kGroups[group].first != eint)
            group_table_out_of_step_with_interrupt_numbers();
        for (unsigned bit = 0; bit < kGroups[group].count; ++bit)
            rows[eint++] = eint_row(group, bit);
    }
    if (eint != GPIO_MAX_EINT_NUM)
        group_table_out_of_step_with_interrupt_numbers();
    return rows;
}

GPIO_EINT_CALLBACK GPIO_Drv_EINT_Callback[GPIO_MAX_EINT_NUM];

bool eint_accepted(GPIO_EINT_NUM_Type GPIO_EINT_NUM)
{
    if (GPIO_EINT_NUM >= GPIO_MAX_EINT_NUM) {
        BOOT_ASSERT(GPIO_EINT_NUM < GPIO_MAX_EINT_NUM);
        return false;
    }
    return true;
}

bool is_wakeup(GPIO_EINT_NUM_Type GPIO_EINT_NUM) { return GPIO_EINT_NUM >= EINT0_0; }

uint32_t bit_of(uint32_t order) { return 1u << order; }

uint32_t gpio_filter_byte(FLT_eTYPE eFltType, uint32_t uFltWidth)
{
    if (eFltType == eEnFLT) {
        BOOT_ASSERT(uFltWidth <= 0x7F);
        return kGpioFilterEnable | uFltWidth;
    }
    if (eFltType != eDisFLT) {
        BOOT_ASSERT(eFltType <= eEnFLT);
        EdbgOutputDebugString("[GPIO][Err] GPA0 ~ GPJ4 Filter Type \n");
    }
    return 0;
}

uint32_t wakeup_filter_byte(FLT_eTYPE eFltType, uint32_t uFltWidth)
{
    switch (eFltType) {
        case eDisFLT: return 0;
        case eEnFLT:
        case eDLYFLT: return kWakeupDelayFilter;
        case eDIGFLT: BOOT_ASSERT(uFltWidth <= 0x3F); return kWakeupDigitalFilter | uFltWidth;
    }
    BOOT_ASSERT((eFltType == eDisFLT) || (eFltType == eEnFLT) || (eFltType == eDLYFLT) || (eFltType == eDIGFLT));
    EdbgOutputDebugString("[GPIO][Err] EINT0 ~ EINT3 Filter Type \n");
    return 0;
}

// Calls the interrupt's callback with its pin's level. An interrupt nobody claims is
// masked, so that it is reported once instead of firing again and again.
void dispatch(GPIO_EINT_NUM_Type GPIO_EINT_NUM)
{
    const GPIO_EINT_Info_Type& info = GPIO_EINT_Info[GPIO_EINT_NUM];
    const uint32_t level = GPIO_Get_Data(info.GPIO_PIN_NUM);
    if (GPIO_EINT_CALLBACK callback = GPIO_Drv_EINT_Callback[GPIO_EINT_NUM]) {
        callback(level);
        return;
    }
    reg_set32(info.mask_address, bit_of(info.mask_order));
    EdbgOutputDebugString("[GPIO][Err] HISR - EINT_NUM %d \n", int(GPIO_EINT_NUM));
}

// Dispatches the group's interrupts set in `pending`, lowest first, then clears them all
// with one write.
void dispatch_group(unsigned group, uint32_t pending)
{
    const GPIO_EINT_Group& g = kGroups[group];
    for (unsigned bit = 0; bit < g.count; ++bit)
        if (pending & (1u << bit))
            dispatch(GPIO_EINT_NUM_Type(g.first + bit));
    reg_write32(GPIO_EINT_Info[g.first].pend_address, pending);
}

void dispatch_wakeup_line(uint32_t line)
{
    const auto eint = GPIO_EINT_NUM_Type(EINT0_0 + line);
    const GPIO_EINT_Info_Type& info = GPIO_EINT_Info[eint];
    dispatch(eint);
    reg_write32(info.pend_address, bit_of(info.pend_order));
    // Read back so the clear has reached the block before the line is enabled again.
    (void)reg_read32(info.pend_address);
}

void run_with_line_disabled(uint32_t line, void (*handler)())
{
    VIC_InterruptDisable(line);
    handler();
    VIC_InterruptEnable(line);
}

}  // namespace

const std::array<GPIO_EINT_Info_Type, GPIO_MAX_EINT_NUM> GPIO_EINT_Info = make_eint_info();

#define GPIO_WAKEUP_LINE_ENTRIES(n)                                     \
    void GPIO_Drv_EINT##n##_HISR_Handler() { dispatch_wakeup_line(n); } \
    void GPIO_Drv_EINT##n##_LISR(uint32_t) { run_with_line_disabled(n, GPIO_Drv_EINT##n##_HISR_Handler); }
GPIO_WAKEUP_LINE_ENTRIES(0)
GPIO_WAKEUP_LINE_ENTRIES(1)
GPIO_WAKEUP_LINE_ENTRIES(2)
GPIO_WAKEUP_LINE_ENTRIES(3)
GPIO_WAKEUP_LINE_ENTRIES(4)
GPIO_WAKEUP_LINE_ENTRIES(5)
GPIO_WAKEUP_LINE_ENTRIES(6)
GPIO_WAKEUP_LINE_ENTRIES(7)
GPIO_WAKEUP_LINE_ENTRIES(8)
GPIO_WAKEUP_LINE_ENTRIES(9)
GPIO_WAKEUP_LINE_ENTRIES(10)
GPIO_WAKEUP_LINE_ENTRIES(11)
GPIO_WAKEUP_LINE_ENTRIES(12)
GPIO_WAKEUP_LINE_ENTRIES(13)
GPIO_WAKEUP_LINE_ENTRIES(14)
GPIO_WAKEUP_LINE_ENTRIES(15)
#undef GPIO_WAKEUP_LINE_ENTRIES

namespace {

constexpr BOOT_ISR_HANDLER kWakeupLineLisrs[GPIO_EINT_SEPARATE_LINES] = {
    GPIO_Drv_EINT0_LISR,  GPIO_Drv_EINT1_LISR,  GPIO_Drv_EINT2_LISR,  GPIO_Drv_EINT3_LISR,
    GPIO_Drv_EINT4_LISR,  GPIO_Drv_EINT5_LISR,  GPIO_Drv_EINT6_LISR,  GPIO_Drv_EINT7_LISR,
    GPIO_Drv_EINT8_LISR,  GPIO_Drv_EINT9_LISR,  GPIO_Drv_EINT10_LISR, GPIO_Drv_EINT11_LISR,
    GPIO_Drv_EINT12_LISR, GPIO_Drv_EINT13_LISR, GPIO_Drv_EINT14_LISR, GPIO_Drv_EINT15_LISR,
};

void register_line(uint32_t line, BOOT_ISR_HANDLER lisr)
{
    BOOT_Register_ISR(line, lisr);
    VIC_InterruptEnable(line);
}

}  // namespace

// EINT2 and EINT3 share one line; their pending bits are taken as read, masked or not.
void GPIO_Drv_EINT16_31_HISR_Handler()
{
    for (unsigned group = kGpioGroupCount + 2; group < kGroupCount; ++group)
        dispatch_group(group, reg_read32(GPIO_EINT_Info[kGroups[group].first].pend_address) & 0xFF);
}

void GPIO_Drv_GPIOINT_HISR_Handler()
{
    bool any_pending = false;
    for (unsigned group = 0; group < kGpioGroupCount; ++group) {
        const GPIO_EINT_Info_Type& first = GPIO_EINT_Info[kGroups[group].first];
        const uint32_t pending = reg_read32(first.pend_address) & ~reg_read32(first.mask_address);
        if (pending) {
            any_pending = true;
            dispatch_group(group, pending);
        }
    }
    if (!any_pending)
        EdbgOutputDebugString("[GPIO][Err] GPIO_Drv_GPIOINT_HISR_Handler no pending \n\r");
}

void GPIO_Drv_EINT16_31_LISR(uint32_t) { run_with_line_disabled(GPIO_EINT16_31_LINE, GPIO_Drv_EINT16_31_HISR_Handler); }
void GPIO_Drv_GPIOINT_LISR(uint32_t) { run_with_line_disabled(GPIO_GPIOINT_LINE, GPIO_Drv_GPIOINT_HISR_Handler); }

void GPIO_Drv_InitExtInterrupt()
{
    for (GPIO_EINT_CALLBACK& callback : GPIO_Drv_EINT_Callback)
        callback = nullptr;
    for (uint32_t line = 0; line < GPIO_EINT_SEPARATE_LINES; ++line)
        register_line(line, kWakeupLineLisrs[line]);
    register_line(GPIO_EINT16_31_LINE, GPIO_Drv_EINT16_31_LISR);
    register_line(GPIO_GPIOINT_LINE, GPIO_Drv_GPIOINT_LISR);
}

int GPIO_Drv_SetExtInterrupt(GPIO_EINT_NUM_Type GPIO_EINT_NUM, INT_eTYPE uIntType, FLT_eTYPE eFltType,
                             uint32_t uFltWidth, GPIO_EINT_CALLBACK CallbackFunction)
{
    if (!eint_accepted(GPIO_EINT_NUM))
        return GPIO_EINT_ERROR;
    BOOT_ASSERT(uIntType <= Both_Edge);
    BOOT_ASSERT(CallbackFunction != NULL);

    const GPIO_EINT_Info_Type& info = GPIO_EINT_Info[GPIO_EINT_NUM];
    GPIO_Drv_EINT_Callback[GPIO_EINT_NUM] = CallbackFunction;
    GPIO_Set_Config(info.GPIO_PIN_NUM, GPIO_CON_EINT);
    GPIO_Write_Field(info.con_address, info.con_order, kTriggerMask, uIntType);
    const uint32_t filter =
        is_wakeup(GPIO_EINT_NUM) ? wakeup_filter_byte(eFltType, uFltWidth) : gpio_filter_byte(eFltType, uFltWidth);
    GPIO_Write_Field(info.flt_address, info.flt_order, kFilterMask, filter);
    // Writing the register's other pending bits back would clear them unseen: only ours.
    reg_write32(info.pend_address, bit_of(info.pend_order));
    reg_clear32(info.mask_address, bit_of(info.mask_order));
    return GPIO_EINT_OK;
}

int GPIO_Drv_UnsetExtInterrupt(GPIO_EINT_NUM_Type GPIO_EINT_NUM)
{
    if (!eint_accepted(GPIO_EINT_NUM))
        return GPIO_EINT_ERROR;
    const GPIO_EINT_Info_Type& info = GPIO_EINT_Info[GPIO_EINT_NUM];
    GPIO_Set_Config(info.GPIO_PIN_NUM, GPIO_CON_INPUT);
    reg_set32(info.mask_address, bit_of(info.mask_order));
    reg_write32(info.pend_address, bit_of(info.pend_order));
    GPIO_Drv_EINT_Callback[GPIO_EINT_NUM] = nullptr;
    return GPIO_EINT_OK;
}

int GPIO_Drv_IsSetExtInterrupt(GPIO_EINT_NUM_Type GPIO_EINT_NUM)
{
    if (!eint_accepted(GPIO_EINT_NUM))
        return 0;
    return GPIO_Drv_EINT_Callback[GPIO_EINT_NUM] != nullptr ? 1 : 0;
}

uint32_t GPIO_Drv_EINT_Get_Data(GPIO_EINT_NUM_Type GPIO_EINT_NUM)
{
    if (!eint_accepted(GPIO_EINT_NUM))
        return GPIO_DATA_ERROR;
    return GPIO_Get_Data(GPIO_EINT_Info[GPIO_EINT_NUM].GPIO_PIN_NUM);
}

void GPIO_Drv_EINT_Set_Pud(GPIO_EINT_NUM_Type GPIO_EINT_NUM, uint32_t uValue)
{
    if (eint_accepted(GPIO_EINT_NUM))
        GPIO_Set_Pud(GPIO_EINT_Info[GPIO_EINT_NUM].GPIO_PIN_NUM, uValue);
}

void GPIO_Drv_EINT_Set_ConfigPdn(GPIO_EINT_NUM_Type GPIO_EINT_NUM, uint32_t uValue)
{
    if (eint_accepted(GPIO_EINT_NUM))
        GPIO_Set_ConfigPdn(GPIO_EINT_Info[GPIO_EINT_NUM].GPIO_PIN_NUM, uValue);
}

void GPIO_Drv_EINT_Set_PudPdn(GPIO_EINT_NUM_Type GPIO_EINT_NUM, uint32_t uValue)
{
    if (eint_accepted(GPIO_EINT_NUM))
        GPIO_Set_PudPdn(GPIO_EINT_Info[GPIO_EINT_NUM].GPIO_PIN_NUM, uValue);
}

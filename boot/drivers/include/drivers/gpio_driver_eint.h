// External interrupts of the GPIO block: 146 pins of the 22 interrupt-capable GPIO banks
// and the 32 wake-up lines EINT0-EINT3 on banks H0-H3. A driver registers a callback with
// a trigger and an input filter; the entry points registered with the interrupt
// controller call it with the pin's level when its interrupt is pending.
#pragma once

#include "drivers/gpio_driver_port.h"

#include <array>
#include <cstdint>

// clang-format off
enum GPIO_EINT_NUM_Type : uint8_t {
    GPA0_INT_0 = 0, GPA0_INT_1, GPA0_INT_2, GPA0_INT_3, GPA0_INT_4, GPA0_INT_5, GPA0_INT_6, GPA0_INT_7,
    GPA1_INT_0, GPA1_INT_1, GPA1_INT_2, GPA1_INT_3,
    GPB_INT_0, GPB_INT_1, GPB_INT_2, GPB_INT_3, GPB_INT_4, GPB_INT_5, GPB_INT_6, GPB_INT_7,
    GPC0_INT_0, GPC0_INT_1, GPC0_INT_2, GPC0_INT_3, GPC0_INT_4,
    GPC1_INT_0, GPC1_INT_1, GPC1_INT_2, GPC1_INT_3, GPC1_INT_4,
    GPD0_INT_0, GPD0_INT_1, GPD0_INT_2, GPD0_INT_3,
    GPD1_INT_0, GPD1_INT_1, GPD1_INT_2, GPD1_INT_3, GPD1_INT_4, GPD1_INT_5,
    GPE0_INT_0, GPE0_INT_1, GPE0_INT_2, GPE0_INT_3, GPE0_INT_4, GPE0_INT_5, GPE0_INT_6, GPE0_INT_7,
    GPE1_INT_0, GPE1_INT_1, GPE1_INT_2, GPE1_INT_3, GPE1_INT_4,
    GPF0_INT_0, GPF0_INT_1, GPF0_INT_2, GPF0_INT_3, GPF0_INT_4, GPF0_INT_5, GPF0_INT_6, GPF0_INT_7,
    GPF1_INT_0, GPF1_INT_1, GPF1_INT_2, GPF1_INT_3, GPF1_INT_4, GPF1_INT_5, GPF1_INT_6, GPF1_INT_7,
    GPF2_INT_0, GPF2_INT_1, GPF2_INT_2, GPF2_INT_3, GPF2_INT_4, GPF2_INT_5, GPF2_INT_6, GPF2_INT_7,
    GPF3_INT_0, GPF3_INT_1, GPF3_INT_2, GPF3_INT_3, GPF3_INT_4, GPF3_INT_5,
    GPG0_INT_0, GPG0_INT_1, GPG0_INT_2, GPG0_INT_3, GPG0_INT_4, GPG0_INT_5, GPG0_INT_6,
    GPG1_INT_0, GPG1_INT_1, GPG1_INT_2, GPG1_INT_3, GPG1_INT_4, GPG1_INT_5, GPG1_INT_6,
    GPG2_INT_0, GPG2_INT_1, GPG2_INT_2, GPG2_INT_3, GPG2_INT_4, GPG2_INT_5, GPG2_INT_6,
    GPG3_INT_0, GPG3_INT_1, GPG3_INT_2, GPG3_INT_3, GPG3_INT_4, GPG3_INT_5, GPG3_INT_6,
    GPJ0_INT_0, GPJ0_INT_1, GPJ0_INT_2, GPJ0_INT_3, GPJ0_INT_4, GPJ0_INT_5, GPJ0_INT_6, GPJ0_INT_7,
    GPJ1_INT_0, GPJ1_INT_1, GPJ1_INT_2, GPJ1_INT_3, GPJ1_INT_4, GPJ1_INT_5,
    GPJ2_INT_0, GPJ2_INT_1, GPJ2_INT_2, GPJ2_INT_3, GPJ2_INT_4, GPJ2_INT_5, GPJ2_INT_6, GPJ2_INT_7,
    GPJ3_INT_0, GPJ3_INT_1, GPJ3_INT_2, GPJ3_INT_3, GPJ3_INT_4, GPJ3_INT_5, GPJ3_INT_6, GPJ3_INT_7,
    GPJ4_INT_0, GPJ4_INT_1, GPJ4_INT_2, GPJ4_INT_3, GPJ4_INT_4,
    EINT0_0, EINT0_1, EINT0_2, EINT0_3, EINT0_4, EINT0_5, EINT0_6, EINT0_7,
    EINT1_0, EINT1_1, EINT1_2, EINT1_3, EINT1_4, EINT1_5, EINT1_6, EINT1_7,
    EINT2_0, EINT2_1, EINT2_2, EINT2_3, EINT2_4, EINT2_5, EINT2_6, EINT2_7,
    EINT3_0, EINT3_1, EINT3_2, EINT3_3, EINT3_4, EINT3_5, EINT3_6, EINT3_7,
};
// clang-format on
constexpr uint8_t GPIO_MAX_EINT_NUM = 178;

static_assert(GPJ0_INT_0 == 111 && GPJ4_INT_4 == 145 && EINT0_0 == 146 && EINT2_7 == 169 &&
              EINT3_7 == GPIO_MAX_EINT_NUM - 1);

// Where an interrupt's fields are: the 3-bit trigger in its control register, the filter
// byte, and its bit in the mask and pending registers.
struct GPIO_EINT_Info_Type {
    uint8_t con_order;
    uint8_t flt_order;
    uint8_t mask_order;
    uint8_t pend_order;
    GPIO_PIN_NUM_Type GPIO_PIN_NUM;
    uint32_t con_address;
    uint32_t flt_address;
    uint32_t mask_address;
    uint32_t pend_address;
};

extern const std::array<GPIO_EINT_Info_Type, GPIO_MAX_EINT_NUM> GPIO_EINT_Info;

// GPIO group g (0 = A0 ... 21 = J4): control + 4g, filters + 8g, mask + 4g, pending + 4g.
constexpr uint32_t GPIO_EXT_INT_CON = 0xE0200700u, GPIO_EXT_INT_FLTCON = 0xE0200800u, GPIO_EXT_INT_MASK = 0xE0200900u,
                   GPIO_EXT_INT_PEND = 0xE0200A00u;
// Wake-up group k (EINT0 ... EINT3), laid out the same way.
constexpr uint32_t GPIO_WKUP_INT_CON = 0xE0200E00u, GPIO_WKUP_INT_FLTCON = 0xE0200E80u,
                   GPIO_WKUP_INT_MASK = 0xE0200F00u, GPIO_WKUP_INT_PEND = 0xE0200F40u;

// Interrupt-controller lines: EINT0_0 ... EINT1_7 on lines 0 ... 15, EINT2 and EINT3
// together on line 16, every GPIO group together on line 30.
constexpr uint32_t GPIO_EINT_SEPARATE_LINES = 16;
constexpr uint32_t GPIO_EINT16_31_LINE = 16, GPIO_GPIOINT_LINE = 30;

enum INT_eTYPE : uint32_t { Low_Level = 0, High_Level = 1, Falling_Edge = 2, Rising_Edge = 3, Both_Edge = 4 };
enum FLT_eTYPE : uint32_t { eDisFLT = 0, eEnFLT = 1, eDLYFLT = 2, eDIGFLT = 3 };

// Called in interrupt context, with its controller line disabled, with the pin's level.
using GPIO_EINT_CALLBACK = void (*)(uint32_t uLevel);

// Status of the entry points that take an interrupt number.
constexpr int GPIO_EINT_OK = 0, GPIO_EINT_ERROR = -1;

void GPIO_Drv_InitExtInterrupt();
int GPIO_Drv_SetExtInterrupt(GPIO_EINT_NUM_Type GPIO_EINT_NUM, INT_eTYPE uIntType, FLT_eTYPE eFltType,
                             uint32_t uFltWidth, GPIO_EINT_CALLBACK CallbackFunction);
int GPIO_Drv_UnsetExtInterrupt(GPIO_EINT_NUM_Type GPIO_EINT_NUM);
// 1 while a callback is registered, else 0 (also for a number that names no interrupt).
int GPIO_Drv_IsSetExtInterrupt(GPIO_EINT_NUM_Type GPIO_EINT_NUM);

// The pin operations on an interrupt's pin.
uint32_t GPIO_Drv_EINT_Get_Data(GPIO_EINT_NUM_Type GPIO_EINT_NUM);
void GPIO_Drv_EINT_Set_Pud(GPIO_EINT_NUM_Type GPIO_EINT_NUM, uint32_t uValue);
void GPIO_Drv_EINT_Set_ConfigPdn(GPIO_EINT_NUM_Type GPIO_EINT_NUM, uint32_t uValue);
void GPIO_Drv_EINT_Set_PudPdn(GPIO_EINT_NUM_Type GPIO_EINT_NUM, uint32_t uValue);

// Entry points registered with the interrupt controller (LISR: disables its line, runs the
// handler, enables the line again) and the handlers that dispatch to the callbacks (HISR).
void GPIO_Drv_EINT0_LISR(uint32_t intNum);
void GPIO_Drv_EINT1_LISR(uint32_t intNum);
void GPIO_Drv_EINT2_LISR(uint32_t intNum);
void GPIO_Drv_EINT3_LISR(uint32_t intNum);
void GPIO_Drv_EINT4_LISR(uint32_t intNum);
void GPIO_Drv_EINT5_LISR(uint32_t intNum);
void GPIO_Drv_EINT6_LISR(uint32_t intNum);
void GPIO_Drv_EINT7_LISR(uint32_t intNum);
void GPIO_Drv_EINT8_LISR(uint32_t intNum);
void GPIO_Drv_EINT9_LISR(uint32_t intNum);
void GPIO_Drv_EINT10_LISR(uint32_t intNum);
void GPIO_Drv_EINT11_LISR(uint32_t intNum);
void GPIO_Drv_EINT12_LISR(uint32_t intNum);
void GPIO_Drv_EINT13_LISR(uint32_t intNum);
void GPIO_Drv_EINT14_LISR(uint32_t intNum);
void GPIO_Drv_EINT15_LISR(uint32_t intNum);
void GPIO_Drv_EINT16_31_LISR(uint32_t intNum);
void GPIO_Drv_GPIOINT_LISR(uint32_t intNum);

void GPIO_Drv_EINT0_HISR_Handler();
void GPIO_Drv_EINT1_HISR_Handler();
void GPIO_Drv_EINT2_HISR_Handler();
void GPIO_Drv_EINT3_HISR_Handler();
void GPIO_Drv_EINT4_HISR_Handler();
void GPIO_Drv_EINT5_HISR_Handler();
void GPIO_Drv_EINT6_HISR_Handler();
void GPIO_Drv_EINT7_HISR_Handler();
void GPIO_Drv_EINT8_HISR_Handler();
void GPIO_Drv_EINT9_HISR_Handler();
void GPIO_Drv_EINT10_HISR_Handler();
void GPIO_Drv_EINT11_HISR_Handler();
void GPIO_Drv_EINT12_HISR_Handler();
void GPIO_Drv_EINT13_HISR_Handler();
void GPIO_Drv_EINT14_HISR_Handler();
void GPIO_Drv_EINT15_HISR_Handler();
void GPIO_Drv_EINT16_31_HISR_Handler();
void GPIO_Drv_GPIOINT_HISR_Handler();

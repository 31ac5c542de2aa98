// Constant tables of the system-controller driver: the PLL settings, the divider and
// multiplexer fields and the power domain of every device.
#include "drivers/syscon_driver_rk9x40.h"

// Columns: input kHz, output kHz, control word, second word.
// clang-format off
const SysCon_PLL_Table_Type SysCon_APll_Table[APLL_TABLE_MAX] = {
    {SYSCON_FIN, 200000, 0x80C80603u, 0},
    {SYSCON_FIN, 400000, 0x80C80602u, 0},
    {SYSCON_FIN, 600000, 0x80640401u, 16},
    {SYSCON_FIN, 800000, 0x80640301u, 0},
    {SYSCON_FIN, 1000000, 0x807D0301u, 0},
};
// clang-format on

// clang-format off
const SysCon_PLL_Table_Type SysCon_MPll_Table[MPLL_TABLE_MAX] = {
    {SYSCON_FIN, 133000, 0x810A0603u, 0},
    {SYSCON_FIN, 166000, 0x814C0603u, 0},
    {SYSCON_FIN, 266000, 0x810A0602u, 0},
    {SYSCON_FIN, 333000, 0x814D0602u, 0},
    {SYSCON_FIN, 667000, 0x829B0C01u, 0},
    {SYSCON_FIN, 264000, 0x81080602u, 0},
};
// clang-format on

// clang-format off
const SysCon_PLL_Table_Type SysCon_EPll_Table[EPLL_TABLE_MAX] = {
    {SYSCON_FIN, 48000, 0x80300303u, 0},
    {SYSCON_FIN, 96000, 0x80300302u, 0},
    {SYSCON_FIN, 144000, 0x88480302u, 0},
    {SYSCON_FIN, 192000, 0x80300301u, 0},
    {SYSCON_FIN, 288000, 0x88480301u, 0},
    {SYSCON_FIN, 84000, 0x802A0302u, 0},
    {SYSCON_FIN, 50000, 0x80320303u, 0},
    {SYSCON_FIN, 80000, 0x88500303u, 0},
    {SYSCON_FIN, 32768, 0x88410304u, 35127},
    {SYSCON_FIN, 49152, 0x80310303u, 9961},
    {SYSCON_FIN, 67738, 0x88430303u, 48366},
    {SYSCON_FIN, 73728, 0x88490303u, 47710},
    {SYSCON_FIN, 45158, 0x802D0303u, 10355},
};
// clang-format on

// clang-format off
const SysCon_PLL_Table_Type SysCon_VPll_Table[VPLL_TABLE_MAX] = {
    {SYSCON_FIN, 54000, 0x806C0603u, 0},
    {SYSCON_FIN, 108000, 0x806C0602u, 0},
    {SYSCON_FIN, 74250, 0x88C60803u, 0},
    {SYSCON_FIN, 148500, 0x88C60802u, 0},
    {SYSCON_FIN, 222750, 0x81291001u, 0},
};
// clang-format on

// (field mask, bit position) of each device's divider.
const SysCon_Field_Bits_Type SysCon_Div_Bits[SYSCON_DEVICE_TABLE_SIZE] = {
    {0x0F, 28},    //   0 SYSCON_CSIS
    {0xFF, 0xFF},  //   1 SYSCON_IPC
    {0xFF, 0xFF},  //   2 SYSCON_ROT
    {0xFF, 0xFF},  //   3 SYSCON_JPEG
    {0x0F, 20},    //   4 SYSCON_DQCX2
    {0x0F, 16},    //   5 SYSCON_DQCX1
    {0x0F, 12},    //   6 SYSCON_DQCX0
    {0x0F, 8},     //   7 SYSCON_DQCX
    {0x0F, 20},    //   8 SYSCON_DQCX2_LCLK
    {0x0F, 16},    //   9 SYSCON_DQCX1_LCLK
    {0x0F, 12},    //  10 SYSCON_DQCX0_LCLK
    {0x7F, 4},     //  11 SYSCON_CLARIX_PWM
    {0x0F, 0},     //  12 SYSCON_CLARIX
    {0x0F, 16},    //  13 SYSCON_CAM1
    {0x0F, 12},    //  14 SYSCON_CAM0
    {0x0F, 0},     //  15 SYSCON_TBLK
    {0x0F, 8},     //  16 SYSCON_G2D
    {0x0F, 4},     //  17 SYSCON_MFC
    {0x0F, 0},     //  18 SYSCON_G3D
    {0xFF, 0xFF},  //  19 SYSCON_IMEM
    {0xFF, 0xFF},  //  20 SYSCON_PDMA0
    {0xFF, 0xFF},  //  21 SYSCON_PDMA1
    {0xFF, 0xFF},  //  22 SYSCON_MDMA
    {0xFF, 0xFF},  //  23 SYSCON_DMC0
    {0xFF, 0xFF},  //  24 SYSCON_DMC1
    {0xFF, 0xFF},  //  25 SYSCON_NFCON
    {0xFF, 0xFF},  //  26 SYSCON_SROMC
    {0xFF, 0xFF},  //  27 SYSCON_CFCON
    {0xFF, 0xFF},  //  28 SYSCON_NANDXL
    {0xFF, 0xFF},  //  29 SYSCON_USBHOST
    {0xFF, 0xFF},  //  30 SYSCON_USBOTG
    {0xFF, 0xFF},  //  31 SYSCON_HDMI
    {0xFF, 0xFF},  //  32 SYSCON_PIXEL
    {0xFF, 0xFF},  //  33 SYSCON_TVENC
    {0xFF, 0xFF},  //  34 SYSCON_DAC
    {0xFF, 0xFF},  //  35 SYSCON_MIXER
    {0xFF, 0xFF},  //  36 SYSCON_VP
    {0xFF, 0xFF},  //  37 SYSCON_DSIM
    {0xFF, 0xFF},  //  38 SYSCON_MIE
    {0x0F, 20},    //  39 SYSCON_DQMX
    {0xFF, 0xFF},  //  40 SYSCON_TZIC0
    {0xFF, 0xFF},  //  41 SYSCON_TZIC1
    {0xFF, 0xFF},  //  42 SYSCON_TZIC2
    {0xFF, 0xFF},  //  43 SYSCON_TZIC3
    {0xFF, 0xFF},  //  44 SYSCON_VIC3
    {0xFF, 0xFF},  //  45 SYSCON_VIC2
    {0xFF, 0xFF},  //  46 SYSCON_VIC1
    {0xFF, 0xFF},  //  47 SYSCON_VIC0
    {0xFF, 0xFF},  //  48 SYSCON_TSI
    {0x0F, 12},    //  49 SYSCON_MMC3
    {0x0F, 8},     //  50 SYSCON_MMC2
    {0x0F, 4},     //  51 SYSCON_MMC1
    {0x0F, 0},     //  52 SYSCON_MMC0
    {0xFF, 0xFF},  //  53 SYSCON_SECJTAG
    {0xFF, 0xFF},  //  54 SYSCON_HOSTIF
    {0xFF, 0xFF},  //  55 SYSCON_MODEM
    {0xFF, 0xFF},  //  56 SYSCON_CORESIGHT
    {0xFF, 0xFF},  //  57 SYSCON_SDM
    {0xFF, 0xFF},  //  58 SYSCON_SECSS
    {0xFF, 0xFF},  //  59 SYSCON_PCM2
    {0xFF, 0xFF},  //  60 SYSCON_PCM1
    {0xFF, 0xFF},  //  61 SYSCON_PCM0
    {0xFF, 0xFF},  //  62 SYSCON_GPIO
    {0xFF, 0xFF},  //  63 SYSCON_TSADC
    {0x0F, 12},    //  64 SYSCON_PWM
    {0xFF, 0xFF},  //  65 SYSCON_WDT
    {0xFF, 0xFF},  //  66 SYSCON_KEYPAD
    {0x0F, 28},    //  67 SYSCON_UART3
    {0x0F, 24},    //  68 SYSCON_UART2
    {0x0F, 20},    //  69 SYSCON_UART1
    {0x0F, 16},    //  70 SYSCON_UART0
    {0xFF, 0xFF},  //  71 SYSCON_SYSTIMER
    {0xFF, 0xFF},  //  72 SYSCON_RTC
    {0x0F, 8},     //  73 SYSCON_SPI2
    {0x0F, 4},     //  74 SYSCON_SPI1
    {0x0F, 0},     //  75 SYSCON_SPI0
    {0xFF, 0xFF},  //  76 SYSCON_I2C_HDMI_PHY
    {0xFF, 0xFF},  //  77 SYSCON_I2C_HDMI_DDC
    {0xFF, 0xFF},  //  78 SYSCON_I2C2
    {0xFF, 0xFF},  //  79 SYSCON_I2C1
    {0xFF, 0xFF},  //  80 SYSCON_I2C0
    {0xFF, 0xFF},  //  81 SYSCON_I2S2
    {0xFF, 0xFF},  //  82 SYSCON_I2S1
    {0xFF, 0xFF},  //  83 SYSCON_I2S0
    {0x07, 12},    //  84 SYSCON_PLEXNAND
    {0x0F, 8},     //  85 SYSCON_AUDIO2
    {0x0F, 4},     //  86 SYSCON_AUDIO1
    {0x0F, 0},     //  87 SYSCON_AUDIO0
    {0xFF, 0xFF},  //  88 SYSCON_AC97
    {0xFF, 0xFF},  //  89 SYSCON_SPDIF
    {0xFF, 0xFF},  //  90 SYSCON_TZPC3
    {0xFF, 0xFF},  //  91 SYSCON_TZPC2
    {0xFF, 0xFF},  //  92 SYSCON_TZPC1
    {0xFF, 0xFF},  //  93 SYSCON_TZPC0
    {0xFF, 0xFF},  //  94 SYSCON_SECKEY
    {0xFF, 0xFF},  //  95 SYSCON_IEM_APC
    {0xFF, 0xFF},  //  96 SYSCON_IEM_IEC
    {0xFF, 0xFF},  //  97 SYSCON_CHIPID
    {0x0F, 28},    //  98 SYSCON_TWINARA
    {0x0F, 24},    //  99 SYSCON_PWI
    {0x07, 20},    // 100 SYSCON_HPM
    {0x07, 16},    // 101 SYSCON_COPY
    {0xFF, 0xFF},  // 102 SYSCON_DPM
    {0xFF, 0xFF},  // 103 SYSCON_DVSEM
    {0xFF, 0xFF},  // 104 SYSCON_MUX133
    {0xFF, 0xFF},  // 105 SYSCON_MUX166
    {0xFF, 0xFF},  // 106 SYSCON_MUX200
    {0xFF, 0xFF},  // 107 SYSCON_VPLLSRC
    {0xFF, 0xFF},  // 108 SYSCON_VPLL
    {0xFF, 0xFF},  // 109 SYSCON_EPLL
    {0xFF, 0xFF},  // 110 SYSCON_MPLL
    {0x07, 0},     // 111 SYSCON_APLL
    {0x07, 4},     // 112 SYSCON_A2M
    {0x07, 8},     // 113 SYSCON_MSYSHCLK
    {0x07, 12},    // 114 SYSCON_MSYSPCLK
    {0x0F, 16},    // 115 SYSCON_DSYSHCLK
    {0x07, 20},    // 116 SYSCON_DSYSPCLK
    {0x0F, 24},    // 117 SYSCON_PSYSHCLK
    {0x07, 28},    // 118 SYSCON_PSYSPCLK
    {0xFF, 0xFF},  // 119 SYSCON_ARMCLK
    {0xFF, 0xFF},  // 120 SYSCON_FINVPLL
    {0xFF, 0xFF},  // 121 SYSCON_SYSCON
    {0xFF, 0xFF},  // 122 SYSCON_ARM
    {0xFF, 0xFF},  // 123 (none)
};

// (field mask, bit position) of each device's clock-source multiplexer.
const SysCon_Field_Bits_Type SysCon_Src_Bits[SYSCON_DEVICE_TABLE_SIZE] = {
    {0x0F, 24},    //   0 SYSCON_CSIS
    {0xFF, 0xFF},  //   1 SYSCON_IPC
    {0xFF, 0xFF},  //   2 SYSCON_ROT
    {0xFF, 0xFF},  //   3 SYSCON_JPEG
    {0x0F, 20},    //   4 SYSCON_DQCX2
    {0x0F, 16},    //   5 SYSCON_DQCX1
    {0x0F, 12},    //   6 SYSCON_DQCX0
    {0xFF, 0xFF},  //   7 SYSCON_DQCX
    {0x0F, 20},    //   8 SYSCON_DQCX2_LCLK
    {0x0F, 16},    //   9 SYSCON_DQCX1_LCLK
    {0x0F, 12},    //  10 SYSCON_DQCX0_LCLK
    {0x0F, 4},     //  11 SYSCON_CLARIX_PWM
    {0x0F, 0},     //  12 SYSCON_CLARIX
    {0x0F, 16},    //  13 SYSCON_CAM1
    {0x0F, 12},    //  14 SYSCON_CAM0
    {0xFF, 0xFF},  //  15 SYSCON_TBLK
    {0x03, 8},     //  16 SYSCON_G2D
    {0x03, 4},     //  17 SYSCON_MFC
    {0x03, 0},     //  18 SYSCON_G3D
    {0xFF, 0xFF},  //  19 SYSCON_IMEM
    {0xFF, 0xFF},  //  20 SYSCON_PDMA0
    {0xFF, 0xFF},  //  21 SYSCON_PDMA1
    {0xFF, 0xFF},  //  22 SYSCON_MDMA
    {0xFF, 0xFF},  //  23 SYSCON_DMC0
    {0xFF, 0xFF},  //  24 SYSCON_DMC1
    {0xFF, 0xFF},  //  25 SYSCON_NFCON
    {0xFF, 0xFF},  //  26 SYSCON_SROMC
    {0xFF, 0xFF},  //  27 SYSCON_CFCON
    {0xFF, 0xFF},  //  28 SYSCON_NANDXL
    {0xFF, 0xFF},  //  29 SYSCON_USBHOST
    {0xFF, 0xFF},  //  30 SYSCON_USBOTG
    {0x01, 0},     //  31 SYSCON_HDMI
    {0xFF, 0xFF},  //  32 SYSCON_PIXEL
    {0xFF, 0xFF},  //  33 SYSCON_TVENC
    {0x01, 8},     //  34 SYSCON_DAC
    {0x01, 4},     //  35 SYSCON_MIXER
    {0xFF, 0xFF},  //  36 SYSCON_VP
    {0xFF, 0xFF},  //  37 SYSCON_DSIM
    {0xFF, 0xFF},  //  38 SYSCON_MIE
    {0x0F, 20},    //  39 SYSCON_DQMX
    {0xFF, 0xFF},  //  40 SYSCON_TZIC0
    {0xFF, 0xFF},  //  41 SYSCON_TZIC1
    {0xFF, 0xFF},  //  42 SYSCON_TZIC2
    {0xFF, 0xFF},  //  43 SYSCON_TZIC3
    {0xFF, 0xFF},  //  44 SYSCON_VIC3
    {0xFF, 0xFF},  //  45 SYSCON_VIC2
    {0xFF, 0xFF},  //  46 SYSCON_VIC1
    {0xFF, 0xFF},  //  47 SYSCON_VIC0
    {0xFF, 0xFF},  //  48 SYSCON_TSI
    {0x0F, 12},    //  49 SYSCON_MMC3
    {0x0F, 8},     //  50 SYSCON_MMC2
    {0x0F, 4},     //  51 SYSCON_MMC1
    {0x0F, 0},     //  52 SYSCON_MMC0
    {0xFF, 0xFF},  //  53 SYSCON_SECJTAG
    {0xFF, 0xFF},  //  54 SYSCON_HOSTIF
    {0xFF, 0xFF},  //  55 SYSCON_MODEM
    {0xFF, 0xFF},  //  56 SYSCON_CORESIGHT
    {0xFF, 0xFF},  //  57 SYSCON_SDM
    {0xFF, 0xFF},  //  58 SYSCON_SECSS
    {0xFF, 0xFF},  //  59 SYSCON_PCM2
    {0xFF, 0xFF},  //  60 SYSCON_PCM1
    {0xFF, 0xFF},  //  61 SYSCON_PCM0
    {0xFF, 0xFF},  //  62 SYSCON_GPIO
    {0xFF, 0xFF},  //  63 SYSCON_TSADC
    {0x0F, 12},    //  64 SYSCON_PWM
    {0xFF, 0xFF},  //  65 SYSCON_WDT
    {0xFF, 0xFF},  //  66 SYSCON_KEYPAD
    {0x0F, 28},    //  67 SYSCON_UART3
    {0x0F, 24},    //  68 SYSCON_UART2
    {0x0F, 20},    //  69 SYSCON_UART1
    {0x0F, 16},    //  70 SYSCON_UART0
    {0xFF, 0xFF},  //  71 SYSCON_SYSTIMER
    {0xFF, 0xFF},  //  72 SYSCON_RTC
    {0x0F, 8},     //  73 SYSCON_SPI2
    {0x0F, 4},     //  74 SYSCON_SPI1
    {0x0F, 0},     //  75 SYSCON_SPI0
    {0xFF, 0xFF},  //  76 SYSCON_I2C_HDMI_PHY
    {0xFF, 0xFF},  //  77 SYSCON_I2C_HDMI_DDC
    {0xFF, 0xFF},  //  78 SYSCON_I2C2
    {0xFF, 0xFF},  //  79 SYSCON_I2C1
    {0xFF, 0xFF},  //  80 SYSCON_I2C0
    {0xFF, 0xFF},  //  81 SYSCON_I2S2
    {0xFF, 0xFF},  //  82 SYSCON_I2S1
    {0xFF, 0xFF},  //  83 SYSCON_I2S0
    {0x01, 28},    //  84 SYSCON_PLEXNAND
    {0x0F, 8},     //  85 SYSCON_AUDIO2
    {0x0F, 4},     //  86 SYSCON_AUDIO1
    {0x0F, 0},     //  87 SYSCON_AUDIO0
    {0xFF, 0xFF},  //  88 SYSCON_AC97
    {0x03, 12},    //  89 SYSCON_SPDIF
    {0xFF, 0xFF},  //  90 SYSCON_TZPC3
    {0xFF, 0xFF},  //  91 SYSCON_TZPC2
    {0xFF, 0xFF},  //  92 SYSCON_TZPC1
    {0xFF, 0xFF},  //  93 SYSCON_TZPC0
    {0xFF, 0xFF},  //  94 SYSCON_SECKEY
    {0xFF, 0xFF},  //  95 SYSCON_IEM_APC
    {0xFF, 0xFF},  //  96 SYSCON_IEM_IEC
    {0xFF, 0xFF},  //  97 SYSCON_CHIPID
    {0x03, 24},    //  98 SYSCON_TWINARA
    {0x0F, 20},    //  99 SYSCON_PWI
    {0xFF, 0xFF},  // 100 SYSCON_HPM
    {0xFF, 0xFF},  // 101 SYSCON_COPY
    {0xFF, 0xFF},  // 102 SYSCON_DPM
    {0xFF, 0xFF},  // 103 SYSCON_DVSEM
    {0x01, 24},    // 104 SYSCON_MUX133
    {0x01, 20},    // 105 SYSCON_MUX166
    {0x01, 16},    // 106 SYSCON_MUX200
    {0x01, 28},    // 107 SYSCON_VPLLSRC
    {0x01, 12},    // 108 SYSCON_VPLL
    {0x01, 8},     // 109 SYSCON_EPLL
    {0x01, 4},     // 110 SYSCON_MPLL
    {0x01, 0},     // 111 SYSCON_APLL
    {0xFF, 0xFF},  // 112 SYSCON_A2M
    {0xFF, 0xFF},  // 113 SYSCON_MSYSHCLK
    {0xFF, 0xFF},  // 114 SYSCON_MSYSPCLK
    {0xFF, 0xFF},  // 115 SYSCON_DSYSHCLK
    {0xFF, 0xFF},  // 116 SYSCON_DSYSPCLK
    {0xFF, 0xFF},  // 117 SYSCON_PSYSHCLK
    {0xFF, 0xFF},  // 118 SYSCON_PSYSPCLK
    {0xFF, 0xFF},  // 119 SYSCON_ARMCLK
    {0xFF, 0xFF},  // 120 SYSCON_FINVPLL
    {0xFF, 0xFF},  // 121 SYSCON_SYSCON
    {0xFF, 0xFF},  // 122 SYSCON_ARM
    {0xFF, 0xFF},  // 123 (none)
};

// Domains 2-7 are switched (NORMAL_CFG); 8 system timer, 9 always on, 10 GPIO, 11 RTC.
const SysCon_PowerDomain_Type SysCon_PowerDomain_Table[SYSCON_DEVICE_TABLE_SIZE] = {
    {7, 0},   //   0 SYSCON_CSIS
    {7, 0},   //   1 SYSCON_IPC
    {7, 0},   //   2 SYSCON_ROT
    {7, 0},   //   3 SYSCON_JPEG
    {7, 0},   //   4 SYSCON_DQCX2
    {7, 0},   //   5 SYSCON_DQCX1
    {7, 0},   //   6 SYSCON_DQCX0
    {7, 0},   //   7 SYSCON_DQCX
    {7, 0},   //   8 SYSCON_DQCX2_LCLK
    {7, 0},   //   9 SYSCON_DQCX1_LCLK
    {7, 0},   //  10 SYSCON_DQCX0_LCLK
    {9, 0},   //  11 SYSCON_CLARIX_PWM
    {5, 0},   //  12 SYSCON_CLARIX
    {7, 0},   //  13 SYSCON_CAM1
    {7, 0},   //  14 SYSCON_CAM0
    {9, 0},   //  15 SYSCON_TBLK
    {5, 0},   //  16 SYSCON_G2D
    {2, 0},   //  17 SYSCON_MFC
    {3, 0},   //  18 SYSCON_G3D
    {9, 0},   //  19 SYSCON_IMEM
    {9, 0},   //  20 SYSCON_PDMA0
    {9, 0},   //  21 SYSCON_PDMA1
    {9, 0},   //  22 SYSCON_MDMA
    {9, 0},   //  23 SYSCON_DMC0
    {9, 0},   //  24 SYSCON_DMC1
    {9, 0},   //  25 SYSCON_NFCON
    {9, 0},   //  26 SYSCON_SROMC
    {9, 0},   //  27 SYSCON_CFCON
    {9, 0},   //  28 SYSCON_NANDXL
    {9, 0},   //  29 SYSCON_USBHOST
    {9, 0},   //  30 SYSCON_USBOTG
    {6, 0},   //  31 SYSCON_HDMI
    {6, 0},   //  32 SYSCON_PIXEL
    {6, 0},   //  33 SYSCON_TVENC
    {9, 0},   //  34 SYSCON_DAC
    {6, 0},   //  35 SYSCON_MIXER
    {6, 0},   //  36 SYSCON_VP
    {5, 0},   //  37 SYSCON_DSIM
    {5, 0},   //  38 SYSCON_MIE
    {5, 0},   //  39 SYSCON_DQMX
    {9, 0},   //  40 SYSCON_TZIC0
    {9, 0},   //  41 SYSCON_TZIC1
    {9, 0},   //  42 SYSCON_TZIC2
    {9, 0},   //  43 SYSCON_TZIC3
    {9, 0},   //  44 SYSCON_VIC3
    {9, 0},   //  45 SYSCON_VIC2
    {9, 0},   //  46 SYSCON_VIC1
    {9, 0},   //  47 SYSCON_VIC0
    {9, 0},   //  48 SYSCON_TSI
    {9, 0},   //  49 SYSCON_MMC3
    {9, 0},   //  50 SYSCON_MMC2
    {9, 0},   //  51 SYSCON_MMC1
    {9, 0},   //  52 SYSCON_MMC0
    {9, 0},   //  53 SYSCON_SECJTAG
    {9, 0},   //  54 SYSCON_HOSTIF
    {9, 0},   //  55 SYSCON_MODEM
    {9, 0},   //  56 SYSCON_CORESIGHT
    {9, 0},   //  57 SYSCON_SDM
    {9, 0},   //  58 SYSCON_SECSS
    {9, 0},   //  59 SYSCON_PCM2
    {9, 0},   //  60 SYSCON_PCM1
    {9, 0},   //  61 SYSCON_PCM0
    {10, 0},  //  62 SYSCON_GPIO
    {9, 0},   //  63 SYSCON_TSADC
    {9, 0},   //  64 SYSCON_PWM
    {9, 0},   //  65 SYSCON_WDT
    {9, 0},   //  66 SYSCON_KEYPAD
    {9, 0},   //  67 SYSCON_UART3
    {9, 0},   //  68 SYSCON_UART2
    {9, 0},   //  69 SYSCON_UART1
    {9, 0},   //  70 SYSCON_UART0
    {8, 0},   //  71 SYSCON_SYSTIMER
    {11, 0},  //  72 SYSCON_RTC
    {9, 0},   //  73 SYSCON_SPI2
    {9, 0},   //  74 SYSCON_SPI1
    {9, 0},   //  75 SYSCON_SPI0
    {9, 0},   //  76 SYSCON_I2C_HDMI_PHY
    {9, 0},   //  77 SYSCON_I2C_HDMI_DDC
    {9, 0},   //  78 SYSCON_I2C2
    {9, 0},   //  79 SYSCON_I2C1
    {9, 0},   //  80 SYSCON_I2C0
    {9, 0},   //  81 SYSCON_I2S2
    {9, 0},   //  82 SYSCON_I2S1
    {4, 0},   //  83 SYSCON_I2S0
    {9, 0},   //  84 SYSCON_PLEXNAND
    {9, 0},   //  85 SYSCON_AUDIO2
    {9, 0},   //  86 SYSCON_AUDIO1
    {4, 0},   //  87 SYSCON_AUDIO0
    {9, 0},   //  88 SYSCON_AC97
    {9, 0},   //  89 SYSCON_SPDIF
    {9, 0},   //  90 SYSCON_TZPC3
    {9, 0},   //  91 SYSCON_TZPC2
    {9, 0},   //  92 SYSCON_TZPC1
    {9, 0},   //  93 SYSCON_TZPC0
    {9, 0},   //  94 SYSCON_SECKEY
    {9, 0},   //  95 SYSCON_IEM_APC
    {9, 0},   //  96 SYSCON_IEM_IEC
    {9, 0},   //  97 SYSCON_CHIPID
    {9, 0},   //  98 SYSCON_TWINARA
    {9, 0},   //  99 SYSCON_PWI
    {9, 0},   // 100 SYSCON_HPM
    {9, 0},   // 101 SYSCON_COPY
    {9, 0},   // 102 SYSCON_DPM
    {9, 0},   // 103 SYSCON_DVSEM
    {9, 0},   // 104 SYSCON_MUX133
    {9, 0},   // 105 SYSCON_MUX166
    {9, 0},   // 106 SYSCON_MUX200
    {9, 0},   // 107 SYSCON_VPLLSRC
    {9, 0},   // 108 SYSCON_VPLL
    {9, 0},   // 109 SYSCON_EPLL
    {9, 0},   // 110 SYSCON_MPLL
    {9, 0},   // 111 SYSCON_APLL
    {9, 0},   // 112 SYSCON_A2M
    {9, 0},   // 113 SYSCON_MSYSHCLK
    {9, 0},   // 114 SYSCON_MSYSPCLK
    {9, 0},   // 115 SYSCON_DSYSHCLK
    {9, 0},   // 116 SYSCON_DSYSPCLK
    {9, 0},   // 117 SYSCON_PSYSHCLK
    {9, 0},   // 118 SYSCON_PSYSPCLK
    {9, 0},   // 119 SYSCON_ARMCLK
    {9, 0},   // 120 SYSCON_FINVPLL
    {9, 0},   // 121 SYSCON_SYSCON
    {9, 0},   // 122 SYSCON_ARM
    {9, 0},   // 123 (none)
};

// The check of the staged second stage on a chip fused for secure boot.
#include "preboot/preboot.h"

#include "early/stage_secure.h"
#include "hw/arm_cpu.h"

uint32_t GetCheckSecureStatusBL2(uint32_t rstStat)
{
    if (rstStat & RST_STAT_WAKEUP)
        return 0;
    // A fused chip is checked even when the boot ROM left its context empty: CheckBL2
    // stops such a boot rather than run the second stage unchecked.
    return SecureKeyFused() ? 1 : 0;
}

uint32_t CheckBL2(uint32_t flag)
{
    if (!SecureKeyFused() || flag != 1)
        return 0;
    if (SecureContextEmpty(SECURE_CONTEXT_REV1))
        cpu_halt();
    if (Check_IntegrityOfBL2(SECURE_CONTEXT_REV1, BL2_2_DOWNLOAD_ADDRESS_SECURE, BL2_2_CODE_SIZE,
                             BL2_2_DOWNLOAD_ADDRESS_SECURE + BL2_2_CODE_SIZE, BL2_2_SIGNATURE_SIZE) != 0)
        cpu_halt();
    return 0;
}

uint32_t Check_IntegrityOfBL2(uint32_t context, uint32_t data, uint32_t length, uint32_t signature,
                              uint32_t signatureLength)
{
    CallBootRomRoutine(context, BOOTROM_MEMORY_FILL, PREBOOT_KEY_BUFFER_ADDR, 0, SECURE_PUBKEY_SIZE);
    if (CallBootRomRoutine(context, BOOTROM_KEY_CHECK, context, PREBOOT_KEY_BUFFER_ADDR, SECURE_PUBKEY_SIZE) != 1)
        return SECURE_CHECK_FAILED;
    return CheckSignatureWithBootRom(context, data, length, signature, signatureLength, PREBOOT_DIGEST_ADDR);
}

// The check of the loaded main boot loader on a chip fused for secure boot.
#include "nandboot/nandboot.h"

#include "early/stage_secure.h"

uint32_t CheckBL3(uint32_t revision)
{
    if (!SecureKeyFused())
        return 0;
    // The context of this revision is both the one looked at and the one used; a fused
    // chip whose boot ROM left it empty runs nothing unchecked.
    const uint32_t context = SecureContextFor(revision);
    if (SecureContextEmpty(context))
        return SECURE_CHECK_FAILED;
    return Check_IntegrityOfBL3(context, BL3_CODE_START_ADDRESS, BL3_CODE_SIZE, BL3_CODE_START_ADDRESS + BL3_CODE_SIZE,
                                BL3_SIGNATURE_SIZE);
}

uint32_t Check_IntegrityOfBL3(uint32_t context, uint32_t data, uint32_t length, uint32_t signature,
                              uint32_t signatureLength)
{
    return CheckSignatureWithBootRom(context, data, length, signature, signatureLength, NANDBOOT_DIGEST_ADDR);
}

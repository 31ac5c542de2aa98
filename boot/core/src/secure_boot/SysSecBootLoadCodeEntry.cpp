// Secure boot's call for the code image, in a file of its own so that a test may stand
// in for it.
#include "core/dloadloader.h"

uint32_t SysSecBootLoadCode() { return BmLoadCodeForCheck(); }

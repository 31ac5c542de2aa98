// The file-system stack's error numbers: what the API's calls store on failure, and what
// the device layer and the block-device drivers below the API answer with. A driver that
// fails stores its number in the per-task error number as the API's calls do.
#pragma once

#include <cstdint>

enum : int32_t {
    QTL4_EERROR = -1,
    QTL4_ENOMEM = -4,
    QTL4_EIO = -5,
    QTL4_EINVAL = -6,
    QTL4_ENOSUPPORT = -7,
    QTL4_EPANIC = -8,
    QTL4_ENODEV = -9,
    QTL4_EBUSY = -10,
    QTL4_EBADF = -12,
    QTL4_EEXIST = -14,
    QTL4_ENOENT = -15,
    QTL4_EACCES = -16,
    QTL4_ENAMETOOLONG = -18,
    QTL4_EISDIR = -19,
    QTL4_EEJECTED = -21,
    QTL4_ENOTDIR = -22,
    QTL4_EMFILE = -23,
    QTL4_EROFS = -24,
    QTL4_ENOTEMPTY = -25,
    QTL4_EXDEV = -26,
    QTL4_ENOSPC = -27,
    QTL4_ECORRUPT = -32,
    QTL4_EINIT_ALREADY = -36,
    QTL4_EINIT = -37,
    QTL4_ERECOVERYFAIL = -38,
    QTL4_EOVERFLOW = -39,
    QTL4_ERANGE = -40,
};

int32_t qtl4_get_errno();
int32_t qtl4_set_errno(int32_t dwErrno);

// The operation tables the glue installs on volumes and vnodes, chosen per node by kind.
#pragma once

#include "fs/rz_nativefs.h"

extern const VCB_OPERATIONS opVCB;
extern const FILE_OPERATIONS fopFile, fopDir, fopSymlink, fopFifoSocket;
extern const VNODE_OPERATIONS vopFile, vopDir, vopSymlink, vopFifoSocket;

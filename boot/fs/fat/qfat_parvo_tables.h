// The operation tables the glue installs on volumes and vnodes, chosen per node by kind.
#pragma once

#include "fs/rz_nativefs.h"

extern const VCB_OPERATIONS _opVCB;
extern const FILE_OPERATIONS _fopFile, _fopDir, _fopSymlink, _fopFifoSocket;
extern const VNODE_OPERATIONS _vopFile, _vopDir, _vopSymlink, _vopFifoSocket;

// What the transport can put on the wire: anything that writes itself to a stream.
#pragma once

#include "yx/base/result.h"

class YxOutputStream;

class YxSerializable {
public:
    virtual ~YxSerializable() = default;
    // The first failing write's result; nothing written is taken back.
    virtual YxResult serialize(YxOutputStream* out) const = 0;
};

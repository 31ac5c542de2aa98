// What the transport can put on the wire: anything that writes itself to a stream.
#pragma once

#include "yx/base/result.h"

class YxInputStream;
class YxOutputStream;

class YxSerializable {
public:
    virtual ~YxSerializable() = default;
    // The first failing write's result; nothing written is taken back.
    virtual YxResult serialize(YxOutputStream* out) const = 0;
};

// What reads itself back from a stream: the first failing read's result.
class YxDeserializable {
public:
    virtual ~YxDeserializable() = default;
    virtual YxResult deserialize(YxInputStream* in) = 0;
};

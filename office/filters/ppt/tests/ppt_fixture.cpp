#include "ppt_fixture.h"

namespace ppt_test {

void Put8(Bytes& out, uint32_t value) { out.push_back(static_cast<uint8_t>(value)); }

void Put16(Bytes& out, uint32_t value)
{
    Put8(out, value);
    Put8(out, value >> 8);
}

void Put32(Bytes& out, uint32_t value)
{
    Put16(out, value);
    Put16(out, value >> 16);
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

namespace {

Bytes Record(uint8_t version, uint16_t instance, uint16_t type, const Bytes& body)
{
    Bytes out;
    Put16(out, (version & 0xFu) | (instance & 0xFFFu) << 4);
    Put16(out, type);
    Put32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

}  // namespace

Bytes Atom(uint16_t type, const Bytes& body, uint16_t instance) { return Record(0, instance, type, body); }

Bytes Box(uint16_t type, const std::vector<Bytes>& records, uint16_t instance)
{
    Bytes body;
    for (const Bytes& record : records) {
        body.insert(body.end(), record.begin(), record.end());
    }
    return Record(0xF, instance, type, body);
}

Bytes Box(uint16_t type, std::initializer_list<Bytes> records, uint16_t instance)
{
    return Box(type, std::vector<Bytes>(records), instance);
}

}  // namespace ppt_test

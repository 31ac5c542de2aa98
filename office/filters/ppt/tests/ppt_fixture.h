// What the PowerPoint 97 tests share: records built byte by byte (header, atoms,
// containers), a document stream of the records a presentation needs, and compound files
// written from its streams.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

namespace ppt_test {

void Put8(Bytes& out, uint32_t value);
void Put16(Bytes& out, uint32_t value);
void Put32(Bytes& out, uint32_t value);
Bytes Join(std::initializer_list<Bytes> parts);
// A record: header (version, instance, type, the body's length) and body.
Bytes Atom(uint16_t type, const Bytes& body, uint16_t instance = 0);
// A container (version 0xF) of the records, in order.
Bytes Box(uint16_t type, std::initializer_list<Bytes> records, uint16_t instance = 0);
Bytes Box(uint16_t type, const std::vector<Bytes>& records, uint16_t instance = 0);

}  // namespace ppt_test

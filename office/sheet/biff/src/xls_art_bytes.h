// OfficeArt records built in memory: a drawing's containers carry the lengths of what they
// hold, so their content is made before their headers go out.
#pragma once

#include <cstdint>
#include <vector>

class xlsArtBytes {
public:
    void header(int type, int version, int instance, int32_t length)
    {
        word((version & 0x0F) | (instance << 4));
        word(type);
        int32(length);
    }
    void int32(int32_t value)
    {
        for (int i = 0; i < 4; ++i) {
            m_bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
        }
    }
    void word(int value)
    {
        m_bytes.push_back(static_cast<uint8_t>(value));
        m_bytes.push_back(static_cast<uint8_t>(value >> 8));
    }
    void byte(int value) { m_bytes.push_back(static_cast<uint8_t>(value)); }
    void bytes(const std::vector<uint8_t>& more) { m_bytes.insert(m_bytes.end(), more.begin(), more.end()); }
    void bytes(const uint8_t* more, size_t n) { m_bytes.insert(m_bytes.end(), more, more + n); }
    // A property of a property table: its id with the picture and complex flags, its value.
    void prop(int id, bool blip, bool complex, int32_t value)
    {
        word((id & 0x3FFF) | (blip ? 0x4000 : 0) | (complex ? 0x8000 : 0));
        int32(value);
        ++m_properties;
    }
    int properties() const { return m_properties; }
    const std::vector<uint8_t>& data() const { return m_bytes; }
    int32_t size() const { return static_cast<int32_t>(m_bytes.size()); }
    void putInt(size_t at, int32_t value)
    {
        for (size_t i = 0; i < 4; ++i) {
            m_bytes[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
        }
    }

private:
    std::vector<uint8_t> m_bytes;
    int m_properties = 0;
};

// The texts the record tests compare: a string narrowed to ASCII, a list of addresses, and a
// record in the IPC's XML form with the engine's key names.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "wire_bytes.h"
#include "yx/base/hash.h"
#include "yx/base/xml.h"
#include "yx/base/xml_serializer.h"
#include "yx/records/key_values.h"
#include "yx/records/mail.h"

namespace yx::test::records {

inline std::string narrowed(const YxString& s)
{
    if (s.isNull())
        return "<null>";
    std::string out;
    for (uint32_t i = 0; i < s.length(); ++i)
        out += static_cast<char>(s.c_str()[i]);
    return out;
}

// "id:name:address" per address, joined by "|"; `at(i)` gives address i.
template <typename At>
std::string addressList(uint32_t count, At at)
{
    std::string out;
    for (uint32_t i = 0; i < count; ++i) {
        const YxMailAddress a = at(i);
        out += (i ? "|" : "") + std::to_string(a.getAddressId()) + ":" + narrowed(a.getDisplayName()) + ":" +
               narrowed(a.getAddress());
    }
    return out;
}

// The engine's own key names, as the IPC's XML form shows them.
class EngineKeyNames : public YxKeyNameLookupInterface {
public:
    EngineKeyNames() { EXPECT_TRUE(yx::records::fillKeyValueTable(values_)); }
    const char16_t* getKeyName(unsigned long key) override { return YxGetKeyName(key); }
    long getKeyValue(const char16_t* name) override { return static_cast<long>(YxGetKeyValue(name, values_)); }

private:
    YxKeyValueTable values_{YxwcharHashCodeFunction, YxwcharComparatorFunction};
};

inline std::string xmlText(const YxObject& record, EngineKeyNames& names)
{
    YxXMLSerializer serializer(false);
    serializer.setKeyNameLookupInterface(&names);
    const std::unique_ptr<YxXMLElement> element(serializer.yxobjectToXMLElement(record));
    EXPECT_TRUE(element);
    return element ? yx::test::utf8(element->toYxString(nullptr, 0, 0, false)) : std::string();
}

}  // namespace yx::test::records

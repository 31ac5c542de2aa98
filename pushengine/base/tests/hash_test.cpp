#include <gtest/gtest.h>

#include <random>

#include "python_judge.h"
#include "value_json.h"
#include "yx/base/hash.h"
#include "yx/base/nonref_string.h"
#include "yx/base/scalars.h"

namespace {

TEST(Hashes, SuperFastHashAgreesWithAPythonVersion)
{
    std::mt19937 random(131);
    std::vector<std::vector<unsigned char>> inputs;
    for (int i = 0; i < 300; ++i) {
        std::vector<unsigned char> bytes(static_cast<size_t>(i % 37));
        for (unsigned char& b : bytes)
            b = static_cast<unsigned char>(random());
        if (!bytes.empty() && i % 3 == 0)
            bytes.back() = static_cast<unsigned char>(0x80 | random());  // trailing bytes from 128 on
        inputs.push_back(bytes);
    }
    std::vector<std::string> lines;
    for (const auto& bytes : inputs)
        lines.push_back(yx::test::hexOf(bytes.data(), bytes.size()));
    const std::vector<std::string> answers = yx::test::askPython("hash_judge.py", lines);
    ASSERT_EQ(answers.size(), inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) {
        const auto& bytes = inputs[i];
        EXPECT_EQ(std::to_string(YxsuperFastHash(bytes.data(), static_cast<int>(bytes.size()))), answers[i])
            << lines[i];
    }
    EXPECT_EQ(YxsuperFastHash(nullptr, 4), 0u);
    EXPECT_EQ(YxsuperFastHash(inputs[1].data(), 0), 0u);
}

TEST(Hashes, StringFunctions)
{
    EXPECT_EQ(YxwcharHashCodeFunction(u"ab"), 3105u);
    EXPECT_EQ(YxWcharIHashCodeFunction(u"ABC"), YxWcharIHashCodeFunction(u"abc"));
    EXPECT_NE(YxWcharIHashCodeFunction(u"\u00c9"), YxWcharIHashCodeFunction(u"\u00e9"));
    EXPECT_EQ(YxcharHashCodeFunction("\xff"), 255u);
    EXPECT_EQ(YxwcharIComparatorFunction(u"ABC", u"abd"), 'c' - 'd');
    EXPECT_EQ(qxv_stricmp("abc", "AB"), 'c');
    EXPECT_LT(YxcharComparatorFunction("a", "b"), 0);
    const YxNarrowString a("Key"), b("KEY");
    EXPECT_EQ(YxNonRefStringIComparatorFunctionA(&a, &b), 0);
    EXPECT_NE(YxNonRefStringComparatorFunctionA(&a, &b), 0);
    const YxWideString w(u"ab");
    EXPECT_EQ(YxNonRefStringHashCodeFunctionW(&w), 3105u);
    EXPECT_EQ(YxSimpleComparatorFunction(reinterpret_cast<void*>(3), reinterpret_cast<void*>(3)), 0);
    uint32_t k = ~(7u * 511);
    k ^= k >> 14;
    k *= 17;
    k ^= k >> 10;
    EXPECT_EQ(YxSimpleHashCodeFunction(reinterpret_cast<void*>(7)), k);
}

TEST(Hashes, ValuesHashTheirLittleEndianBytes)
{
    const unsigned char five[4] = {5, 0, 0, 0};
    EXPECT_EQ(YxInteger(5).getHash(), YxsuperFastHash(five, 4));
    const unsigned char minusTwo[2] = {0xFE, 0xFF};
    EXPECT_EQ(YxShort(-2).getHash(), YxsuperFastHash(minusTwo, 2));
    EXPECT_EQ(YxBoolean(true).getHash(), 1u);
}

}  // namespace

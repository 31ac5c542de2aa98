// The binary form judged by an independent codec: the relay's yxwire.py, written from the
// format's description alone.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "tools_common/run_command.h"
#include "value_json.h"
#include "wire_bytes.h"
#include "yx/testing/failing_allocator.h"

namespace {

using yx::test::Bytes;
using yx::test::hexOf;
using yx::test::parse;
using yx::test::serialize;
using yx::test::toJson;

std::string temporaryPath(const char* name)
{
    return ::testing::TempDir() + "yx_" + name + "_" + std::to_string(getpid());
}

// Runs yxwire with the action on a file of lines and returns its output lines.
std::vector<std::string> runYxwire(const char* action, const std::vector<std::string>& lines)
{
    const std::string path = temporaryPath(action + 2);
    {
        std::ofstream file(path);
        for (const std::string& line : lines)
            file << line << '\n';
    }
    const auto outcome = vorn::tools::run_command(std::string("cd '") + YX_WIRE_JUDGE_DIR +
                                                  "' && python3 -m yxrelay.yxwire " + action + " '" + path + "'");
    std::remove(path.c_str());
    std::vector<std::string> out;
    std::istringstream text(outcome.out);
    for (std::string line; std::getline(text, line);)
        out.push_back(line);
    EXPECT_EQ(outcome.exit_code, 0) << "yxwire " << action;
    return out;
}

Bytes fromHexString(const std::string& hex)
{
    Bytes bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::vector<YxObject> randomTrees(uint32_t seed, int count)
{
    yx::test::RandomValues random(seed);
    std::vector<YxObject> trees;
    for (int i = 0; i < count; ++i)
        trees.push_back(random.tree(1 + i % 8));
    for (int zone = 0; zone < 86; ++zone)
        trees.push_back(YxTimeZone(zone));
    return trees;
}

// The engine's verdict on one input, laid out as yxwire's judge prints it.
std::string engineVerdict(const Bytes& input)
{
    YxResult result = 0;
    uint32_t used = 0;
    const YxObject value = parse(input, &result, &used);
    if (yx::failed(result))
        return "{\"result\": " + std::to_string(result) + ", \"value\": null}";
    return "{\"result\": 0, \"used\": " + std::to_string(used) + ", \"value\": " + toJson(value) + "}";
}

TEST(WireJudge, EngineTreesDecodeInPythonToTheSameTrees)
{
    const std::vector<YxObject> trees = randomTrees(26, 400);
    std::vector<std::string> inputs;
    for (const YxObject& tree : trees)
        inputs.push_back(hexOf(serialize(tree).data(), serialize(tree).size()));
    const std::vector<std::string> verdicts = runYxwire("--judge", inputs);
    ASSERT_EQ(verdicts.size(), trees.size());
    for (size_t i = 0; i < trees.size(); ++i) {
        const std::string expected = "{\"result\": 0, \"used\": " + std::to_string(inputs[i].size() / 2) +
                                     ", \"value\": " + toJson(trees[i]) + "}";
        EXPECT_EQ(verdicts[i], expected) << "tree " << i;
    }
}

TEST(WireJudge, PythonEncodedTreesDecodeAndReencodeToTheSameBytes)
{
    const std::vector<YxObject> trees = randomTrees(2026, 400);
    std::vector<std::string> descriptions;
    for (const YxObject& tree : trees)
        descriptions.push_back(toJson(tree));
    const std::vector<std::string> encoded = runYxwire("--encode", descriptions);
    ASSERT_EQ(encoded.size(), trees.size());
    for (size_t i = 0; i < trees.size(); ++i) {
        const Bytes bytes = fromHexString(encoded[i]);
        YxResult result = 1;
        const YxObject value = parse(bytes, &result);
        ASSERT_EQ(result, yx::kOk) << "tree " << i;
        EXPECT_EQ(toJson(value), descriptions[i]) << "tree " << i;
        EXPECT_EQ(serialize(value), bytes) << "tree " << i;
    }
}

// Seeded damage to valid input: each must get the same verdict, result and value from the
// engine as from the independent codec, and cost no more memory than its length allows.
std::vector<Bytes> mutatedInputs(uint32_t seed)
{
    yx::test::RandomValues random(seed);
    std::vector<Bytes> inputs;
    for (int i = 0; i < 600; ++i) {
        Bytes bytes = serialize(random.tree(1 + i % 6));
        switch (i % 6) {
            case 0: bytes.resize(random.pick(static_cast<int>(bytes.size()))); break;
            case 1:
                for (int flips = 1 + random.pick(3); flips > 0; --flips)
                    bytes[random.pick(static_cast<int>(bytes.size()))] ^=
                        static_cast<unsigned char>(1 << random.pick(8));
                break;
            case 2:
                if (bytes.size() >= 5) {
                    const size_t at = 1 + random.pick(static_cast<int>(bytes.size() - 4));
                    for (size_t k = 0; k < 4 && at + k < bytes.size(); ++k)
                        bytes[at + k] = 0xFF;
                }
                break;
            case 3:
                bytes[random.pick(static_cast<int>(bytes.size()))] = static_cast<unsigned char>(14 + random.pick(242));
                break;
            case 4: {
                static const unsigned char kBad[][3] = {{0xC0, 0x80, 0x41}, {0xC3, 0xC3, 0x41}, {0xED, 0xA0, 0x80},
                                                        {0xEF, 0xBF, 0xBF}, {0xF8, 0x80, 0x80}, {0x80, 0x41, 0x41}};
                const size_t at = static_cast<size_t>(random.pick(static_cast<int>(bytes.size())));
                const auto& bad = kBad[random.pick(6)];
                for (size_t k = 0; k < 3 && at + k < bytes.size(); ++k)
                    bytes[at + k] = bad[k];
                break;
            }
            default: bytes.insert(bytes.begin() + random.pick(static_cast<int>(bytes.size())), 0x09); break;
        }
        inputs.push_back(bytes);
    }
    Bytes deep;
    for (int i = 0; i < 100000; ++i)
        deep.insert(deep.end(), {0x09, 0x00, 0x00, 0x00, 0x01});
    deep.push_back(0);
    inputs.push_back(deep);
    inputs.push_back({0x0B, 0xFF, 0xFF, 0xFF, 0xFF});
    inputs.push_back({0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0x01});
    return inputs;
}

TEST(WireJudge, DamagedInputGetsTheSameVerdictAsThePythonCodec)
{
    const std::vector<Bytes> inputs = mutatedInputs(7);
    std::vector<std::string> lines;
    for (const Bytes& input : inputs)
        lines.push_back(hexOf(input.data(), input.size()));
    const std::vector<std::string> verdicts = runYxwire("--judge", lines);
    ASSERT_EQ(verdicts.size(), inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) {
        yx::testing::resetAllocationCount();
        EXPECT_EQ(engineVerdict(inputs[i]), verdicts[i]) << "input " << i << ": " << lines[i].substr(0, 200);
        EXPECT_LE(yx::testing::largestAllocation(), 8 * inputs[i].size() + 1024) << "input " << i;
    }
}

}  // namespace

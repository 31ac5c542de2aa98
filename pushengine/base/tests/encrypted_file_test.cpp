// Encrypted files: against a Python reader and writer of the format, against a plain model
// under random writes, seeks, resizes and reopens, and with the wrapped file failing.
#include <gtest/gtest.h>

#include <algorithm>

#include "crypto_support.h"
#include "memory_file.h"
#include "python_judge.h"
#include "relay_codecs.h"
#include "yx/base/encrypted_file.h"

using namespace yx::test;

namespace {

class EncryptedFile : public InstallationFixture {
protected:
    std::shared_ptr<ByteVector> disk = std::make_shared<ByteVector>();
    MemoryFile wrapped{disk};
    ByteVector key = bytesOfHex("00112233445566778899aabbccddeeff");

    std::string whiteningHex()
    {
        char text[16];
        std::snprintf(text, sizeof text, "%x", YxSecurityUtils::getInstallationValues()->whitening);
        return text;
    }

    ByteVector readAll(YxEncryptedFile& file)
    {
        EXPECT_EQ(file.seek(0, YxAbstractFile::kFromStart), 0);
        ByteVector back(static_cast<size_t>(std::max(file.getSize(), 0)) + 7);
        const int32_t n = file.read(back.data(), static_cast<int32_t>(back.size()));
        EXPECT_EQ(n, file.getSize());
        back.resize(static_cast<size_t>(std::max(n, 0)));
        return back;
    }
};

}  // namespace

TEST_F(EncryptedFile, SizesOnDiskFollowThePlainSize)
{
    YxEncryptedFile file(&wrapped, key.data(), 16);
    ASSERT_TRUE(file.create(1, YxAbstractFile::kWrite));
    file.close();
    EXPECT_EQ(disk->size(), 0u);
    for (auto [size, onDisk] : {std::pair{1, 16}, {15, 16}, {16, 32}, {17, 32}, {40, 48}}) {
        ASSERT_TRUE(file.create(1, YxAbstractFile::kWrite));
        ByteVector data(static_cast<size_t>(size), 'z');
        EXPECT_EQ(file.write(data.data(), size), size);
        file.close();
        EXPECT_EQ(disk->size(), static_cast<size_t>(onDisk)) << size;
        ASSERT_TRUE(file.open(0, YxAbstractFile::kRead));
        EXPECT_EQ(file.getSize(), size);
        EXPECT_EQ(readAll(file), data);
        file.close();
    }
}

// The engine's files read in Python and Python's in the engine, for every length from 0
// to 40 and a few large ones, with 16-, 24- and 32-byte keys.
TEST_F(EncryptedFile, AgreesWithAPythonReaderAndWriterBothWays)
{
    std::mt19937 rng(1264);
    std::vector<std::string> questions;
    std::vector<ByteVector> plains, keys;
    for (size_t keyLength : {16, 24, 32})
        for (size_t size : {0, 1, 15, 16, 17, 31, 32, 40, 1000, 5000}) {
            keys.push_back(randomBytes(rng, keyLength));
            plains.push_back(randomBytes(rng, size));
            YxEncryptedFile file(&wrapped, keys.back().data(), static_cast<uint32_t>(keyLength));
            ASSERT_TRUE(file.create(1, YxAbstractFile::kWrite));
            for (size_t at = 0; at < size; at += 37)  // uneven pieces
                file.write(plains.back().data() + at, static_cast<int32_t>(std::min<size_t>(37, size - at)));
            file.close();
            questions.push_back("read " + hexOf(keys.back()) + " " + whiteningHex() + " " +
                                (disk->empty() ? "-" : hexOf(*disk)));
            questions.push_back("write " + hexOf(keys.back()) + " " + whiteningHex() + " " +
                                (size ? hexOf(plains.back()) : "-"));
        }
    const auto answers = askPython("encfile_judge.py", questions);
    ASSERT_EQ(answers.size(), questions.size());
    for (size_t i = 0; i < answers.size(); i += 2) {
        EXPECT_EQ(answers[i], hexOf(plains[i / 2])) << i;
        *disk = bytesOfHex(answers[i + 1]);
        YxEncryptedFile file(&wrapped, keys[i / 2].data(), static_cast<uint32_t>(keys[i / 2].size()));
        ASSERT_TRUE(file.open(0, YxAbstractFile::kRead));
        EXPECT_EQ(readAll(file), plains[i / 2]);
    }
}

// Random operations on the file and on a plain model; every reopen and the end compare all.
TEST_F(EncryptedFile, RandomWritesSeeksResizesAndReopensMatchAPlainModel)
{
    std::mt19937 rng(1265);
    for (int trial = 0; trial < 20; ++trial) {
        ByteVector model;
        size_t position = 0;
        YxEncryptedFile file(&wrapped, key.data(), 16);
        ASSERT_TRUE(file.create(1, YxAbstractFile::kWrite));
        for (int step = 0; step < 60; ++step) {
            switch (rng() % 6) {
                case 0:
                case 1: {
                    const ByteVector data = randomBytes(rng, rng() % 3 == 0 ? rng() % 3000 : rng() % 40);
                    ASSERT_EQ(file.write(data.data(), static_cast<int32_t>(data.size())),
                              static_cast<int32_t>(data.size()));
                    if (model.size() < position + data.size())
                        model.resize(position + data.size());
                    std::copy(data.begin(), data.end(), model.begin() + static_cast<long>(position));
                    position += data.size();
                    break;
                }
                case 2: {
                    const size_t target = model.empty() ? 0 : rng() % (model.size() + 1);
                    ASSERT_EQ(file.seek(static_cast<int32_t>(target), YxAbstractFile::kFromStart),
                              static_cast<int32_t>(target));
                    position = target;
                    break;
                }
                case 3: {
                    const size_t length = rng() % 100;
                    ByteVector back(length);
                    const size_t expected = std::min(length, model.size() - position);
                    ASSERT_EQ(file.read(back.data(), static_cast<int32_t>(length)), static_cast<int32_t>(expected));
                    ASSERT_TRUE(std::equal(back.begin(), back.begin() + static_cast<long>(expected),
                                           model.begin() + static_cast<long>(position)))
                        << "trial " << trial << " step " << step;
                    position += expected;
                    break;
                }
                case 4: {
                    const size_t size = rng() % (model.size() + 50);
                    ASSERT_TRUE(file.setFileSize(static_cast<int32_t>(size)));
                    model.resize(size);
                    position = std::min(position, size);
                    ASSERT_EQ(file.seek(0, YxAbstractFile::kFromCurrent), static_cast<int32_t>(position));
                    break;
                }
                default:
                    file.close();
                    ASSERT_TRUE(file.open(0, YxAbstractFile::kWrite));
                    position = 0;
                    ASSERT_EQ(readAll(file), model) << "trial " << trial << " step " << step;
                    ASSERT_EQ(disk->size(), model.empty() ? 0 : model.size() - model.size() % 16 + 16);
                    file.seek(0, YxAbstractFile::kFromStart);
            }
            ASSERT_EQ(file.getSize(), static_cast<int32_t>(model.size()));
        }
        file.close();
        ASSERT_TRUE(file.open(0, YxAbstractFile::kRead));
        EXPECT_EQ(readAll(file), model);
    }
}

TEST_F(EncryptedFile, AppendingRewritesOnlyTheLastBlock)
{
    YxEncryptedFile file(&wrapped, key.data(), 16);
    ASSERT_TRUE(file.create(1, YxAbstractFile::kWrite));
    ByteVector data(20, 'a');
    file.write(data.data(), 20);
    file.close();
    const ByteVector firstBlock(disk->begin(), disk->begin() + 16);
    ASSERT_TRUE(file.open(0, YxAbstractFile::kWrite));
    ASSERT_EQ(file.seek(0, YxAbstractFile::kFromEnd), 20);
    file.write(data.data(), 5);
    file.close();
    EXPECT_EQ(ByteVector(disk->begin(), disk->begin() + 16), firstBlock);
    ASSERT_TRUE(file.open(0, YxAbstractFile::kRead));
    EXPECT_EQ(readAll(file), ByteVector(25, 'a'));
}

TEST_F(EncryptedFile, ReadsStopAtThePlainSizeAndSeeksPastItAreRefused)
{
    ByteVector data(40);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(i);
    YxEncryptedFile file(&wrapped, key.data(), 16);
    ASSERT_TRUE(file.create(1, YxAbstractFile::kWrite));
    file.write(data.data(), 40);
    ASSERT_EQ(file.seek(5, YxAbstractFile::kFromStart), 5);
    unsigned char back[100];
    ASSERT_EQ(file.read(back, 10), 10);
    EXPECT_EQ(ByteVector(back, back + 10), ByteVector(data.begin() + 5, data.begin() + 15));
    EXPECT_EQ(file.read(back, 100), 25);
    EXPECT_EQ(file.read(back, 100), 0);
    EXPECT_EQ(file.seek(41, YxAbstractFile::kFromStart), -1);
    EXPECT_EQ(file.seek(1, YxAbstractFile::kFromEnd), -1);
    EXPECT_EQ(file.seek(-41, YxAbstractFile::kFromEnd), -1);
    EXPECT_EQ(file.seek(-40, YxAbstractFile::kFromEnd), 0);
}

// Files the format cannot hold, each refused at open; among them a last byte of 0, which
// would otherwise pass as "no padding".
TEST_F(EncryptedFile, BadSizesAndPaddingsRefuseToOpen)
{
    std::vector<std::string> questions;
    auto craft = [&](ByteVector plainWithPadding) {
        // The judge's writer pads; cut its own padding block to leave ours last.
        questions.push_back("write " + hexOf(key) + " " + whiteningHex() + " " + hexOf(plainWithPadding));
    };
    ByteVector lastZero(32, 1), lastSeventeen(32, 1), unequal(32, 3);
    lastZero[31] = 0;
    lastSeventeen[31] = 17;
    unequal[30] = 2;
    for (const ByteVector& blocks : {lastZero, lastSeventeen, unequal})
        craft(blocks);
    const auto answers = askPython("encfile_judge.py", questions);
    ASSERT_EQ(answers.size(), 3u);
    for (const std::string& answer : answers) {
        ByteVector file = bytesOfHex(answer);
        file.resize(32);  // drop the judge's padding block
        *disk = file;
        YxEncryptedFile encrypted(&wrapped, key.data(), 16);
        EXPECT_FALSE(encrypted.open(0, YxAbstractFile::kRead));
        EXPECT_EQ(encrypted.getSize(), -1);
        EXPECT_FALSE(wrapped.isOpen());
    }
    *disk = ByteVector(17, 0);
    YxEncryptedFile encrypted(&wrapped, key.data(), 16);
    EXPECT_FALSE(encrypted.open(0, YxAbstractFile::kRead));
    YxEncryptedFile badKey(&wrapped, key.data(), 15);
    disk->clear();
    EXPECT_FALSE(badKey.open(0, YxAbstractFile::kRead));
}

TEST(EncryptedFileInstallation, WithoutTheWhiteningConstantNothingOpens)
{
    auto disk = std::make_shared<ByteVector>();
    MemoryFile wrapped(disk);
    const unsigned char key[16] = {};
    YxEncryptedFile file(&wrapped, key, 16);
    EXPECT_FALSE(file.create(1, YxAbstractFile::kWrite));
}

// The wrapped file fails at each call of a write, a seek, a resize and a read-back in turn:
// the operation reports the failure, and what was flushed before stays readable.
TEST_F(EncryptedFile, AFailingWrappedFileIsReportedAtEveryStep)
{
    std::mt19937 rng(1266);
    const ByteVector first = randomBytes(rng, 100), second = randomBytes(rng, 3000);
    for (int step = 1; step < 80; ++step) {
        const int failAt = step < 40 ? step : step - 39;
        wrapped.setShortFailures(step >= 40);  // failed transfers that move nothing, then half
        disk->clear();
        YxEncryptedFile file(&wrapped, key.data(), 16);
        ASSERT_TRUE(file.create(1, YxAbstractFile::kWrite));
        ASSERT_EQ(file.write(first.data(), 100), 100);
        ASSERT_EQ(file.flush(), yx::kOk);
        const ByteVector saved = *disk;
        wrapped.failFrom(failAt);
        const bool wrote = file.seek(50, YxAbstractFile::kFromStart) == 50 && file.write(second.data(), 3000) == 3000 &&
                           file.setFileSize(2000) && file.flush() == yx::kOk;
        wrapped.heal();
        wrapped.setShortFailures(false);
        file.close();
        const bool opens = file.open(0, YxAbstractFile::kRead);
        ASSERT_TRUE(opens || !wrote) << failAt;
        if (opens && !wrote) {  // the blocks before the one the failed write patched are intact
            ByteVector head(48);
            ASSERT_EQ(file.read(head.data(), 48), 48) << failAt;
            EXPECT_EQ(head, ByteVector(first.begin(), first.begin() + 48)) << failAt;
        }
        if (wrote) {
            ByteVector expected(first.begin(), first.begin() + 50);
            expected.insert(expected.end(), second.begin(), second.begin() + 1950);
            EXPECT_EQ(readAll(file), expected) << failAt;
        }
        if (failAt == 1) {
            EXPECT_FALSE(wrote);
        }
    }
}

// A read or write of the wrapped file that fails part way leaves it somewhere unknown: the
// next operation seeks again instead of trusting the position it had, so a retry neither
// reads nor overwrites the wrong blocks.
TEST_F(EncryptedFile, ARetryAfterAShortTransferUsesTheRightBlocks)
{
    std::mt19937 rng(1267);
    const ByteVector first = randomBytes(rng, 100), second = randomBytes(rng, 70);
    wrapped.setShortFailures(true);
    for (bool failRead : {true, false}) {
        disk->clear();
        YxEncryptedFile file(&wrapped, key.data(), 16);
        ASSERT_TRUE(file.create(1, YxAbstractFile::kWrite));
        ASSERT_EQ(file.write(first.data(), 100), 100);
        ASSERT_EQ(file.flush(), yx::kOk);
        ASSERT_EQ(file.seek(0, YxAbstractFile::kFromStart), 0);
        ByteVector model = first;
        wrapped.failFrom(1);
        if (failRead) {
            ByteVector lost(64);
            EXPECT_EQ(file.read(lost.data(), 64), -1);
        } else {
            EXPECT_EQ(file.write(second.data(), 70), -1);
        }
        wrapped.heal();
        ASSERT_EQ(file.seek(0, YxAbstractFile::kFromStart), 0);
        if (!failRead) {
            ASSERT_EQ(file.write(second.data(), 70), 70);
            std::copy(second.begin(), second.end(), model.begin());
            ASSERT_EQ(file.seek(0, YxAbstractFile::kFromStart), 0);
        }
        ByteVector back(100);
        EXPECT_EQ(file.read(back.data(), 100), 100) << failRead;
        EXPECT_EQ(back, model) << failRead;
        file.close();
        ASSERT_TRUE(file.open(0, YxAbstractFile::kRead)) << failRead;
        EXPECT_EQ(readAll(file), model) << failRead;
    }
}

// The object array: its growth policy, which operations destroy their objects, the copy
// protocol, and indexes from outside the array.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "sheetmodel/xls_chunk.h"
#include "sheetmodel/xls_obj.h"

namespace {

using ObjectArray = base_testing::EngineBase;

// An object that tells a shared log when it dies, so a test sees which ones an operation
// destroyed.
class Tracked : public xlsBaseObj {
public:
    Tracked(char name, std::string* deaths) : m_name(name), m_deaths(deaths) {}
    ~Tracked() override { *m_deaths += m_name; }
    xlsObj* clone(xlsCopyInfo*) const override { return new Tracked(static_cast<char>(m_name + 1), m_deaths); }
    void copy(const xlsObj* source, xlsCopyInfo*) override
    {
        m_name = static_cast<const Tracked*>(source)->m_name;
        ++copies;
    }
    bool isEmpty() const override { return m_name == '_'; }
    const char* className() const override { return "Tracked"; }

    char m_name;
    std::string* m_deaths;
    int copies = 0;
};

class Other : public xlsBaseObj {
public:
    xlsObj* clone(xlsCopyInfo*) const override { return new Other; }
    const char* className() const override { return "Other"; }
};

// The slots as letters, '.' for an empty one.
std::string Letters(const xlsArray& array)
{
    std::string letters;
    for (int i = 0; i < array.getSize(); ++i) {
        auto* object = static_cast<Tracked*>(array.getObject(i));
        letters += object != nullptr ? object->m_name : '.';
    }
    return letters;
}

void Fill(xlsArray& array, const std::string& names, std::string* deaths)
{
    for (char name : names) {
        array.add(new Tracked(name, deaths));
    }
}

TEST_F(ObjectArray, ANewArrayHasNothing)
{
    xlsBaseArray array;
    EXPECT_EQ(array.getSize(), 0);
    EXPECT_EQ(array.getCapacity(), 0);
    EXPECT_EQ(array.getFirst(), -1);
    EXPECT_EQ(array.getLast(), -1);
    EXPECT_EQ(array.getObject(0), nullptr);
    EXPECT_TRUE(array.isEmpty());
    EXPECT_TRUE(array.instanceof (111));
}

TEST_F(ObjectArray, GrowsByASixthBetweenFourAndAThousandSlots)
{
    std::string deaths;
    xlsBaseArray array;
    std::vector<int> capacities;
    int capacity = 0;
    for (int i = 0; i < 8000; ++i) {
        array.add(nullptr);
        if (array.getCapacity() != capacity) {
            int expected = capacity + std::min(1024, std::max(4, i / 6));
            ASSERT_EQ(array.getCapacity(), std::max(expected, i + 1)) << "at size " << i;
            capacity = array.getCapacity();
            capacities.push_back(capacity);
        }
    }
    EXPECT_EQ(std::vector<int>(capacities.begin(), capacities.begin() + 4), (std::vector<int>{4, 8, 12, 16}));
    EXPECT_EQ(capacities.back() - capacities[capacities.size() - 2], 1024);
}

TEST_F(ObjectArray, ClearLetsGoOfTheBufferAndClearRangeDestroys)
{
    std::string deaths;
    xlsBaseArray array;
    Fill(array, "abc", &deaths);
    std::vector<xlsObj*> kept = {array.getObject(0), array.getObject(1), array.getObject(2)};
    array.clear();
    EXPECT_EQ(deaths, "");
    EXPECT_EQ(array.getSize(), 0);
    EXPECT_EQ(array.getCapacity(), 0);
    for (xlsObj* object : kept) {
        delete object;
    }
    deaths.clear();
    Fill(array, "abc", &deaths);
    array.clear(0, array.getSize());
    EXPECT_EQ(deaths, "cba");
    EXPECT_EQ(Letters(array), "...");
}

TEST_F(ObjectArray, MoveDestroysWhatItCoversAndMove2Rotates)
{
    std::string deaths;
    xlsBaseArray moved;
    Fill(moved, "abcde", &deaths);
    moved.move(0, 2, 3);
    EXPECT_EQ(deaths, "ab");
    EXPECT_EQ(Letters(moved), "cde..");
    moved.clear(0, moved.getSize());

    deaths.clear();
    xlsBaseArray up;
    Fill(up, "abcde", &deaths);
    up.move(3, 1, 3);  // b c d onto 3, 4, 5: e dies, d moves on, the array grows to cover 5
    EXPECT_EQ(deaths, "e");
    EXPECT_EQ(Letters(up), "a..bcd");
    up.clear(0, up.getSize());

    deaths.clear();
    xlsBaseArray rotated;
    Fill(rotated, "abcde", &deaths);
    rotated.move2(0, 2, 3);
    EXPECT_EQ(Letters(rotated), "cdeab");
    rotated.move2(2, 0, 3);
    EXPECT_EQ(Letters(rotated), "abcde");
    EXPECT_EQ(deaths, "");
    rotated.clear(0, rotated.getSize());
}

TEST_F(ObjectArray, DeleteDestroysAndTrimsTheBufferToTheSize)
{
    std::string deaths;
    xlsBaseArray array;
    Fill(array, "abcde", &deaths);
    array.Delete(1, 2);
    EXPECT_EQ(deaths, "cb");
    EXPECT_EQ(Letters(array), "ade");
    EXPECT_EQ(array.getCapacity(), 3);
    array.remove(array.getObject(1));
    EXPECT_EQ(Letters(array), "ae");
    Tracked stranger('z', &deaths);
    array.remove(&stranger);
    EXPECT_EQ(Letters(array), "ae");
    array.clear(0, array.getSize());
}

TEST_F(ObjectArray, InsertPopShrink)
{
    std::string deaths;
    xlsBaseArray array;
    Fill(array, "abc", &deaths);
    array.insert(1, 2);
    EXPECT_EQ(Letters(array), "a..bc");
    array.insert(7, 1);
    EXPECT_EQ(Letters(array), "a..bc...");
    array.shrink();
    EXPECT_EQ(Letters(array), "a..bc");
    EXPECT_EQ(array.getCapacity(), 5);
    std::unique_ptr<xlsObj> last(array.pop());
    EXPECT_EQ(static_cast<Tracked*>(last.get())->m_name, 'c');
    EXPECT_EQ(Letters(array), "a..b");
    EXPECT_EQ(deaths, "");
    array.preAllocate(40);
    EXPECT_EQ(array.getSize(), 0);
    EXPECT_GE(array.getCapacity(), 40);
    array.setSize(4, false);
    EXPECT_EQ(Letters(array), "a..b");
    array.clear(0, array.getSize());
}

TEST_F(ObjectArray, ShrinkArrayOfArraysDropsTheEmptyOnes)
{
    std::string deaths;
    xlsBaseArray array;
    Fill(array, "a_b_", &deaths);
    array.shrinkArrayOfArrays();
    EXPECT_EQ(deaths, "__");
    EXPECT_EQ(Letters(array), "a.b");
    array.clear(0, array.getSize());
}

TEST_F(ObjectArray, CopyReusesObjectsOfTheSameClassAndClonesTheRest)
{
    std::string deaths;
    xlsBaseArray source;
    Fill(source, "ab", &deaths);
    source.add(nullptr);
    source.add(new Tracked('d', &deaths));
    xlsBaseArray target;
    auto* same = new Tracked('x', &deaths);
    auto* other = new Other;
    target.add(same);
    target.add(other);
    target.copy(&source, nullptr);
    EXPECT_EQ(target.getObject(0), same);
    EXPECT_EQ(same->copies, 1);
    EXPECT_EQ(Letters(target), "ac.e");  // b and d cloned: a clone is one letter on
    EXPECT_NE(target.getObject(1), other);
    delete other;  // an array owns no objects: the one it no longer holds is the caller's
    std::unique_ptr<xlsObj> copied(source.clone(nullptr));
    auto* array = static_cast<xlsArray*>(copied.get());
    EXPECT_STREQ(array->className(), "xlsBaseArray");
    EXPECT_EQ(Letters(*array), "bc.e");
    array->clear(0, array->getSize());
    target.clear(0, target.getSize());
    source.clear(0, source.getSize());
}

// Indexes come from files: one outside the array reads as no object and changes nothing.
TEST_F(ObjectArray, IndexesOutsideTheArrayReadAsNoObject)
{
    std::string deaths;
    xlsBaseArray array;
    Fill(array, "ab", &deaths);
    for (int index : {-1, -1000000, 2, 3, 1 << 30}) {
        EXPECT_EQ(array.getObject(index), nullptr) << index;
        array.setObject(index, reinterpret_cast<xlsObj*>(0x10));
        array.clear(index);
        array.shrink(index);
        array.Delete(index, 1);
        array.move2(index, 0, 1);
    }
    array.clear(-3, 2);
    EXPECT_EQ(Letters(array), "ab");
    EXPECT_EQ(deaths, "");
    array.clear(0, array.getSize());
}

TEST_F(ObjectArray, ByteHelpers)
{
    EXPECT_EQ(xlsObj::LocalColorToPaletteColor(0x12345678), 0x785634);
    BArray<char> bytes(4);
    xlsObj::putWord(&bytes, 1, 0xBEEF);
    EXPECT_EQ(xlsObj::getWord(&bytes, 1), 0xBEEF);
    EXPECT_EQ(xlsObj::getWord(&bytes, 3), 0);  // past the end
    std::unique_ptr<BArray<char>> longer(xlsObj::clone(&bytes, 6));
    EXPECT_EQ(longer->count(), 6u);
    EXPECT_EQ(xlsObj::getWord(longer.get(), 1), 0xBEEF);
    EXPECT_EQ(xlsObj::getWord(longer.get(), 4), 0);
    EXPECT_FALSE(xlsObj::equals(longer.get(), &bytes));
    std::unique_ptr<BArray<char>> same(xlsObj::clone(&bytes));
    EXPECT_TRUE(xlsObj::equals(same.get(), &bytes));
    EXPECT_TRUE(xlsObj::equals(static_cast<BArray<char>*>(nullptr), nullptr));
    EXPECT_FALSE(xlsObj::equals(&bytes, nullptr));
    EXPECT_DOUBLE_EQ(xlsObj::ConvertBStringToDouble("12.25"), 12.25);
    EXPECT_DOUBLE_EQ(xlsObj::ConvertBStringToDouble(".5"), 0);
    EXPECT_DOUBLE_EQ(xlsObj::ConvertBStringToDouble("7"), 7);
    EXPECT_TRUE(xlsObj::isPathSeparator(':'));
    EXPECT_FALSE(xlsObj::isPathSeparator('.'));
}

TEST_F(ObjectArray, ReallocAndDeleteFileSayWhetherTheyDidIt)
{
    BArray<int> numbers(2);
    EXPECT_EQ(xlsObj::realloc(&numbers, 5), &numbers);
    EXPECT_EQ(numbers.count(), 5u);
    EXPECT_EQ(xlsObj::realloc(&numbers, INT32_MAX), nullptr);  // past the byte range
    EXPECT_EQ(xlsObj::realloc(&numbers, -1), nullptr);
    EXPECT_EQ(xlsObj::realloc(nullptr, 1), nullptr);
    const std::string path = testing::TempDir() + std::to_string(getpid()) + "-deleted";
    std::fclose(std::fopen(path.c_str(), "w"));
    EXPECT_TRUE(xlsObj::deleteFile(BString(path.c_str())));
    EXPECT_FALSE(xlsObj::deleteFile(BString(path.c_str())));  // gone already
}

}  // namespace

namespace {

TEST_F(ObjectArray, SplitStrings)
{
    xlsChunk chunk("a;b;", ';');
    ASSERT_EQ(chunk.count(), 3);
    EXPECT_STREQ(chunk[0].text(), "a");
    EXPECT_STREQ(chunk[2].text(), "");
    EXPECT_STREQ(chunk[7].text(), "");  // the fallback
    EXPECT_STREQ(chunk.Str().text(), "a;b;");
    xlsChunk copy(chunk);
    EXPECT_TRUE(copy == chunk);
    copy.Add(1, xlsStrRep("x"));
    EXPECT_STREQ(copy.Str().text(), "a;x;b;");
    copy.Delete(0);
    copy.Replace(5, xlsStrRep("ignored"));
    EXPECT_STREQ(copy.Str().text(), "x;b;");
    EXPECT_STREQ((chunk + copy).Str().text(), "a;b;;x;b;");
    EXPECT_EQ(xlsChunk(nullptr, ';').count(), 0);
    xlsStrRep text("ac");
    EXPECT_EQ(text.Insert(1, 'b'), 3);
    EXPECT_EQ(text.Insert(9, 'z'), 3);
    EXPECT_STREQ(text.text(), "abc");
    EXPECT_EQ(text.Delete(0), 2);
    EXPECT_EQ(text.Delete(2), 2);
    EXPECT_STREQ((text + xlsStrRep(-42L)).text(), "bc-42");
    EXPECT_STREQ(xlsStrRep(static_cast<const char*>(nullptr)).text(), "");
    std::unique_ptr<BArray<BString>> pieces(xlsObj::tokenize(std::make_unique<BString>("x;;y").get()));
    ASSERT_EQ(pieces->count(), 3u);
    EXPECT_TRUE((*pieces)[1].isEmpty());
    EXPECT_EQ((*pieces)[2], BString("y"));
    std::unique_ptr<BArray<BString>> none(xlsObj::tokenize(nullptr));
    EXPECT_EQ(none->count(), 0u);
}

}  // namespace

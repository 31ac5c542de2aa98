#include "column_words_judge.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "tools_common/run_command.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"

namespace wordproc_testing {

namespace {

int Nearest100(int twips) { return (twips + 50) / 100 * 100; }

bool IsMark(const std::string& word)
{
    const size_t p = word.find('P');
    return word.size() >= 4 && word[0] == 'S' && p != std::string::npos && p > 1 && p + 1 < word.size() &&
           word.find_first_not_of("0123456789", 1) == p &&
           word.find_first_not_of("0123456789", p + 1) == std::string::npos;
}

}  // namespace

ColumnWords LibreOfficeColumnWords(const std::string& folder, const std::string& kind)
{
    const vorn::tools::CommandOutcome outcome = vorn::tools::run_command(
        std::string(VORN_SYSTEM_PYTHON) + " " + WORDPROC_TESTS_DIR + "/column_words.py " + folder + " " + kind);
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out;
    ColumnWords peer;
    std::istringstream in(outcome.out);
    std::string kindOfLine;
    while (in >> kindOfLine) {
        if (kindOfLine == "column") {
            int page = 0, left = 0, words = 0;
            in >> page >> left >> words;
            peer.words[{page, left}] = words;
            peer.pages = std::max(peer.pages, page);
        } else if (kindOfLine == "mark") {
            std::string name;
            int page = 0, left = 0;
            in >> name >> page >> left;
            peer.marks[name] = {page, left};
        }
    }
    return peer;
}

ColumnWords OurColumnWords(FennikDoc& doc)
{
    ColumnWords ours;
    ours.pages = static_cast<int>(doc.bodyPages.count());
    for (int n = 1; n <= ours.pages; ++n) {
        CPage* page = doc.bodyPages.getPage(n);
        for (CFrame* f = page->m_pBasicList->getFirst(); f != nullptr; f = page->m_pBasicList->getNext(f)) {
            const ColumnPlace place{n, Nearest100(f->m_rcFrame.left)};
            std::string word;
            const auto endWord = [&] {
                if (!word.empty()) {
                    ++ours.words[place];
                    if (IsMark(word)) {
                        ours.marks[word] = place;
                    }
                }
                word.clear();
            };
            for (CLine* line = f->getFirstLine(); line != nullptr; line = line->getNextInFrame()) {
                for (int i = 0; i < line->getCharNum(); ++i) {
                    const uint16_t code = line->getCharSet(i)->code;
                    if (code <= 32) {
                        endWord();
                    } else {
                        word.push_back(code < 128 ? static_cast<char>(code) : '?');
                    }
                }
                endWord();
            }
        }
    }
    return ours;
}

void ExpectColumnsAsLibreOffice(const ColumnWords& ours, const ColumnWords& peer)
{
    ASSERT_GT(peer.pages, 1);
    EXPECT_EQ(ours.pages, peer.pages);
    for (const auto& [place, words] : peer.words) {
        const auto found = ours.words.find(place);
        const int have = found != ours.words.end() ? found->second : 0;
        EXPECT_LE(std::abs(have - words), words / 5) << "page " << place.first << ", the column at " << place.second;
    }
    for (const auto& [place, words] : ours.words) {
        EXPECT_TRUE(words == 0 || peer.words.count(place) != 0)
            << "page " << place.first << ", the column at " << place.second << ": " << words << " words";
    }
    ASSERT_FALSE(peer.marks.empty());
    for (const auto& [mark, place] : peer.marks) {
        const auto found = ours.marks.find(mark);
        ASSERT_NE(found, ours.marks.end()) << mark;
        EXPECT_EQ(found->second, place) << mark << " starts on page " << found->second.first << " at "
                                        << found->second.second;
    }
}

}  // namespace wordproc_testing

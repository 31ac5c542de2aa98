// Lines cut to a width by character and by word, measured with Debian's NanumGothic.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "controls/palCLineBreaker.h"
#include "control_screen.h"
#include "font_fixture.h"
#include "framework/common_ISingleton.h"
#include "framework/palConfiguration.h"
#include "pal/palCDC.h"
#include "pal/palCFont.h"
#include "shell_graphics/eveFrameBuffer.h"
#include "shell_graphics/eveGraphicContext.h"
#include "shell_graphics/eveTextRenderer.h"
#include "tools_common/run_command.h"

namespace {

std::u16string U(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

std::string Ascii(const uint16_t* line)
{
    std::string out;
    for (; *line != 0; ++line) {
        out += static_cast<char>(*line);
    }
    return out;
}

struct BreakOptions {
    bool wordWrap = false;
    bool collapse = false;
};

class LineBreaker : public FontDeviceTest {
protected:
    void SetUp() override { InstallDebianFaces(); }

    // Runs `work` with a measuring context and a 20-pixel font.
    void WithTools(const std::function<void()>& work)
    {
        OnDevice([&] {
            std::vector<uint16_t> pixels(64 * 64, 0xFFFF);
            auto* gc = new eveGraphicContext(new eveFrameBuffer(pixels.data(), 64, 64));
            ASSERT_NE(eveTextRenderer::Instance(), nullptr);
            dc = new palCDC(gc);
            dc->AddRef();
            font = new palCFont;
            font->AddRef();
            PAL_FONT_STYLE style{};
            style.size = 20;
            ASSERT_EQ(font->CreateFont(&style), palfont::kCreated);
            work();
            font->Release();
            dc->Release();
            delete gc;
            palCFontManager::StaticFreeInstance();
            palConfiguration::FreeInstance();
            framework::FreeAllSingletons();
        });
    }

    int Width(const std::string& text)
    {
        palCLineBreaker measure(dc, font, 1, tqWString());
        const std::u16string u = U(text);
        return measure.GetWidth(reinterpret_cast<const uint16_t*>(u.data()), static_cast<int>(u.size()));
    }

    std::vector<std::string> Lines(const std::string& text, uint32_t width, BreakOptions options = {})
    {
        palCLineBreaker breaker(dc, font, width, W(U(text)));
        breaker.SetInfo(palCLineBreaker::kWordWrap, options.wordWrap);
        breaker.SetInfo(palCLineBreaker::kCollapseWhiteSpace, options.collapse);
        EXPECT_EQ(breaker.Parse2Lines(), 1) << text;
        std::vector<std::string> lines;
        const uint16_t* line = nullptr;
        while (breaker.NextLine(&line) == 1) {
            lines.push_back(Ascii(line));
        }
        return lines;
    }

    palCDC* dc = nullptr;
    palCFont* font = nullptr;
};

using Rows = std::vector<std::string>;

TEST_F(LineBreaker, CharacterWrapFillsLinesAndKeepsLineFeedsAsLines)
{
    WithTools([&] {
        ASSERT_GT(Width("a"), 0);
        const uint32_t wide = 10000;
        const struct {
            std::string text;
            uint32_t width;
            Rows lines;
        } cases[] = {
            {"ab\ncd", wide, {"ab", "cd"}},
            {"ab\n", wide, {"ab", " "}},
            {"\n\nx", wide, {" ", " ", "x"}},
            {"ab\n\ncd", wide, {"ab", " ", "cd"}},
            {"W", 1, {"W"}},
            {"WWW", 1, {"W", "W", "W"}},
            {"abcabc", static_cast<uint32_t>(Width("abc")), {"abc", "abc"}},
            {"abcabc", static_cast<uint32_t>(Width("abc") - 1), {"ab", "ca", "bc"}},
            // A carriage return rides with the line without taking room.
            {"ab\rcd", static_cast<uint32_t>(Width("ab")), {"ab\r", "cd"}},
            // Spaces are characters like any other here: kept at a line's end.
            {"ab ab", static_cast<uint32_t>(Width("ab ")), {"ab ", "ab"}},
        };
        for (const auto& k : cases) {
            EXPECT_EQ(Lines(k.text, k.width), k.lines) << k.text << " in " << k.width;
        }
    });
}

TEST_F(LineBreaker, WordWrapKeepsWordsTogetherAndDropsBlankLines)
{
    WithTools([&] {
        const uint32_t wide = 10000;
        const uint32_t twoWords = static_cast<uint32_t>(Width("one two"));
        const struct {
            std::string text;
            uint32_t width;
            bool collapse;
            Rows lines;
        } cases[] = {
            {"one two three", twoWords, false, {"one two", "three"}},
            {"one two three", twoWords - 1, false, {"one", "two", "three"}},
            {"     ", wide, false, {""}},
            {"  lead and trail  ", wide, false, {"lead and trail"}},
            {"ab\r\n\n\ncd", wide, false, {"ab", "cd"}},
            {"ab  \n  cd", wide, false, {"ab", "cd"}},
            // A word wider than the line is cut by character; its last piece starts a line.
            {"x abcabcab", static_cast<uint32_t>(Width("abc")), false, {"x", "abc", "abc", "ab"}},
            {"a    b", static_cast<uint32_t>(Width("a b")), true, {"a b"}},
            {"a    b", static_cast<uint32_t>(Width("a b")), false, {"a", "b"}},
        };
        for (const auto& k : cases) {
            EXPECT_EQ(Lines(k.text, k.width, {true, k.collapse}), k.lines) << k.text << " in " << k.width;
        }
    });
}

TEST_F(LineBreaker, ABreakerBreaksOnceAndItsCursorComesRound)
{
    WithTools([&] {
        palCLineBreaker breaker(dc, font, 10000, W(U("ab\ncd")));
        EXPECT_FALSE(breaker.HasMoreLine()) << "nothing broken yet";
        ASSERT_EQ(breaker.Parse2Lines(), 1);
        EXPECT_EQ(breaker.Parse2Lines(), 0) << "already done";
        const uint16_t* line = nullptr;
        EXPECT_EQ(breaker.NextLine(&line), 1);
        EXPECT_EQ(breaker.NextLine(&line), 1);
        EXPECT_EQ(Ascii(line), "cd");
        EXPECT_EQ(breaker.NextLine(&line), 0);
        EXPECT_EQ(line, nullptr);
        EXPECT_EQ(breaker.Cursor(), 0u);
        breaker.SetCursor(1);
        EXPECT_EQ(breaker.NextLine(&line), 1);
        EXPECT_EQ(Ascii(line), "cd");

        // The same text again, or an empty one, waits for nothing.
        breaker.SetStream(W(U("ab\ncd")));
        EXPECT_EQ(breaker.Parse2Lines(), 0);
        breaker.SetStream(tqWString());
        EXPECT_EQ(breaker.Parse2Lines(), 0);

        // Without a drawing context or a width nothing is measured and no line is made.
        palCLineBreaker blind(nullptr, nullptr, 100, W(U("abc")));
        EXPECT_EQ(blind.Parse2Lines(), 0);
        EXPECT_EQ(blind.LineCount(), 0u);
        palCLineBreaker narrow(dc, font, 0, W(U("abc")));
        EXPECT_EQ(narrow.Parse2Lines(), 0);
    });
}

TEST_F(LineBreaker, SpacingWidensEveryCharacterAndWordSpacingOnlySpaces)
{
    WithTools([&] {
        palCLineBreaker breaker(dc, font, 10000, tqWString());
        const uint16_t text[] = {'a', ' ', 'b'};
        const int plain = breaker.GetWidth(text, 3);
        breaker.SetLetterSpace(2);
        EXPECT_EQ(breaker.GetWidth(text, 3), plain + 6);
        breaker.SetWordSpace(5);
        EXPECT_EQ(breaker.GetWidth(text, 3), plain + 11);
        breaker.SetInfo(palCLineBreaker::kCollapseWhiteSpace, 1);
        const uint16_t run[] = {' ', ' ', ' '};
        const uint16_t one[] = {' '};
        EXPECT_EQ(breaker.GetWidth4WhiteSpaceCheck(run, 3), breaker.GetWidth(one, 1));
        EXPECT_EQ(breaker.GetWidth4WhiteSpaceCheck(nullptr, 3), 0);
    });
}

// The Python model's answers for each case: the characters' advances and the lines.
struct ModelAnswer {
    std::vector<int> widths;
    std::vector<std::u16string> lines;
};

struct ModelCase {
    std::u16string text;
    uint32_t width;
    bool word;
    bool collapse;
};

std::vector<ModelAnswer> AskTheModel(const std::vector<ModelCase>& cases)
{
    std::ostringstream input;
    for (const ModelCase& c : cases) {
        input << c.width << ' ' << (c.word ? 1 : 0) << ' ' << (c.collapse ? 1 : 0) << std::hex;
        for (char16_t u : c.text) {
            input << ' ' << static_cast<unsigned>(u);
        }
        input << std::dec << '\n';
    }
    const std::filesystem::path requests =
        std::filesystem::temp_directory_path() / ("line-breaker-cases-" + std::to_string(::getpid()));
    std::ofstream(requests) << input.str();
    using vorn::tools::shell_quoted;
    const auto run = vorn::tools::run_command(std::string(VORN_SYSTEM_PYTHON) + " " +
                                              shell_quoted(std::string(CONTROLS_TESTS_DIR) + "/line_breaker_model.py") +
                                              " " + kNanumFace + " 20 < " + shell_quoted(requests.string()));
    std::filesystem::remove(requests);
    EXPECT_EQ(run.exit_code, 0) << run.out;
    std::vector<ModelAnswer> answers(1);
    std::istringstream output(run.out);
    std::string row;
    while (std::getline(output, row)) {
        std::istringstream words(row);
        std::string kind;
        words >> kind;
        if (kind == "end") {
            answers.emplace_back();
        } else if (kind == "widths") {
            for (int w; words >> w;) {
                answers.back().widths.push_back(w);
            }
        } else if (kind == "line") {
            std::u16string line;
            for (unsigned u; words >> std::hex >> u;) {
                line += static_cast<char16_t>(u);
            }
            answers.back().lines.push_back(line);
        }
    }
    answers.pop_back();
    return answers;
}

// English and Korean texts, by character and by word, at widths that cut them at many places:
// the rows equal those of a model of the same rules on FreeType's own advances.
TEST_F(LineBreaker, RowsEqualAModelOnFreeTypesAdvances)
{
    const std::vector<std::u16string> texts = {
        u"The quick brown fox jumps over the lazy dog.",
        u"Lines\nwith  feeds\r\nand\n\nblank ones\n",
        u"\ud55c\uae00\uacfc English \ub2e8\uc5b4\uac00 \ud568\uaed8 \uc788\ub294 \ubb38\uc7a5\uc785\ub2c8\ub2e4",
        u"Supercalifragilisticexpialidocious is long",
        u"  spaced   out\ttabs  ",
    };
    std::vector<ModelCase> cases;
    for (const std::u16string& text : texts) {
        for (uint32_t width : {15u, 37u, 60u, 101u, 400u}) {
            for (int mode = 0; mode < 3; ++mode) {
                cases.push_back({text, width, mode > 0, mode == 2});
            }
        }
    }
    const std::vector<ModelAnswer> answers = AskTheModel(cases);
    ASSERT_EQ(answers.size(), cases.size());
    WithTools([&] {
        for (size_t k = 0; k < cases.size(); ++k) {
            const ModelCase& c = cases[k];
            palCLineBreaker breaker(dc, font, c.width, W(c.text));
            // The same advances first: else the rows could not agree.
            for (size_t i = 0; i < c.text.size(); ++i) {
                const auto unit = static_cast<uint16_t>(c.text[i]);
                ASSERT_EQ(breaker.GetWidth(&unit, 1), answers[k].widths[i]) << "character " << i << " of case " << k;
            }
            breaker.SetInfo(palCLineBreaker::kWordWrap, c.word);
            breaker.SetInfo(palCLineBreaker::kCollapseWhiteSpace, c.collapse);
            ASSERT_EQ(breaker.Parse2Lines(), 1) << k;
            std::vector<std::u16string> lines;
            const uint16_t* line = nullptr;
            while (breaker.NextLine(&line) == 1) {
                lines.emplace_back(reinterpret_cast<const char16_t*>(line));
            }
            EXPECT_EQ(lines, answers[k].lines)
                << "case " << k << " width " << c.width << " mode " << c.word << c.collapse;
        }
    });
}

}  // namespace

#include "music/util/text_util.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Util {

namespace {

constexpr wchar_t kLineFeed = L'\n';

bool MakeFont(Kwd::Graphics::Font& font, int style, int size) { return !IsFailed(font.Construct(style, size)); }

int Width(const Kwd::Graphics::Font& font, const std::wstring& text)
{
    Kwd::Graphics::Dimension size;
    const Kwd::Base::String platform(text.c_str());
    return IsFailed(font.GetTextExtent(platform, platform.GetLength(), size)) ? 0 : size.width;
}

std::wstring WithLineFeedsOnly(const Kwd::Base::String& text)
{
    std::wstring normalised;
    const std::wstring raw = text.GetPointer() != nullptr ? text.GetPointer() : L"";
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == L'\r') {
            normalised += kLineFeed;
            if (i + 1 < raw.size() && raw[i + 1] == kLineFeed) {
                ++i;
            }
        } else {
            normalised += raw[i];
        }
    }
    return normalised;
}

// Words and line feeds, in order; blanks only separate.
std::vector<std::wstring> Tokens(const std::wstring& text)
{
    std::vector<std::wstring> tokens;
    std::wstring word;
    for (wchar_t unit : text) {
        if (unit == L' ' || unit == kLineFeed) {
            if (!word.empty()) {
                tokens.push_back(word);
                word.clear();
            }
            if (unit == kLineFeed) {
                tokens.emplace_back(1, kLineFeed);
            }
        } else {
            word += unit;
        }
    }
    if (!word.empty()) {
        tokens.push_back(word);
    }
    return tokens;
}

}  // namespace

bool GetTextExtent(int fontSize, const Kwd::Base::String& text, Kwd::Graphics::Dimension& size, int fontStyle)
{
    size = Kwd::Graphics::Dimension(0, 0);
    Kwd::Graphics::Font font;
    return MakeFont(font, fontStyle, fontSize) && !IsFailed(font.GetTextExtent(text, text.GetLength(), size));
}

int GetTextLineCount(int fontSize, int width, Kwd::Base::String text, int fontStyle, int* widest)
{
    if (widest != nullptr) {
        *widest = 0;
    }
    Kwd::Graphics::Font font;
    if (!MakeFont(font, fontStyle, fontSize) || width <= 0) {
        return 1;
    }
    const std::vector<std::wstring> tokens = Tokens(WithLineFeedsOnly(text));
    const int blank = Width(font, L" ");
    int lines = 1, current = 0, wide = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const bool last = i + 1 == tokens.size();
        if (tokens[i][0] == kLineFeed) {
            wide = std::max(wide, current);
            ++lines;
            current = 0;
            continue;
        }
        const int word = Width(font, tokens[i]);
        int ends = current + word;  // where the word ends on its line
        if (word >= width) {
            // A word wider than the box fills whole lines from a fresh one; its rest stays.
            wide = width;
            lines += (current > 0 ? 1 : 0) + word / width;
            current = word % width;
            if (current == 0) {
                if (last) {
                    --lines;
                    current = width;
                }
                continue;
            }
            ends = current;
        } else if (ends >= width) {
            ++lines;
            wide = std::max(wide, current);
            current = 0;
            ends = word;
        }
        if (last) {
            current = ends;
            break;
        }
        current = ends + blank;
        if (current >= width) {
            wide = std::max(wide, ends);
            ++lines;
            current = 0;
        }
    }
    if (widest != nullptr) {
        *widest = std::max(current, wide);
    }
    return lines;
}

bool DrawRuns(Kwd::Graphics::Canvas& canvas, int x, int y,
              const std::vector<std::unique_ptr<Kwd::Graphics::TextElement>>& runs, int width, int height,
              Kwd::Graphics::TextHorizontalAlignment horizontal, Kwd::Graphics::TextVerticalAlignment vertical,
              Kwd::Graphics::TextWrapStyle wrap, bool abbreviate)
{
    Kwd::Graphics::EnrichedText box;
    if (IsFailed(box.Construct(Kwd::Graphics::Dimension(width, height)))) {
        return false;
    }
    for (const auto& run : runs) {
        box.Add(*run);
    }
    box.SetHorizontalAlignment(horizontal);
    box.SetVerticalAlignment(vertical);
    box.SetTextWrapStyle(wrap);
    box.SetTextAbbreviationEnabled(abbreviate);
    const bool drawn = !IsFailed(canvas.DrawText(Kwd::Graphics::Point(x, y), box));
    box.RemoveAll(false);
    return drawn;
}

std::vector<std::wstring> Words(const Kwd::Base::String& text, std::size_t limit)
{
    std::vector<std::wstring> words;
    for (const std::wstring& token : Tokens(text.GetPointer() != nullptr ? text.GetPointer() : L"")) {
        if (words.size() == limit) {
            break;
        }
        if (token[0] != kLineFeed) {
            words.push_back(token);
        }
    }
    return words;
}

int GetTextLineCount(int fontSize, int width, Kwd::Base::String text, Kwd::Graphics::TextWrapStyle wrap, int fontStyle,
                     int height)
{
    Kwd::Graphics::Font font;
    Kwd::Graphics::EnrichedText box;
    Kwd::Graphics::TextElement run;
    if (!MakeFont(font, fontStyle, fontSize) || IsFailed(box.Construct(Kwd::Graphics::Dimension(width, height))) ||
        IsFailed(run.Construct(text))) {
        return 1;
    }
    run.SetFont(font);
    box.SetTextWrapStyle(wrap);
    box.SetHorizontalAlignment(Kwd::Graphics::TEXT_ALIGNMENT_LEFT);
    box.SetVerticalAlignment(Kwd::Graphics::TEXT_ALIGNMENT_TOP);
    box.SetTextAbbreviationEnabled(false);
    box.Add(run);
    const int lines = box.GetTotalLineCount();
    box.RemoveAll(false);
    return lines > 0 ? lines : 1;
}

Kwd::Graphics::TextElement* CreateTextElement(Kwd::Base::String text, int fontSize, const Kwd::Graphics::Color& color,
                                              Kwd::Graphics::Dimension& size)
{
    Kwd::Graphics::Font font;
    if (!MakeFont(font, 1, fontSize) || IsFailed(font.GetTextExtent(text, text.GetLength(), size))) {
        return nullptr;
    }
    auto run = std::make_unique<Kwd::Graphics::TextElement>();
    if (IsFailed(run->Construct(text))) {
        return nullptr;
    }
    run->SetFont(font);
    run->SetTextColor(color);
    return run.release();
}

void DeleteTextElements(Kwd::Graphics::TextElement** elements, int count)
{
    if (elements == nullptr) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        delete elements[i];
    }
    delete[] elements;
}

bool DrawText(Kwd::Graphics::Canvas* canvas, int x, int y, const Kwd::Base::String& text, int fontSize,
              const Kwd::Graphics::Color& color, int width, int height,
              Kwd::Graphics::TextHorizontalAlignment horizontal, Kwd::Graphics::TextVerticalAlignment vertical,
              Kwd::Graphics::TextWrapStyle wrap, bool abbreviate)
{
    if (canvas == nullptr || text.IsEmpty()) {
        return false;
    }
    Kwd::Graphics::Dimension own;
    std::unique_ptr<Kwd::Graphics::TextElement> run(CreateTextElement(text, fontSize, color, own));
    if (!run) {
        return false;
    }
    std::vector<std::unique_ptr<Kwd::Graphics::TextElement>> runs;
    runs.push_back(std::move(run));
    return DrawRuns(*canvas, x, y, runs, width == 0 ? own.width : width, height == 0 ? own.height : height, horizontal,
                    vertical, wrap, abbreviate);
}

Kwd::Base::String CutString(const Kwd::Base::String& text, int width, int fontSize)
{
    const int length = text.GetLength();
    Kwd::Graphics::Font font;
    if (length <= 1 || !MakeFont(font, 2, fontSize + 4)) {
        return text;
    }
    for (int n = 2; n < length; ++n) {
        Kwd::Graphics::Dimension size;
        if (!IsFailed(font.GetTextExtent(text, n, size)) && size.width > width) {
            Kwd::Base::String shown;
            text.SubString(0, n - 1, shown);
            shown.Append(L"...");
            return shown;
        }
    }
    return text;
}

}  // namespace Util

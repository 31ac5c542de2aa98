#include <algorithm>

#include "music/util/text_util.h"

namespace Util {

namespace {

using Runs = std::vector<std::unique_ptr<Kwd::Graphics::TextElement>>;

constexpr int kHighlightWidth = 354, kHighlightHeight = 100;
constexpr std::size_t kMaxSearchWords = 10, kMaxNameWords = 100;

bool Matches(const std::wstring& word, const std::vector<std::wstring>& search)
{
    const Kwd::Base::String candidate(word.c_str());
    return std::any_of(search.begin(), search.end(), [&candidate](const std::wstring& wanted) {
        return candidate.Equals(Kwd::Base::String(wanted.c_str()), false);
    });
}

// A line's words as runs, a blank before each but the first; with search words, the matching
// ones green in `matchStyle` and the others `plain` in style 1.
Runs HighlightRuns(const Kwd::Base::String& line, const std::vector<std::wstring>& search, int size,
                   const Kwd::Graphics::Color& plain, int matchStyle)
{
    Runs runs;
    const std::vector<std::wstring> words = Words(line, kMaxNameWords);
    for (std::size_t i = 0; i < words.size(); ++i) {
        auto run = std::make_unique<Kwd::Graphics::TextElement>();
        run->Construct(Kwd::Base::String(((i == 0 ? L"" : L" ") + words[i]).c_str()));
        if (!search.empty()) {
            const bool match = Matches(words[i], search);
            Kwd::Graphics::Font font;
            if (!IsFailed(font.Construct(match ? matchStyle : 1, size))) {
                run->SetFont(font);
            }
            run->SetTextColor(match ? Kwd::Graphics::Color(0, 255, 0) : plain);
        }
        runs.push_back(std::move(run));
    }
    return runs;
}

Kwd::Graphics::Bitmap* CanvasBitmap(Kwd::Graphics::Canvas& canvas, int width, int height)
{
    auto bitmap = std::make_unique<Kwd::Graphics::Bitmap>();
    if (IsFailed(bitmap->Construct(canvas, Kwd::Graphics::Rectangle(0, 0, width, height)))) {
        return nullptr;
    }
    return bitmap.release();
}

bool ClearCanvas(Kwd::Graphics::Canvas& canvas, int width, int height)
{
    if (IsFailed(canvas.Construct(Kwd::Graphics::Rectangle(0, 0, width, height)))) {
        return false;
    }
    canvas.FillRectangle(Kwd::Graphics::Color(0, 0, 0, 0), Kwd::Graphics::Rectangle(0, 0, width, height));
    return true;
}

}  // namespace

bool DrawText(Kwd::Graphics::Canvas* canvas, int x, int y, const Kwd::Base::String& first, int firstSize,
              const Kwd::Graphics::Color& firstColor, const Kwd::Base::String& second, int secondSize,
              const Kwd::Graphics::Color& secondColor, int width, int height,
              Kwd::Graphics::TextHorizontalAlignment horizontal, Kwd::Graphics::TextVerticalAlignment vertical,
              Kwd::Graphics::TextWrapStyle wrap, bool abbreviate)
{
    const TextInfo runs[2] = {{first, firstSize, firstColor}, {second, secondSize, secondColor}};
    if (canvas == nullptr || first.IsEmpty() || second.IsEmpty()) {
        return false;
    }
    Kwd::Graphics::Dimension sizes[2];
    Runs made;
    for (int i = 0; i < 2; ++i) {
        made.emplace_back(CreateTextElement(runs[i].text, runs[i].fontSize, runs[i].color, sizes[i]));
        if (!made.back()) {
            return false;
        }
    }
    return DrawRuns(*canvas, x, y, made, width == 0 ? sizes[0].width + sizes[1].width : width,
                    height == 0 ? std::max(sizes[0].height, sizes[1].height) : height, horizontal, vertical, wrap,
                    abbreviate);
}

bool DrawText(Kwd::Graphics::Canvas* canvas, int x, int y, const TextInfo* runs, int count, int width, int height,
              Kwd::Graphics::TextHorizontalAlignment horizontal, Kwd::Graphics::TextVerticalAlignment vertical,
              Kwd::Graphics::TextWrapStyle wrap, bool abbreviate)
{
    if (canvas == nullptr || runs == nullptr ||
        std::any_of(runs, runs + count, [](const TextInfo& run) { return run.text.IsEmpty(); })) {
        return false;
    }
    Runs made;
    int lastWidth = 0, tallest = 0;
    for (int i = 0; i < count; ++i) {
        Kwd::Graphics::Dimension size;
        made.emplace_back(CreateTextElement(runs[i].text, runs[i].fontSize, runs[i].color, size));
        if (!made.back()) {
            return false;
        }
        lastWidth = size.width;
        tallest = std::max(tallest, size.height);
    }
    return DrawRuns(*canvas, x, y, made, width == 0 ? lastWidth : width, height == 0 ? tallest : height, horizontal,
                    vertical, wrap, abbreviate);
}

Kwd::Graphics::Bitmap* CreateTextBitmapwithMargin(const Kwd::Base::String& text, int fontSize,
                                                  const Kwd::Graphics::Color& color, int width, int height, int marginX,
                                                  int marginY, const Kwd::Graphics::Bitmap* background,
                                                  const Kwd::Graphics::Color* backgroundColor,
                                                  Kwd::Graphics::TextHorizontalAlignment horizontal,
                                                  Kwd::Graphics::TextVerticalAlignment vertical,
                                                  Kwd::Graphics::TextWrapStyle wrap, bool abbreviate)
{
    Kwd::Graphics::Canvas canvas;
    if (IsFailed(canvas.Construct(Kwd::Graphics::Rectangle(0, 0, width, height)))) {
        return nullptr;
    }
    if (background != nullptr) {
        canvas.DrawBitmap(Kwd::Graphics::Rectangle(0, 0, width, height), *background);
    } else if (backgroundColor != nullptr) {
        canvas.FillRectangle(*backgroundColor, Kwd::Graphics::Rectangle(0, 0, width, height));
    }
    if (!text.IsEmpty()) {
        DrawText(&canvas, marginX, marginY, text, fontSize, color, width - 2 * marginX, height - 2 * marginY,
                 horizontal, vertical, wrap, abbreviate);
    }
    return CanvasBitmap(canvas, width, height);
}

Kwd::Graphics::Bitmap* CreateTextBitmap(const Kwd::Base::String& text, int fontSize, const Kwd::Graphics::Color& color,
                                        int width, int height, const Kwd::Graphics::Bitmap* background,
                                        const Kwd::Graphics::Color* backgroundColor,
                                        Kwd::Graphics::TextHorizontalAlignment horizontal,
                                        Kwd::Graphics::TextVerticalAlignment vertical,
                                        Kwd::Graphics::TextWrapStyle wrap, bool abbreviate)
{
    return CreateTextBitmapwithMargin(text, fontSize, color, width, height, 0, 0, background, backgroundColor,
                                      horizontal, vertical, wrap, abbreviate);
}

Kwd::Graphics::Bitmap* getArtistHLBitmap(const Kwd::Base::String& search, const Kwd::Base::String& artist, int fontSize)
{
    Kwd::Graphics::Canvas canvas;
    if (!ClearCanvas(canvas, kHighlightWidth, kHighlightHeight)) {
        return nullptr;
    }
    const Runs runs = HighlightRuns(artist, Words(search, kMaxSearchWords), fontSize > 0 ? fontSize : 40,
                                    Kwd::Graphics::Color(113, 160, 255), 4);
    DrawRuns(canvas, 0, 0, runs, kHighlightWidth, kHighlightHeight, Kwd::Graphics::TEXT_ALIGNMENT_LEFT,
             Kwd::Graphics::TEXT_ALIGNMENT_MIDDLE, Kwd::Graphics::TEXT_WRAP_NONE, true);
    return CanvasBitmap(canvas, kHighlightWidth, kHighlightHeight);
}

Kwd::Graphics::Bitmap* get2LineHLBitmapSized(const Kwd::Base::String& search, const Kwd::Base::String& first,
                                             int firstSize, const Kwd::Base::String& second, int secondSize, int width,
                                             int height)
{
    const int w = width == 0 ? kHighlightWidth : width, h = height == 0 ? kHighlightHeight : height;
    Kwd::Graphics::Canvas canvas;
    if (!ClearCanvas(canvas, w, h)) {
        return nullptr;
    }
    const std::vector<std::wstring> words = Words(search, kMaxSearchWords);
    const Runs top =
        HighlightRuns(first, words, firstSize > 0 ? firstSize : 38, Kwd::Graphics::Color(255, 255, 255), 1);
    const Runs bottom =
        HighlightRuns(second, words, secondSize > 0 ? secondSize : 32, Kwd::Graphics::Color(113, 160, 255), 1);
    DrawRuns(canvas, 0, 0, top, w, h / 2, Kwd::Graphics::TEXT_ALIGNMENT_LEFT, Kwd::Graphics::TEXT_ALIGNMENT_MIDDLE,
             Kwd::Graphics::TEXT_WRAP_NONE, true);
    DrawRuns(canvas, 0, h / 2 + 1, bottom, w, h / 2, Kwd::Graphics::TEXT_ALIGNMENT_LEFT,
             Kwd::Graphics::TEXT_ALIGNMENT_TOP, Kwd::Graphics::TEXT_WRAP_NONE, true);
    return CanvasBitmap(canvas, w, h);
}

Kwd::Graphics::Bitmap* getAlbumTrackHLBitmap(const Kwd::Base::String& search, const Kwd::Base::String& first,
                                             int firstSize, const Kwd::Base::String& second, int secondSize)
{
    return get2LineHLBitmapSized(search, first, firstSize, second, secondSize, 0, 0);
}

}  // namespace Util

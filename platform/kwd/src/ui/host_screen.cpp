#include "kwd/host/screen.h"

#include <algorithm>
#include <fstream>
#include <future>

#include "kwd/host/clock.h"
#include "kwd/ui/controls/frame.h"
#include "graphics/text_trace.h"
#include "media/codecs.h"
#include "screen.h"

namespace Kwd::Host::Screen {

namespace {

using Ui::Internal::Screen;

// Runs `work` on the UI thread: at once when called there, else posted and waited for.
template <typename T>
bool OnUiThread(T work)
{
    Kwd::Internal::EventLoop* loop = Screen::Get().Loop();
    if (!Screen::Get().Frame() || !loop) {
        return false;
    }
    if (Kwd::Internal::EventLoop::Current() == loop) {
        work();
        return true;
    }
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    loop->Post([work, done] {
        work();
        done->set_value();
    });
    return finished.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
}

// Posts an input; it runs when the UI thread comes to it, as a driver's interrupt would.
template <typename T>
bool Post(T work)
{
    Kwd::Internal::EventLoop* loop = Screen::Get().Loop();
    if (!Screen::Get().Frame() || !loop) {
        return false;
    }
    loop->Post([work] {
        if (Screen::Get().Frame()) {
            work();
        }
    });
    return true;
}

}  // namespace

bool HasFrame() { return Screen::Get().Frame() != nullptr; }

bool Touch(Ui::TouchStatus status, int x, int y)
{
    // Stamped now, as the panel's interrupt would stamp it.
    const long long at = Clock::Ticks();
    return Post([status, x, y, at] { Screen::Get().Touch(status, Graphics::Point(x, y), at); });
}

bool SecondTouch(Ui::TouchStatus status, int x, int y)
{
    return Post([status, x, y] { Screen::Get().SecondTouch(status, Graphics::Point(x, y)); });
}

bool Key(Ui::KeyCode key, Ui::KeyState state)
{
    return Post([key, state] { Screen::Get().Key(key, state); });
}

bool Type(const std::string& utf8)
{
    return Post([utf8] { Screen::Get().Type(Base::String(utf8.c_str())); });
}

bool Compose(const std::string& utf8)
{
    return Post([utf8] { Screen::Get().Compose(Base::String(utf8.c_str())); });
}

bool Turn(Ui::OrientationStatus status)
{
    return Post([status] { Screen::Get().Turn(status); });
}

int Width() { return Screen::Get().Size().width; }

int Height() { return Screen::Get().Size().height; }

std::vector<DrawnText> TextTrace()
{
    Graphics::Internal::TextRecorder recorder;
    OnUiThread([&recorder] {
        Screen& screen = Screen::Get();
        recorder.surface = screen.Surface().get();
        Graphics::Internal::CurrentTextRecorder() = &recorder;
        screen.Render();
        Graphics::Internal::CurrentTextRecorder() = nullptr;
    });
    return recorder.texts;
}

bool Snapshot(const std::string& pngPath, std::string& error)
{
    Media::Codec::Pixels pixels;
    bool ran = OnUiThread([&pixels] {
        Screen& screen = Screen::Get();
        screen.Render();
        const auto& surface = screen.Surface();
        pixels.width = surface->Width();
        pixels.height = surface->Height();
        pixels.argb.resize(static_cast<std::size_t>(pixels.width) * pixels.height);
        for (int y = 0; y < pixels.height; ++y) {
            std::uint32_t* row = pixels.argb.data() + static_cast<std::size_t>(y) * pixels.width;
            surface->ReadArgbRow(0, y, pixels.width, row);
            std::transform(row, row + pixels.width, row, [](std::uint32_t p) { return p | 0xFF000000u; });
        }
    });
    if (!ran) {
        error = "no frame on the screen";
        return false;
    }
    std::optional<Media::Codec::Bytes> png = Media::Codec::EncodePng(pixels);
    if (!png) {
        error = "the screen does not encode as PNG";
        return false;
    }
    std::ofstream out(pngPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    out.close();
    if (!out) {
        error = "cannot write " + pngPath;
        return false;
    }
    return true;
}

}  // namespace Kwd::Host::Screen

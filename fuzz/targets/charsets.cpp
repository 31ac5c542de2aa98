// The language object's charset guess and the engine's code-page calls over it, with the code-page
// plug-in's converters: the first byte sets the locale charset (its value modulo the 72 charsets,
// those without a converter too), the second the room of the short destinations, the third's low
// bit whether the calls get the text's length or find its end (a copy with a zero unit after it);
// the rest is the text, on a block of exactly its length. The text is guessed and tested as the
// locale charset, decoded from it and from UTF-8 into a room of exactly what the call needs and
// into the short one, and each decoding encoded back the same two ways. A call that answers more
// than its room, or leaves no terminator where it had room for one, aborts.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "common/porting.h"
#include "framework/palCFile.h"
#include "framework/pl_link.h"
#include "framework/tqCQuorlinFramework.h"
#include "harness.h"
#include "langplugin/pluginLangComponent.h"
#include "pal/palCLanguageEx.h"
#include "pal/pal_code_pages.h"
#include "porting/host_seams.h"
#include "support/device.h"
#include "xba/xbaObject.h"

namespace {

constexpr size_t kCharsetsMaxInput = 1u << 14;
constexpr size_t kCharsetsHead = 3;

template <class T>
std::unique_ptr<T[]> ExactCopy(const T* data, size_t count)
{
    auto copy = std::make_unique<T[]>(count);
    std::copy_n(data, count, copy.get());
    return copy;
}

template <class T>
void CheckAnswer(int written, const T* out, int room)
{
    if (written < 0 || written > room || (written > 0 && written < room && out[written] != 0)) {
        std::abort();
    }
}

// The units or bytes `convert` writes into a room of `room`, on a block of exactly that size.
template <class T, class Convert>
std::vector<T> Converted(int room, Convert convert)
{
    auto out = std::make_unique<T[]>(static_cast<size_t>(room));
    const int written = convert(out.get(), room);
    CheckAnswer(written, out.get(), room);
    return std::vector<T>(out.get(), out.get() + (written > 0 ? written : 0));
}

// `convert` into a room large enough for any answer, then into exactly what that answer took
// (and its terminator), then into the short room; the first answer.
template <class T, class Convert>
std::vector<T> EveryRoom(size_t most, int shortRoom, Convert convert)
{
    const std::vector<T> whole = Converted<T>(static_cast<int>(most), convert);
    Converted<T>(static_cast<int>(whole.size()), convert);
    Converted<T>(static_cast<int>(whole.size() + 1), convert);
    Converted<T>(shortRoom, convert);
    return whole;
}

void EncodeBack(const std::vector<uint16_t>& units, bool bounded, int shortRoom)
{
    std::vector<uint16_t> terminated(units);
    terminated.push_back(0);
    const auto source =
        bounded ? ExactCopy(units.data(), units.size()) : ExactCopy(terminated.data(), terminated.size());
    const int size = bounded ? static_cast<int>(units.size()) : -1;
    EveryRoom<char>(units.size() * 8 + 16, shortRoom,
                    [&](char* out, int room) { return BConvertToMultiByte(source.get(), size, out, room); });
}

void Convert(const char* text, size_t length, bool bounded, int shortRoom)
{
    std::vector<char> terminated(text, text + length);
    // A zero unit at an even offset whatever the length, as a text without its length ends.
    terminated.insert(terminated.end(), 3, '\0');
    const auto source = bounded ? ExactCopy(text, length) : ExactCopy(terminated.data(), terminated.size());
    const int size = bounded ? static_cast<int>(length) : -1;
    for (auto decode : {BConvertToUnicode, BConvertUTF8ToUnicode}) {
        const std::vector<uint16_t> units = EveryRoom<uint16_t>(
            length + 8, shortRoom, [&](uint16_t* out, int room) { return decode(source.get(), size, out, room); });
        EncodeBack(units, bounded, shortRoom);
    }
}

void Guess(palCLanguageEx& language, __ENET_MIMECHARSET locale, const char* text, size_t length)
{
    const auto exact = ExactCopy(text, length);
    __ENET_MIMECHARSET found = kMimeNone;
    language.DetectCharset(exact.get(), static_cast<int>(length), &found);
    unsigned char flag = 0;
    language.TestCharset(locale, exact.get(), static_cast<int>(length), &flag);
    language.TestCharset(kMimeUtf8, exact.get(), static_cast<int>(length), &flag);
}

}  // namespace

int FuzzCharsets(const uint8_t* data, size_t size)
{
    if (size < kCharsetsHead || size > kCharsetsMaxInput) {
        return 0;
    }
    const auto locale = static_cast<__ENET_MIMECHARSET>(data[0] % kMimeCharsetCount);
    const int shortRoom = data[1];
    const bool bounded = (data[2] & 1) == 0;
    const char* text = reinterpret_cast<const char*>(data + kCharsetsHead);
    const size_t length = size - kCharsetsHead;
    framework::LinkComponent("langplugin", CreatelangpluginComponent);
    fuzz_device::Device().Call([&] {
        tqCQuorlinShareObj::CreateShareObj();
        tqCQuorlinFramework* framework = tqCQuorlinFramework::Instance();
        if (framework == nullptr || framework->InitializeMiddleware(0xF00000, 0xF00000, 0, 0) != framework::kOk) {
            std::abort();
        }
        pal::UseLanguageCodePages();
        palCLanguageEx* language = palCLanguageEx::Instance();
        if (language == nullptr) {
            std::abort();
        }
        language->SetCharsetForLocale(locale);
        Guess(*language, locale, text, length);
        Convert(text, length, bounded, shortRoom);
        framework->FinalizeMiddleware();
        porting::UseCodePageBackEnd(nullptr);
        palCFileManager::StaticFreeInstance();
        xbaGlVarMgr_finalize();
        tqCQuorlinShareObj::DeleteShareObj();
    });
    framework::LinkComponent("langplugin", nullptr);
    return 0;
}

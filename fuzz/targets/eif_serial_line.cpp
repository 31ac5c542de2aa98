// The EIF test interface's serial line, as a test host types into it: every line of the
// input (ended by a line feed) handed to the manager's stream parser, the items it starts
// answering through a stand-in browser. The first byte sets the browser: bit 0 has it load
// every page it is asked to open (the page's location reported back at once), bit 1 gives it
// a document, bits 2 to 4 and 5 to 7 the document's input and select elements. A line's
// answer must be whole lines (each ended by CR LF) and no single write may pass the output
// buffer and its keyword; either failing aborts.
#include <cstdlib>
#include <cstring>
#include <string>

#include "eif_stand_ins.h"
#include "framework/palCClassFactory.h"
#include "harness.h"
#include "pal/palCEIFMan.h"
#include "pal/pal_classes.h"
#include "support/device.h"
#include "support/middleware.h"

namespace {

constexpr size_t kEifMaxInput = 1u << 16;
// The longest line an item writes: a URL that fits the buffer after its keyword and number.
constexpr size_t kLongestWrite = paleif::kBufferBytes + 32;

std::string g_answer;

void Capture(const char* text, int32_t length)
{
    if (length < 0 || static_cast<size_t>(length) >= kLongestWrite || std::memchr(text, '\0', length) != nullptr) {
        std::abort();
    }
    g_answer.append(text, static_cast<size_t>(length));
}

void SetTheBrowser(uint8_t flags)
{
    using eif_stand_ins::StandInBrowser;
    using eif_stand_ins::StandInDocument;
    StandInBrowser::opened.clear();
    StandInBrowser::loadsPages = (flags & 1) != 0;
    StandInBrowser::hasDocument = (flags & 2) != 0;
    StandInDocument::inputs = (flags >> 2) & 7;
    StandInDocument::selects = (flags >> 5) & 7;
}

void Send(const char* line, size_t length)
{
    g_answer.clear();
    palCEIFMan::ParsingStream(line, static_cast<int32_t>(length));
    const size_t n = g_answer.size();
    if (n > 0 && (n < 2 || g_answer.compare(n - 2, 2, "\r\n") != 0)) {
        std::abort();  // an answer cut short of its line's end
    }
}

void TypeEveryLine(const char* text, size_t size)
{
    palCEIFMan* manager = palCEIFMan::Instance();
    if (manager == nullptr) {
        std::abort();
    }
    manager->TurnOffEIF(0);
    for (size_t at = 0; at < size;) {
        const void* feed = std::memchr(text + at, '\n', size - at);
        const size_t end = feed != nullptr ? static_cast<size_t>(static_cast<const char*>(feed) - text) + 1 : size;
        Send(text + at, end - at);
        at = end;
    }
    delete palCEIFMan::Instance();
}

}  // namespace

int FuzzEifSerialLine(const uint8_t* data, size_t size)
{
    if (size == 0 || size > kEifMaxInput) {
        return 0;
    }
    SetTheBrowser(data[0]);
    fuzz_device::Device().Call([&] {
        fuzz_device::Middleware middleware;
        pal::RegisterClasses();
        palCClassFactory::RegisterClass(paleif::kBrowserClassId, eif_stand_ins::MakeBrowser);
        palCClassFactory::RegisterClass(paleif::kPageTextClassId, eif_stand_ins::MakePage);
        palCEIFMan::SetSerialOut(&Capture);
        TypeEveryLine(reinterpret_cast<const char*>(data) + 1, size - 1);
        palCEIFMan::SetSerialOut(nullptr);
    });
    return 0;
}

// A viewer application for the start-up tests, built as the component library
// libRazUruzedApp.so beside the Vantor module: it notes the values Start gets in
// "/Home/started.txt", asks the framework for the engine's and the plug-in's objects (noting in
// "/Home/components.txt" what came, whether the engine's library is mapped before it is asked
// for, while its object lives and after the idle components went, and how two engine objects
// share a component, and what the engine's porting calls reach), and ends itself through the
// middleware.
#include <dlfcn.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "common/component.h"
#include "common/porting.h"
#include "common/pl_timer.h"
#include "local_function.h"
#include "test_application.h"
#include "framework/middlewareComponent.h"
#include "framework/pl_link.h"
#include "framework/tqCQuorlinFramework.h"
#include "kwd/io/file.h"
#include "porting/host_seams.h"

namespace {

void Note(const char* path, const std::string& line)
{
    Kwd::Io::File file;
    if (!IsFailed(file.Construct(Kwd::Base::String(path), Kwd::Base::String("a")))) {
        file.Write(line.data(), static_cast<int>(line.size()));
    }
}

bool EngineLibraryMapped()
{
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.find("/libEditorViewerComp.so") != std::string::npos) {
            return true;
        }
    }
    return false;
}

// One object made, as "<what> <result> <made>", e.g. "engine 40300000 1".
std::string Made(const char* what, tqResult result, common_IUnknown* object)
{
    char line[64];
    std::snprintf(line, sizeof line, "%s %08x %d\n", what, result, object != nullptr ? 1 : 0);
    return line;
}

// Two engine objects share one component, which stays while either lives; once both went and
// the idle components were let go, the engine comes again from the library still open.
std::string ProbeTwoEngineObjects(tqCQuorlinFramework* framework)
{
    common_IUnknown* first = nullptr;
    common_IUnknown* second = nullptr;
    framework->CreateInstance(0xC001, reinterpret_cast<void**>(&first));
    const tqResult made = framework->CreateInstance(0xC001, reinterpret_cast<void**>(&second));
    std::string notes = Made("second", made, second);
    if (first == nullptr || second == nullptr) {
        return notes;
    }
    common_IComponent* component = framework->GetComponentObj(0xC000u);
    first->Release();
    framework->CanUnloadComponents();
    notes += std::string("kept ") + (framework->GetComponentObj(0xC000u) == component ? "1" : "0") + "\n";
    second->Release();
    framework->CanUnloadComponents();
    notes += std::string("idle ") + (framework->GetComponentObj(0xC000u) == nullptr ? "1" : "0") + "\n";
    common_IUnknown* again = nullptr;
    const tqResult remade = framework->CreateInstance(0xC001, reinterpret_cast<void**>(&again));
    notes += Made("again", remade, again);
    if (again != nullptr) {
        again->Release();
    }
    return notes;
}

// The app's porting switches reach the engine library's own copy (this library's copy follows
// the app's as well): a heap refusal and a file failure armed here come in the engine's calls,
// and its blocks count with the app's. As "switches <refused> <counted> <failed>", 1 for each
// that held.
std::string ProbeEngineSwitches(const LocalFunctions& functions)
{
    auto* allocate = functions.Find<decltype(BMalloc)>("BMalloc");
    auto* release = functions.Find<decltype(BFree)>("BFree");
    auto* open = functions.Find<decltype(BFopen)>("BFopen");
    auto* close = functions.Find<decltype(BFclose)>("BFclose");
    if (allocate == nullptr || release == nullptr || open == nullptr || close == nullptr) {
        return "switches none\n";
    }
    porting::RefuseHeapRequest(1);
    void* refused = allocate(8);
    porting::RefuseHeapRequest(0);
    release(refused);
    const long before = porting::OutstandingHeapBlocks();
    void* block = allocate(8);
    const long counted = porting::OutstandingHeapBlocks() - before;
    release(block);
    porting::FailFileCall(porting::FileCall::Open, 1);
    BFileObject* failed = open("./engine.txt", "r");
    porting::FailFileCall(porting::FileCall::Open, 0);
    if (failed != nullptr) {
        close(failed);
    }
    return std::string("switches ") + (refused == nullptr ? "1" : "0") + " " + (counted == 1 ? "1" : "0") + " " +
           (failed == nullptr ? "1" : "0") + "\n";
}

// The engine library's back ends are the ones the app installed on the layer's objects (this
// library's copy follows the app's record as well), and a Korean syllable in UTF-8 converts through them,
// as "codepage <unit> <same files> <same converters>".
std::string ProbeEngineCodePages(const LocalFunctions& functions)
{
    auto* toWide = functions.Find<decltype(BMultiByteToWideChar)>("BMultiByteToWideChar");
    auto* files = functions.Find<decltype(porting::FileBackEndInUse)>("_ZN7porting16FileBackEndInUseEv");
    auto* converters = functions.Find<decltype(porting::CodePageBackEndInUse)>("_ZN7porting20CodePageBackEndInUseEv");
    if (toWide == nullptr || files == nullptr || converters == nullptr) {
        return "codepage none\n";
    }
    uint16_t unit[2] = {};
    const int converted = toWide(65001, "\xEA\xB0\x80", 3, unit, 2);
    char line[64];
    std::snprintf(line, sizeof line, "codepage %d %04x %d %d\n", converted, unit[0],
                  files() == porting::FileBackEndInUse() ? 1 : 0,
                  converters() != nullptr && converters() == porting::CodePageBackEndInUse() ? 1 : 0);
    return line;
}

// The engine library's own porting calls, as the engine makes them: a file written through
// them lies in the device's home folder, and their tick is the platform's clock.
std::string ProbeEnginePorting()
{
    Dl_info self{};
    dladdr(reinterpret_cast<const void*>(&ProbeEnginePorting), &self);
    const std::string path(self.dli_fname != nullptr ? self.dli_fname : "");
    const std::string library = path.substr(0, path.rfind('/') + 1) + "libEditorViewerComp.so";
    void* engine = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (engine == nullptr) {
        return "porting none\n";
    }
    // The library exports only its create function: its own porting calls are found in its file.
    const LocalFunctions functions(engine);
    auto* open = functions.Find<decltype(BFopen)>("BFopen");
    auto* write = functions.Find<decltype(BFwrite)>("BFwrite");
    auto* close = functions.Find<decltype(BFclose)>("BFclose");
    auto* exists = functions.Find<decltype(BFileExist)>("BFileExist");
    auto* tick = functions.Find<decltype(BGetTickCount)>("BGetTickCount");
    if (open == nullptr || write == nullptr || close == nullptr || exists == nullptr || tick == nullptr) {
        dlclose(engine);
        return "porting none\n";  // another library under the engine's name
    }
    BFileObject* file = open("./engine.txt", "w");
    const int written = file != nullptr ? write("engine\n", 1, 7, file) : 0;
    const int closed = file != nullptr ? close(file) : -1;
    uint32_t platform = 0;
    pl_ITime_MilliTime(&platform);
    const uint32_t apart = tick() - platform;
    const bool sameClock = apart < 1000 || apart > 0xFFFFFFFFu - 1000;
    const std::string switches = ProbeEngineSwitches(functions) + ProbeEngineCodePages(functions);
    dlclose(engine);
    return "file " + std::to_string(written) + " " + std::to_string(closed) + " " +
           std::to_string(exists("./engine.txt")) + "\ntick " + (sameClock ? "platform" : "other") + "\n" + switches;
}

void ProbeComponents()
{
    std::string notes = std::string("before ") + (EngineLibraryMapped() ? "1" : "0") + "\n";
    tqCQuorlinFramework* framework = tqCQuorlinFramework::Instance();
    common_IUnknown* engine = nullptr;
    common_IUnknown* converter = nullptr;
    const tqResult made = framework->CreateInstance(0xC001, reinterpret_cast<void**>(&engine));
    const tqResult madeByName =
        framework->CreateInstanceWithDynamicClass("ZID:Lang:KS_C_5601", reinterpret_cast<void**>(&converter));
    notes += Made("engine", made, engine) + Made("langplugin", madeByName, converter);
    notes += std::string("mapped ") + (EngineLibraryMapped() ? "1" : "0") + "\n";
    for (common_IUnknown* object : {engine, converter}) {
        if (object != nullptr) {
            object->Release();
        }
    }
    framework->CanUnloadComponents();
    notes += std::string("after ") + (EngineLibraryMapped() ? "1" : "0") + "\n";
    notes += ProbeTwoEngineObjects(framework);
    notes += ProbeEnginePorting();
    Note("/Home/components.txt", notes);
}

class StartRecorder final : public CountedTestApplication {
public:
    tqResult Start(int value1, int value2) override
    {
        Note("/Home/started.txt", "Start " + std::to_string(value1) + " " + std::to_string(value2) + "\n");
        ProbeComponents();
        auto* middleware = static_cast<efIMiddleware*>(tqCQuorlinFramework::Instance()->GetMiddlewareFunctions());
        return middleware->ExitApplication("RazUruzedApp", "", 0, 0);
    }
    tqResult End(int, int) override { return 0x40300000u; }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) int CreateRazUruzedAppComponent(tqComponentLoadRecord* record)
{
    return LoadTestApplication<StartRecorder>(record, reinterpret_cast<const void*>(&CreateRazUruzedAppComponent));
}

#include "ui/dvDocBase.h"

#include <cstring>

#include "ui/dvMainFrame.h"
#include "ui/evCompInterface.h"
#include "ui/mfMMIFramework.h"

uint8_t* dvDocBase::s_imageBuffer = nullptr;
size_t dvDocBase::s_imageBufferSize = 0;
int dvDocBase::s_imageWidth = 0;
int dvDocBase::s_imageHeight = 0;

// Gone while still a document screen, so that its dismissal can ask why it went.
dvDocBase::~dvDocBase() { dvForm::Destroy(); }

evCompInterface* dvDocBase::Engine()
{
    auto* frame = dynamic_cast<dvMainFrame*>(mfMMIFramework::ActiveMainFrame());
    return frame != nullptr ? frame->GetEngineProxy() : nullptr;
}

int dvDocBase::Create(dvViewGroup* parent) { return dvForm::Create(parent, kLayout); }

int dvDocBase::Accepted(tqResult result) { return (result & 0x40000000u) != 0 ? 1 : 0; }

int dvDocBase::Open(const char* path, int forEditing)
{
    if (s_imageBuffer != nullptr) {
        std::memset(s_imageBuffer, 0xFF, s_imageBufferSize);
    }
    evCompInterface* engine = Engine();
    return engine != nullptr && Accepted(engine->OpenDoc(path, forEditing, s_imageWidth, s_imageHeight, 0, nullptr, 0));
}

int dvDocBase::OpenNew(const char* path, int slideTemplate)
{
    evCompInterface* engine = Engine();
    return engine != nullptr && Accepted(engine->NewDocument(path, s_imageWidth, s_imageHeight, slideTemplate));
}

int dvDocBase::Continue(int mode)
{
    evCompInterface* engine = Engine();
    return engine != nullptr && Accepted(engine->ChangeViewMode(mode, s_imageWidth, s_imageHeight, 1));
}

int dvDocBase::OpenExternal(const char*) { return 0; }

int dvDocBase::OpenMsgbox(int) { return 0; }

void dvDocBase::SetFilename(const uint16_t* title)
{
    size_t i = 0;
    for (; title != nullptr && title[i] != 0 && i + 1 < std::size(title_); ++i) {
        title_[i] = title[i];
    }
    title_[i] = 0;
}

int dvDocBase::OnEVCompMsgProcess(int, intptr_t, intptr_t) { return 0; }

int dvDocBase::OnInterfaceHandler(int, int, int*) { return 0; }

int dvDocBase::UpdateViewScreen(int, const void*, int, int) { return 0; }

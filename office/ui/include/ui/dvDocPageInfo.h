// The overlay over a document's page that shows the page counter ("3 / 20") or the zoom
// ("150 %") while the user moves, then fades out.
#pragma once

#include "common/component.h"
#include "common/component_heap.h"

class dvTextWidget;

class dvDocPageInfo : public common_IHeapOpInline {
public:
    enum : int { kNone = 0, kPageCounter = 1, kZoom = 2 };
    static constexpr unsigned kFadeMs = 500;

    // Over the text widget "pageinfo"; null shows nothing.
    explicit dvDocPageInfo(dvTextWidget* widget) : widget_(widget) {}
    ~dvDocPageInfo();
    dvDocPageInfo(const dvDocPageInfo&) = delete;
    dvDocPageInfo& operator=(const dvDocPageInfo&) = delete;

    // Shows `kind` (3 counts as none) with the engine's values now.
    void Active(int kind);
    // Kept shown: the fade stops and the values are read again.
    void ReActive();
    // Fades: hidden after kFadeMs.
    void DeActive();
    // Hidden at once.
    void Clear();
    void Update();
    int GetKind() const { return kind_; }

private:
    static unsigned int OnFadeTimer(void* user);
    void StopFade();
    dvTextWidget* widget_;
    int kind_ = kNone;
    tqSmartPTR fade_;
};

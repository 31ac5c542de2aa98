// The editor's main toolbar: a strip of buttons scrolling sideways whose arrows show which way
// more lies, which comes to rest at an end after a scroll, and whose buttons are enabled by
// what the engine's editing state allows.
#pragma once

#include "common/component.h"
#include "common/component_heap.h"
#include "ui/dvViewGroup.h"

class dvEditor;
class dvWidget;

class dvEditorToolbar : public common_IHeapOpInline, public dvIScrollEventListener {
public:
    static constexpr unsigned kSnapMs = 10;
    // The step of a snapping tick is the strip's width over this.
    static constexpr int kSnapDivisor = 80;

    dvEditorToolbar(dvViewGroup* toolbar, dvEditor* editor) : toolbar_(toolbar), editor_(editor) {}
    virtual ~dvEditorToolbar();
    dvEditorToolbar(const dvEditorToolbar&) = delete;
    dvEditorToolbar& operator=(const dvEditorToolbar&) = delete;

    // The strip's buttons tell the editor of their clicks, the strip tells this controller of
    // its scrolls; the buttons' enabled state and the arrows follow.
    int Create(dvEditor* editor);
    void Destroy();
    // Every button's enabled state again.
    void Update();
    void Pivot();
    // No button looks selected.
    void UnselectAll();
    void UpdateToolbarArrow();
    // One snapping tick: a step towards the nearer end, or the timer ends at an end.
    void OnSnapTick();

    void OnViewGroupScroll(const dvViewGroup& group, int x, int y) override;
    void OnPhyEGComplete(const dvViewGroup&) override {}
    virtual void OnUpdateToolbar(const dvViewGroup& content);
    // The button's enabled state by the editor toolbar's rule.
    virtual void OnUpdateToolbarItem(dvWidget& item);

    dvViewGroup* GetContent();
    dvViewGroup* GetToolbar() const { return toolbar_; }
    bool IsSnapping() const { return static_cast<bool>(timer_); }

    // Where a snapping tick moves the strip from `x` (canvas width `canvas`, strip `client`);
    // -1 when it rests at an end.
    static int SnapStep(int canvas, int client, int x);

private:
    // The strip's canvas width, its visible width and where its view port stands.
    struct Strip {
        int canvas = 0;
        int client = 0;
        int x = 0;
        int y = 0;
    };
    static Strip Measure(dvViewGroup& content);
    void FitCanvas();
    static unsigned int OnSnapTimer(void* user);
    void StopSnapping();

    dvViewGroup* toolbar_;
    dvEditor* editor_;
    dvViewGroup* content_ = nullptr;
    bool contentLooked_ = false;
    tqSmartPTR timer_;
};

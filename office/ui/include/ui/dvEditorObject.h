// The handles of the object selected in the editor: the engine's description taken, the
// handle kind kept while it stays the same, painted over the page and pressed by a finger.
#pragma once

#include "common/component_heap.h"
#include "ui/dvObjectInfo.h"

class dvEditor;
class dvTouchEventInfo;
class mfDC;

class dvEditorObject : public common_IHeapOpInline {
public:
    explicit dvEditorObject(dvEditor* editor) : editor_(editor) {}
    virtual ~dvEditorObject();
    dvEditorObject(const dvEditorObject&) = delete;
    dvEditorObject& operator=(const dvEditorObject&) = delete;

    // The engine's description; null or type 0 empties the holder. 0 when the handles could
    // not be made.
    int SetInfo(const _tagEV_EDITOR_OBJECT_POINTARRAY* array);
    void Paint(mfDC* dc);
    void OnTouchDown(const dvTouchEventInfo& touch);
    void OnTouchUp(const dvTouchEventInfo& touch);
    int GetType() const { return info_ != nullptr ? info_->GetType() : 0; }
    void SetVisible(unsigned char visible) { visible_ = visible; }
    void UnsetInfo();
    void Destroy() { UnsetInfo(); }
    const dvObjectInfo* GetInfo() const { return info_; }

private:
    // The touch handed to the held handles; the editor repaints when it changed the pressed one.
    void Touch(const dvTouchEventInfo& touch, void (dvObjectInfo::*handler)(const dvTouchEventInfo&));
    dvEditor* editor_;
    dvObjectInfo* info_ = nullptr;
    uint8_t visible_ = 1;
};

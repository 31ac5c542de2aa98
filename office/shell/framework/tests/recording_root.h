// A root applet for the shell's tests: it writes each call the shell makes into its lines,
// counts its references and answers the paint of a rectangle as told.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/efIApplet.h"

class RecordingRoot final : public efIApplet {
public:
    explicit RecordingRoot(std::string name) : name_(std::move(name)) {}
    tqResult AddRef() override { return ++references; }
    tqResult Release() override { return --references; }
    tqResult ActivateApplet(uint8_t flag) override { return Log("activate " + std::to_string(flag)); }
    tqResult DeActiveateApplet() override { return Log("deactivate"); }
    tqResult IPostEvent(void*, const uint32_t* event) override
    {
        if (onPost) {
            onPost(event);
        }
        return Log("post " + Words(event));
    }
    tqResult OnMouseEvent(const uint32_t* event, bool) override { return Log("mouse " + Words(event)); }
    tqResult OnPreSystemEvent(const uint32_t* event) override { return Log("pre " + Words(event)); }
    tqResult OnPostSystemEvent() override { return Log("paint"); }
    tqResult PivotRootWindow(int32_t, int32_t) override { return Log("pivot"); }
    bool PaintLimitRect(const tq_tagRECT* rect) override
    {
        Log("paint " + std::to_string(rect->left) + " " + std::to_string(rect->top) + " " +
            std::to_string(rect->right) + " " + std::to_string(rect->bottom));
        return paints;
    }

    std::vector<std::string> lines;
    // Called with each event posted to the applet, while it is handled.
    std::function<void(const uint32_t*)> onPost;
    tqResult answer = 0x40360100u;
    uint32_t references = 1;
    bool paints = true;

private:
    static std::string Words(const uint32_t* event)
    {
        char text[64];
        std::snprintf(text, sizeof text, "%X %X %X", event[0], event[2], event[3]);
        return text;
    }
    tqResult Log(const std::string& line)
    {
        lines.push_back(name_ + " " + line);
        return answer;
    }
    std::string name_;
};

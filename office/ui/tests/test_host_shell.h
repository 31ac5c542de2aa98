// The porting API's host shell as the UI's tests and its pack harness see it: a screen whose
// size the caller sets, nothing launched, and what was sent or browsed to noted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "xba/xbaHostShell.h"

// The porting API's view of the host shell: a screen of the test's size; pivot locks noted.
class TestHostShell final : public xbaHostShell {
public:
    const char* GetUserAgent(bool) override { return nullptr; }
    void GetScreenSize(int& w, int& h) const override
    {
        w = width;
        h = height;
    }
    int GetAnnunciatorHeight() const override { return 0; }
    uint32_t SendEmail(const char*, const char*, const char*, const char*, const char*, const char* url) override
    {
        sent.push_back(url != nullptr ? url : "");
        return sendAnswer;
    }
    bool LaunchBrowser(const char* url) override
    {
        browsed.push_back(url != nullptr ? url : "");
        return false;
    }
    bool LaunchMediaPlayer(int, const char*) override { return false; }
    bool LaunchGallery(int, const char*) override { return false; }
    void PickImage() override {}
    void CaptureCamera() override {}
    void LockPivot(bool lock) override { pivotLocks.push_back(lock); }

    int width = 240, height = 320;
    std::vector<bool> pivotLocks;
    // The files handed to the send screen, the answer it gives, and the links opened.
    std::vector<std::string> sent;
    uint32_t sendAnswer = 0;
    std::vector<std::string> browsed;
};

// One element of a frame set's ring: a frame (not owned) and the ring's links.
#pragma once

class CFrame;

class CElement {
public:
    CElement() = default;
    CElement(const CElement&) = delete;
    CElement& operator=(const CElement&) = delete;

    CFrame* m_pFrame = nullptr;
    CElement* m_pNext = this;
    CElement* m_pPrev = this;
};

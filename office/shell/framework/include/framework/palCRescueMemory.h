// The memory levels: the free-memory figure judged into five levels, and the handlers told
// when the level changes, so that the application can drop caches before memory runs out.
#pragma once

#include <cstdint>

enum EPAL_MemoryException : int32_t {
    kMemoryLevel0 = 0,  // under 256 KB free
    kMemoryLevel1 = 1,
    kMemoryLevel2 = 2,
    kMemoryLevel3 = 3,
    kMemoryLevel4 = 4,  // 1.5 MB or more
};

using PAL_MemoryExceptionHandler = void (*)(EPAL_MemoryException level, void* userData);

class palCRescueMemory {
public:
    palCRescueMemory() = default;
    virtual ~palCRescueMemory();
    palCRescueMemory(const palCRescueMemory&) = delete;
    palCRescueMemory& operator=(const palCRescueMemory&) = delete;

    void SetExcpSize(int32_t size) { extraSize_ = size; }
    // 1 when the figure's level was new and the handlers were told.
    int RunException(int64_t freeBytes);
    int RunLevel(EPAL_MemoryException level);
    void DistpachEvent(EPAL_MemoryException level);
    void TurnOffMemoryException(bool off) { turnedOff_ = off ? 1 : 0; }
    void RegisterMemoryException(PAL_MemoryExceptionHandler handler, void* userData);
    void UnregisterMemoryException(PAL_MemoryExceptionHandler handler, void* userData);
    void FreeAllExceptionHandler();

    EPAL_MemoryException Level() const { return level_; }
    static EPAL_MemoryException LevelOf(int64_t freeBytes);

private:
    struct Node {
        PAL_MemoryExceptionHandler handler;
        void* userData;
        Node* next;
    };
    Node* handlers_ = nullptr;
    uint32_t handlerCount_ = 0;
    uint8_t turnedOff_ = 0;
    uint8_t busy_ = 0;
    EPAL_MemoryException level_ = kMemoryLevel4;
    int32_t extraSize_ = 0;
};

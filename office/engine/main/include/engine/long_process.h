// The engine fibers that carry long work: the long-process thread (slot 2) opens documents,
// moves to pages and renders them; the background-load and cache threads (slot 1) read
// further pages while the UI is idle.
#pragma once

#include <cstdint>

#include "rt/event_queue.h"
#include "rt/thread.h"

struct Painter;

class CLongProcessThread : public FennikThreadImpl {
public:
    // Keeps its own copy of `source`; without one the thread does nothing.
    CLongProcessThread(FennikThreadAppContext& context, const _tagBASEEVENTTYPE* source);
    ~CLongProcessThread() override;
    void Run(FennikThreadAppContext& context) override;

    _tagBASEEVENTTYPE* eventCopy;
    FennikEvent event;
};

// A thread of slot 1: a page argument and the callback of the event that started it.
class CSlotOneThread : public FennikThreadImpl {
public:
    CSlotOneThread(FennikThreadAppContext& owner, int32_t value, FennikResultCallback resultCallback)
        : FennikThreadImpl(owner, {1, kWorkerStackSize}), argument(value), callback(resultCallback)
    {}

    int32_t argument;
    FennikResultCallback callback;
    FennikEvent event;
};

// Reads page `argument` of a document still loading.
class CBgLoadThread : public CSlotOneThread {
public:
    using CSlotOneThread::CSlotOneThread;
    void Run(FennikThreadAppContext& appContext) override;
};

// Fills the page cache for `argument`.
class CCacheThread : public CSlotOneThread {
public:
    using CSlotOneThread::CSlotOneThread;
    void Run(FennikThreadAppContext& appContext) override;
};

// The page-caching word: 2 once the last page move has ended and pages may be cached.
extern int32_t g_pageCaching;

extern "C" {

// Hands `event` to a new long-process thread, stopping the running one; 0 (nothing done)
// while a search, save or print makes the long process not cancellable.
int start_longprocess(const _tagBASEEVENTTYPE* event);
int CanLongProcessThreadCancel();
int NeedTmpDraw(Painter* painter);
uint8_t checkReloadPage(Painter* painter, int page, const _tagBASEEVENTTYPE* event);
void* reload_currentpage(Painter* painter, int page, const _tagBASEEVENTTYPE* event);
int SetBitmapWithCache(Painter* painter, FennikThreadAppContext& context, const _tagBASEEVENTTYPE* event);
void deleteThumbnailBitmap(Painter* painter);
void SetActionBitmap(Painter* painter);
// Deletes the running thread's completion callback without calling it.
void DeleteRegisteredCallBack();
int B_LoadCachePage(int argument, FennikResultCallback callback);
void B_SetPageCaching(int result);

}  // extern "C"

// The stages of the long process: the filter stage says whether to render.
int process_filter(FennikThreadAppContext& context, const _tagBASEEVENTTYPE* event);
int process_render(FennikThreadAppContext& context, const _tagBASEEVENTTYPE* event);

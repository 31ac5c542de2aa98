#include "ev_comp_operations.h"

namespace engine_testing {

std::vector<std::function<tqResult(evCompObj&)>> AllOperations()
{
    static char text[] = "x";
    static _tagFENNIKBOOKCLIP clip{};
    static _tagFENNIKBOOKMARKLABEL label{};
    static int number = 0;
    static uint8_t flag = 0;
    static _tagEV_CONFIG_INFO config{};
    static _tagEV_SCREEN_INFO screen{};
    static _tagEV_PROPERTIES properties{};
    static FennikWordsRequest request{};
    return {
        [](evCompObj& o) { return o.IFinalize(); },
        [](evCompObj& o) { return o.IOpen(text, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0); },
        [](evCompObj& o) { return o.IOpenEx(text, 0, text); },
        [](evCompObj& o) { return o.IClose(); },
        [](evCompObj& o) { return o.IMovePage(7, 1); },
        [](evCompObj& o) { return o.IZoomInOut(1, 0); },
        [](evCompObj& o) { return o.IFlick(1, 1); },
        [](evCompObj& o) { return o.ISetZoom(0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0); },
        [](evCompObj& o) { return o.IScroll(9, 0, 1, 1, 0); },
        [](evCompObj& o) { return o.IRotate(0, 90); },
        [](evCompObj& o) { return o.IReDraw(); },
        [](evCompObj& o) { return o.ISetViewMode(2); },
        [](evCompObj& o) { return o.IChangeScreen(1, 1, 0, 0, 0); },
        [](evCompObj& o) { return o.IChangeDisplay(0); },
        [](evCompObj& o) { return o.IPivotScreen(0, 0); },
        [](evCompObj& o) { return o.IScreenCaptureModeOnOff(1); },
        [](evCompObj& o) { return o.ISetPageMap(1, 0, 0, 0, 0, 0, 0); },
        [](evCompObj& o) { return o.IThumbnail(1, 5, 0, 0, 0); },
        [](evCompObj& o) { return o.IBookMarkOnOff(1); },
        [](evCompObj& o) { return o.ISaveBookMark(); },
        [](evCompObj& o) { return o.IApplyBookMark(); },
        [](evCompObj& o) { return o.IRemoveBookMark(text); },
        [](evCompObj& o) { return o.IRemoveAllBookMark(); },
        [](evCompObj& o) { return o.IHyperLink(0, 0, 0); },
        [](evCompObj& o) { return o.IHyperLinkEnd(); },
        [](evCompObj& o) { return o.ISearchStart(text, 0, 0, 0); },
        [](evCompObj& o) { return o.ISearchStop(); },
        [](evCompObj& o) { return o.IFindWordStart(0, 0); },
        [](evCompObj& o) { return o.IFindWordNext(0); },
        [](evCompObj& o) { return o.IFindWordNextByPos(0, 0); },
        [](evCompObj& o) { return o.IFindWordStop(); },
        [](evCompObj& o) { return o.ITextPlay(0, 0, 0, 0); },
        [](evCompObj& o) { return o.IPrint(0, 0, 0, text); },
        [](evCompObj& o) { return o.IThreadSuspend(1); },
        [](evCompObj& o) { return o.ICancel(); },
        [](evCompObj& o) { return o.ITimer(0); },
        [](evCompObj& o) { return o.IGetConfig(&config); },
        [](evCompObj& o) { return o.IGetProperties(&properties); },
        [](evCompObj& o) { return o.ISetProperties(&properties); },
        [](evCompObj& o) { return o.IGetScreenPos(&screen); },
        [](evCompObj& o) { return o.IIsSavedBookmarkInfo(text, &flag); },
        [](evCompObj& o) { return o.IGetBookmarkCounter(&number); },
        [](evCompObj& o) { return o.IGetBookmarkLabel(0, &label); },
        [](evCompObj& o) { return o.ISetBookmarkLabel(&label, 0); },
        [](evCompObj& o) { return o.ISetEvent(reinterpret_cast<const FennikRequest*>(&request)); },
        [](evCompObj& o) { return o.ISetBaseEvent(59); },
        [](evCompObj& o) { return o.ISetBookClip(&clip, &number); },
        [](evCompObj& o) { return o.IGetBookClipName(0, &clip); },
        [](evCompObj& o) { return o.IGetBookClipCount(&number, &clip); },
        [](evCompObj& o) { return o.IApplyBookClip(&clip); },
        [](evCompObj& o) { return o.IDeleteBookClip(&clip); },
        [](evCompObj& o) { return o.IPrintDoc(1, 1, 2); },
        [](evCompObj& o) { return o.IGetTextToSpeachString(0, 0, 0); },
        [](evCompObj& o) { return o.ISetPrintEx(0, 0, 0, text, 0, 0, text, text); },
    };
}

}  // namespace engine_testing

// What the find bar and the find-and-replace bar share: a panel docked over a document
// screen whose keyword edit drives the buttons that send, the search sent to the engine
// (spreadsheets through the sheet operation, other documents through the text one), the end
// of a running search whenever the keyword or an option changes or the bar closes, and the
// option popup under its "option" button. The match options live in the document's
// information, so a bar opened again finds them as they were.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/tqcCString.h"
#include "ui/dvDocBase.h"
#include "ui/dvEditTextWidget.h"
#include "ui/dvViewUnit.h"

class evCompInterface;

class dvFindBar : public dvViewUnit, public dvIEditEventListener, public dvIFindBar {
public:
    // Commands of the option popup (the command message's low byte); the switch to the other
    // bar is the document screen's find-and-replace command.
    enum : uint8_t { kCommandMatchCase = 12, kCommandWholeWord = 13 };
    static constexpr uint8_t kCommandSwitchBar = dvDocBase::kCommandFindReplace;
    // The document screen's search status while a bar is open and nothing was sent.
    static constexpr int kSearchStatusBarOpen = 1;
    // Sheet search flags.
    enum : int {
        kSheetAlways = 0x01,
        kSheetMatchCase = 0x02,
        kSheetWholeWord = 0x04,
        kSheetBackward = 0x08,
        kSheetReplaceAll = 0x10,
        kSheetReplaceFound = 0x20,
    };
    // The text operation's modes.
    enum : int { kTextFind = 0, kTextReplaceOne = 1, kTextReplaceAll = 2 };
    static constexpr int kUtf8CodePage = 51;

    ~dvFindBar() override;

    // The keyword sent forward or backward; 0 when nothing was sent (empty keyword).
    virtual int Search(unsigned char backward);
    // Ends the search the document's information says runs; 0 when none ran.
    int SearchEnd();
    // Ends a running search and tells the document screen no bar is open (nor this one its
    // find bar).
    void Destroy() override;
    // The view group's commands first; then match case (12) and whole word (13) from the
    // option popup, and the switch to the other bar (15), which closes this one and hands the
    // command to the document screen.
    int OnCommand(E_DV_COMMAND command, unsigned int param) override;
    // The keyword takes no more characters once the request would not carry it whole; the
    // buttons that send are enabled exactly while it is not empty and goes whole; a running
    // search ends.
    int OnAfterTextChange(dvEditTextWidget* edit) override;
    int OnBeforeTextChange(dvEditTextWidget*) override { return 0; }
    int OnRangeOut(dvEditTextWidget*, E_DV_EDIT_RANGEOUT_TYPE) override { return 0; }
    // The document screen's answers: a bar that only finds keeps no result and never
    // replaces.
    void SetFindResult(int) override {}
    int IsReplaceMode() const override { return 0; }
    void Replace() override {}

    // The engine proxy the requests go to: the running application's (null without one).
    static evCompInterface* GetEngine();
    // 1 for a workbook (file types 1 and 8).
    static int IsSheet(const dvDocInfo* info);
    dvEditTextWidget* GetKeywordEdit() const { return keyword_; }

protected:
    dvFindBar() = default;

    // The bar of `layoutId` built in the document screen's view: "back" of "titlebar" and the
    // `buttons` of "content" (those that send listed first, `sending` of them) report clicks
    // here, the keyword edit its changes; search status 1 and the keypad's focus on the
    // keyword. 0 when the layout could not be built.
    int CreateBar(dvDocBase* docForm, const char* layoutId, const char* const* buttons, size_t count, size_t sending);
    // The option popup under the "option" button, with the options of the document's
    // information; 0 when it could not be made.
    int OpenOption(unsigned char replaceAllowed, unsigned char replaceOn);
    int IsSheet() const { return IsSheet(docInfo_); }
    // The sheet flags of the match options, without direction or replace bits.
    int SheetFlags() const;
    // An edit's text in the engine's form; false when it is empty, could not be converted or
    // would not go whole into the request's `area` bytes (the engine would use it cut).
    static bool EngineText(const dvEditTextWidget* edit, tqcCString& text, size_t area);
    // The request's bytes for the keyword: a sheet's search carries fewer than a text's.
    size_t KeywordArea() const;
    // The edit takes characters up to `maxLength` while its text goes whole into `area` bytes,
    // and no more once it does not: true while it goes (an empty edit does).
    static bool TakeWhileWhole(dvEditTextWidget* edit, uint32_t maxLength, size_t area);
    // The buttons that send, enabled while the keyword goes whole and each `MaySend`.
    void EnableSending();
    // What a sending button needs besides the keyword: nothing on the find bar.
    virtual bool MaySend(const dvWidget&) const { return true; }
    // The engine's answer to the request: taken, the search runs and the document screen shows
    // it (1); refused, nothing waits for a result that will not come (0).
    int MarkSent(tqResult sent);
    dvWidget* ContentWidget(const char* id) const;

    dvDocInfo* docInfo_ = nullptr;
    dvDocBase* docForm_ = nullptr;
    dvEditTextWidget* keyword_ = nullptr;
    uint32_t keywordMaxLength_ = 0;

private:
    static constexpr size_t kMostSending = 3;
    dvWidget* sending_[kMostSending] = {};
    size_t sendingCount_ = 0;
    // The option popup opened last, by its window's sequence number (0 none).
    int optionSequence_ = 0;
};

#pragma once

#include "forms/form_common.h"
#include "forms/vexel_layout.h"
#include "kwd/base/string.h"
#include "kwd/ui/events.h"

namespace Vexel {

class Web2MobileContentManager;

// The lines of the application-information form, from the version-and-copyright notice (four
// lines; "%s" where the version goes) and the last-update text ("%s" where the date goes).
struct VersionTexts {
    Kwd::Base::String version;
    Kwd::Base::String copyright[3];
    Kwd::Base::String lastUpdate;
};
VersionTexts MakeVersionTexts(const Kwd::Base::String& notice, const Kwd::Base::String& lastUpdated);

// The application's version, copyright and last update.
class FormVersioninfo : public FormCommon, public Kwd::Ui::IActionEventListener, public IVexelLayout {
public:
    FormVersioninfo();
    Kwd::result OnInitializing() override;
    Kwd::result OnResolutionChanged() override;
    Kwd::result _Set_LinkedControls() override;
    Kwd::result _InitalizeHeader() override;
    Kwd::result _InitalizeFooter() override;
    void OnActionPerformed(const Kwd::Ui::Control&, int) override {}

    const VersionTexts& Texts() const { return texts_; }

private:
    VersionTexts texts_;
};

// "N MB" for a count of bytes, in whole mebibytes.
Kwd::Base::String FormatMebibytes(long long bytes);

// The memory the application holds, and Delete all of the received contents.
class FormMemorystatus : public FormCommon, public Kwd::Ui::IActionEventListener, public IVexelLayout {
public:
    static constexpr int kActionDeleteAll = 24597;

    explicit FormMemorystatus(Web2MobileContentManager* contents);
    Kwd::result OnInitializing() override;
    Kwd::result _Set_LinkedControls() override;
    Kwd::result _InitalizeHeader() override;
    Kwd::result _InitalizeFooter() override;
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;

    const Kwd::Base::String& AllocatedText() const { return allocatedText_; }
    const Kwd::Base::String& FreeStorageText() const { return freeStorageText_; }

private:
    void ReadMemoryValues();
    void ShowMemoryValues();
    void DeleteAll();

    Web2MobileContentManager* contents_;
    Kwd::Base::String allocatedText_;
    Kwd::Base::String freeStorageText_;
    int lastAllocated_ = 0;
};

// The log view of debug mode.
class FormDebug : public FormCommon, public Kwd::Ui::IActionEventListener, public IVexelLayout {
public:
    FormDebug();
    Kwd::result OnInitializing() override;
    Kwd::result _Set_LinkedControls() override;
    Kwd::result _InitalizeHeader() override;
    Kwd::result _InitalizeFooter() override;
    void OnActionPerformed(const Kwd::Ui::Control&, int) override {}

private:
    Kwd::Base::String text_;
};

}  // namespace Vexel

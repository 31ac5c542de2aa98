// The properties form of one entry of the navigator's current folder: its icon and name, its
// kind, where it lies, its size (a folder's counted from its files) and when it was changed.
#pragma once

#include "ui/dvFileInfo.h"
#include "ui/dvForm.h"

class dvProperty final : public dvForm {
public:
    static constexpr const char* kLayout = "dvProperty";

    // `entry` is the caller's and must outlive the form's Create.
    explicit dvProperty(const _tagDVA_FILEINFO* entry) : entry_(entry) {}

    // The form made, created over `parent` and shown; null when it could not be created.
    static dvProperty* open(dvViewGroup* parent, const _tagDVA_FILEINFO* entry);

    using dvForm::Create;
    // The layout's rows filled, each one the layout has; 0 without content or entry.
    int Create(dvViewGroup* parent);

    // The text id of an attribute word's kind (a folder's, or by its type byte); null for a
    // type that has none.
    static const char* KindText(uint32_t attribute);

private:
    void ShowName(dvViewGroup& row) const;
    void ShowSize(dvViewGroup& row) const;

    const _tagDVA_FILEINFO* entry_;
};

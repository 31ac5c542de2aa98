// What the IM client application keeps of the user's login to the IM network: whether to log
// in by itself, whether to keep the password, and the password. Only the flags are settings;
// the password is kept in the platform's protected storage.
#pragma once

#include "yx/base/maps.h"
#include "yx/base/string.h"

namespace yx::records::im {
enum LoginKey : int32_t { kAutoLogin = 0x107423, kSavePassword = 0x107424, kPassword = 0x107425 };
}  // namespace yx::records::im

class YxIMLoginInfo : public YxIntArrayMap {
public:
    YxIMLoginInfo() = default;
    explicit YxIMLoginInfo(const YxObject& data) : YxIntArrayMap(data) {}
    bool getAutoLoginFlag() const { return getBoolean(yx::records::im::kAutoLogin, false); }
    void setAutoLoginFlag(bool value) { putBoolean(yx::records::im::kAutoLogin, value); }
    bool hasAutoLoginFlag() const { return containsKey(yx::records::im::kAutoLogin); }
    bool getSavePasswordFlag() const { return getBoolean(yx::records::im::kSavePassword, false); }
    void setSavePasswordFlag(bool value) { putBoolean(yx::records::im::kSavePassword, value); }
    bool hasSavePasswordFlag() const { return containsKey(yx::records::im::kSavePassword); }
    YxString getPassword() const { return getString(yx::records::im::kPassword); }
    void setPassword(const YxString& value) { put(yx::records::im::kPassword, value); }
    bool hasPassword() const { return containsKey(yx::records::im::kPassword); }
};

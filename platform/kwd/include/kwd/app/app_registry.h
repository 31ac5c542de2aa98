#pragma once

#include <memory>

#include "kwd/base/string.h"

namespace Kwd::Io {
class IniDocument;
}

namespace Kwd::App {

// The application's own typed values (int, double, String) under String keys, kept by the
// platform with the application. Changes reach storage at Save (and when the application
// terminates). E_KEY_NOT_FOUND for a missing key, E_OBJ_ALREADY_EXIST when Add finds the key,
// E_INVALID_ARG when the stored value is of another type.
class AppRegistry : public Base::Object {
public:
    AppRegistry();
    ~AppRegistry() override;

    result Add(const Base::String& key, int value);
    result Add(const Base::String& key, double value);
    result Add(const Base::String& key, const Base::String& value);
    result Set(const Base::String& key, int value);
    result Set(const Base::String& key, double value);
    result Set(const Base::String& key, const Base::String& value);
    result Get(const Base::String& key, int& value) const;
    result Get(const Base::String& key, double& value) const;
    result Get(const Base::String& key, Base::String& value) const;
    result Remove(const Base::String& key);
    result Save();

    // For the platform: reads the application's stored values (a missing file is empty).
    result Load(const std::string& hostPath);

private:
    result Put(const Base::String& key, char type, const std::string& text, bool adding);
    result Take(const Base::String& key, char type, std::string& text) const;

    std::string hostPath_;
    std::unique_ptr<Io::IniDocument> values_;
};

}  // namespace Kwd::App

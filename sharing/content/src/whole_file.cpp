#include "content/whole_file.h"

#include "kwd/io/file.h"

namespace Vexel {

Kwd::result WriteFileWhole(const Kwd::Base::String& path, const std::string& bytes)
{
    const Kwd::Base::String part((path.ToUtf8() + ".part").c_str());
    Kwd::result r = Kwd::E_SUCCESS;
    {
        Kwd::Io::File file;
        r = file.Construct(part, L"w+");
        if (!IsFailed(r) && !bytes.empty()) {
            r = file.Write(bytes.data(), static_cast<int>(bytes.size()));
        }
        if (!IsFailed(r)) {
            r = file.Flush();
        }
    }
    if (!IsFailed(r)) {
        return MovePartOnto(part, path);
    }
    Kwd::Io::File::Remove(part);
    return r;
}

Kwd::result MovePartOnto(const Kwd::Base::String& part, const Kwd::Base::String& path)
{
    // The platform moves onto free names only: the former file goes just before the new
    // one takes its name (a cut between leaves no file, never a half one).
    Kwd::result r = Kwd::E_SUCCESS;
    if (Kwd::Io::File::IsFileExist(path)) {
        r = Kwd::Io::File::Remove(path);
    }
    if (!IsFailed(r)) {
        r = Kwd::Io::File::Move(part, path);
    }
    if (IsFailed(r)) {
        Kwd::Io::File::Remove(part);
    }
    return r;
}

}  // namespace Vexel

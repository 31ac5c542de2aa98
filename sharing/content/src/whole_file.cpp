#include "content/whole_file.h"

#include "kwd/io/file.h"

namespace Vexel {

namespace {

Kwd::Base::String Beside(const Kwd::Base::String& path, const char* suffix)
{
    return Kwd::Base::String((path.ToUtf8() + suffix).c_str());
}

}  // namespace

Kwd::result WriteFileWhole(const Kwd::Base::String& path, const std::string& bytes)
{
    const Kwd::Base::String part = Beside(path, ".part");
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
    // An earlier replace cut short holds the only whole copy in "<path>.new": it goes into
    // place before that name is taken again.
    Kwd::result r = SettleWholeFile(path);
    if (!IsFailed(r)) {
        r = Kwd::Io::File::Move(part, Beside(path, ".new"));
    }
    if (IsFailed(r)) {
        Kwd::Io::File::Remove(part);
        return r;
    }
    return SettleWholeFile(path);
}

Kwd::result CopyFileWhole(const Kwd::Base::String& source, const Kwd::Base::String& destination)
{
    if (Kwd::Io::File::IsFileExist(destination)) {
        return Kwd::E_FILE_ALREADY_EXIST;
    }
    const Kwd::Base::String part = Beside(destination, ".part");
    Kwd::result r = Kwd::Io::File::Copy(source, part, false);
    if (!IsFailed(r)) {
        Kwd::Io::File copied;
        r = copied.Construct(part, L"r+");
        if (!IsFailed(r)) {
            r = copied.Flush();
        }
    }
    if (!IsFailed(r)) {
        r = Kwd::Io::File::Move(part, destination);
    }
    if (IsFailed(r)) {
        Kwd::Io::File::Remove(part);
    }
    return r;
}

Kwd::result SettleWholeFile(const Kwd::Base::String& path)
{
    const Kwd::Base::String fresh = Beside(path, ".new");
    if (!Kwd::Io::File::IsFileExist(fresh)) {
        return Kwd::E_SUCCESS;
    }
    Kwd::result r = Kwd::E_SUCCESS;
    if (Kwd::Io::File::IsFileExist(path)) {
        r = Kwd::Io::File::Remove(path);
    }
    return IsFailed(r) ? r : Kwd::Io::File::Move(fresh, path);
}

bool WholeFileExists(const Kwd::Base::String& path)
{
    SettleWholeFile(path);
    return Kwd::Io::File::IsFileExist(path);
}

void RemoveWholeFile(const Kwd::Base::String& path)
{
    Kwd::Io::File::Remove(Beside(path, ".new"));
    Kwd::Io::File::Remove(path);
}

}  // namespace Vexel

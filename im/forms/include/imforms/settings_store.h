// The one lasting setting: whether the buddy list shows offline buddies, per network, in
// "/Home/DruvanIM.ini".
#pragma once

#include "kwd/io/registry.h"

class MyReg {
public:
    MyReg();
    virtual ~MyReg() = default;
    MyReg(const MyReg&) = delete;
    MyReg& operator=(const MyReg&) = delete;

    // "ShowOffline" of the section; 1 when it cannot be read.
    int Get(const Kwd::Base::String& section);
    // Sets it and flushes the file; false, and the file as it was, when either fails.
    bool Set(const Kwd::Base::String& section, int value);
    // The section of a network (0 to 4), "default" for another.
    static Kwd::Base::String SectionOf(int isp);
    // Whether the network's value is now on disk.
    static bool RegSet(int iIspType, bool bValue);

private:
    void Load();
    bool Init(Kwd::Io::Registry& reg);

    Kwd::Base::String m_strPath;
    Kwd::Base::String m_strEntry;
    Kwd::Io::Registry m_reg;
    bool m_open = false;
};

// Python's judgements of host folders that the file screens' tests share.
#pragma once

#include <string>

#include "ui_fixture.h"

// Python's judgements of host folders: what os.walk sees, and whether filecmp finds two
// trees equal.
namespace file_trees {

// One "path size" line per file, one "path/" line per folder, sorted.
inline std::string HostTree(const std::string& top)
{
    return SystemPythonOutput(
        "import os,sys\n"
        "top=sys.argv[1]\n"
        "lines=[]\n"
        "for root,dirs,files in os.walk(top):\n"
        "    rel=os.path.relpath(root,top)\n"
        "    for d in dirs: lines.append(os.path.normpath(os.path.join(rel,d))+'/')\n"
        "    for f in files: lines.append(os.path.normpath(os.path.join(rel,f))+' '+"
        "str(os.path.getsize(os.path.join(root,f))))\n"
        "print(';'.join(sorted(lines)))\n",
        vorn::tools::shell_quoted(top));
}

// Whether filecmp finds the two host trees equal, file bytes included.
inline bool SameTrees(const std::string& a, const std::string& b)
{
    return SystemPythonOutput(
               "import filecmp,sys\n"
               "def same(d):\n"
               "    if d.left_only or d.right_only or d.funny_files: return False\n"
               "    m,mis,err=filecmp.cmpfiles(d.left,d.right,d.common_files,shallow=False)\n"
               "    return not mis and not err and all(same(s) for s in d.subdirs.values())\n"
               "print(same(filecmp.dircmp(sys.argv[1],sys.argv[2])))\n",
               vorn::tools::shell_quoted(a) + " " + vorn::tools::shell_quoted(b)) == "True\n";
}

}  // namespace file_trees

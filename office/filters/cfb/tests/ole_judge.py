#!/usr/bin/python3
"""Judges a compound file against a folder of the streams it should hold.

Usage: ole_judge.py [--rewrite] FILE FOLDER [FOLDER ...]

FOLDER holds one file per stream and one folder per storage, each named by the hex of
the stream's or storage's 8-bit name; only the top two levels are compared. olefile
(with defects of the incorrect kind raised) and gsf must both see exactly those streams
and storages with those bytes (each FOLDER in turn, one start for all). With --rewrite,
olefile also overwrites each stream of a copy of FILE with as many other bytes (write_stream,
which walks the stream's whole chain and wants it to end with its last sector) and must read
those back. Exit 0 when they do; the differences on stderr otherwise, each named by its
FOLDER when there are several.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

import olefile


def narrow(name):
    return ''.join(chr(ord(c) & 0xFF) for c in name)


def expected(folder):
    """{path tuple: bytes or None for a storage}"""
    out = {}
    for top in sorted(os.listdir(folder)):
        name = bytes.fromhex(top).decode('latin-1')
        path = os.path.join(folder, top)
        if os.path.isdir(path):
            out[(name,)] = None
            for child in sorted(os.listdir(path)):
                with open(os.path.join(path, child), 'rb') as f:
                    out[(name, bytes.fromhex(child).decode('latin-1'))] = f.read()
        else:
            with open(path, 'rb') as f:
                out[(name,)] = f.read()
    return out


def seen_by_olefile(file):
    ole = olefile.OleFileIO(file, raise_defects=olefile.DEFECT_INCORRECT)
    out = {}
    for entry in ole.listdir(streams=True, storages=True):
        if len(entry) > 2:
            continue
        key = tuple(narrow(n) for n in entry)
        if ole.get_type(entry) == olefile.STGTY_STORAGE:
            out[key] = None
        else:
            out[key] = ole.openstream(entry).read()
    ole.close()
    return out


def gsf_listing(file):
    """{path tuple: size or None for a storage} of `gsf list`, the top two levels."""
    out = {}
    listed = subprocess.run(['gsf', 'list', file], capture_output=True).stdout.decode('utf-8', 'replace')
    for line in listed.split('\n')[1:]:
        match = re.match(r'^([fd])\s+(?:\S+ \S+\s+)?(\d+) (.*)$', line)
        if match is None or match.group(3) == '*root*':
            continue
        key = tuple(match.group(3).split('/'))
        if len(key) <= 2:
            out[key] = int(match.group(2)) if match.group(1) == 'f' else None
    return out


def gsf_cat(file, path):
    done = subprocess.run(['gsf', 'cat', file, '/'.join(path)], capture_output=True)
    return done.stdout if done.returncode == 0 else None


def gsf_differing(file, want):
    """The streams of `want` ({path tuple: bytes}) whose bytes `gsf cat` does not give: all of
    them catted by one gsf, cut at the wanted sizes; each alone when that does not match, to
    name the ones that differ."""
    streams = sorted(want)
    done = subprocess.run(['gsf', 'cat', file, *('/'.join(path) for path in streams)], capture_output=True)
    if done.returncode == 0 and done.stdout == b''.join(want[path] for path in streams):
        return []
    return [path for path in streams if gsf_cat(file, path) != want[path]]


def faults_against(file, folder):
    """What olefile and gsf read of `file` otherwise than FOLDER says."""
    want = expected(folder)
    got = seen_by_olefile(file)
    faults = []
    for key in sorted(set(want) | set(got)):
        if key not in got:
            faults.append('olefile lacks %r' % (key,))
        elif key not in want:
            faults.append('olefile has more: %r' % (key,))
        elif want[key] != got[key]:
            faults.append('olefile differs on %r: %s against %s bytes' %
                          (key, None if got[key] is None else len(got[key]),
                           None if want[key] is None else len(want[key])))
    listing = gsf_listing(file)
    sizes = {key: None if data is None else len(data) for key, data in want.items()}
    if listing != sizes:
        faults.append('gsf lists %r' % sorted(set(listing.items()) ^ set(sizes.items()))[:5])
    streams = {key: data for key, data in want.items() if data is not None}
    for key in gsf_differing(file, streams):
        faults.append('gsf differs on %r' % (key,))
    return faults


def rewrite_faults(file):
    """What olefile's write_stream refuses or reads back otherwise, stream by stream of the
    top two levels, in a copy of `file`."""
    faults = []
    with tempfile.TemporaryDirectory() as folder:
        copy = os.path.join(folder, 'copy')
        shutil.copyfile(file, copy)
        ole = olefile.OleFileIO(copy, write_mode=True)
        written = {}
        for entry in ole.listdir(streams=True, storages=False):
            if len(entry) > 2:
                continue
            data = bytes(b ^ 0x5A for b in ole.openstream(entry).read())
            if not data:
                continue  # nothing to overwrite, and olefile has no chain to walk
            name = tuple(narrow(n) for n in entry)
            try:
                ole.write_stream(entry, data)
                written[tuple(entry)] = data
            except Exception as error:
                faults.append('olefile cannot rewrite %r: %s' % (name, error))
            # write_stream checks the end of a big chain only; the mini one is counted here.
            direntry = ole.direntries[ole._find(entry)]
            direntry.build_sect_chain(ole)
            unit = ole.minisectorsize if direntry.is_minifat else ole.sectorsize
            if len(direntry.sect_chain) != (len(data) + unit - 1) // unit:
                faults.append('%r chains %d sectors of %d bytes for %d bytes' %
                              (name, len(direntry.sect_chain), unit, len(data)))
        ole.close()
        ole = olefile.OleFileIO(copy, raise_defects=olefile.DEFECT_INCORRECT)
        for entry, data in written.items():
            if ole.openstream(list(entry)).read() != data:
                faults.append('olefile reads %r otherwise than it rewrote it' % (tuple(narrow(n) for n in entry),))
        ole.close()
    return faults


def main():
    rewrite = len(sys.argv) > 1 and sys.argv[1] == '--rewrite'
    args = sys.argv[2:] if rewrite else sys.argv[1:]
    if len(args) < 2 or args[0] in ('-h', '--help'):
        print(__doc__, file=sys.stderr if len(args) != 1 else sys.stdout)
        return 0 if len(args) == 1 else 2
    file, folders = args[0], args[1:]
    failed = False
    if rewrite:
        for fault in rewrite_faults(file):
            print(fault, file=sys.stderr)
            failed = True
    for folder in folders:
        faults = faults_against(file, folder)
        for fault in faults:
            print(('%s: ' % folder if len(folders) > 1 else '') + fault, file=sys.stderr)
        failed = failed or bool(faults)
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())

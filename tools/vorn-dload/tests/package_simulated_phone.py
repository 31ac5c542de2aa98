#!/usr/bin/env python3
"""vorn-dload --format --package against the simulated phone in download mode.

The format leaves the NAND volume FAT16 and partitions the managed NAND (vorn-sim --mass)
by the layout row for its 0x7A8000 sectors, which sfdisk reads back. A host tree with long and Korean names, nested folders and files from empty to several MB
is packed and sent in 16 KB packets, so control blocks fall across packets. After the
reset, vorn-fs reads sector partition 20 of the NAND image through the phone's flash
layers; the volume it exports is judged by fsck.fat and mtools.
"""
import filecmp
import os
import random
import shutil
import subprocess
import sys

from sim_session import SimSession

sim, tool, mkflash, vornfs = sys.argv[1:5]
session = SimSession("vorn-package-")
work, port, failures, check = session.work, session.port, session.failures, session.check


def write(path, size, seed):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(random.Random(seed).randbytes(size))


tree = os.path.join(work, "tree")
files = {
    "empty.txt": 0,
    "readme.txt": 11,
    "a rather long file name that needs many long-name entries.dat": 4097,
    "사진/여름 휴가/바다.jpg": 70000,
    "사진/여름 휴가/큰 파일.bin": 3 * 1024 * 1024 + 5,
    "docs/nested/deeper/still deeper/x.bin": 2064,
}
media = {"Media/a.mp3": 5000}
volume_of = {name: "/a/" + name for name in files}
volume_of["Media/a.mp3"] = "/g/a.mp3"
for seed, (name, size) in enumerate({**files, **media}.items()):
    write(os.path.join(tree, name), size, seed)
os.makedirs(os.path.join(tree, "an empty folder"))

nand = os.path.join(work, "nand.img")
subprocess.run([mkflash, "--quiet", "--test-modem", nand], check=True)
mass = os.path.join(work, "mass.img")
with open(mass, "wb") as f:
    f.truncate(0x7A8000 * 512)
sim_err = open(os.path.join(work, "sim.err"), "w")
phone = subprocess.Popen([sim, "--quiet", "--download", "--usb-port", str(port), "--nand", nand, "--mass", mass,
                          "--out", work],
                         stdout=subprocess.DEVNULL, stderr=sim_err)
try:
    sent = subprocess.run([tool, "--port", str(port), "--wait", "60", "--quiet", "--format", "--package", tree],
                          capture_output=True, text=True)
    check(sent.returncode == 0 and "phone reset" in sent.stderr, "the package is sent: " + sent.stderr)
    phone.wait(timeout=120)
finally:
    if phone.poll() is None:
        phone.kill()
        phone.wait()

out = os.path.join(work, "out")
for name in files:
    target = os.path.join(out, name)
    os.makedirs(os.path.dirname(target), exist_ok=True)
    got = subprocess.run([vornfs, nand + "@nf0", "get", "/" + name, target], capture_output=True, text=True)
    check(got.returncode == 0 and filecmp.cmp(target, os.path.join(tree, name), shallow=False),
          "%s comes back byte-identical: %s" % (name, got.stderr))
listing = subprocess.run([vornfs, nand + "@nf0", "ls", "/"], capture_output=True, text=True).stdout
check("an empty folder/" in listing.splitlines(), "the empty folder is there: " + listing)

added = os.path.join(work, "added.txt")
subprocess.run([vornfs, nand + "@nf0", "get", "/Debug/PfsAddList.txt", added], check=True)
lines = open(added, encoding="utf-8", newline="").read().split("\r\n")
check(sorted(l for l in lines if l) == sorted(volume_of.values()), "every file is listed: %r" % lines)

volume = os.path.join(work, "volume.img")
exported = subprocess.run([vornfs, nand + "@nf0", "export", volume], capture_output=True, text=True)
check(exported.returncode == 0, "the volume is exported: " + exported.stderr)
fsck = subprocess.run(["fsck.fat", "-n", volume], capture_output=True, text=True)
check(fsck.returncode == 0, "fsck.fat finds the volume clean: " + fsck.stdout)
env = dict(os.environ, MTOOLS_SKIP_CHECK="1", LC_ALL="C.UTF-8")
mdir = subprocess.run(["mdir", "-i", volume, "::/사진/여름 휴가"], capture_output=True, text=True, env=env)
check(mdir.returncode == 0 and "큰 파일.bin" in mdir.stdout and "바다.jpg" in mdir.stdout,
      "mdir shows the Korean names: " + mdir.stdout + mdir.stderr)

nand_info = subprocess.run(["minfo", "-i", volume, "::"], capture_output=True, text=True, env=env).stdout
check('disk type="FAT16' in nand_info, "the format leaves /dev/nf0 FAT16: " + nand_info)

# The third partition keeps the rest, 0x3D3FFF sectors: FAT16 by the type rule.
dump = subprocess.run(["sfdisk", "--dump", mass], capture_output=True, text=True).stdout
parts = [line.split(":", 1)[1] for line in dump.splitlines() if line.startswith(mass)]
check(len(parts) == 3, "three partitions: " + dump)
layout = [(0x1, 0x24C000), (0x24C001, 0x188000), (0x3D4001, 0x3D3FFF)]
for (start, size), part in zip(layout, parts):
    check("start=%12d, size=%12d, type=6" % (start, size) in part, "partition %s" % part)
media_volume = "%s@@%d" % (mass, layout[1][0] * 512)
mtype = subprocess.run(["mtype", "-i", media_volume, "::/a.mp3"], capture_output=True, env=env)
check(mtype.stdout == open(os.path.join(tree, "Media/a.mp3"), "rb").read(), "\\Media\\a.mp3 lands as /g/a.mp3")
for start, _ in layout:
    info = subprocess.run(["minfo", "-i", "%s@@%d" % (mass, start * 512), "::"], capture_output=True, text=True,
                          env=env).stdout
    check('disk type="FAT16' in info, "a FAT16 volume at sector %d: %s" % (start, info))

if failures:
    print("sim stderr:", open(os.path.join(work, "sim.err")).read()[-2000:])
    sys.exit(1)
shutil.rmtree(work)
print("ok")

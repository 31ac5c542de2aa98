"""LibreOffice, headless with its own profile in a test's folder, converting files."""
import os
import subprocess


def convert(folder, sources, target, outdir, extra=(), timeout=None):
    """Converts each of SOURCES to TARGET (an extension, or a filter string) into OUTDIR and
    gives the converted files' paths, named as LibreOffice names them."""
    subprocess.run(["soffice", "-env:UserInstallation=file://" + os.path.join(folder, "lo-profile"), "--headless"] +
                   list(extra) + ["--convert-to", target, "--outdir", outdir] + list(sources), check=True,
                   capture_output=True, timeout=timeout)
    extension = target.split(":", 1)[0]
    return [os.path.join(outdir, os.path.splitext(os.path.basename(s))[0] + "." + extension) for s in sources]

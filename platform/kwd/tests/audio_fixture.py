#!/usr/bin/python3
"""Makes the MP3s the media tests play: sox tones encoded by lame, tagged with mutagen.

Usage: audio_fixture.py FOLDER
Writes FOLDER/<name>.mp3 for each clip below and prints one line per clip, as mutagen reads
it back: name, length in milliseconds, title, artist, album (tab-separated).
"""
import io
import subprocess
import sys

from mutagen.id3 import APIC, ID3, TALB, TIT2, TPE1
from mutagen.mp3 import MP3
from PIL import Image

# name, seconds, tone, tags (title, artist, album) or None, album art size or None
CLIPS = [
    ("short", 3, "sine 440", ("Morning Tone", "Vorn Band", "Test Tones"), (60, 40)),
    ("long", 61, "sine 220", ("Long Hum", "Another Artist", "Hums"), None),
    ("bare", 2, "square 330", None, None),
]


def make(folder, name, seconds, tone, tags, art):
    wav = f"{folder}/{name}.wav"
    mp3 = f"{folder}/{name}.mp3"
    subprocess.run(["sox", "-q", "-n", "-r", "44100", "-c", "2", wav, "synth", str(seconds)] + tone.split(),
                   check=True)
    subprocess.run(["lame", "--quiet", "-b", "128", wav, mp3], check=True)
    if tags:
        id3 = ID3()
        id3.add(TIT2(encoding=3, text=tags[0]))
        id3.add(TPE1(encoding=3, text=tags[1]))
        id3.add(TALB(encoding=3, text=tags[2]))
        if art:
            picture = io.BytesIO()
            Image.new("RGB", art, (200, 30, 30)).save(picture, "JPEG")
            id3.add(APIC(encoding=3, mime="image/jpeg", type=3, desc="cover", data=picture.getvalue()))
        id3.save(mp3)
    read = MP3(mp3)
    tag = lambda key: str(read.tags[key]) if read.tags and key in read.tags else ""
    print("\t".join([name, str(round(read.info.length * 1000)), tag("TIT2"), tag("TPE1"), tag("TALB")]))


def main():
    folder = sys.argv[1]
    for clip in CLIPS:
        make(folder, *clip)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The stand-ins' shared test certificate: each start gets a key and certificate that belong
together, whatever the temporary folder holds and however many start at once, and the key is
never readable by another user."""

import os
import ssl
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'python'))
import loopback_service  # noqa: E402

DAY = loopback_service.SHARED_CERTIFICATE_SECONDS


def loads(cert_path, key_path):
    try:
        ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER).load_cert_chain(cert_path, key_path)
        return True
    except ssl.SSLError:
        return False


class SharedCertificate(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory(prefix='loopback-cert-')
        self.addCleanup(self.scratch.cleanup)
        self.temporary = os.path.join(self.scratch.name, 'tmp')
        os.mkdir(self.temporary)
        saved, tempfile.tempdir = tempfile.tempdir, self.temporary
        self.addCleanup(setattr, tempfile, 'tempdir', saved)
        self.shared = loopback_service.shared_certificate_path()
        self.starts = 0

    def start(self):
        """What one stand-in's start leaves in its own certificate folder: the pair's text."""
        self.starts += 1
        folder = os.path.join(self.scratch.name, 'start%d' % self.starts)
        os.mkdir(folder)
        cert_path, key_path = loopback_service.make_certificate(folder, 'service')
        self.assertTrue(loads(cert_path, key_path))
        for path in (key_path, self.shared):
            self.assertEqual(os.stat(path).st_mode & 0o077, 0, path)
        with open(key_path, encoding='ascii') as key, open(cert_path, encoding='ascii') as cert:
            return key.read() + cert.read()

    def plant(self, text, mode=0o600, age=0.0):
        with open(self.shared, 'wb') as out:
            out.write(text.encode('latin-1'))
        os.chmod(self.shared, mode)
        when = time.time() - age
        os.utime(self.shared, (when, when))

    def test_starts_of_a_day_share_one_pair_and_the_next_day_a_new_one(self):
        first = self.start()
        self.assertEqual(self.start(), first)
        when = time.time() - DAY - 1
        os.utime(self.shared, (when, when))
        self.assertNotEqual(self.start(), first)

    def test_a_shared_file_that_is_not_a_sound_pair_of_this_user_is_made_again(self):
        one, other = loopback_service.new_certificate(), loopback_service.new_certificate()
        cut = one.index(loopback_service.KEY_END) + len(loopback_service.KEY_END)
        for name, text, mode, age in (
                ('empty', '', 0o600, 0),
                ('cut short', one[:len(one) // 2], 0o600, 0),
                ('no key', one[cut:], 0o600, 0),
                ('not text', '\x00\xff' * 40, 0o600, 0),
                ("another certificate's key", one[:cut] + other[cut:], 0o600, 0),
                ('a base64 line cut', one[:-80] + one[-40:], 0o600, 0),
                ('writable by others', one, 0o666, 0),
                ('made in the future', one, 0o600, -2 * DAY),
                ('made yesterday', one, 0o600, DAY + 1)):
            with self.subTest(name):
                self.plant(text, mode, age)
                got = self.start()
                self.assertNotEqual(got, one)
                self.assertEqual(self.start(), got)  # and shared again

    def test_a_link_in_the_temporary_folder_is_not_followed(self):
        planted = loopback_service.new_certificate()
        target = os.path.join(self.scratch.name, 'elsewhere.pem')
        with open(target, 'w', encoding='ascii') as out:
            out.write(planted)
        os.chmod(target, 0o600)
        os.symlink(target, self.shared)
        self.assertNotEqual(self.start(), planted)
        with open(target, encoding='ascii') as kept:
            self.assertEqual(kept.read(), planted)

    def test_stand_ins_starting_at_once_each_get_a_matching_pair(self):
        script = ('import sys, ssl, tempfile; sys.path.insert(0, sys.argv[1]); import loopback_service as s; '
                  'tempfile.tempdir = sys.argv[2]; c, k = s.make_certificate(sys.argv[3], "service"); '
                  'ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER).load_cert_chain(c, k)')
        library = os.path.dirname(os.path.abspath(loopback_service.__file__))
        for round_ in range(2):
            if os.path.exists(self.shared):
                os.unlink(self.shared)
            folders = [os.path.join(self.scratch.name, 'at-once-%d-%d' % (round_, n)) for n in range(6)]
            starts = []
            for folder in folders:
                os.mkdir(folder)
                starts.append(subprocess.Popen([sys.executable, '-c', script, library, self.temporary, folder],
                                               stderr=subprocess.PIPE, text=True))
            for start in starts:
                _, errors = start.communicate(timeout=60)
                self.assertEqual(start.returncode, 0, errors)
            self.assertEqual([name for name in os.listdir(self.temporary) if name != os.path.basename(self.shared)],
                             [])  # no scratch file left behind


if __name__ == '__main__':
    unittest.main()

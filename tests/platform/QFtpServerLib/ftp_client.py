# Runs a snippet of ftplib calls against a server on 127.0.0.1 and prints what it is told to.
# usage: ftp_client.py PORT BASE_FOLDER USER PASSWORD SNIPPET
import ftplib
import io
import os
import sys
import time

PORT = int(sys.argv[1])
BASE = sys.argv[2]
USER = sys.argv[3]
PASSWORD = sys.argv[4]


def connect(source='127.0.0.1'):
    ftp = ftplib.FTP(timeout=20)
    ftp.connect('127.0.0.1', PORT, source_address=(source, 0))
    return ftp


def login(source='127.0.0.1'):
    ftp = connect(source)
    ftp.login(USER, PASSWORD)
    return ftp


def code(fn, *args):
    """The reply code of a call: '2xx' on success, the error's code, or 'EOF' for a closed link."""
    try:
        result = fn(*args)
        return str(result)[:3] if isinstance(result, str) else 'ok'
    except ftplib.Error as e:
        return str(e)[:3]
    except (EOFError, OSError):
        return 'EOF'


def store(ftp, name, data):
    return code(ftp.storbinary, 'STOR ' + name, io.BytesIO(data))


def fetch(ftp, name):
    out = bytearray()
    c = code(ftp.retrbinary, 'RETR ' + name, out.extend)
    return c, bytes(out)


class Slow(io.RawIOBase):
    """An upload that never ends on its own: 64 KiB every 50 ms."""
    def readable(self):
        return True

    def readinto(self, b):
        print('sending', flush=True)
        time.sleep(0.05)
        n = min(len(b), 65536)
        b[:n] = b'x' * n
        return n


exec(sys.argv[5])

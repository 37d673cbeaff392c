#include "CryptoSecret.h"

#include "OwnFile.h"
#include "Paths.h"
#include "SaveFile.h"

#include <QFile>

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool readExactly(const QByteArray& asked, unsigned char* out, int size)
{
    // Opened through its trusted folders (OwnFile): another user's link names no key of this
    // user's, and a named pipe put in the key's place never holds the caller.
    const int fd = SysPort::OwnFile::Open(QFile::decodeName(asked), O_RDONLY, nullptr);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == size;
    int got = 0;
    while (ok && got < size) {
        const ssize_t r = ::read(fd, out + got, static_cast<size_t>(size - got));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            ok = false;
        else
            got += static_cast<int>(r);
    }
    ::close(fd);
    if (!ok)
        OPENSSL_cleanse(out, static_cast<size_t>(size));
    return ok;
}

// Writes a fresh secret under a temporary name (with the mark of the client's own writes, so
// that what a kill left is removed at the next start) in the folder as it was checked, and links
// it into place there, so a reader never sees a half-written key and two first uses agree on one
// secret. Nothing is made below a folder that is not trusted, nor where a link is not followed;
// a key kept elsewhere through a symbolic link is made at the link's target.
bool create(const QByteArray& asked)
{
    SysPort::SaveFile file(QFile::decodeName(asked));
    if (!file.open())
        return false;
    unsigned char secret[CryptoSecret::kSize];
    if (RAND_bytes(secret, sizeof secret) != 1)
        return false;
    // Straight to the descriptor: the secret is copied into no buffer of the file's.
    size_t done = 0;
    bool ok = true;
    while (done < sizeof secret) {
        const ssize_t w = ::write(file.handle(), secret + done, sizeof secret - done);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            ok = false;
            break;
        }
        done += static_cast<size_t>(w);
    }
    OPENSSL_cleanse(secret, sizeof secret);
    bool existed = false;
    return ok && (file.CommitNew(&existed) || existed);
}

} // namespace

QString CryptoSecret::FilePath()
{
    return SysPort::Paths::ProgramDataRoot() + "/LocalLoginInfo.key";
}

bool CryptoSecret::Load(unsigned char out[kSize])
{
    const QByteArray path = QFile::encodeName(FilePath());
    if (::access(path.constData(), F_OK) != 0 && !create(path))
        return false;
    return readExactly(path, out, kSize);
}

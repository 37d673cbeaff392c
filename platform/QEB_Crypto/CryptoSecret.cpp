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
// that what a kill left is removed at the next start) and links it into place, so a reader never
// sees a half-written key and two first uses agree on one secret.
bool create(const QByteArray& asked)
{
    // Nothing is made below a folder that is not trusted, nor where a link is not followed.
    if (!SysPort::OwnFile::Usable(SysPort::OwnFile::Check(QFile::decodeName(asked))))
        return false;
    // A key kept elsewhere through a symbolic link is made at the link's target.
    const QByteArray path = QFile::encodeName(SysPort::SaveFile::Resolved(QFile::decodeName(asked)));
    unsigned char secret[CryptoSecret::kSize];
    if (RAND_bytes(secret, sizeof secret) != 1)
        return false;
    QByteArray tmp = QFile::encodeName(SysPort::SaveFile::TemporaryTemplate(QFile::decodeName(path)));
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        OPENSSL_cleanse(secret, sizeof secret);
        return false;
    }
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    size_t done = 0;
    bool ok = true;
    while (done < sizeof secret) {
        const ssize_t w = ::write(fd, secret + done, sizeof secret - done);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            ok = false;
            break;
        }
        done += static_cast<size_t>(w);
    }
    OPENSSL_cleanse(secret, sizeof secret);
    ok = ok && ::fsync(fd) == 0;
    ::close(fd);
    if (ok && ::link(tmp.constData(), path.constData()) != 0 && errno != EEXIST)
        ok = false;
    ::unlink(tmp.constData());
    return ok;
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

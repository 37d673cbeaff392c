/*
 * Holds one client session's state behind one leaf mutex: the camera it is bound to, login role
 * and password, staged values, per-thread errors and reply buffers, and the last delivered frame.
 * Each accessor holds m_mutex only for a copy or an assignment. Errors and replies are keyed by
 * the calling thread's id, so two threads using one session do not overwrite each other's results.
 * The destructor closes the dispatcher and then wipes the login.
 */
#include "YdSimSession.h"

#include "ops/YdSimLazyJpeg.h"

#include <openssl/crypto.h>

#include "YdSimCamera.h"

YdSimSession::YdSimSession(quint64 sessionId, int index)
    : id(sessionId), deviceIndex(index), dispatcher(index)
{
}

YdSimSession::~YdSimSession()
{
    dispatcher.Close();
    ClearLogin();
}

std::shared_ptr<YdSimCamera> YdSimSession::Camera() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_camera;
}

void YdSimSession::SetCamera(std::shared_ptr<YdSimCamera> camera)
{
    // The old camera is moved into a local so its last reference is dropped after the lock is
    // released, keeping m_mutex a leaf lock even if the camera's teardown locks other mutexes.
    std::shared_ptr<YdSimCamera> old;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        old = std::move(m_camera);
        m_camera = std::move(camera);
    }
}

int YdSimSession::Role() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_role;
}

QString YdSimSession::Password() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_password;
}

void YdSimSession::SetLogin(int role, const QString& plainPassword)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_role = role;
    m_password = plainPassword;
}

void YdSimSession::ClearLogin()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_role = 0;
    if (!m_password.isEmpty()) {
        // The UTF-16 characters are overwritten before clear() frees them, so the plain password
        // does not stay in freed memory; data() detaches first, so copies already returned by
        // Password() are not touched.
        OPENSSL_cleanse(m_password.data(), size_t(m_password.size()) * sizeof(QChar));
        m_password.clear();
    }
    // Logging out also drops staged values, so a new login never applies staged role or switch
    // settings from the previous one.
    m_staged.clear();
}

QString YdSimSession::RoleName(int role)
{
    switch (role) {
    case 1: return QStringLiteral("Admin");
    case 2: return QStringLiteral("Technician");
    case 3: return QStringLiteral("Maintain");
    case 4: return QStringLiteral("Operator");
    default: return QString();
    }
}

// The inverse of RoleName: "Technician" gives 2; an unknown or empty name gives 0, the value for
// "not logged in".
int YdSimSession::RoleOf(const QString& name)
{
    for (int r = 1; r <= 4; ++r)
        if (RoleName(r) == name)
            return r;
    return 0;
}

// value may be null, which only tests whether the name is staged.
bool YdSimSession::Staged(const QString& name, QVariant* value) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_staged.constFind(name);
    if (it == m_staged.constEnd())
        return false;
    if (value != nullptr)
        *value = it.value();
    return true;
}

void YdSimSession::Stage(const QString& name, const QVariant& value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_staged.insert(name, value);
}

void YdSimSession::Unstage(const QString& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_staged.remove(name);
}

void YdSimSession::ClearStaged()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_staged.clear();
}

void YdSimSession::SetError(int code, const QString& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // operator[] creates an entry the first time a thread sets an error; this class never removes
    // entries.
    Error& e = m_errors[std::this_thread::get_id()];
    e.code = code;
    e.text = text;
}

int YdSimSession::ErrorCode() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_errors.find(std::this_thread::get_id());
    // A thread that never set an error reads code 0 and, from ErrorText, an empty string.
    return it == m_errors.end() ? 0 : it->second.code;
}

QString YdSimSession::ErrorText() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_errors.find(std::this_thread::get_id());
    return it == m_errors.end() ? QString() : it->second.text;
}

char* YdSimSession::Reply(const char* operation, const QByteArray& bytes, quint32* length)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The key is the pair (thread, operation), so the same operation on two threads fills two
    // buffers, while a second call on one thread overwrites the first reply.
    QByteArray& slot = m_replies[std::make_pair(std::this_thread::get_id(), std::string(operation))];
    slot = bytes;
    slot.detach();   // the caller gets a pointer into memory owned by this slot only
    if (length != nullptr)
        *length = quint32(slot.size());
    // QByteArray keeps a NUL after its last byte, so the pointer is NUL-terminated and *length,
    // taken from size(), leaves that NUL out.
    return slot.data();
}

void YdSimSession::SetLastFrame(const std::shared_ptr<YdSimLazyJpeg>& frame)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lastFrame = frame;
}

QByteArray YdSimSession::LastFrame() const
{
    // Only the pointer is copied under the lock; Bytes() runs after the lock is released, so
    // producing the JPEG never happens under m_mutex.
    std::shared_ptr<YdSimLazyJpeg> frame;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        frame = m_lastFrame;
    }
    return frame ? frame->Bytes() : QByteArray();
}

void YdSimSession::ReleaseBuffers()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Reply buffers stay: another thread's worker may still be reading one (an image page during
    // a logout); they go with the shell.
    m_lastFrame.reset();
    m_staged.clear();
}

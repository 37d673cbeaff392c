/*
 * Keeps two counters per camera key under one mutex: logins made or ended, and schemes loaded. A
 * target takes a snapshot of these counts, plus the role and scheme names, when it is built. Check
 * compares that snapshot with the camera looked up again and reports the first difference, in this
 * order: camera gone, other camera, other login, other scheme. Why turns that result into a
 * message for the user. The Note functions may bump the counters from any thread.
 */
#include "YdAnswerTarget.h"

#include <QtCore/QHash>
#include <mutex>

#include "IYdDeviceControl.h"
#include "YdWriteTicket.h"

namespace {
std::mutex g_countsMutex;
QHash<QString, YdAnswerTarget::Counts> g_counts; // by camera key

// A null device gives an empty key, which both Note functions ignore.
QString KeyOf(IYdDeviceControl* device) { return device != nullptr ? device->GetDeviceKey() : QString(); }
} // namespace

YdAnswerTarget::Counts YdAnswerTarget::CountsOf(const QString& key)
{
    std::lock_guard<std::mutex> lock(g_countsMutex);
    // value() returns zeroed Counts for a key never noted, so a camera seen for the first time
    // starts at login 0, load 0.
    return g_counts.value(key);
}

QHash<QString, YdAnswerTarget::Counts> YdAnswerTarget::AllCounts()
{
    std::lock_guard<std::mutex> lock(g_countsMutex);
    // The copy is taken under the lock, so the caller can read it freely afterwards.
    return g_counts;
}

YdAnswerTarget::YdAnswerTarget(IYdDeviceControl* device, Scope scope)
    : m_device(device), m_scope(scope), m_loginGeneration(0), m_loadGeneration(0)
{
    // m_device stays null, so every later Check returns CameraGone.
    if (device == nullptr)
        return;
    m_key = device->GetDeviceKey();
    // This is the snapshot. If it is taken at load 5 and the scheme is then reloaded, the count
    // becomes 6 and Check reports SchemeChanged.
    const Counts counts = CountsOf(m_key);
    m_loginGeneration = counts.login;
    m_loadGeneration = counts.load;
    m_role = device->GetLoginRoleName();
    m_scheme = device->GetCurrentSchemeName();
}

YdAnswerTarget::Change YdAnswerTarget::Check(IYdDeviceControl* now) const
{
    if (m_device == nullptr || now == nullptr)
        return CameraGone;
    if (now->GetDeviceKey() != m_key)
        return CameraChanged;
    // Another object or another role is another login, whatever its scheme. A name the camera did
    // not give when the target was taken (it was late) is not compared: the counts still are.
    const Counts counts = CountsOf(m_key);
    if (now != m_device || counts.login != m_loginGeneration || (!m_role.isEmpty() && now->GetLoginRoleName() != m_role))
        return LoginChanged;
    // A Camera-scope target ignores scheme loads: a load count of 6 against a snapshot of 5 still
    // gives Unchanged here.
    if (m_scope == Camera)
        return Unchanged;
    // The name read again catches a switch the client has not heard of yet; the count catches
    // the same scheme loaded again (its edits dropped).
    if ((!m_scheme.isEmpty() && now->GetCurrentSchemeName() != m_scheme) || counts.load != m_loadGeneration)
        return SchemeChanged;
    return Unchanged;
}

QString YdAnswerTarget::Why(Change change, IYdDeviceControl* now) const
{
    switch (change) {
    case Unchanged:
        return QString();
    case CameraGone:
        return tr("Nothing was done: the camera was disconnected or logged out while the window was open.");
    case CameraChanged:
        return tr("Nothing was done: another camera was chosen while the window was open.");
    case LoginChanged:
        return tr("Nothing was done: the login to the camera changed while the window was open.");
    case SchemeChanged:
        break;
    }
    // Reached only for SchemeChanged. An unchanged name means the load counter caught a reload of
    // the same scheme, so the message says so rather than naming a switch.
    const QString current = now != nullptr ? now->GetCurrentSchemeName() : QString();
    if (current == m_scheme)
        return tr("Nothing was done: the camera loaded the project %1 again while the window was open.").arg(m_scheme);
    return tr("Nothing was done: the camera switched from the project %1 to %2 while the window was open.")
        .arg(m_scheme, current);
}

void YdAnswerTarget::NoteSchemeLoad(IYdDeviceControl* device) { NoteSchemeLoad(KeyOf(device)); }

void YdAnswerTarget::NoteSchemeLoad(const QString& key)
{
    if (key.isEmpty())
        return;
    {
        std::lock_guard<std::mutex> lock(g_countsMutex);
        // operator[] creates a zeroed entry for a new key before bumping it.
        ++g_counts[key].load;
    }
    // The inner block has already released g_countsMutex, so YdWriteTicket runs without it held.
    YdWriteTicket::NoteLoad(key);
}

void YdAnswerTarget::NoteLoginChange(IYdDeviceControl* device) { NoteLoginChange(KeyOf(device)); }

void YdAnswerTarget::NoteLoginChange(const QString& key)
{
    if (key.isEmpty())
        return;
    std::lock_guard<std::mutex> lock(g_countsMutex);
    ++g_counts[key].login;
}

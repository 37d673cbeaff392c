#include "YdAnswerTarget.h"

#include <atomic>

#include "IYdDeviceControl.h"

namespace {
std::atomic<quint64> g_loginGeneration{0};
std::atomic<quint64> g_loadGeneration{0};
} // namespace

YdAnswerTarget::YdAnswerTarget(IYdDeviceControl* device, Scope scope)
    : m_device(device), m_scope(scope), m_loginGeneration(g_loginGeneration.load()), m_loadGeneration(g_loadGeneration.load())
{
    if (device == nullptr)
        return;
    m_key = device->GetDeviceKey();
    m_role = device->GetLoginRoleName();
    m_scheme = device->GetCurrentSchemeName();
}

YdAnswerTarget::Change YdAnswerTarget::Check(IYdDeviceControl* now) const
{
    if (m_device == nullptr || now == nullptr)
        return CameraGone;
    if (now->GetDeviceKey() != m_key)
        return CameraChanged;
    // Another object or another role is another login, whatever its scheme.
    if (now != m_device || g_loginGeneration.load() != m_loginGeneration || now->GetLoginRoleName() != m_role)
        return LoginChanged;
    if (m_scope == Camera)
        return Unchanged;
    // The name read again catches a switch the client has not heard of yet; the count catches
    // the same scheme loaded again (its edits dropped).
    if (now->GetCurrentSchemeName() != m_scheme || g_loadGeneration.load() != m_loadGeneration)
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
    const QString current = now != nullptr ? now->GetCurrentSchemeName() : QString();
    if (current == m_scheme)
        return tr("Nothing was done: the camera loaded the project %1 again while the window was open.").arg(m_scheme);
    return tr("Nothing was done: the camera switched from the project %1 to %2 while the window was open.")
        .arg(m_scheme, current);
}

void YdAnswerTarget::NoteSchemeLoad() { ++g_loadGeneration; }

void YdAnswerTarget::NoteLoginChange() { ++g_loginGeneration; }

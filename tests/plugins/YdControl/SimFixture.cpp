/*
 * Wraps the YdControl plug-in for the tests. Root loads the plug-in once into a function-local
 * static, and Plugin casts that root to the control interface. Open creates a control object
 * through it and, for a non-empty role, logs in with LoginAs; when the login fails it closes the
 * object and returns null. Close hands objects back to the same plug-in. WaitAsync polls an
 * object's async progress until it finishes, fails or times out.
 */
#include "SimFixture.h"

#include <QtTest/QtTest>

#include "YdPluginPath.h"
#include "YdSimCipher.h"
#include "YdSimClock.h"
#include "YdSimWorld.h"

QObject* SimFixture::Root()
{
    // The static is initialised once per process, thread-safely, so every later call returns the
    // same root, also across world resets.
    static QObject* root = Yd::LoadPlugin(QStringLiteral("YdControl"), YdControlPluginInterface_iid);
    return root;
}

YdControlPluginInterface* SimFixture::Plugin() { return qobject_cast<YdControlPluginInterface*>(Root()); }

void SimFixture::ResetWorld()
{
    YdSimWorld::Instance().Reset();
    YdSimClock::SetTimeScale(0.05);
}

IYdDeviceControl* SimFixture::Open(int index, const QString& role)
{
    IYdDeviceControl* c = nullptr;
    if (!Plugin()->CreateDeviceControl(&c, index) || c == nullptr)
        return nullptr;
    if (!role.isEmpty() && !LoginAs(c, role)) {
        Close(c);
        return nullptr;
    }
    return c;
}

bool SimFixture::LoginAs(IYdDeviceControl* c, const QString& role, const QString& password)
{
    static const QMap<QString, QString> defaults{{"Admin", "admin123"}, {"Technician", "tech1234"},
                                                 {"Maintain", "main1234"}, {"Operator", "oper1234"}};
    // An explicit password wins. Otherwise the role's built-in default is used, and an unknown
    // role gets the empty string from QMap::value.
    const QString pwd = password.isEmpty() ? defaults.value(role) : password;
    char user[16] = {};
    // qstrncpy copies at most 15 bytes and always terminates, so a longer role name is cut.
    qstrncpy(user, role.toUtf8().constData(), sizeof user);
    // Only Admin sends the plain password with the flag false; every other role sends the
    // YdSimCipher text with the flag true.
    if (role == QLatin1String("Admin"))
        return c->Login(user, pwd.toUtf8().constData(), false);
    const QByteArray hex = YdSimCipher::Encrypt(pwd).toLatin1();
    return c->Login(user, hex.constData(), true);
}

void SimFixture::Close(IYdDeviceControl* c)
{
    if (c != nullptr)
        Plugin()->DestroyDeviceControl(c);
}

QByteArray SimFixture::Name59(const QString& name)
{
    QByteArray b(59, '\0');
    const QByteArray u = name.toUtf8();
    // The copy stops at 58 bytes, so byte 58 stays zero as the terminator. A longer name is cut
    // there, possibly inside a multi-byte character.
    memcpy(b.data(), u.constData(), size_t(qMin(u.size(), 58)));
    return b;
}

bool SimFixture::WaitAsync(IYdDeviceControl* c, int* failed, QList<qint64>* seen, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    // one look at least, however late this thread runs
    for (;;) {
        int type = 0, f = 0;
        qint64 p = 0;
        if (!c->GetAsyncProgress(&type, &f, &p))
            return false;
        // Only changes are recorded: polls that read 40, 40, 70 append 40, then 70.
        if (seen != nullptr && (seen->isEmpty() || seen->last() != p))
            seen->append(p);
        // A nonzero failure code ends the wait at once, whatever the progress reads.
        if (f != 0 || p >= 100) {
            if (failed != nullptr)
                *failed = f;
            return true;
        }
        // The timeout is checked only after a poll, so even a timeoutMs of 0 looks once.
        if (t.elapsed() >= timeoutMs)
            return false;
        QThread::msleep(2);
    }
}

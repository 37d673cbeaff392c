// A look at the simulated cameras from the command line, through the plug-in as the client loads
// it: interfaces, cameras and their states, a login, the schemes, a scheme switch with its progress.
//   ydsim_demo [camera index] [role] [password]

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTextStream>
#include <QtCore/QThread>

#include "IYdDeviceDiscovery.h"
#include "YdControlPluginInterface.h"
#include "YdPluginPath.h"
#include "YdSimCipher.h"

namespace {
// Formats an IPv4 address whose first octet is in the top byte; for example 0x7F000001 gives
// 127.0.0.1.
QString IpText(quint32 ip)
{
    return QStringLiteral("%1.%2.%3.%4").arg(ip >> 24).arg((ip >> 16) & 0xFF).arg((ip >> 8) & 0xFF).arg(ip & 0xFF);
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    // Each argument after the program name is optional and falls back to the default shown; a
    // non-numeric index parses as 0.
    const int index = args.size() > 1 ? args.at(1).toInt() : 1;
    const QString role = args.size() > 2 ? args.at(2) : QStringLiteral("Admin");
    const QString password = args.size() > 3 ? args.at(3) : QStringLiteral("admin123");

    // The same root object must provide both the control and the discovery interface; if either
    // cast fails, the demo ends with code 1.
    QObject* root = Yd::LoadPlugin(QStringLiteral("YdControl"), YdControlPluginInterface_iid);
    auto* plugin = qobject_cast<YdControlPluginInterface*>(root);
    auto* discovery = qobject_cast<IYdDeviceDiscovery*>(root);
    if (plugin == nullptr || discovery == nullptr) {
        out << "The device-control plug-in was not found beside this program.\n";
        return 1;
    }
    QList<QEB_NETWORK> nics;
    discovery->EnumNetworks(&nics);
    out << "Interfaces:\n";
    for (const QEB_NETWORK& n : nics)
        out << "  " << n.nIndex << " " << n.szName << " " << IpText(n.nIp) << "\n";
    QList<QEB_STRUCT_DEVICE_INFO> cams;
    discovery->EnumDevices(128, &cams);
    out << "Cameras:\n";
    for (const QEB_STRUCT_DEVICE_INFO& c : cams)
        out << "  " << c.index() << " " << c.serial() << " " << c.modelName() << " " << IpText(c.ip()) << " state "
            << c.state() << " on " << c.nicName() << "\n";

    IYdDeviceControl* cam = nullptr;
    if (!plugin->CreateDeviceControl(&cam, index)) {
        out << "No camera with index " << index << ".\n";
        return 1;
    }
    // Copies the role into a 16-byte buffer; qstrncpy truncates a longer role and always ends the
    // buffer with a zero.
    char user[16] = {};
    qstrncpy(user, role.toUtf8().constData(), sizeof user);
    // Admin sends the password as plain UTF-8, and any other role sends it through
    // YdSimCipher::Encrypt; the third Login argument is true exactly in that encrypted case.
    const QByteArray secret = role == QLatin1String("Admin") ? password.toUtf8() : YdSimCipher::Encrypt(password).toLatin1();
    if (!cam->Login(user, secret.constData(), role != QLatin1String("Admin"))) {
        out << "Login failed: " << QString::number(quint32(cam->GetLastErrorCode()), 16) << " " << cam->GetLastErrorText() << "\n";
        plugin->DestroyDeviceControl(cam);
        return 1;
    }
    out << "Logged in to " << cam->GetDisplayName() << " as " << cam->GetLoginRoleName() << "\n";
    out << "Loaded scheme: " << cam->GetCurrentSchemeName() << "\n";
    char* text = nullptr;
    quint32 length = 0;
    QStringList names;
    // The list arrives as JSON text with the schemes in a data array, each with a Name; if the
    // call fails, names stays empty.
    if (cam->GetSchemeList(&text, &length))
        for (const QJsonValue& v : QJsonDocument::fromJson(QByteArray(text, int(length))).object().value("data").toArray())
            names.append(v.toObject().value("Name").toString());
    out << "Schemes: " << names.join(", ") << "\n";
    // Probes module ids 0 to 19 and skips entries with a negative nModuleID; a negative parent id
    // prints no parent.
    for (int id = 0; id < 20; ++id) {
        const MODULE_INFO m = cam->GetModuleInfo(id);
        if (m.nModuleID >= 0)
            out << "  module " << m.nModuleID << " " << m.strModuleName << " (" << m.strEnName << ")"
                << (m.nParentID >= 0 ? QStringLiteral(" in %1").arg(m.nParentID) : QString()) << "\n";
    }
    // Takes the second scheme when the loaded one is first, otherwise the first scheme. An empty
    // list gives an empty name, and so does a single scheme that is already loaded.
    const QString target = names.value(names.indexOf(cam->GetCurrentSchemeName()) == 0 ? 1 : 0);
    // A zero-filled 59-byte buffer; qstrncpy copies at most 58 characters plus the terminator.
    QByteArray name59(59, '\0');
    qstrncpy(name59.data(), target.toUtf8().constData(), 59);
    if (cam->SwitchScheme(name59.constData())) {
        out << "Switching to " << target << ":";
        int failed = 0;
        qint64 progress = 0;
        // Polls every 200 ms until progress reaches 100 or the failed flag is set; the body runs
        // at least once.
        do {
            QThread::msleep(200);
            cam->GetAsyncProgress(nullptr, &failed, &progress);
            out << " " << progress << "%";
            out.flush();
        } while (progress < 100 && failed == 0);
        out << "\nLoaded scheme: " << cam->GetCurrentSchemeName() << "\n";
    }
    cam->Logout();
    plugin->DestroyDeviceControl(cam);
    return 0;
}

// Hosts the login panel on its own against the simulated cameras: pick a camera on the left,
// log it in or out on the right. QXK_SCREENSHOT=<file.png> saves a picture after a moment and
// quits; QXK_DEMO_CAMERA=<index> picks the camera shown first; --lang ENG|CH the language.
#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QListWidget>
#include <QResource>
#include <QTimer>

#include "DemoDisplay.h"
#include "IYdDeviceDiscovery.h"
#include "LocalLoginInfo.h"
#include "TVNCustom.h"
#include "YdControlManager.h"
#include "YdControlPluginInterface.h"
#include "TVNCustomLineEditWithIcon.h"
#include "YdLoginOptWidget.h"
#include "YdResetWidget.h"
#include "YdUtilInteface.h"
#include "ZRNInterface.h"

namespace {
// Returns the loaded plugin's discovery interface, or null when there is no plugin or it does not
// implement IYdDeviceDiscovery. The plugin pointer is first cast to QObject because qobject_cast
// only works from a QObject pointer.
IYdDeviceDiscovery* Discovery()
{
    YdControlPluginInterface* plugin = YdControlManager::Instance()->GetPlugin();
    auto* root = dynamic_cast<QObject*>(plugin);
    return root ? qobject_cast<IYdDeviceDiscovery*>(root) : nullptr;
}
}

int main(int argc, char* argv[])
{
    // Runs with argc and argv before the QApplication is constructed.
    DemoDisplay::Ensure(argc, argv);
    QApplication app(argc, argv);
    const QString appDir = QCoreApplication::applicationDirPath();
    // Makes relative paths resolve from the executable's folder rather than from the folder the
    // demo was started in.
    QDir::setCurrent(appDir);
    // Both resource bundles must be registered before the style sheet XML below is added, because
    // that path lives in the ":/" resource tree.
    QResource::registerResource(appDir + QStringLiteral("/rcc/Wendal_Default.rcc"));
    QResource::registerResource(appDir + QStringLiteral("/rcc/Client.rcc"));
    TVNCustom::addXmlPath(QStringLiteral(":/Client/QSS/CustomStyleSheet_OT.xml"));
    // --lang ENG or --lang CH switches the language for this run.
    const int langArg = QCoreApplication::arguments().indexOf(QStringLiteral("--lang"));
    // Index 0 is the program name, and a value must follow the switch. For example, "demo --lang
    // CH" gives index 1 and size 3, so the language becomes "CH".
    if (langArg > 0 && langArg + 1 < QCoreApplication::arguments().size())
        ZRNInterface::setLanguage(QCoreApplication::arguments().at(langArg + 1));
    // The language is read back after the optional override, so without --lang the stored setting
    // decides both the style language and the translators.
    const bool chinese = ZRNInterface::language(true) == QLatin1String("CH");
    TVNCustom::setLanguage(chinese ? TVNCustom::LanguageChinese : TVNCustom::LanguageEnglish);
    if (chinese)
        YdUtilInteface::LoadTranslators();
    // Loaded before the plugin and the panel exist, and saved again after the event loop ends.
    LocalLoginInfo::GetInstance()->LoadLoginInfo();
    YdControlManager::Instance()->LoadPlugin();

    QWidget window;
    window.setWindowTitle(QStringLiteral("Login panel"));
    window.setStyleSheet(QStringLiteral("QWidget#demoRoot{background:#1B2231;}"));
    window.setObjectName(QStringLiteral("demoRoot"));
    QHBoxLayout* row = new QHBoxLayout(&window);
    QListWidget* cameras = new QListWidget(&window);
    cameras->setFixedWidth(260);
    YdLoginOptWidget* panel = new YdLoginOptWidget(YdLoginOptWidget::ModeLoginDialog, &window);
    panel->setMinimumSize(520, 640);
    row->addWidget(cameras);
    row->addWidget(panel, 1);

    // records maps each camera index to its latest record and is rebuilt by every refresh.
    // loggedIn survives refreshes, and it alone decides the logged-in mark laid onto the records.
    QMap<int, QEB_STRUCT_DEVICE_INFO> records;
    QSet<int> loggedIn;
    // Re-enumerates the cameras (with 128 as the first argument; nothing happens without a plugin)
    // and rebuilds the list. The previously selected index is reselected if it is still present.
    // Clearing the list emits a null current item, which the handler below ignores.
    auto refresh = [&] {
        records.clear();
        QList<QEB_STRUCT_DEVICE_INFO> found;
        if (IYdDeviceDiscovery* discovery = Discovery())
            discovery->EnumDevices(128, &found);
        const int selected = cameras->currentItem() ? cameras->currentItem()->data(Qt::UserRole).toInt() : -1;
        cameras->clear();
        for (QEB_STRUCT_DEVICE_INFO record : found) {
            if (loggedIn.contains(record.index()))
                record.setState(QEB_DEV_STATE_LOGGED_IN);
            records.insert(record.index(), record);
            QListWidgetItem* item = new QListWidgetItem(
                QStringLiteral("%1  %2").arg(record.serial(), loggedIn.contains(record.index()) ? "*" : ""), cameras);
            item->setData(Qt::UserRole, record.index());
            if (record.index() == selected)
                cameras->setCurrentItem(item);
        }
    };
    // Selecting a camera pushes its record into the panel. A null item, as during a refresh, is
    // ignored.
    QObject::connect(cameras, &QListWidget::currentItemChanged, panel, [&](QListWidgetItem* item) {
        if (item)
            panel->SetDeviceInfo(records.value(item->data(Qt::UserRole).toInt()), true);
    });
    // The hosting dialog sets the camera's new state after each login and logout.
    QObject::connect(panel, &YdLoginOptWidget::SigLogin, panel, [&](long id) {
        // The id is narrowed to int to match the record keys. The record is fetched again after
        // the refresh so the panel shows the new state.
        loggedIn.insert(int(id));
        refresh();
        panel->SetDeviceInfo(records.value(int(id)), true);
    });
    QObject::connect(panel, &YdLoginOptWidget::SigLogout, panel, [&](long id) {
        loggedIn.remove(int(id));
        // A logout also drops the device from the manager before re-enumerating.
        YdControlManager::Instance()->RemoveDevice(int(id));
        refresh();
        panel->SetDeviceInfo(records.value(int(id)), true);
    });
    refresh();
    // This reads 0 when the variable is unset or not a number, so any value of 0 or less falls
    // back to camera index 1. If no row matches, nothing is selected.
    const int first = qEnvironmentVariableIntValue("QXK_DEMO_CAMERA");
    for (int i = 0; i < cameras->count(); ++i) {
        if (cameras->item(i)->data(Qt::UserRole).toInt() == (first > 0 ? first : 1))
            cameras->setCurrentRow(i);
    }
    window.resize(820, 700);
    window.show();

    // QXK_DEMO_PASSWORD=<text>: typed and Log In pressed at start (shows a refused or a done login).
    const QString password = qEnvironmentVariable("QXK_DEMO_PASSWORD");
    if (!password.isEmpty()) {
        panel->PasswordEdit()->setText(password);
        panel->OnLoginBtnClicked();
    }
    const QString shot = qEnvironmentVariable("QXK_SCREENSHOT");
    if (!shot.isEmpty()) {
        // Capturing the window by reference is valid because it lives until main returns. The grab
        // happens one second after start.
        QTimer::singleShot(1000, &window, [&window, shot] {
            window.grab().save(shot);
            QApplication::quit();
        });
    }
    // QXK_SCREENSHOT_RESET=<file.png>: a picture of the password-reset dialog of the shown camera.
    const QString resetShot = qEnvironmentVariable("QXK_SCREENSHOT_RESET");
    if (!resetShot.isEmpty()) {
        // The dialog lives on this lambda's stack. The inner timer grabs and closes it while
        // exec() runs; exec() then returns and the application quits.
        QTimer::singleShot(500, &window, [panel, resetShot] {
            YdResetWidget dialog(panel);
            dialog.SetDeviceInfo(panel->GetDeviceInfo());
            dialog.show();
            QTimer::singleShot(500, &dialog, [&dialog, resetShot] {
                dialog.grab().save(resetShot);
                dialog.close();
            });
            dialog.exec();
            QApplication::quit();
        });
    }
    const int code = app.exec();
    // Login info is saved before the singletons are torn down: the manager first, then
    // LocalLoginInfo.
    LocalLoginInfo::GetInstance()->SaveLoginInfo();
    YdControlManager::DestroyInstance();
    LocalLoginInfo::DestroyInstance();
    return code;
}

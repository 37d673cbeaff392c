// Logs in to a simulated camera through the device-control plug-in, as the client does, and opens
// the tool editor of a chosen tool of its loaded scheme. Page events arrive as image-view actions
// and are printed.
//   ydtoolbox_demo [camera index] [tool type] [--screenshot file.png] [--picker]
// With --screenshot the whole screen is saved once the editor shows, and the program ends;
// with --picker the tool picker is shown (and saved) instead of the editor.

#include <QtCore/QLocale>
#include <QtCore/QTextStream>
#include <QtCore/QTranslator>
#include <functional>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include "DemoDisplay.h"
#include "IYdToolBoxInterface.h"
#include "ParamNode.h"
#include "YdControlPluginInterface.h"
#include "YdPluginPath.h"

namespace {

// Prints the action code and, when a node comes with it, that node's feature name.
void OnAction(unsigned action, YdParseUIXml::ParamNode* node, void*)
{
    QTextStream(stdout) << "action " << action << (node != nullptr ? " for " + node->featureName : QString()) << "\n";
}

}

int main(int argc, char** argv)
{
    DemoDisplay::Ensure(argc, argv);
    QApplication app(argc, argv);
    QTextStream out(stdout);
    // the plug-ins' Chinese texts, as the client installs them
    QList<QTranslator*> translators;
    // Translations load only under a Chinese system locale, from the translation folder beside the
    // program; a file that fails to load is skipped.
    if (QLocale().language() == QLocale::Chinese)
        for (const char* name : {"Wendal_zh_CN", "ydparseuixml_zh", "ydtoolbox_zh"}) {
            // Each translator is parented to the application, which deletes it at exit.
            auto* t = new QTranslator(&app);
            if (t->load(QLatin1String(name), QCoreApplication::applicationDirPath() + QStringLiteral("/translation")))
                QCoreApplication::installTranslator(t);
        }
    QStringList args = app.arguments();
    QString screenshot;
    // shotAt must be above 0 because index 0 is the program. The option and its file name are
    // removed together so the positional arguments keep their places; a --screenshot with no file
    // after it stays in the list.
    const int shotAt = args.indexOf(QStringLiteral("--screenshot"));
    if (shotAt > 0 && shotAt + 1 < args.size()) {
        screenshot = args.at(shotAt + 1);
        args.erase(args.begin() + shotAt, args.begin() + shotAt + 2);
    }
    // removeAll drops every --picker, so the flag can stand anywhere without shifting the
    // positional arguments.
    const bool picker = args.removeAll(QStringLiteral("--picker")) > 0;
    // Defaults to camera 1 and tool type "blob"; "ydtoolbox_demo 2" looks for a blob tool on
    // camera 2.
    const int index = args.size() > 1 ? args.at(1).toInt() : 1;
    const QString type = args.size() > 2 ? args.at(2) : QStringLiteral("blob");

    auto* control = qobject_cast<YdControlPluginInterface*>(Yd::LoadPlugin(QStringLiteral("YdControl"), YdControlPluginInterface_iid));
    auto* box = qobject_cast<IYdToolBoxInterface*>(Yd::LoadPlugin(QStringLiteral("YdToolBox"), IYdToolBoxInterface_iid));
    if (control == nullptr || box == nullptr) {
        out << "The device-control or tool-box plug-in was not found beside this program.\n";
        return 1;
    }
    IYdDeviceControl* camera = nullptr;
    if (!control->CreateDeviceControl(&camera, index) || camera == nullptr) {
        out << "No simulated camera " << index << ".\n";
        return 1;
    }
    char user[16] = "Admin";
    if (!camera->Login(user, "admin123", false)) {
        out << "Login failed: " << camera->GetLastErrorText() << "\n";
        control->DestroyDeviceControl(camera);
        return 1;
    }
    box->SetDevice(camera);
    box->RegisterActionCallback(&OnAction, nullptr);
    out << "Tools of \"" << camera->GetCurrentSchemeName() << "\":";
    int toolId = -1;
    // list is a std::function so the lambda can call itself on each tool's children. It prints
    // every tool depth-first and keeps the id of the first tool whose type matches.
    std::function<void(const QList<YdToolBox::BaseToolInfo>&)> list = [&](const QList<YdToolBox::BaseToolInfo>& tools) {
        for (const YdToolBox::BaseToolInfo& t : tools) {
            out << " " << t.nToolID << ":" << t.strToolType;
            if (toolId < 0 && t.strToolType == type)
                toolId = t.nToolID;
            list(t.lstChildren);
        }
    };
    list(box->GetToolList(1));
    out << "\n";
    out.flush();
    if (picker) {
        if (!screenshot.isEmpty())
            QTimer::singleShot(800, &app, [&] {
                out << (QGuiApplication::primaryScreen()->grabWindow(0).save(screenshot) ? "Saved " : "Could not save ") << screenshot << "\n";
                if (QWidget* w = QApplication::activeModalWidget())
                    w->close();
            });
        const YdToolBox::BaseToolInfo created = box->CreateTool(1, nullptr, 0);
        out << (created.valid() ? "Created " + created.strToolType : QStringLiteral("Nothing created")) << "\n";
        box->SetDevice(nullptr);
        control->DestroyDeviceControl(camera);
        return 0;
    }
    // toolId stays -1 when no tool of the type was found, which gives a null editor and the
    // message below.
    QWidget* editor = toolId >= 0 ? box->OpenToolEditor(quint16(toolId), false, false, nullptr) : nullptr;
    if (editor == nullptr) {
        out << "No tool of type \"" << type << "\" in the loaded scheme.\n";
        control->DestroyDeviceControl(camera);
        return 1;
    }
    // Centres the editor on the primary screen's available area.
    editor->move(QGuiApplication::primaryScreen()->availableGeometry().center() - editor->rect().center());
    // The editor deletes itself on close, so its destroyed signal ends the event loop.
    QObject::connect(editor, &QObject::destroyed, &app, &QCoreApplication::quit);
    if (!screenshot.isEmpty())
        QTimer::singleShot(800, &app, [&] {
            const bool saved = QGuiApplication::primaryScreen()->grabWindow(0).save(screenshot);
            out << (saved ? "Saved " : "Could not save ") << screenshot << "\n";
            box->Close();
        });
    const int rc = app.exec();
    // After the loop the box is reset and the device detached from it before the camera is
    // destroyed.
    box->Reset();
    box->SetDevice(nullptr);
    control->DestroyDeviceControl(camera);
    return rc;
}

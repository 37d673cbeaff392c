// Logs in to simulated camera 1 as the client does and shows the Output step in a window, or one of
// its editors and dialogs over it.
//   output_demo [--editor | --modal | --settings | --array | --value] [--chinese] [--screenshot file.png]
// --settings --condition shows the condition row. --modal opens the format editor the way the page does and closes it again.
// With --screenshot the whole screen is saved once the window shows, and the program ends.

#include <QApplication>
#include <QGuiApplication>
#include <QResource>
#include <QScreen>
#include <QStackedWidget>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>

#include "ActionData.h"
#include "AddArrayWidget.h"
#include "CustomTableview.h"
#include "DemoDisplay.h"
#include "FormatOutputRules.h"
#include "IYdDeviceControl.h"
#include "NGSettingDlg.h"
#include "OutputEditTool.h"
#include "OutputInfoWidget.h"
#include "TVNCustomPushButton.h"
#include "OutputMainWidget.h"
#include "OutputValueEditDlg.h"
#include "TVNCustom.h"
#include "TVNCustomMainWindow.h"
#include "TVNCustomMenu.h"
#include "YdControlManager.h"
#include "YdUtilInteface.h"
#include "ZRNInterface.h"

namespace {

// The first parameter action of a menu whose key contains part.
QAction* Leaf(const QMenu* menu, const QString& part)
{
    for (QAction* a : menu->actions()) {
        if (a->menu() != nullptr) {
            if (QAction* found = Leaf(a->menu(), part))
                return found;
        } else if (a->data().canConvert<ACTION_DATA>() && qvariant_cast<ACTION_DATA>(a->data()).strKeyPath.contains(part)) {
            return a;
        }
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    DemoDisplay::Ensure(argc, argv);
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QStringList args = app.arguments();
    QString screenshot;
    const int shotAt = args.indexOf(QStringLiteral("--screenshot"));
    if (shotAt > 0 && shotAt + 1 < args.size())
        screenshot = args.at(shotAt + 1);
    QResource::registerResource(QCoreApplication::applicationDirPath() + QStringLiteral("/rcc/Wendal_Default.rcc"));
    QResource::registerResource(QCoreApplication::applicationDirPath() + QStringLiteral("/rcc/Client.rcc"));
    TVNCustom::addXmlPath(QStringLiteral(":/Client/QSS/CustomStyleSheet_OT.xml"));
    const bool chinese = args.contains(QStringLiteral("--chinese"));
    ZRNInterface::setLanguage(chinese ? QStringLiteral("CH") : QStringLiteral("ENG"));
    TVNCustom::setLanguage(chinese ? 0 : 1);
    if (chinese)
        YdUtilInteface::LoadTranslators();

    QEB_STRUCT_DEVICE_INFO record;
    record.setIndex(1);
    YdControlManager::Instance()->LoadPlugin();
    IYdDeviceControl* camera = YdControlManager::Instance()->CreateDevice(&record);
    if (camera == nullptr || !camera->Login("Admin", "admin123", false)) {
        out << "Simulated camera 1 could not be logged in: " << (camera != nullptr ? camera->GetLastErrorText() : QStringLiteral("no device-control plug-in")) << "\n";
        return 1;
    }
    YdUtilInteface::SetCurrentCameraIndex(1);

    TVNCustomMainWindow window;
    auto* wizard = new QWidget;
    // the editing wizard's dark ground, on which the page's texts are drawn
    wizard->setObjectName(QStringLiteral("wizard"));
    wizard->setStyleSheet(QStringLiteral("#wizard{background-color:#181B20;}"));
    window.cSetCentralWidget(wizard);
    auto* stack = new QStackedWidget(wizard);
    auto* layout = new QVBoxLayout(wizard);
    layout->addWidget(stack);
    auto* page = new OutputMainWidget;
    stack->addWidget(page);
    window.cSetTitleText(QStringLiteral("Output"));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    window.resize(qMin(screen.width(), 1100), qMin(screen.height(), 760));
    window.show();
    page->LoadOutputParams();

    if (args.contains(QStringLiteral("--modal"))) {
        // the page's own path: the editor runs modally over the wizard; the timer leaves it
        QTimer::singleShot(800, &app, [&window, shot = screenshot] {
            if (!shot.isEmpty())
                QGuiApplication::primaryScreen()->grabWindow(0).save(shot);
            if (auto* editor = window.findChild<OutputEditTool*>())
                editor->CloseButton()->click();
        });
        QTimer::singleShot(0, page, [&] {
            page->OnBtnOutputInfoEditClick();
            out << "The editor closed; the Tool Results chip reads \"" << page->ToolResultsChip()->Text() << "\".\n";
            out.flush();
            app.quit();
        });
        screenshot.clear();
    } else if (args.contains(QStringLiteral("--editor"))) {
        auto* editor = new OutputEditTool(page);
        if (QAction* count = Leaf(editor->DataMenu(), QStringLiteral("(%0d)")))
            count->trigger();
        FormatDataItem crlf;
        crlf.path = crlf.displayText = crlf.displayTextEng = FormatOutputRules::LineBreakCrLf();
        editor->Table()->AddItem(false, &crlf);
        if (QAction* status = Leaf(editor->DataMenu(), QStringLiteral("SINGLE_param_status_string")))
            status->trigger();
        editor->upDatePrompt();
        editor->show();
    } else if (args.contains(QStringLiteral("--settings"))) {
        // with --condition the condition-judged output is switched on first, so its row shows
        if (args.contains(QStringLiteral("--condition")))
            camera->SetCurrentModule(2) && camera->SetBoolValue("FormatOutputConditionEnable", true);
        auto* dialog = new NGSettingDlg(&window);
        dialog->show();
    } else if (args.contains(QStringLiteral("--array"))) {
        auto* dialog = new AddArrayWidget(&window);
        QJsonObject tree;
        QMap<QString, QStringList> names;
        camera->GetOutputParamJson(QStringLiteral("FILTER_NULL"), 1, QStringLiteral("format"), &tree);
        camera->GetModuleNameMap(&names);
        dialog->SetParamMenuSource(tree, &names);
        for (const QString& part : {QStringLiteral("(%0d)"), QStringLiteral("(%s)")})
            if (QAction* a = Leaf(dialog->DataMenu(), part))
                a->trigger();
        dialog->show();
    } else if (args.contains(QStringLiteral("--value"))) {
        auto* dialog = new OutputValueEditDlg(QStringLiteral("OK"), QStringLiteral("NG"), &window);
        dialog->show();
    }

    if (!screenshot.isEmpty()) {
        QTimer::singleShot(800, &app, [&] {
            QGuiApplication::primaryScreen()->grabWindow(0).save(screenshot);
            app.quit();
        });
    }
    const int rc = app.exec();
    camera->Logout();
    YdControlManager::Instance()->RemoveDevice(1);
    return rc;
}

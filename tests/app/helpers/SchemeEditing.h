#pragma once

// The main window on the edit page of camera 1's "Bottle_Cap" as an administrator, and the steps
// the tests of saving, saving as, renaming and leaving the editing share.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <functional>

#include "ClientLanguage.h"
#include "IYdDeviceControl.h"
#include "IYdListen.h"
#include "SchemeManagerWidget.h"
#include "SchemeNameDialog.h"
#include "TVNCustomLineEdit.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "VextraClient.h"
#include "YdControlManager.h"
#include "YdLabelEdit.h"
#include "YdLineEditWithButton.h"
#include "YdListenManager.h"
#include "YdSimWorld.h"
#include "ZRNInterface.h"
#include "MainWindowSim.h"
#include "SimCameras.h"

namespace SchemeEditing {

inline QStringList CameraSchemes(IYdDeviceControl* camera)
{
    char* text = nullptr;
    quint32 length = 0;
    QStringList names;
    if (!camera->GetSchemeList(&text, &length) || text == nullptr)
        return names;
    for (const QJsonValue& v : QJsonDocument::fromJson(QByteArray(text, int(length))).object().value("data").toArray())
        names.append(v.toObject().value("Name").toString());
    return names;
}

inline int CountCalls(const QString& operation)
{
    int n = 0;
    for (const auto& call : YdSimWorld::Instance().CallLog(QStringLiteral("SIM0000001")))
        n += call.operation == operation ? 1 : 0;
    return n;
}

// Every argument the camera received, one "operation(arguments)" per call.
inline QStringList CallArguments()
{
    QStringList calls;
    for (const auto& call : YdSimWorld::Instance().CallLog(QStringLiteral("SIM0000001")))
        calls.append(call.operation + QLatin1Char('(') + call.arguments + QLatin1Char(')'));
    return calls;
}

// Opens Project from the title bar; the responder runs inside the scheme manager.
inline void InSchemeManager(VextraClient* window, const std::function<void(SchemeManagerWidget*)>& act)
{
    TVNCustomTest::PushExecAnswer([act](TVNCustomMainWindow* shown) {
        if (auto* manager = qobject_cast<SchemeManagerWidget*>(shown))
            act(manager);
        return 0;
    });
    QTest::mouseClick(window->ToolButton(VextraClient::BtnProject), Qt::LeftButton);
}

// Answers a scheme name dialog: types the name and presses OK, or cancels (empty name).
inline void AnswerNameDialog(const QString& name)
{
    TVNCustomTest::PushExecAnswer([name](TVNCustomMainWindow* window) {
        auto* dialog = qobject_cast<SchemeNameDialog*>(window);
        if (dialog == nullptr || name.isEmpty())
            return 0;
        dialog->GetNameEdit()->clear();
        QTest::keyClicks(dialog->GetNameEdit(), name);
        dialog->cOnOKClicked();
        return 1;
    });
}

struct BusRecorder : IYdListen
{
    QList<int> ids;
    BusRecorder() { YdListenManager::Instance()->AddListener(this, 2); }
    ~BusRecorder() override { YdListenManager::Instance()->RemoveListener(this); }
    void notify(int messageId, void*) override { ids.append(messageId); }
};

// The window of one test function: init() opens it, cleanup() closes it.
class Fixture : public QObject
{
protected:
    VextraClient* m_window = nullptr;
    IYdDeviceControl* m_camera = nullptr;

    TVNCustomPushButton* Button(const char* name) { return m_window->findChild<TVNCustomPushButton*>(name); }

    // Renames in the title bar as a person does: Rename, type, Return.
    void TypeNewName(const QString& name)
    {
        QTest::mouseClick(Button("RenameScheme"), Qt::LeftButton);
        YdLineEditWithButton* editor = m_window->SchemeNameEdit()->Editor();
        editor->selectAll();
        editor->insert(name);   // as an input method would; key clicks carry ASCII only
        QTest::keyClick(editor, Qt::Key_Return);
    }

    // For initTestCase: false when the simulated cameras are not part of this build.
    static bool Start() { return SimCameras::StartClientTest(); }
    // For init: "Bottle_Cap" on the edit page, the camera's call log empty.
    void Open()
    {
        m_window = MainWindowSim::OpenLoggedIn(1, "Admin");
        QVERIFY(m_window != nullptr);
        m_camera = YdControlManager::Instance()->GetDevice(1);
        m_window->TurnToSchemeEditWidget(false);
        QCOMPARE(m_window->SchemeNameEdit()->GetText(), QString("Bottle_Cap"));
        YdSimWorld::Instance().ClearCallLog(QStringLiteral("SIM0000001"));
    }
    // For cleanup.
    void Close()
    {
        delete m_window;
        m_window = nullptr;
        SimCameras::LogoutAll();
        if (ZRNInterface::language() != QLatin1String("ENG"))
            ClientLanguage::Switch(true);
    }
};

} // namespace SchemeEditing

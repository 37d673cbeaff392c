#pragma once

// A project switched as a user does it from the main window: the Project button, the switch on
// the project's card, Switch Project in the question; the progress dialog stays until the switch
// has ended.

#include <QtTest>

#include <functional>

#include "ProgressAnswer.h"
#include "SchemeExhibitWidget.h"
#include "SchemeListRefreshThread.h"
#include "SchemeListWidget.h"
#include "SchemeManagerWidget.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "TestWait.h"
#include "VextraClient.h"

namespace ManagerSwitch {

// True once the window shows `scheme` loaded.
inline bool To(VextraClient* window, const QString& scheme)
{
    bool ran = false;
    TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
        auto* manager = qobject_cast<SchemeManagerWidget*>(w);
        if (manager == nullptr
            || !QXK_WAIT_FOR(manager->GetSchemeNameList().contains(scheme) && !manager->RefreshThread()->IsBusy(),
                             "the scheme manager listing " + scheme, 15000))
            return 0;
        SchemeExhibitWidget* card = manager->SchemeList()->GetSchemeCard(scheme);
        auto* button = card != nullptr ? card->findChild<TVNCustomPushButton*>(QStringLiteral("switch")) : nullptr;
        if (button == nullptr)
            return 0;
        TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* confirm) {
            QTest::mouseClick(confirm->cCustomButtons().at(1), Qt::LeftButton); // Switch Project
            return -1;
        });
        ProgressAnswer::Push();
        QTest::mouseClick(button, Qt::LeftButton);
        ran = true;
        return 0;
    });
    QTest::mouseClick(window->ToolButton(VextraClient::BtnProject), Qt::LeftButton);
    return ran && QXK_WAIT_FOR(window->CurrentSchemeName() == scheme, "the window on " + scheme, 20000);
}

// Presses Project in the title bar and runs `inside` once Project Management lists the camera's
// three projects (and what its refreshes sent before they ended has been handled). True when it
// ran.
inline bool In(VextraClient* window, const std::function<void(SchemeManagerWidget*)>& inside)
{
    bool ran = false;
    TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
        auto* manager = qobject_cast<SchemeManagerWidget*>(w);
        if (manager == nullptr
            || !QXK_WAIT_FOR(manager->GetSchemeNameList() == QStringList({"Bottle_Cap", "Count_Parts", "Label_Check"})
                                 && !manager->RefreshThread()->IsBusy(),
                             "Project Management listing the camera's three projects", 15000))
            return 0;
        QCoreApplication::processEvents();
        inside(manager);
        ran = true;
        return 0;
    });
    QTest::mouseClick(window->ToolButton(VextraClient::BtnProject), Qt::LeftButton);
    return ran;
}

// The button of that name on a project's card.
inline TVNCustomPushButton* CardButton(SchemeManagerWidget* manager, const QString& scheme, const char* name)
{
    SchemeExhibitWidget* card = manager->SchemeList()->GetSchemeCard(scheme);
    return card != nullptr ? card->findChild<TVNCustomPushButton*>(QLatin1String(name)) : nullptr;
}

} // namespace ManagerSwitch

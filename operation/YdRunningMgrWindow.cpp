/*
 * Builds the Operation Management dialog: a list of page names beside a stack of pages, where the
 * list's current row chooses the stack's page. The current device model type decides which pages
 * get an entry. The window marks itself with the camera that is current at construction and closes
 * when that camera is logged out. When the user closes it while its work still runs, it calls the
 * camera log page's BringBackWork and stays open. Both a failed build and the destructor tear
 * everything down through DeleteChildren.
 */
#include "YdRunningMgrWindow.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "TVNCustom.h"
#include "TVNCustomLineWidget.h"
#include "TVNCustomListWidget.h"
#include "TVNCustomTitleBar.h"
#include "YdClientLogWidget.h"
#include "YdDataExportWidget.h"
#include "YdDeviceImgWidget.h"
#include "YdDeviceLogWidget.h"
#include "YdDeviceTestImgWidget.h"
#include "YdListenManager.h"
#include "YdUtilInteface.h"
#include "YdWorkHold.h"
#include "ZRNInterface.h"
#include "YdControlManager.h"
#include "YdWindowTickets.h"

namespace {
const char kBgKey[] = "TVN_DB_COLOR_Color_RunMgr_Bg";
const char kLineKey[] = "TVN_DB_COLOR_Color_RunMgr_SpliteLine_Bg";

// Models 2 and 3 get neither the camera log page nor the acquired image page.
bool WithoutCameraPages(int modelType)
{
    return modelType == 2 || modelType == 3;
}
} // namespace

YdRunningMgrWindow::YdRunningMgrWindow(QWidget* parent)
    : TVNCustomMainWindow(parent)
{
    // Its pages and their work are for the camera current now, whatever becomes current while it
    // is up.
    YdWindowTickets::MarkCamera(this, YdControlManager::CameraFor(-1));
    cSetBackgroundColor(kBgKey, 0, QStringList());
    cEnableDefualtShadow();
    if (cTitleBar()) {
        cSetTitleText(tr("Operation Management"));
        cTitleBar()->cSetTitleControls(4);
        // BuildPages fails only when the list's row signal cannot be connected; the pages and
        // layouts made so far are then deleted and the dialog stays empty.
        if (!BuildPages())
            DeleteChildren();
    }
    const bool english = ZRNInterface::language(false) == QLatin1String("ENG");
    setFixedSize(english ? 1045 : 985, 640);
    YdListenManager::Instance()->AddListener(this, 1);
}

YdRunningMgrWindow::~YdRunningMgrWindow()
{
    YdListenManager::Instance()->RemoveListener(this);
    // At the client's end its bound holds for the wait.
    if (!TVNCustom::isEnding())
        YdWorkHold::HandOver(this);
    DeleteChildren();
}

bool YdRunningMgrWindow::BuildPages()
{
    m_list = new TVNCustomListWidget(this);
    m_deviceLogPage = new YdDeviceLogWidget(this);
    m_clientLogPage = new YdClientLogWidget(this);
    m_deviceImgPage = new YdDeviceImgWidget(this, 2);
    m_testImgPage = new YdDeviceTestImgWidget(this, 2);
    m_dataExportPage = new YdDataExportWidget(this);
    m_stack = new QStackedWidget(this);
    m_mainLayout = new QVBoxLayout;
    m_rowLayout = new QHBoxLayout;

    // FillList runs before the list is styled and before the row signal is connected, so the
    // current items it sets switch no page.
    FillList(YdUtilInteface::GetCurrentDeviceModelType());

    m_list->setFixedWidth(167);
    m_list->setContentsMargins(16, 10, 50, 10);
    // The chosen page keeps a clear shade wherever the keyboard is (a pale one on white read as none).
    m_list->setStyleSheet(m_list->styleSheet()
                          + QStringLiteral("QListWidget::item:selected, QListWidget::item:selected:hover {color:#447FE2;border:none;"
                                           "border-right:2px solid #447FE2;background:#DCE6F8;}")
                          + QStringLiteral("QListWidget::item:hover {color:#447FE2;}")
                          + QStringLiteral("QListWidget::item {color:#464B57;}")
                          + QStringLiteral("TVNCustomListWidget{background:#FFFFFF;}"));

    m_line = new TVNCustomLineWidget(this, 0);
    m_line->setFixedWidth(1);
    m_line->cSetBackgroundColor(kLineKey, 0, QStringList());

    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(0);
    m_rowLayout->addWidget(m_list);
    m_rowLayout->addWidget(m_line);
    m_rowLayout->addWidget(m_stack);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(0);
    m_mainLayout->addLayout(m_rowLayout);
    auto* central = new QWidget(this);
    central->setLayout(m_mainLayout);
    cSetCentralWidget(central);
    // On models without camera pages the camera log page is in no stack, so indexOf gives -1 and
    // the stack keeps its first page, which is the software log page.
    if (m_stack->indexOf(m_deviceLogPage) >= 0)
        m_stack->setCurrentWidget(m_deviceLogPage);

    // The connection is made last, so that only the user's row changes drive the stack from here
    // on.
    return bool(connect(m_list, &QListWidget::currentRowChanged, this, &YdRunningMgrWindow::ListOptionsRowChanged));
}

QListWidgetItem* YdRunningMgrWindow::AddEntry(QWidget* page)
{
    auto* item = new QListWidgetItem;
    item->setSizeHint(QSize(166, 40));
    m_list->addItem(item);
    // Each page enters the stack at the index its item has in the list, which is what lets
    // ListOptionsRowChanged pass a row straight on as a stack index.
    m_stack->addWidget(page);
    return item;
}

void YdRunningMgrWindow::FillList(int modelType)
{
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setGridSize(QSize(0, 40));
    // Example: model 2 lists Software Logs, Imported Image and Data Export as rows 0 to 2. Other
    // models list Camera Logs first and Acquired Image third, giving five rows.
    const bool cameraPages = !WithoutCameraPages(modelType);
    if (cameraPages) {
        m_deviceLogItem = AddEntry(m_deviceLogPage);
        m_list->setCurrentItem(m_deviceLogItem);
    } else {
        // Pages left out of the stack are still children of the window, so they are hidden here
        // explicitly; otherwise they would show with it.
        m_deviceLogPage->setVisible(false);
        m_deviceImgPage->setVisible(false);
    }
    m_clientLogItem = AddEntry(m_clientLogPage);
    if (!cameraPages)
        m_list->setCurrentItem(m_clientLogItem);
    if (cameraPages)
        m_deviceImgItem = AddEntry(m_deviceImgPage);
    m_testImgItem = AddEntry(m_testImgPage);
    m_dataExportItem = AddEntry(m_dataExportPage);
    // The items left null for this model are skipped by Retranslate.
    Retranslate();
}

// Pages first, so that the data export page stores its setting while the dialog still stands.
void YdRunningMgrWindow::DeleteChildren()
{
    // Deleting the list deletes its items as well, so the item pointers are cleared next.
    delete m_list;
    m_list = nullptr;
    m_deviceLogItem = m_clientLogItem = m_deviceImgItem = m_testImgItem = m_dataExportItem = nullptr;
    delete m_deviceLogPage;
    m_deviceLogPage = nullptr;
    delete m_clientLogPage;
    m_clientLogPage = nullptr;
    delete m_deviceImgPage;
    m_deviceImgPage = nullptr;
    delete m_testImgPage;
    m_testImgPage = nullptr;
    delete m_dataExportPage;
    m_dataExportPage = nullptr;
    delete m_line;
    m_line = nullptr;
    delete m_stack;
    m_stack = nullptr;
    // The layouts belong to the central widget once it is set.
    if (m_mainLayout && !m_mainLayout->parent()) {
        // The row layout is deleted before the main layout it was added into.
        delete m_rowLayout;
        delete m_mainLayout;
    } else if (m_rowLayout && !m_rowLayout->parent()) {
        delete m_rowLayout;
    }
    m_rowLayout = nullptr;
    m_mainLayout = nullptr;
}

void YdRunningMgrWindow::Retranslate()
{
    if (cTitleBar())
        cSetTitleText(tr("Operation Management"));
    // Five leading spaces indent each name inside its list item.
    const QString indent(5, QLatin1Char(' '));
    const QPair<QListWidgetItem*, QString> entries[] = {
        {m_deviceLogItem, tr("Camera Logs")},       {m_clientLogItem, tr("Software Logs")},
        {m_deviceImgItem, tr("Acquired Image")},    {m_testImgItem, tr("Imported Image")},
        {m_dataExportItem, tr("Data Export")},
    };
    // Items left null for this model have no page and no text.
    for (const auto& entry : entries)
        if (entry.first)
            entry.first->setText(indent + entry.second);
}

void YdRunningMgrWindow::ListOptionsRowChanged(int nIndex)
{
    // m_stack is null once DeleteChildren has run.
    if (m_stack)
        m_stack->setCurrentIndex(nIndex);
}

void YdRunningMgrWindow::notify(int messageId, void*)
{
    if (messageId != YD_MSG_CURRENT_CAMERA_LOGGED_OUT)
        return;
    // Set before close() so that done() does not keep the dialog open while its work runs.
    m_goes = true;
    close();
}

void YdRunningMgrWindow::done(int result)
{
    // The client's end has its own bound for the work and closes every dialog.
    if (!m_goes && !TVNCustom::isEnding() && YdWorkHold::WorkRuns(this)) {
        // The user's close is refused while work runs: the camera log page's BringBackWork is
        // called and the dialog stays open.
        if (m_deviceLogPage != nullptr)
            m_deviceLogPage->BringBackWork();
        return;
    }
    TVNCustomMainWindow::done(result);
}

void YdRunningMgrWindow::changeEvent(QEvent* event)
{
    TVNCustomMainWindow::changeEvent(event);
    // The base class handles the event first; on a language change the title and the list texts
    // are then set again.
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
}

void YdRunningMgrWindow::cOnOKClicked()
{
    accept();
}

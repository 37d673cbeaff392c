/*
 * Builds the dark frame that holds an output-module editor and ties it to one camera module by
 * name. The constructor creates the title and the two buttons, sets their texts and registers the
 * frame as a listener; SetContentWidget must then be called once to wrap the editor's content in
 * the styled panel and install it as the central widget. Both buttons leave the module the same
 * way, clearing the current module and asking for a base-image run before closing, and OK also
 * marks the scheme modified. A broadcast that the run page is being entered closes the frame, and
 * the destructor unregisters it.
 */
#include "OutputEditorFrame.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "IYdDeviceControl.h"
#include "TVNCustomLabel.h"
#include "TVNCustomLineWidget.h"
#include "TVNCustomPushButton.h"
#include "YdControlManager.h"
#include "YdListenManager.h"
#include "YdUtilInteface.h"

OutputEditorFrame::OutputEditorFrame(QWidget* parent, const QString& moduleName)
    : TVNCustomMainWindow(parent), m_moduleName(moduleName)
{
    m_title = new TVNCustomLabel(this);
    m_title->setObjectName(QStringLiteral("lblEditorTitle"));
    m_title->cSetFontSize(18);
    m_title->cSetFontColor(QStringLiteral("#FFFFFF"));
    m_title->setFixedHeight(48);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_okButton = new TVNCustomPushButton(this);
    m_okButton->setObjectName(QStringLiteral("btnOK"));
    m_okButton->cSetStyleSelector(QStringLiteral("OT_Btn_Orangle_Main"));
    m_okButton->setFixedSize(102, 40);
    // m_moduleName is set in the initialiser list, so WritesOnOk already sees the right name here;
    // the visibility is decided once and not revisited.
    m_okButton->setVisible(WritesOnOk());
    m_closeButton = new TVNCustomPushButton(this);
    m_closeButton->setObjectName(QStringLiteral("btnClose"));
    m_closeButton->cSetStyleSelector(QStringLiteral("OT_Btn_Black_Sub"));
    m_closeButton->setFixedSize(102, 40);
    connect(m_okButton, SIGNAL(clicked()), this, SLOT(onOKClicked()));
    connect(m_closeButton, SIGNAL(clicked()), this, SLOT(onCloseClicked()));
    cSetButtons(0);
    cSetBorderWidth(0, 4, 0);
    // room for the type buttons and seven rows of logic data, the most a list shows unscrolled
    setMinimumSize(640, 600);
    RetranslateFrame();
    // From here on notify receives broadcasts; the destructor's RemoveListener is the matching
    // step, keeping the manager from calling into a destroyed frame.
    YdListenManager::Instance()->AddListener(this, 1);
}

OutputEditorFrame::~OutputEditorFrame()
{
    YdListenManager::Instance()->RemoveListener(this);
}

bool OutputEditorFrame::WritesOnOk() const
{
    // Exact, case-sensitive match on these two names only; any other module gets a hidden OK and a
    // Close button in its place.
    return m_moduleName == QLatin1String("logic") || m_moduleName == QLatin1String("format");
}

bool OutputEditorFrame::SetContentWidget(QWidget* content)
{
    // Returns before m_content is touched, so a null argument leaves the frame as it was.
    if (content == nullptr)
        return false;
    m_content = content;
    // Two nested plain widgets give a 16 px #25272E border around the #393D47 panel; the
    // ".QWidget" selector matches plain QWidget instances only, so the colours do not spread to
    // child subclasses.
    auto* outer = new QWidget(this);
    outer->setObjectName(QStringLiteral("OutputEditorOuter"));
    outer->setStyleSheet(QStringLiteral(".QWidget{background-color:#25272E;}"));
    auto* outerLayout = new QHBoxLayout(outer);
    outerLayout->setContentsMargins(16, 16, 16, 16);
    auto* panel = new QWidget(outer);
    panel->setStyleSheet(QStringLiteral(".QWidget{background-color:#393D47;}"));
    outerLayout->addWidget(panel);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    // Panel order top to bottom: title row, 1 px separator, content, button row; the left header
    // margin of 40 against 8 on the right shifts the centred title.
    auto* header = new QHBoxLayout;
    header->setContentsMargins(40, 0, 8, 0);
    header->addWidget(m_title);
    panelLayout->addLayout(header);
    auto* line = new TVNCustomLineWidget(panel, 1);
    line->setFixedHeight(1);
    line->cSetBackgroundColor(QStringLiteral("#5D6474"));
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    panelLayout->addWidget(line);
    panelLayout->addSpacing(10);
    // Stretch factor 1 gives the content all the extra height, so the title and button rows keep
    // their fixed sizes.
    panelLayout->addWidget(content, 1);
    panelLayout->addSpacing(15);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(24, 0, 24, 0);
    // The stretch pushes both buttons to the right edge, Close first and OK last.
    buttons->addStretch(1);
    buttons->addWidget(m_closeButton);
    buttons->addSpacing(12);
    buttons->addWidget(m_okButton);
    panelLayout->addLayout(buttons);
    panelLayout->addSpacing(16);
    cSetCentralWidget(outer);
    return true;
}

void OutputEditorFrame::SetTitle(const QString& title)
{
    m_title->setText(title);
    // The same text goes to the visible label and to the window's own title.
    cSetTitleText(title);
}

QString OutputEditorFrame::Title() const
{
    return m_title->text();
}

int OutputEditorFrame::GetModuleState()
{
    IYdDeviceControl* device = YdControlManager::Instance()->GetDevice(-1);
    if (device == nullptr)
        return 0;
    // A test state of 2 or 3 is returned as it is, ahead of the finished flag; the default 1 falls
    // through to the finished query.
    if (m_testState > 1)
        return m_testState;
    bool finished = false;
    // Both the query and the flag must be true for 1: a failed query gives 0 even when the flag
    // would have read true.
    return device->IsModuleFinished(m_moduleName, &finished) && finished ? 1 : 0;
}

void OutputEditorFrame::notify(int messageId, void* param)
{
    Q_UNUSED(param);
    // Entering the run page closes the editor so it does not stay open over that page.
    if (messageId == YD_MSG_RUN_PAGE_ENTERING)
        close();
}

void OutputEditorFrame::ReturnToBaseImageRun()
{
    YdUtilInteface::SetCurrentModuleID(-1);
    bool runAgain = true;
    YdListenManager::Instance()->Broadcast(YD_MSG_REQ_RUN_BASE_IMAGE, &runAgain);
}

void OutputEditorFrame::onOKClicked()
{
    // Only OK marks the scheme modified, and it does so before leaving the module.
    YdUtilInteface::SetCurrentSchemeModified(true);
    ReturnToBaseImageRun();
    close();
}

void OutputEditorFrame::onCloseClicked()
{
    // nothing is written and the scheme stays as it was
    ReturnToBaseImageRun();
    close();
}

void OutputEditorFrame::changeEvent(QEvent* event)
{
    // The base handler runs first; only a language change then refreshes the button texts.
    TVNCustomMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        RetranslateFrame();
}

void OutputEditorFrame::RetranslateFrame()
{
    m_okButton->setText(tr("OK"));
    // The same button reads Cancel when OK is visible beside it, and Close when it stands alone.
    m_closeButton->setText(WritesOnOk() ? tr("Cancel") : tr("Close"));
}

/*
 * Runs a dialog that hosts both camera image pages in selection-only form and shows only the one
 * chosen by page. The shown page lists its images the first time the dialog appears. OK is refused
 * while nothing is selected, and the selection is read back from the shown page. If building the
 * pages or the layout fails, the pages are deleted and the dialog stays without them. On
 * destruction, work still held is handed over before the pages go.
 */
#include "YdDeviceImgImportWidget.h"

#include <QEvent>
#include <QVBoxLayout>
#include <new>

#include "TVNCustom.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomTitleBar.h"
#include "YdDeviceImgWidget.h"
#include "YdDeviceTestImgWidget.h"
#include "YdWorkHold.h"

YdDeviceImgImportWidget::YdDeviceImgImportWidget(QWidget* parent, int selectionMode, int page)
    : TVNCustomMainWindow(parent)
    , m_nPage(page)
    , m_nSelectionMode(selectionMode)
{
    cSetBackgroundColor(QStringLiteral("TVN_DB_COLOR_Color_DeviceImgImport_Bg"), 0, QStringList());
    cEnableDefualtShadow();
    // Without a title bar the constructor stops here: no pages are built and no size is fixed, so
    // GetSelectedImages returns an empty list.
    if (cTitleBar() == nullptr)
        return;
    Retranslate();
    cTitleBar()->cSetTitleControls(4);
    cSetButtons(3);
    // On failure, DeletePages frees whichever page was already created; the dialog is still sized
    // and shown, empty.
    if (!InitPages() || !InitLayout())
        DeletePages();
    setFixedSize(818, 688);
}

YdDeviceImgImportWidget::~YdDeviceImgImportWidget()
{
    // A page's delete or export the camera holds is the application's now and goes at its end (at
    // the client's end its bound holds for the wait).
    if (!TVNCustom::isEnding())
        YdWorkHold::HandOver(this);
    DeletePages();
}

// Any page value other than 0 or 1, or a missing page, gives an empty list.
QStringList YdDeviceImgImportWidget::GetSelectedImages() const
{
    if (m_nPage == 0 && m_pAcquiredPage)
        return m_pAcquiredPage->GetSelectedImages();
    if (m_nPage == 1 && m_pImportedPage)
        return m_pImportedPage->GetSelectedImages();
    return QStringList();
}

void YdDeviceImgImportWidget::Retranslate()
{
    // Named for what it lists: the camera's saved images, or its test images.
    if (cTitleBar())
        cTitleBar()->cSetTitleText(m_nPage == 1 ? tr("Select Test Image") : tr("Import Acquired Image"));
}

void YdDeviceImgImportWidget::showEvent(QShowEvent* event)
{
    TVNCustomMainWindow::showEvent(event);
    // What can be picked is listed at once, as a Search with the filters as they stand.
    if (m_bListed)
        return;
    m_bListed = true;
    if (m_nPage == 0 && m_pAcquiredPage)
        m_pAcquiredPage->ListImages();
    else if (m_nPage == 1 && m_pImportedPage)
        m_pImportedPage->ListImages();
}

void YdDeviceImgImportWidget::changeEvent(QEvent* event)
{
    TVNCustomMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
}

void YdDeviceImgImportWidget::cOnOKClicked()
{
    // Returning before the base handler keeps the dialog open.
    if (GetSelectedImages().isEmpty()) {
        TVNCustomMessageBox::warning(this, tr("No selected image."), tr("Prompt"), 1, QString());
        return;
    }
    TVNCustomMainWindow::cOnOKClicked();
}

bool YdDeviceImgImportWidget::InitPages()
{
    try {
        // If the second new throws, the first page is still set, and the constructor's DeletePages
        // frees it.
        m_pAcquiredPage = new YdDeviceImgWidget(this, m_nSelectionMode);
        m_pAcquiredPage->HideOperationControls();
        m_pImportedPage = new YdDeviceTestImgWidget(this, m_nSelectionMode);
        m_pImportedPage->HideOperationControls();
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_pAcquiredPage->setVisible(m_nPage == 0);
    m_pImportedPage->setVisible(m_nPage == 1);
    // The layout has no parent yet; InitLayout hands it to the central widget.
    m_pPagesLayout = new QVBoxLayout;
    return true;
}

bool YdDeviceImgImportWidget::InitLayout()
{
    m_pPagesLayout->setContentsMargins(0, 0, 0, 0);
    m_pPagesLayout->setSpacing(0);
    m_pPagesLayout->addWidget(m_pAcquiredPage);
    m_pPagesLayout->addWidget(m_pImportedPage);
    auto* central = new QWidget(this);
    central->setLayout(m_pPagesLayout);
    cSetCentralWidget(central);
    return true;
}

void YdDeviceImgImportWidget::DeletePages()
{
    delete m_pAcquiredPage;
    m_pAcquiredPage = nullptr;
    delete m_pImportedPage;
    m_pImportedPage = nullptr;
    // The layout is deleted here only while it has no parent. Once InitLayout set it on the
    // central widget, that widget owns it.
    if (m_pPagesLayout && m_pPagesLayout->parent() == nullptr)
        delete m_pPagesLayout;
    m_pPagesLayout = nullptr;
}

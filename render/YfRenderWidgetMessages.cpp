// The bus's messages the main window's view acts on.
#include "YfRenderWidget.h"

#include "DrawMaskEraserImageWidget.h"
#include "IYdDeviceControl.h"
#include "ModuleInfoCache.h"
#include "PLXRenderWidget.h"
#include "QImageManagerWidget.h"
#include "QPrevTitleBar.h"
#include "TVNCustomMessageBox.h"
#include "YdHisrogramGrphic.h"
#include "YdMessageDefine.h"
#include "YdROIInfoWidget.h"
#include "YdRoiOperateWidget.h"
#include "YdUtilInteface.h"

// Two passes: the first runs in every mode and resets m_displayState to 1 for the run messages
// when m_mode is 0, even with m_paintOnly set; the second handles the rest of the messages only
// when m_mode is 0 and m_paintOnly is false.
void YfRenderWidget::notify(int messageId, void* param)
{
    switch (messageId) {
    case YD_MSG_RUN_ONCE_DONE:
    case YD_MSG_RUN_STARTED:
    case YD_MSG_REQ_RUN_BASE_IMAGE:
    case YD_MSG_REQ_RUN_CAMERA_IMAGE:
    case YD_MSG_REQ_RUN_CURRENT_MODULE:
        // a run starts or ends: its frames are shown again
        if (m_mode == 0)
            m_displayState = 1;
        break;
    default:
        break;
    }
    // From here on, a widget in another mode or in paint-only use ignores every message, including
    // camera switches and the test-image requests.
    if (m_mode != 0 || m_paintOnly)
        return;

    switch (messageId) {
    case YD_MSG_RESULT_DISPLAY_CHANGED:
        // the shown frame follows the new choice at once, not only the next frame
        m_resultChoiceStale = true;
        UpdateResult(&m_result);
        break;
    case YD_MSG_MODULE_DELETED:
        // a number the camera gives again may stand for another module
        ModuleInfoCache::Instance().ForgetAll();
        break;
    // These only mark the result choice as stale, with no redraw, so unlike
    // YD_MSG_RESULT_DISPLAY_CHANGED the frame on show keeps its look until the flag is next read.
    case YD_MSG_TOOL_LIST_CHANGED:
    case YD_MSG_SCHEME_SWITCHED:
    case YD_MSG_SCHEME_SAVED:
        m_resultChoiceStale = true;
        break;
    case YD_MSG_RUN_PAGE_SHOWN:
        // Read now, not at the next frame drawn: pictures saved meanwhile follow the choice too.
        m_resultChoiceStale = true;
        HiddenResults();
        break;
    // Each param is cast to the type its message carries (an int here); a null param makes the
    // message do nothing.
    case YD_MSG_DELETE_TEST_IMAGE:
        if (param != nullptr)
            DeleteTestImage(*static_cast<int*>(param));
        break;
    case YD_MSG_RESET_IMAGE_VIEW:
        ClearDisplay();
        break;
    // The manager reloads before the view is emptied; a missing manager still empties the view.
    case YD_MSG_RELOAD_TEST_IMAGES:
        if (m_imageManager)
            m_imageManager->ReloadImages();
        EmptyView();
        break;
    // Setting m_displayState to -1 comes before the images are cleared, matching the other
    // clearing messages.
    case YD_MSG_CLEAR_TEST_IMAGES:
        m_displayState = -1;
        ClearTestImages();
        break;
    case YD_MSG_IMPORT_TEST_IMAGE:
        if (param != nullptr)
            ImportTestImage(*static_cast<QString*>(param));
        break;
    case YD_MSG_IMPORT_TEST_IMAGES_FROM_PC:
        if (param != nullptr)
            ImportTestImagesFromPC(*static_cast<QStringList*>(param));
        break;
    case YD_MSG_IMPORT_TEST_IMAGES_FROM_CAMERA:
        if (param != nullptr)
            ImportTestImagesFromCamera(*static_cast<QStringList*>(param));
        break;
    case YD_MSG_SHOW_IMAGE:
        if (param != nullptr)
            SetDisplayImage(*static_cast<QImage*>(param));
        break;
    case YD_MSG_SET_TEST_IMAGE_RUN_POS:
        if (param != nullptr)
            SetCurRunIndex(*static_cast<int*>(param));
        break;
    case YD_MSG_TOOL_EDITOR_OPENED:
        OnToolEditorOpened();
        break;
    case YD_MSG_CURRENT_MODULE_CHANGED:
        OnCurrentModuleChanged();
        break;
    case YD_MSG_RUN_PAGE_ENTERING:
        if (m_roiHint && m_roiHint->isVisible())
            m_roiHint->hide();
        break;
    // Clearing m_testImagesLoaded makes the next OnRenderModeChanged(true) reload the image list
    // for the new camera instead of keeping the old one.
    case YD_MSG_CURRENT_CAMERA_LOGGED_OUT:
    case YD_MSG_CURRENT_CAMERA_CHANGING:
        m_resultChoiceStale = true;
        m_testImagesLoaded = false;
        m_displayState = -1;
        if (m_histogram)
            m_histogram->CloseAll();
        if (m_roiOperate)
            m_roiOperate->close();
        EmptyView();
        if (m_roiHint && m_roiHint->isVisible())
            m_roiHint->hide();
        break;
    case YD_MSG_RENDER_MODE_CHANGED:
        if (param != nullptr)
            OnRenderModeChanged(*static_cast<bool*>(param));
        // The display state is reset even when the message came without a param and no mode change
        // was handled.
        m_displayState = -1;
        break;
    case YD_MSG_MULTI_CLIENT_CLOSED:
        // The run position is pushed to the manager only while it is visible and only when the
        // device reports one; the initial 1 is otherwise never used.
        if (m_imageManager && m_imageManager->isVisible()) {
            if (IYdDeviceControl* device = GetBoundDevice()) {
                int position = 1;
                if (device->GetTestImgCurrentRunPos(&position))
                    m_imageManager->SetRunPosition(position);
            }
        }
        break;
    case YD_MSG_TEST_IMAGES_EMPTY:
        // Unlike YD_MSG_CLEAR_TEST_IMAGES, this path empties the manager's list directly and
        // resets the display rather than calling ClearTestImages.
        m_displayState = -1;
        if (m_imageManager)
            m_imageManager->ClearImages();
        ClearDisplay();
        break;
    default:
        break;
    }
}

// Empties the view, then, when switchCamera is set, asks the device to switch to or from test
// images; if that fails, an error box is shown and the manager's visibility stays as it was.
// Without a camera switch, only the selection is cleared; with one, images are reloaded at most
// once until a camera change clears m_testImagesLoaded.
void YfRenderWidget::OnRenderModeChanged(bool switchCamera)
{
    EmptyView();
    const bool testImages = YdUtilInteface::GetRenderMode() == RENDER_MODE_IMAGE;
    if (m_imageManager == nullptr)
        return;
    if (switchCamera && !SetTestImageMode(testImages)) {
        TVNCustomMessageBox::error(this, tr("Set run mode failed"), tr("Prompt"));
        return;
    }
    // The view is emptied a second time after the device accepted the new mode, so nothing drawn
    // during the switch stays on show.
    if (switchCamera)
        EmptyView();
    m_imageManager->setVisible(testImages);
    if (!testImages)
        return;
    if (!switchCamera) {
        m_imageManager->ClearSelection();
    } else if (!m_testImagesLoaded) {
        m_imageManager->ReloadImages();
        m_testImagesLoaded = true;
    }
}

// Module -1 redraws the stored result in full, and module -2 on view state 1 draws an empty
// result. Any other module sets the device's show-result flag: on for run modes 0 and 2, off
// otherwise.
void YfRenderWidget::OnCurrentModuleChanged()
{
    const int module = YdUtilInteface::GetCurrentModuleID();
    if (module == -1 || (YdUtilInteface::GetViewState() == 1 && module == -2)) {
        m_render->GetDrawEraserWidget()->ReplaceImage(QImage());
        // No tool chosen on the editing page: the frame on show keeps the scheme's verdict and
        // loses every tool's shapes.
        const SOLUTION_RESULT empty;
        UpdateResult(module == -1 ? &m_result : &empty);
        return;
    }
    const int runMode = YdUtilInteface::GetRunMode();
    const bool show = runMode == 0 || runMode == 2;
    IYdDeviceControl* device = GetBoundDevice();
    if (device == nullptr)
        return;
    const QString header = device->GetDataExportHeader();
    DEVICE_RUNTIME_INFO info;
    const bool haveInfo = device->GetRuntimeInfo(&info);
    // qstrnlen bounds the read to the buffer, so a name that fills the whole array without a
    // terminator is still read safely.
    const QString scheme = QString::fromUtf8(info.szSchemeName, int(qstrnlen(info.szSchemeName, sizeof info.szSchemeName)));
    // The flag is left untouched only when the runtime info was read, the export header is
    // non-empty and it differs from the scheme name.
    if (!haveInfo || header.isEmpty() || header == scheme)
        device->SetShowResult(show);
}

void YfRenderWidget::OnToolEditorOpened()
{
    // An editor opened again on the frame on show (nothing is run again for it) shows its
    // tool's result items at once, as it does after each frame.
    ShowResultInToolEditor(m_result);
    // The result items are shown before this check, so they appear even when no device or title
    // bar is present.
    IYdDeviceControl* device = GetBoundDevice();
    if (device == nullptr || m_titleBar == nullptr)
        return;
    // The schematic button is shown only for these four module names, compared exactly and
    // case-sensitively.
    static const QStringList kSchematic = {QStringLiteral("lineexist"), QStringLiteral("linetool"),
                                           QStringLiteral("edgecount"), QStringLiteral("edgeexist")};
    const MODULE_INFO info = device->GetModuleInfo(YdUtilInteface::GetCurrentModuleID());
    m_titleBar->SetSchematicButtonVisible(kSchematic.contains(info.strModuleName));
}

/*
 * Builds the bar above an image view in one of two forms picked by mode. Mode 0 adds the
 * render-mode switch, its mode label, the save button with its settings arrow, and listens on the
 * message bus. Any other mode adds a run-state badge and two run buttons. Both forms carry a
 * hidden schematic button, the zoom and fit controls, and an overflow button that is offered the
 * controls FitToWidth may hide. Zoom, fit and schematic clicks become signals for the view, while
 * save and render mode act through the saving plugin and YdUtilInteface.
 */
#include "QPrevTitleBar.h"

#include "BarFitter.h"
#include "BarOverflowButton.h"

#include "CRunStateWidget.h"
#include "CSaveImageInfoDlg.h"
#include "CSaveSettingButton.h"
#include "FailureText.h"
#include "TVNCustomMenu.h"
#include "IYdDeviceControl.h"
#include "TVNCustomControlSupport.h"
#include "TVNCustomLabel.h"
#include "TVNCustomLineWidget.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomSwitchButton.h"
#include "YdControlManager.h"
#include "YdControlPluginInterface.h"
#include "YdListenManager.h"
#include "YdUtilInteface.h"

#include <QEvent>
#include <QHBoxLayout>

namespace {

const QString kImages = QStringLiteral(":/Client/VextraClient/");

// The list index is the image state, and an empty name leaves that state's image unset, as in the
// save button's third state.
void SetImages(TVNCustomPushButton* button, const QString& folder, const QStringList& names)
{
    for (int state = 0; state < names.size(); ++state)
        if (!names[state].isEmpty())
            button->cSetBackgroundImage(folder + names[state] + QStringLiteral(".png"), state);
}

TVNCustomPushButton* MakeIconButton(QWidget* parent, const QStringList& images)
{
    auto* button = new TVNCustomPushButton(parent);
    button->setFixedSize(34, 34);
    SetImages(button, kImages, images);
    return button;
}

TVNCustomLineWidget* MakeDash(QWidget* parent)
{
    auto* line = new TVNCustomLineWidget(parent);
    line->setFixedSize(8, 1);
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet(QStringLiteral("background-color:#ffffff;border:none;"));
    return line;
}

} // namespace

QPrevTitleBar::QPrevTitleBar(int mode, QWidget* parent)
    : TVNCustomWidget(parent)
    , m_mode(mode)
{
    // Mode 0 is the main form: a shorter, lighter bar than the other mode's.
    const bool main = mode == 0;
    setFixedHeight(main ? 36 : 40);
    cSetBackgroundColor(main ? QStringLiteral("#222429") : QStringLiteral("#151619"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 10, 0);
    row->setSpacing(0);
    if (!main) {
        m_badge = new CRunStateWidget(this);
        m_runOnce = new TVNCustomPushButton(this);
        m_run = new TVNCustomPushButton(this);
        // icons: a narrow cell must not squeeze them
        m_runOnce->setFixedSize(34, 34);
        m_run->setFixedSize(34, 34);
        row->addWidget(m_badge);
        row->addSpacing(22);
        row->addWidget(m_runOnce);
        row->addSpacing(12);
        row->addWidget(m_run);
    } else {
        m_switch = new TVNCustomSwitchButton(this);
        m_switch->setObjectName(QStringLiteral("RenderMode"));
        m_switch->setFixedHeight(32); // room for its buttons' own height
        m_modeLabel = new TVNCustomLabel(this);
        m_modeLabel->cSetFontSize(12);
        m_modeLabel->cSetFontColor(QStringLiteral("#FFFFFF"));
        QFont f = m_modeLabel->font();
        f.setWeight(75);
        m_modeLabel->setFont(f);
        m_modeLabel->setAlignment(Qt::AlignCenter);
        // The label stays hidden until the edit page or view-state messages swap it in for the
        // switch.
        m_modeLabel->hide();
        row->addSpacing(10);
        row->addWidget(m_switch);
        row->addSpacing(6);
        row->addWidget(m_modeLabel);
        connect(m_switch, &TVNCustomSwitchButton::sigCurrentIndexChanged, this, &QPrevTitleBar::OnRenderModeChanged);
    }
    // Hidden until SetSchematicButtonVisible shows it.
    m_schematic = MakeIconButton(this, {QStringLiteral("icon_notice_normal"), QStringLiteral("icon_notice_click"),
                                        QStringLiteral("icon_notice_click")});
    m_schematic->hide();
    row->addWidget(m_schematic);
    // The stretch pushes save, zoom, fit and overflow to the right end.
    row->addStretch();
    if (main) {
        m_save = new TVNCustomPushButton(this);
        m_save->setFixedSize(34, 34);
        m_saveSetting = new CSaveSettingButton(this);
        row->addWidget(m_save);
        row->addWidget(m_saveSetting);
        connect(m_save, &QPushButton::clicked, this, &QPrevTitleBar::OnSaveBtnClicked);
    }
    m_zoomOut = MakeIconButton(this, {QStringLiteral("ic_zoomout_normal"), QStringLiteral("ic_zoomout_click"),
                                      QStringLiteral("ic_zoomout_click"), QStringLiteral("ic_zoomout_disalbe")});
    m_zoomLabel = new TVNCustomLabel(QStringLiteral("100%"), this);
    m_zoomLabel->setFixedSize(50, 34);
    m_zoomLabel->cSetFontSize(12);
    m_zoomLabel->cSetFontColor(QStringLiteral("#FFFFFF"));
    QFont zf = m_zoomLabel->font();
    zf.setWeight(75);
    m_zoomLabel->setFont(zf);
    m_zoomLabel->setAlignment(Qt::AlignCenter);
    m_zoomIn = MakeIconButton(this, {QStringLiteral("ic_zoomin_normal"), QStringLiteral("ic_zoomin_click"),
                                     QStringLiteral("ic_zoomin_click"), QStringLiteral("ic_zoomin_disable")});
    // Given no images here; ShowFitLook sets them to match the fit state.
    m_fit = MakeIconButton(this, {});
    row->addWidget(m_zoomOut);
    row->addSpacing(6);
    // The two dashes frame the zoom figure and are dropped together with it.
    m_zoomDashes = {MakeDash(this), MakeDash(this)};
    row->addWidget(m_zoomDashes[0]);
    row->addWidget(m_zoomLabel);
    row->addWidget(m_zoomDashes[1]);
    row->addWidget(m_zoomIn);
    row->addWidget(m_fit);
    m_more = new BarOverflowButton(this);
    row->addWidget(m_more);
    if (main) {
        // on or off as the bar button shows it
        m_more->OfferSwitch(m_save, [] {
            YdControlPluginInterface* plugin = CSaveImageInfoDlg::SavingPlugin();
            const int saving = plugin != nullptr ? plugin->GetSavingDeviceIndex() : -1;
            return saving >= 0 && saving == YdUtilInteface::GetCurrentCameraIndex();
        });
        // The callback refreshes the arrow's menu whenever the overflow button offers it.
        m_more->Offer(m_saveSetting, m_saveSetting->Menu(), [this]() { m_saveSetting->UpdateMenu(); });
        // its bar picture is the arrow beside Save Image; the menu names the folder it sets
        m_more->SetMenuPicture(m_saveSetting, TVNCustomControlSupport::kitPixmap(QStringLiteral("folder"), QSize(32, 32)));
    }
    m_more->Offer(m_zoomOut);
    m_more->Offer(m_zoomIn);
    m_more->Offer(m_fit);
    if (!main) {
        m_more->Offer(m_runOnce);
        m_more->Offer(m_run);
    }

    // Zoom clicks are forwarded as signals unchanged; the view decides the new zoom.
    connect(m_zoomIn, &QPushButton::clicked, this, &QPrevTitleBar::SigZoomIn);
    connect(m_zoomOut, &QPushButton::clicked, this, &QPrevTitleBar::SigZoomOut);
    connect(m_fit, &QPushButton::clicked, this, &QPrevTitleBar::OnBtnFitToWindow);
    connect(m_schematic, &QPushButton::clicked, this, &QPrevTitleBar::OnSchematicBtnClicked);

    // Images and texts are set before the first fit so BarFitter measures the real contents.
    ShowFitLook();
    Retranslate();
    if (main) {
        // Set after Retranslate's fit. UpdateSaveButton may then replace them with the images for
        // the saving state.
        SetImages(m_save, QStringLiteral(":/Client/Button/"),
                  {QStringLiteral("saveImgBtn"), QStringLiteral("saveImgBtn_sel"), QString(),
                   QStringLiteral("saveImgBtn_dis")});
        UpdateSaveButton();
        // Only mode 0 registers, and the destructor removes it under the same test.
        YdListenManager::Instance()->AddListener(this, 1);
    }
}

QPrevTitleBar::~QPrevTitleBar()
{
    if (m_mode == 0)
        YdListenManager::Instance()->RemoveListener(this);
}

void QPrevTitleBar::Retranslate()
{
    m_more->setToolTip(tr("More"));
    ShowFitLook();
    if (m_save)
        m_save->setToolTip(tr("Save Image"));
    if (m_saveSetting)
        m_saveSetting->setToolTip(tr("Save Setting"));
    if (m_switch) {
        m_switch->cSetButtonNames({tr("Camera Mode"), tr("Image Mode")});
        // Measured with the style sheet's font and padding, not the defaults.
        m_switch->ensurePolished();
        // Width is at least 160, or the polished size hint plus 16 if wider, so translated names
        // fit.
        m_switch->setFixedWidth(qMax(160, m_switch->sizeHint().width() + 16));
    }
    // Re-applies the kept mode so the label's text changes language too.
    if (m_modeLabel)
        SetModeLabelText(m_baseImage);
    FitToWidth();
}

void QPrevTitleBar::FitToWidth()
{
    // Drop order: the zoom figure with its dashes first as one group, then fit, the save pair,
    // zoom out, zoom in and the run buttons.
    QList<QList<QWidget*>> dropOrder{QList<QWidget*>{m_zoomLabel} + m_zoomDashes, {m_fit}};
    if (m_save != nullptr) {
        // When save is not wanted, both save controls are hidden outright and left out of the drop
        // order.
        if (m_saveWanted) {
            dropOrder << QList<QWidget*>{m_saveSetting} << QList<QWidget*>{m_save};
        } else {
            m_save->hide();
            m_saveSetting->hide();
        }
    }
    dropOrder << QList<QWidget*>{m_zoomOut} << QList<QWidget*>{m_zoomIn};
    if (m_run != nullptr)
        dropOrder << QList<QWidget*>{m_runOnce} << QList<QWidget*>{m_run};
    BarFitter::Fit(this, dropOrder, m_more);
    // The fit may have hidden the figure, so the zoom tips are redone after it.
    ShowZoomFigure();
}

void QPrevTitleBar::ShowZoomFigure()
{
    // With the figure hidden and known, the zoom tips carry it, e.g. "Zoom In (150%)". After
    // ClearZoomPercent the figure is empty and the tips are plain.
    const bool elsewhere = m_zoomLabel->isHidden() && !m_zoomFigure.isEmpty();
    const auto tip = [&](const QString& name) {
        return elsewhere ? QStringLiteral("%1 (%2)").arg(name, m_zoomFigure) : name;
    };
    m_zoomIn->setToolTip(tip(tr("Zoom In")));
    m_zoomOut->setToolTip(tip(tr("Zoom Out")));
}

void QPrevTitleBar::resizeEvent(QResizeEvent* event)
{
    TVNCustomWidget::resizeEvent(event);
    FitToWidth();
}

void QPrevTitleBar::ShowFitLook()
{
    // The button names what a click does: the actual size while the picture is fitted.
    if (!m_actualSize) {
        SetImages(m_fit, kImages, {QStringLiteral("ic_actualsize_normal"), QStringLiteral("ic_actualsize_click"),
                                   QStringLiteral("ic_actualsize_click"), QStringLiteral("ic_actualsize_disable")});
        m_fit->setToolTip(tr("ActualSize"));
    } else {
        // At actual size the button offers fitting instead.
        SetImages(m_fit, kImages, {QStringLiteral("ic_fit_nomal"), QStringLiteral("ic_fit_click"),
                                   QStringLiteral("ic_fit_click"), QStringLiteral("ic_fit_disable")});
        m_fit->setToolTip(tr("FitSize"));
    }
}

void QPrevTitleBar::SetRunState(int state)
{
    if (m_badge)
        m_badge->SetState(state);
}

int QPrevTitleBar::RunState() const
{
    // Gives -1 in the main form, which has no badge.
    return m_badge ? m_badge->State() : -1;
}

void QPrevTitleBar::SetZoomPercent(unsigned percent)
{
    // The figure has no leading space and the label adds one: 150 gives "150%" for the tips and "
    // 150%" on the label.
    m_zoomFigure = QStringLiteral("%1%").arg(percent);
    m_zoomLabel->setText(QLatin1Char(' ') + m_zoomFigure);
    ShowZoomFigure();
}

void QPrevTitleBar::ClearZoomPercent()
{
    m_zoomFigure.clear();
    m_zoomLabel->setText(QStringLiteral(" --%"));
    ShowZoomFigure();
}

QString QPrevTitleBar::ZoomText() const
{
    return m_zoomLabel->text();
}

void QPrevTitleBar::SetZoomButtonsDisabled(bool zoomInDisabled, bool zoomOutDisabled)
{
    // The arguments say disabled, so each is inverted for setEnabled.
    m_zoomIn->setEnabled(!zoomInDisabled);
    m_zoomOut->setEnabled(!zoomOutDisabled);
}

void QPrevTitleBar::SetFitState(bool actualSize)
{
    m_actualSize = actualSize;
    ShowFitLook();
}

void QPrevTitleBar::SetSchematicButtonVisible(bool visible)
{
    m_schematic->setVisible(visible);
}

void QPrevTitleBar::ShowModeLabel(bool show)
{
    // Only the main form has the switch; the label and the switch show in turn.
    if (m_switch == nullptr)
        return;
    m_switch->setVisible(!show);
    m_modeLabel->setVisible(show);
}

void QPrevTitleBar::SetModeLabelText(bool baseImage)
{
    // Kept even without a label so Retranslate can redo the text.
    m_baseImage = baseImage;
    if (m_modeLabel)
        m_modeLabel->setText(baseImage ? tr("Base Image") : tr("Camera Image"));
}

void QPrevTitleBar::UpdateSaveButton()
{
    if (m_save == nullptr)
        return;
    YdControlPluginInterface* plugin = CSaveImageInfoDlg::SavingPlugin();
    // With no plugin the button keeps its current images and state.
    if (plugin == nullptr)
        return;
    emit m_saveSetting->SigUpdateSavePathCtrlState();
    const QString folder = QStringLiteral(":/Client/Button/");
    const int saving = plugin->GetSavingDeviceIndex();
    // Saving on the current camera shows the button selected and enabled so a click can stop it.
    // Saving on another camera disables it, and no saving (-1) enables it. E.g. saving 2 with
    // current 0 gives a disabled button.
    if (saving >= 0 && saving == YdUtilInteface::GetCurrentCameraIndex()) {
        SetImages(m_save, folder,
                  {QStringLiteral("saveImgBtn_sel"), QStringLiteral("saveImgBtn_sel"), QStringLiteral("saveImgBtn")});
        m_save->setEnabled(true);
    } else {
        SetImages(m_save, folder,
                  {QStringLiteral("saveImgBtn"), QStringLiteral("saveImgBtn_sel"), QString(),
                   QStringLiteral("saveImgBtn_dis")});
        m_save->setEnabled(saving < 0);
    }
}

void QPrevTitleBar::OnBtnFitToWindow()
{
    // Toggles first, so the signal carries the new state.
    SetFitState(!m_actualSize);
    emit SigFitToWindow(m_actualSize);
}

void QPrevTitleBar::OnRenderModeChanged(int nIndex)
{
    YdUtilInteface::SetRenderMode(nIndex, true);
}

void QPrevTitleBar::OnSaveBtnClicked()
{
    YdControlPluginInterface* plugin = CSaveImageInfoDlg::SavingPlugin();
    if (plugin == nullptr)
        return;
    const int current = YdUtilInteface::GetCurrentCameraIndex();
    // When the current camera is saving, a click stops it and refreshes the button, then shows the
    // dialog modally and refreshes again after it closes.
    if (current >= 0 && plugin->GetSavingDeviceIndex() == current) {
        plugin->StopSaveImage(current, true);
        UpdateSaveButton();
        {
            // The braces destroy the dialog before the second refresh.
            CSaveImageInfoDlg dialog(current, window());
            dialog.exec();
        }
        UpdateSaveButton();
        return;
    }
    // Otherwise the click only checks the current camera's save path and reports a failure with
    // the camera's error text.
    YdControlManager* manager = YdControlManager::Instance();
    if (IYdDeviceControl* camera = manager ? manager->GetDevice(current) : nullptr) {
        if (!camera->CheckSavePath())
            TVNCustomMessageBox::information(
                window(), FailureText::Joined(tr("Failed To Create The Save Path."), camera->GetLastErrorText()), tr("Prompt"), 1);
    }
    UpdateSaveButton();
}

void QPrevTitleBar::OnSchematicBtnClicked()
{
    // Carries the button's x so the view can place the schematic under it.
    emit SigShowSchematic(m_schematic->x());
}

void QPrevTitleBar::notify(int messageId, void*)
{
    // Only the main form has the switch and mode label used below.
    if (m_mode != 0)
        return;
    switch (messageId) {
    // The switch is enabled again once a run ends and disabled while one runs.
    case YD_MSG_RUN_ONCE_DONE:
    case YD_MSG_RUN_STOPPED:
        m_switch->setEnabled(true);
        break;
    case YD_MSG_RUN_STARTED:
        m_switch->setEnabled(false);
        break;
    // The edit page shows the mode label and drops the save pair from the bar.
    case YD_MSG_EDIT_PAGE_ENTERED:
        ShowModeLabel(true);
        m_saveWanted = false;
        FitToWidth();
        break;
    case YD_MSG_RUN_PAGE_ENTERING:
        ShowModeLabel(false);
        break;
    // The label names the image source the run was asked for.
    case YD_MSG_REQ_RUN_BASE_IMAGE:
        SetModeLabelText(true);
        break;
    case YD_MSG_REQ_RUN_CAMERA_IMAGE:
    case YD_MSG_REQ_RUN_CURRENT_MODULE:
        SetModeLabelText(false);
        break;
    case YD_MSG_CAMERA_LOGGED_IN:
    case YD_MSG_IMAGE_SAVING_CHANGED:
        UpdateSaveButton();
        break;
    case YD_MSG_RENDER_MODE_CHANGED: {
        // Blocking the switch's signals keeps the index change from calling SetRenderMode back in
        // a loop.
        const QSignalBlocker block(m_switch);
        m_switch->cSetCurrentIndex(YdUtilInteface::GetRenderMode());
        break;
    }
    case YD_MSG_VIEW_STATE_CHANGED: {
        const int state = YdUtilInteface::GetViewState();
        // Only view state 0 wants the save pair, and states 1 and 2 show the label instead of the
        // switch.
        m_saveWanted = state == 0;
        FitToWidth();
        ShowModeLabel(state == 1 || state == 2);
        break;
    }
    default:
        break;
    }
}

void QPrevTitleBar::changeEvent(QEvent* event)
{
    // Texts and widths are redone before the base class handles the event.
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    TVNCustomWidget::changeEvent(event);
}

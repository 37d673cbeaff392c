/*
 * Builds one scheme card: a preview picture, the name, the creation time, four icon buttons, and
 * wide buttons for the trigger settings and for switching. The card keeps its own copy of
 * SCHEME_INFO in m_info. Its buttons emit signals carrying the scheme name, leaving the work to
 * the owner, except Delete, which confirms, runs the deletion on the camera through YdCameraWork
 * and emits SigDeleteScheme only after the camera reports success. The enabled states come from
 * the login role and from whether the card is the current scheme. Language and font changes
 * rebuild the texts and the trigger summary.
 */
#include "SchemeExhibitWidget.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>
#include <mutex>
#include <new>

#include "IYdDeviceControl.h"
#include "PictureFit.h"
#include "TVNCustomLabel.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomPushButton.h"
#include "UntitledScheme.h"
#include "YdAnswerGuard.h"
#include "YdCameraWork.h"
#include "YdControlManager.h"
#include "YdCoreLog.h"
#include "YdUtilDefine.h"
#include "YdUtilInteface.h"
#include "ZRNInterface.h"

namespace {
constexpr int kAllEdges = 4;
const char* const kFont = "Microsoft YaHei";
// This is the preview's size, and also the canvas a picture is fitted onto once its margin is
// removed.
const QSize kImageSize(152, 106);

TVNCustomPushButton* IconButton(const QString& icon, QWidget* parent)
{
    auto* button = new TVNCustomPushButton(parent);
    // Image files are found by name: the icon prefix followed by normal, click or disable. The
    // click image serves two of the four states.
    const QString base = QStringLiteral(":/Client/VextraClient/%1_").arg(icon);
    button->setFixedSize(24, 24);
    // The picture alone on the card: a push button's pale box behind it read as switched off,
    // like the card's Delete that is.
    button->cSetPictureOnly({base + "normal.png", base + "click.png", base + "click.png", base + "disable.png"});
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

TVNCustomPushButton* WideButton(QWidget* parent)
{
    auto* button = new TVNCustomPushButton(parent);
    button->setFixedSize(152, 32);
    for (int state : {0, 1, 2})
        button->cSetBackgroundColor(QStringLiteral("#FFFFFF"), state);
    button->cSetBackgroundColor(QStringLiteral("#8CC4C7CC"), 3);
    button->cSetBorderWidth(1, kAllEdges);
    button->cSetBorderColor(QStringLiteral("#D4D4D4"), kAllEdges, 0);
    button->cSetBorderColor(QStringLiteral("#447FE2"), kAllEdges, 1);
    button->cSetBorderColor(QStringLiteral("#447FE2"), kAllEdges, 2);
    button->cSetBorderColor(QStringLiteral("#C4C7CC"), kAllEdges, 3);
    button->cSetFontColor(QStringLiteral("#131313"), 0);
    button->cSetFontColor(QStringLiteral("#447FE2"), 1);
    button->cSetFontColor(QStringLiteral("#447FE2"), 2);
    button->cSetFontColor(QStringLiteral("#7F131313"), 3);
    return button;
}

// Builds a label with a fixed height and left-aligned, vertically centred text; px is the font
// size passed to cSetFontSize.
TVNCustomLabel* TextLabel(int px, const QString& colour, int height, QWidget* parent)
{
    auto* label = new TVNCustomLabel(parent);
    label->cSetFontFamily(QString::fromLatin1(kFont));
    label->cSetFontSize(px);
    label->cSetFontColor(colour);
    label->setFixedHeight(height);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}
} // namespace

namespace {
// What the camera answered to a delete; shared with its thread. The lock makes the hand-over
// visible to race checkers, which do not see through QThread's end.
struct DeleteOutcome
{
    // The worker writes these fields and the finish callback reads them, both while holding mutex.
    std::mutex mutex;
    bool deleted = false;
    QString reason;
};
} // namespace

SchemeExhibitWidget::SchemeExhibitWidget(int nCameraIndex, const SCHEME_INFO& info, int nMode, QWidget* parent)
    : TVNCustomWidget(parent)
    , m_cameraIndex(nCameraIndex)
    , m_mode(nMode)
    , m_info(info)
{
    // A failed Init becomes std::bad_alloc, so no card without its picture label is ever returned.
    if (!Init())
        throw std::bad_alloc();
}

bool SchemeExhibitWidget::Init()
{
    setFixedSize(kWidth, kHeight);
    cSetBackgroundColor(QStringLiteral("#F0F2F5"));
    cSetBorderWidth(1, kAllEdges);
    cSetBorderRadius(2, kAllEdges);

    // Only the picture label uses nothrow. The helper functions use plain new, which throws
    // instead of returning null.
    m_image = new (std::nothrow) TVNCustomLabel(this);
    if (m_image == nullptr)
        return false;
    m_image->setFixedSize(kImageSize);
    m_image->setStyleSheet(QStringLiteral("background:#262A2E;"));
    m_image->setAlignment(Qt::AlignCenter);
    m_name = TextLabel(16, QStringLiteral("#464B57"), 21, this);
    m_name->cDisplayElidedText(true);
    m_time = TextLabel(12, QStringLiteral("#666666"), 16, this);
    m_edit = IconButton(QStringLiteral("icon_popup_edit"), this);
    m_copy = IconButton(QStringLiteral("icon_popup_copy"), this);
    m_export = IconButton(QStringLiteral("icon_popup_export"), this);
    m_delete = IconButton(QStringLiteral("ic_popup_delete"), this);
    m_trigger = WideButton(this);
    m_switch = WideButton(this);
    m_name->setObjectName(QStringLiteral("name"));
    m_time->setObjectName(QStringLiteral("time"));
    m_edit->setObjectName(QStringLiteral("edit"));
    m_copy->setObjectName(QStringLiteral("copy"));
    m_export->setObjectName(QStringLiteral("export"));
    m_delete->setObjectName(QStringLiteral("delete"));
    m_trigger->setObjectName(QStringLiteral("trigger"));
    m_switch->setObjectName(QStringLiteral("switch"));
    // The picture is set before the layout is built, and it needs m_image to exist.
    UpdateBaseImage();

    auto* icons = new QHBoxLayout;
    icons->setSpacing(6);
    for (QWidget* w : {m_edit, m_copy, m_export, m_delete})
        icons->addWidget(w);
    icons->addStretch();
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(12, 12, 12, 12);
    texts->setSpacing(0);
    texts->addWidget(m_name);
    texts->addSpacing(8);
    texts->addWidget(m_time);
    texts->addSpacing(20);
    texts->addLayout(icons);
    texts->addStretch();
    auto* upper = new QHBoxLayout;
    upper->setContentsMargins(0, 0, 0, 0);
    upper->setSpacing(0);
    upper->addWidget(m_image);
    upper->addSpacing(10);
    // A stretch factor of 1 gives the text column all the width left beside the fixed-size
    // picture.
    upper->addLayout(texts, 1);
    auto* lower = new QHBoxLayout;
    lower->setSpacing(12);
    lower->addWidget(m_trigger);
    lower->addWidget(m_switch);
    lower->addStretch();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 13, 16, 21);
    outer->setSpacing(0);
    outer->addLayout(upper);
    outer->addSpacing(13);
    outer->addLayout(lower);

    connect(m_edit, &QPushButton::clicked, this, &SchemeExhibitWidget::OnBtnEditClicked);
    connect(m_copy, &QPushButton::clicked, this, &SchemeExhibitWidget::OnBtnCopyClicked);
    connect(m_export, &QPushButton::clicked, this, &SchemeExhibitWidget::OnBtnExportClicked);
    connect(m_delete, &QPushButton::clicked, this, &SchemeExhibitWidget::OnBtnDeleteClicked);
    connect(m_switch, &QPushButton::clicked, this, &SchemeExhibitWidget::OnBtnSwitchSchemeClicked);
    connect(m_trigger, &QPushButton::clicked, this, &SchemeExhibitWidget::OnBtnTriggerSettingClicked);

    // SetCurrentScheme sets the Switch text, the Delete state and the plain style first;
    // UpdatePermissions runs last, so Delete reflects both the role and the current flag.
    SetCurrentScheme(false);
    RetranslateUi();
    UpdatePermissions();
    // In mode 1, only the picture, the texts and the Switch button remain visible.
    if (m_mode == 1) {
        for (QWidget* w : {static_cast<QWidget*>(m_edit), static_cast<QWidget*>(m_copy),
                           static_cast<QWidget*>(m_export), static_cast<QWidget*>(m_delete),
                           static_cast<QWidget*>(m_trigger)})
            w->hide();
    }
    return true;
}

void SchemeExhibitWidget::UpdateBaseImage()
{
    // With no base image, or a null one, the card shows the placeholder picture instead.
    if (!m_info.bHasBaseImage || m_info.imgBaseImage.isNull()) {
        m_image->setPixmap(QPixmap(QStringLiteral(":/Client/VextraClient/no-video-Big.png")));
        return;
    }
    // A picture of another size than the camera's sits at the top-left of a black canvas: shown
    // without it, in its own proportions and centred, so a thin one stays a visible line.
    const QImage picture = PictureFit::WithoutCanvasMargin(m_info.imgBaseImage);
    // An unchanged size means no canvas margin was found, so the whole picture is stretched to
    // 152x106 regardless of its proportions.
    if (picture.size() == m_info.imgBaseImage.size()) {
        m_image->setPixmap(QPixmap::fromImage(
            m_info.imgBaseImage.scaled(kImageSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
        return;
    }
    // Otherwise the cropped picture is drawn on a black card in the rectangle that
    // PictureFit::Rect returns. The painter is ended before the pixmap is handed to the label.
    QPixmap card(kImageSize);
    card.fill(Qt::black);
    QPainter painter(&card);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(PictureFit::Rect(picture.size(), card.rect(), true), picture);
    painter.end();
    m_image->setPixmap(card);
}

void SchemeExhibitWidget::UpdateSchemeInfo(const SCHEME_INFO& info)
{
    // Everything except the name is replaced, so the card keeps signalling the name it was listed
    // under.
    const QString name = m_info.strSchemeName;
    m_info = info;
    m_info.strSchemeName = name;
    UpdateBaseImage();
    RetranslateUi();
}

QString SchemeExhibitWidget::GetSwitchSummary() const
{
    const SCHEME_SWITCH_PARAMS& p = m_info.stSwitchParams;
    if (p.bSwitchDiFlag)
        return tr("I/O Trigger: %1").arg(p.strSwitchLineCfg);
    if (p.bSwitchCommFlag)
        return tr("Communication Trigger: %1").arg(p.strSwitchString);
    return tr("Auto-Switch: Off");
}

void SchemeExhibitWidget::UpdateSummary()
{
    const QString text = GetSwitchSummary();
    // 30 px of the button's width are kept free of text.
    const int room = m_trigger->width() - 30;
    const QFontMetrics metrics = m_trigger->fontMetrics();
    // Too long for the button ("Communication Tr..." said nothing of the string): the trigger's
    // short name with its pattern or string; the whole in the tool tip.
    QString shown = text;
    const SCHEME_SWITCH_PARAMS& p = m_info.stSwitchParams;
    // For example, a communication summary wider than the room becomes the short "Comm.:" form
    // with its string, and is then elided if it is still too wide. The tool tip always holds the
    // full text.
    if (metrics.horizontalAdvance(text) > room && (p.bSwitchDiFlag || p.bSwitchCommFlag))
        shown = p.bSwitchDiFlag ? tr("I/O: %1").arg(p.strSwitchLineCfg) : tr("Comm.: %1").arg(p.strSwitchString);
    m_trigger->setText(metrics.elidedText(shown, Qt::ElideRight, room));
    m_trigger->setToolTip(text);
}

void SchemeExhibitWidget::SetSchemeSwitchParams(const SCHEME_SWITCH_PARAMS& params)
{
    m_info.stSwitchParams = params;
    UpdateSummary();
}

void SchemeExhibitWidget::RetranslateUi()
{
    const QString shownName = UntitledScheme::Shown(m_info.strSchemeName);
    m_name->setText(shownName);
    m_name->setToolTip(shownName);
    m_time->setText(m_info.strCreateDateTime);
    m_edit->setToolTip(tr("Edit"));
    m_copy->setToolTip(tr("Copy"));
    m_export->setToolTip(tr("Export"));
    m_delete->setToolTip(tr("Delete"));
    m_trigger->setToolTip(tr("Project Auto-Switch Settings"));
    m_switch->setText(m_current ? tr("Current Project") : tr("Switch"));
    // This runs last, so its full summary replaces the trigger tool tip set a few lines above.
    UpdateSummary();
}

void SchemeExhibitWidget::UpdateCurrentStyle()
{
    if (!m_current) {
        cSetBorderColor(QStringLiteral("#D4DDE9"), kAllEdges);
        cSetBackgroundColor(QStringLiteral("#F0F2F5"));
        return;
    }
    // A blue triangle in the top-right corner, its hypotenuse at 45 degrees whatever the shape.
    const double w = width();
    const double h = height();
    // For example, on a 300x200 card g is 1 and f is 1-200/300, about 0.333. The gradient then
    // runs 200 px left for each 200 px down, which gives 45 degrees. The stops 0.1 and 0.101 make
    // a hard edge instead of a blend.
    const double g = w < h ? w / h : 1.0;
    const double f = w < h ? 0.0 : 1.0 - h / w;
    cSetBorderColor(QStringLiteral("#447FE2"), kAllEdges);
    cSetBackgroundColor(QStringLiteral("qlineargradient(x1:1, y1:0, x2:%1, y2:%2, stop:0 #447FE2, stop:0.1 #447FE2, "
                                       "stop:0.101 #F0F2F5, stop:1 #F0F2F5)")
                            .arg(f, 0, 'g', 6)
                            .arg(g, 0, 'g', 6));
}

void SchemeExhibitWidget::SetCurrentScheme(bool current)
{
    m_current = current;
    m_switch->setText(current ? tr("Current Project") : tr("Switch"));
    // The current card's Switch button is disabled; OnBtnEditClicked passes that enabled state on
    // as its second argument.
    m_switch->setEnabled(!current);
    UpdateDeleteEnabled();
    UpdateCurrentStyle();
}

void SchemeExhibitWidget::UpdatePermissions()
{
    bool edit = true;
    bool manage = true;
    // A technician may edit if any one of the four edit permissions is granted, and may manage
    // under the create-project authority. Maintain and operator roles get neither, and any other
    // role keeps both.
    switch (YdUtilInteface::GetLoginRole(m_cameraIndex)) {
    case USER_ROLE_TECHNICIAN: {
        bool parameters = false, baseImage = false, tools = false, output = false;
        YdUtilInteface::GetEditPermissions(&parameters, &baseImage, &tools, &output, m_cameraIndex);
        edit = parameters || baseImage || tools || output;
        manage = YdUtilInteface::IsFunctionAllowed(TECH_AUTHORITY_CREATE_PROJECT, m_cameraIndex);
        break;
    }
    case USER_ROLE_MAINTAIN:
    case USER_ROLE_OPERATOR:
        edit = manage = false;
        break;
    default:
        break;
    }
    // Stored so that UpdateDeleteEnabled can combine the role with m_current.
    m_mayManage = manage;
    m_edit->setEnabled(edit);
    m_copy->setEnabled(manage);
    m_export->setEnabled(manage);
    UpdateDeleteEnabled();
}

void SchemeExhibitWidget::UpdateDeleteEnabled()
{
    // Both the role and the current marking hold, whichever of them changed last.
    m_delete->setEnabled(m_mayManage && !m_current);
}

void SchemeExhibitWidget::OnBtnEditClicked()
{
    emit SigEditScheme(m_info.strSchemeName, m_switch->isEnabled());
}

void SchemeExhibitWidget::OnBtnCopyClicked()
{
    emit SigCopyScheme(m_info.strSchemeName);
}

void SchemeExhibitWidget::OnBtnExportClicked()
{
    emit SigExportScheme(m_info.strSchemeName);
}

void SchemeExhibitWidget::OnBtnSwitchSchemeClicked()
{
    emit SigSwitchScheme(m_info.strSchemeName);
}

void SchemeExhibitWidget::OnBtnTriggerSettingClicked()
{
    emit SigSetSchemeSwitchParams(m_info.strSchemeName, m_info.stSwitchParams);
}

void SchemeExhibitWidget::OnBtnDeleteClicked()
{
    // The card may go while the box asks (its camera lost, the list cleared): nothing to delete.
    const QPointer<SchemeExhibitWidget> self(this);
    // Or the camera loads another scheme meanwhile (this one, maybe, which may not be deleted
    // while loaded), or its login changes.
    YdAnswerGuard asked(this, m_cameraIndex);
    // Only an answer of 1 continues. The modal box lets events run, so a null self means the card
    // was destroyed meanwhile.
    if (TVNCustomMessageBox::ask(this, tr("Delete the project?"), tr("Prompt"), 3) != 1 || self.isNull())
        return;
    // The card stays and says why nothing was deleted.
    IYdDeviceControl* device = asked.Device();
    if (device == nullptr && asked.HadCamera())
        return;
    // With no camera at all, the failure is logged and shown over the card.
    if (device == nullptr) {
        YD_CORE_LOG(5, "SchemeExhibitWidget::OnBtnDeleteClicked", "Delete Solution Fail %s", "no camera");
        TVNCustomMessageBox::error(this, tr("Deleting project failed."), tr("Prompt"), 1, QString());
        return;
    }
    // The camera deletes on a thread of its own with the ticket of this answer, under a loading
    // window over the window that shows the card; the card goes once the camera has deleted.
    QByteArray name(59, '\0');
    ZRNInterface::string2Char(m_info.strSchemeName, name.data(), name.size(), "UTF-8");
    // Shared ownership keeps the outcome alive for both lambdas, whichever of them ends last.
    auto outcome = std::make_shared<DeleteOutcome>();
    const QString scheme = m_info.strSchemeName;
    QWidget* owner = window();
    // Guarded by QPointer, so the finish callback can tell whether the window has gone.
    const QPointer<QWidget> ownerAlive(owner);
    YdCameraWork::Start(
        owner, device, tr("Deleting project %1...").arg(scheme), true,
        [outcome, name](IYdDeviceControl* camera) {
            // This runs on the camera's thread, using only the captured buffer and outcome.
            const bool deleted = camera->DeleteScheme(name.constData());
            const QString reason = deleted ? QString() : camera->GetLastErrorText();
            std::lock_guard<std::mutex> lock(outcome->mutex);
            outcome->deleted = deleted;
            outcome->reason = reason;
        },
        [self, ownerAlive, outcome, scheme] {
            bool deleted = false;
            QString reason;
            {
                std::lock_guard<std::mutex> lock(outcome->mutex);
                deleted = outcome->deleted;
                reason = outcome->reason;
            }
            if (!deleted) {
                YD_CORE_LOG(5, "SchemeExhibitWidget::OnBtnDeleteClicked", "Delete Solution Fail %s",
                            reason.toUtf8().constData());
                // The error box goes over the card if it still exists, otherwise over the window,
                // and otherwise with a null parent.
                QWidget* over = !self.isNull() ? static_cast<QWidget*>(self.data()) : ownerAlive.data();
                TVNCustomMessageBox::error(over, tr("Deleting project failed."), tr("Prompt"), 1, reason);
                return;
            }
            // A card the list dropped meanwhile (a refresh) has nothing left to remove.
            if (!self.isNull())
                emit self->SigDeleteScheme(scheme);
        });
}

void SchemeExhibitWidget::changeEvent(QEvent* event)
{
    // The base class handles the event first, so a new font is in place before UpdateSummary
    // measures text with it.
    TVNCustomWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::FontChange)
        RetranslateUi();
}

void SchemeExhibitWidget::resizeEvent(QResizeEvent* event)
{
    TVNCustomWidget::resizeEvent(event);
    // The corner triangle's gradient depends on the card's width and height, so only the current
    // card recomputes it on resize.
    if (m_current)
        UpdateCurrentStyle();
}

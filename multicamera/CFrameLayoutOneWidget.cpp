/*
 * One cell of a layout preview, showing one of three faces: empty (no-camera icon and tip), a
 * camera with an index (icon, name and Stop Monitoring button), or a camera bound only by key
 * (name, "Not logged in." tip and the button). The setters store the index, key and name.
 * UpdateVisibleParts then decides which parts show, from the index being -1 and the key being
 * empty. A transparent QFrame shares the grid cell with the face and draws the drag highlight. The
 * stop button empties the cell through Reset.
 */
#include "CFrameLayoutOneWidget.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "TVNCustom.h"
#include "TVNCustomLabel.h"
#include "TVNCustomPushButton.h"

namespace {

// A row with the widgets centred between two stretches.
QHBoxLayout* MakeCenteredRow(std::initializer_list<QWidget*> widgets)
{
    // Returns a layout with no owner; the layout it is added to takes ownership.
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    row->addStretch();
    for (QWidget* widget : widgets)
        row->addWidget(widget);
    row->addStretch();
    return row;
}

} // namespace

CFrameLayoutOneWidget::CFrameLayoutOneWidget(QWidget* parent)
    : TVNCustomWidget(parent)
{
    InitUI();
}

void CFrameLayoutOneWidget::InitUI()
{
    m_frame = new TVNCustomWidget(this);
    m_frame->setObjectName(QStringLiteral("FrameLayoutCell"));
    m_frame->cSetBorderWidth(0);
    m_frame->cSetBackgroundColor(QStringLiteral("TVN_DB_COLOR_Color_MultiCameraClient_OneFramLayout_Real_Bg"), 0);
    m_content = new TVNCustomWidget(m_frame);
    // The 102 px block holds the icon row and the tip rows, with 20 px top and bottom margins. The
    // stretches around it centre it vertically in the frame.
    m_content->setFixedHeight(102);

    m_cameraIcon = new TVNCustomLabel(m_content);
    m_cameraIcon->cSetBorderImage(QStringLiteral(":/Client/MultiCamera/icon_camera_Associated.png"), 0);
    m_cameraIcon->setFixedSize(32, 32);
    m_nameLabel = new TVNCustomLabel(m_content);
    m_nameLabel->setObjectName(QStringLiteral("FrameLayoutCameraName"));
    m_nameLabel->cSetFontSize(16, 0);
    m_nameLabel->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_MultiCameraClient_OneFramLayout_CameraName"), 0);
    m_nameLabel->setFixedHeight(24);
    m_noCameraIcon = new TVNCustomLabel(m_content);
    m_noCameraIcon->cSetBackgroundImage(QStringLiteral(":/Client/MultiCamera/icon_camera_not.png"), 0);
    m_noCameraIcon->setFixedSize(40, 40);
    m_tipLabel = new TVNCustomLabel(m_content);
    m_tipLabel->setObjectName(QStringLiteral("FrameLayoutNoCamera"));
    m_tipLabel->cSetFontSize(14, 0);
    m_tipLabel->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_MultiCameraClient_OneFramLayout_NoCameraTip"), 0);
    m_stopButton = new TVNCustomPushButton(m_content);
    m_stopButton->setObjectName(QStringLiteral("StopMonitoring"));
    m_stopButton->cSetFontSize(12, 0);
    m_stopButton->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_MultiCameraClient_OneFramLayout_CancelBtn_Text"), 0);
    m_stopButton->cSetBackgroundColor(QStringLiteral("TVN_DB_COLOR_Color_MultiCameraClient_OneFramLayout_CancelBtn_Bg"), 0);
    m_stopButton->setFixedHeight(24);

    auto* content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 20, 0, 20);
    content->setSpacing(0);
    content->addLayout(MakeCenteredRow({m_cameraIcon, m_nameLabel}));
    content->addLayout(MakeCenteredRow({m_noCameraIcon}));
    content->addSpacing(20);
    content->addLayout(MakeCenteredRow({m_tipLabel}));
    content->addLayout(MakeCenteredRow({m_stopButton}));

    auto* frame = new QVBoxLayout(m_frame);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    frame->addStretch();
    frame->addWidget(m_content);
    frame->addStretch();

    // Drawn over the face: the layout's own frame would lie under this widget.
    m_highlight = new QFrame(this);
    m_highlight->setObjectName(QStringLiteral("FrameLayoutHighlight"));
    m_highlight->setAttribute(Qt::WA_TransparentForMouseEvents);
    // When the colour database has no entry, the brush comes back as NoBrush and the fixed orange
    // fallback is used.
    const QBrush highlight = TVNCustom::getDataBaseColor(QStringLiteral("Color_MultiSquare_Current"));
    m_highlight->setStyleSheet(QStringLiteral("QFrame{border:2px solid %1;background:transparent;}")
                                   .arg(highlight.style() == Qt::NoBrush ? QStringLiteral("#F76900")
                                                                         : highlight.color().name()));
    m_highlight->hide();

    // The gap between neighbouring faces is shared evenly, so the face is centred in the cell.
    auto* cell = new QGridLayout(this);
    cell->setContentsMargins(5, 5, 5, 5);
    // The frame and the highlight occupy the same grid position (0,0), so the highlight covers
    // exactly the face inside the 5 px margins. Because it is added second, it lies above the
    // frame.
    cell->addWidget(m_frame, 0, 0);
    cell->addWidget(m_highlight, 0, 0);

    // Stop Monitoring empties the cell: Reset calls SetCameraID(-1).
    connect(m_stopButton, &QPushButton::clicked, this, &CFrameLayoutOneWidget::Reset);
    // Retranslate fills the button and tip texts before the first visibility pass.
    Retranslate();
    UpdateVisibleParts();
}

void CFrameLayoutOneWidget::SetCameraID(int nCameraID)
{
    // Every call forgets the key, while the name is kept unless the index is -1. After
    // SetAbsentCamera("K", "Cam") followed by SetCameraID(3), the cell shows camera 3 under the
    // name "Cam" until SetCameraName is called.
    m_cameraId = nCameraID;
    m_cameraKey.clear();
    if (nCameraID == -1) {
        m_cameraName.clear();
        m_nameLabel->clear();
    }
    UpdateVisibleParts();
}

void CFrameLayoutOneWidget::SetCameraKey(const QString& key)
{
    m_cameraKey = key;
    UpdateVisibleParts();
}

void CFrameLayoutOneWidget::SetAbsentCamera(const QString& key, const QString& name)
{
    m_cameraId = -1;
    m_cameraKey = key;
    // With no name, the key itself is shown. For example, key "K" with an empty name labels the
    // cell "K".
    SetCameraName(name.isEmpty() ? key : name);
    UpdateVisibleParts();
}

void CFrameLayoutOneWidget::SetCameraName(const QString& name)
{
    m_cameraName = name;
    m_nameLabel->setText(name);
    // An empty name only clears the label; the button is resized only when a name is set.
    if (name.isEmpty())
        return;
    m_stopButton->setText(QCoreApplication::translate("YdMultiFrameLayout", "Stop Monitoring"));
    // The button width follows the translated text plus 16 px of padding.
    m_stopButton->setFixedWidth(m_stopButton->sizeHint().width() + 16);
}

void CFrameLayoutOneWidget::SetHighlighted(bool on)
{
    m_highlight->setVisible(on);
    // Raising keeps the frame above the face even if the children's order has changed.
    if (on)
        m_highlight->raise();
}

bool CFrameLayoutOneWidget::IsHighlighted() const
{
    // Uses the hidden flag rather than isVisible, so the answer holds even while the cell itself
    // is not shown.
    return !m_highlight->isHidden();
}

QRect CFrameLayoutOneWidget::FaceRect() const
{
    // The grid's contents rect is the cell minus its 5 px margins. A 200 x 150 cell gives QRect(5,
    // 5, 190, 140); without a layout, the whole rect is returned.
    return layout() != nullptr ? layout()->contentsRect() : rect();
}

void CFrameLayoutOneWidget::Reset()
{
    SetCameraID(-1);
}

void CFrameLayoutOneWidget::SetWindowDivision(int nDivision)
{
    int icon = 0;
    int font = 0;
    // Divisions 1, 2 and 4 use a 32 px icon with 16 px text, 6 keeps the icon at 32 px but uses 12
    // px text, and 9 uses 24 px and 12 px. Only the camera icon and the name change; the no-camera
    // icon stays 40 px.
    switch (nDivision) {
    case 1:
    case 2:
    case 4:
        icon = 32;
        font = 16;
        break;
    case 6:
        icon = 32;
        font = 12;
        break;
    case 9:
        icon = 24;
        font = 12;
        break;
    default:
        return;
    }
    m_cameraIcon->setFixedSize(icon, icon);
    m_nameLabel->cSetFontSize(font, 0);
}

void CFrameLayoutOneWidget::Retranslate()
{
    m_stopButton->setText(QCoreApplication::translate("YdMultiFrameLayout", "Stop Monitoring"));
    UpdateTip();
}

void CFrameLayoutOneWidget::UpdateTip()
{
    m_tipLabel->setText(HoldsAbsentCamera() ? QCoreApplication::translate("YdMultiFrameLayout", "Not logged in.")
                                            : QCoreApplication::translate("YdMultiFrameLayout", "No Camera."));
}

void CFrameLayoutOneWidget::UpdateVisibleParts()
{
    // A cell counts as empty only when it has neither an index nor a key. A key without an index
    // counts as an absent camera, which shows the icon, name and button together with the tip. A
    // cell with an index shows no tip.
    const bool empty = m_cameraId == -1 && m_cameraKey.isEmpty();
    UpdateTip();
    m_noCameraIcon->setVisible(empty);
    m_tipLabel->setVisible(empty || HoldsAbsentCamera());
    m_cameraIcon->setVisible(!empty);
    m_nameLabel->setVisible(!empty);
    m_stopButton->setVisible(!empty);
}

/*
 * Builds the run-info header of a camera cell: the camera name, the scheme, the OK-rate gauge, the
 * NG, total and time counters, and the switch, edit and reset buttons. The division picks the
 * shape: 1 and 4 a panel beside the picture (BuildPanel), 2 and 6 a band (BuildBand), 9 a single
 * line (BuildLine) with no gauge, name, scheme or time. Text setters route through SetValue and
 * SetCameraName. Those, like resizing, showing and language changes, call FitTitles, which lays
 * out, shortens or hides titles until none is cut, then fits the camera name. Labels a division
 * does not create stay null, and every method checks for that.
 */
#include "COneRenderRunInfoWidget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "COKRateLabel.h"
#include "TVNCustom.h"
#include "TVNCustomLabel.h"
#include "TVNCustomPushButton.h"
#include "UntitledScheme.h"

namespace {

// The translation context shared with the title that COKRateLabel paints.
const char kContext[] = "YdMultiOneRender";
const QString kBg = QStringLiteral("TVN_DB_COLOR_Color_MultiCameraClient_OneRender_Bg");
const QString kNameText = QStringLiteral("TVN_DB_COLOR_Color_MultiCameraClient_OneRender_CameraName_Text");
const QString kSchemeText = QStringLiteral("TVN_DB_COLOR_Color_MultiCameraClient_OneRender_SchemeName_Text");
const QString kTitleText = QStringLiteral("TVN_DB_COLOR_Color_MultiCameraClient_OneRender_RunInfoTitle_Text");
const QString kValueText = QStringLiteral("TVN_DB_COLOR_Color_MultiCameraClient_OneRender_RunInfoValue_Text");
const QString kLine = QStringLiteral("TVN_DB_COLOR_Color_MultiCameraClient_OneRender_SpliteLine_Bg");
const QString kVLine = QStringLiteral("TVN_DB_COLOR_Color_MultiCameraClient_6_OneRender_VSpliteLine_Bg");

QString Tr(const char* text)
{
    return QCoreApplication::translate(kContext, text);
}

void SetIcons(TVNCustomPushButton* button, const char* normal, const char* hover, const char* disabled)
{
    // The text is cleared so only the picture shows. The disabled picture is optional and is
    // skipped when null.
    button->setText(QString());
    button->setFixedSize(24, 24);
    button->cSetBackgroundImage(QLatin1String(normal), TVNCustom::StateNormal);
    button->cSetBackgroundImage(QLatin1String(hover), TVNCustom::StateHover);
    if (disabled != nullptr)
        button->cSetBackgroundImage(QLatin1String(disabled), TVNCustom::StateDisabled);
    button->setCursor(Qt::PointingHandCursor);
    // Only the picture: no button face behind it.
    for (int state : {TVNCustom::StateNormal, TVNCustom::StateHover, TVNCustom::StatePressed})
        button->cSetAttributeValue(QStringLiteral("background-color"), QStringLiteral("transparent"), state);
    button->cSetBorderWidth(0);
}

QFont PixelFont(int px, bool bold)
{
    QFont font(TVNCustom::globalFontFamily());
    font.setPixelSize(px);
    font.setBold(bold);
    return font;
}

} // namespace

COneRenderRunInfoWidget::COneRenderRunInfoWidget(int nWindowDivision, QWidget* parent)
    : TVNCustomWidget(parent)
    , m_division(nWindowDivision)
{
    // Panels beside the picture get a fixed width and grow in height; bands and the line get a
    // fixed height and grow in width. Any other division gets no size and, below, no layout.
    switch (m_division) {
    case 1:
        setFixedWidth(368);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        break;
    case 4:
        setFixedWidth(216);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        break;
    case 2:
        setFixedHeight(217);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        break;
    case 6:
        setFixedHeight(128);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        break;
    case 9:
        setFixedHeight(40);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        break;
    default:
        break;
    }
    const bool beside = m_division == 1 || m_division == 4;
    // The bottom-left corner is always rounded. The second rounded corner is top-right for
    // divisions 1 and 4 and bottom-right for the rest.
    cSetBorderRadius(3, TVNCustom::CornerBottomLeft);
    cSetBorderRadius(3, beside ? TVNCustom::CornerTopRight : TVNCustom::CornerBottomRight);

    m_btnEdit = new TVNCustomPushButton(this);
    m_btnReset = new TVNCustomPushButton(this);
    m_ngTitle = new TVNCustomLabel(this);
    m_ngValue = new TVNCustomLabel(this);
    m_totalTitle = new TVNCustomLabel(this);
    m_totalValue = new TVNCustomLabel(this);
    m_btnSwitch = new TVNCustomPushButton(this);
    m_btnEdit->setObjectName(QStringLiteral("CellEdit"));
    m_btnReset->setObjectName(QStringLiteral("CellReset"));
    m_btnSwitch->setObjectName(QStringLiteral("CellSwitchProject"));
    // Division 9 creates no gauge, name, scheme or time labels, so those pointers stay null.
    if (m_division != 9) {
        m_rate = new COKRateLabel(m_division, this);
        m_cameraName = new TVNCustomLabel(this);
        m_schemeLabel = new TVNCustomLabel(this);
        m_costTitle = new TVNCustomLabel(this);
        m_costValue = new TVNCustomLabel(this);
    }
    // Gives the labels their texts before styling and layout. At this point FitTitles only sets
    // the full titles, because there is no layout yet.
    Retranslate();
    if (beside)
        BuildPanel();
    else if (m_division == 2 || m_division == 6)
        BuildBand();
    else if (m_division == 9)
        BuildLine();
    cSetBackgroundColor(kBg);
}

void COneRenderRunInfoWidget::StyleTexts(int nameFont, int schemeFont, int titleFont, int valueFont)
{
    if (m_cameraName != nullptr) {
        m_cameraName->setFont(PixelFont(nameFont, false));
        m_cameraName->cSetFontColor(kNameText);
    }
    if (m_schemeLabel != nullptr) {
        m_schemeLabel->setFont(PixelFont(schemeFont, true));
        m_schemeLabel->cSetFontColor(kSchemeText);
    }
    // The NG, total and time titles all share one style; the time title is skipped in division 9,
    // where it is null.
    for (TVNCustomLabel* title : {m_ngTitle, m_totalTitle, m_costTitle}) {
        if (title == nullptr)
            continue;
        title->setFont(PixelFont(titleFont, false));
        title->cSetFontColor(kTitleText);
        title->setFixedHeight(24);
        // A narrow cell takes its room from the titles first, never from the numbers; FitTitles
        // then shows each title whole, short or not at all, never cut.
        title->cDisplayElidedText(true);
    }
    for (TVNCustomLabel* value : {m_ngValue, m_totalValue, m_costValue}) {
        if (value == nullptr)
            continue;
        value->setFont(PixelFont(valueFont, true));
        value->cSetFontColor(kValueText);
        value->setFixedHeight(24);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
}

void COneRenderRunInfoWidget::UseIconButtons()
{
    SetIcons(m_btnSwitch, ":/Client/MultiCamera/switch_scheme.png", ":/Client/MultiCamera/switch_scheme_sel.png", nullptr);
    SetIcons(m_btnEdit, ":/Client/MultiCamera/edit_scheme.png", ":/Client/MultiCamera/edit_scheme_sel.png",
             ":/Client/MultiCamera/edit_scheme_dis.png");
    SetIcons(m_btnReset, ":/Client/MultiCamera/reset_result.png", ":/Client/MultiCamera/reset_result_sel.png",
             ":/Client/MultiCamera/reset_result_dis.png");
}

QWidget* COneRenderRunInfoWidget::CounterRow(TVNCustomLabel* title, TVNCustomLabel* value, int width)
{
    // Title on the left and value on the right, with a stretch between them. A width of 0 sets no
    // maximum.
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(title);
    layout->addStretch();
    layout->addWidget(value);
    // At most that wide: a narrow cell (a small desktop) shrinks the row to its texts.
    row->setFixedHeight(24);
    if (width > 0)
        row->setMaximumWidth(width);
    return row;
}

QWidget* COneRenderRunInfoWidget::Separator()
{
    auto* line = new TVNCustomWidget(this);
    line->setFixedHeight(1);
    line->cSetBackgroundColor(kLine);
    return line;
}

void COneRenderRunInfoWidget::BuildPanel()
{
    const bool one = m_division == 1;
    // For example, division 1 gets 16 px name, 26 px scheme, 16 px titles and 18 px values;
    // division 4 gets 14, 16, 12 and 14.
    StyleTexts(one ? 16 : 14, one ? 26 : 16, one ? 16 : 12, one ? 18 : 14);
    // Cut, not pushed under the reset button, when the panel is narrow.
    m_cameraName->setFixedHeight(32);
    m_cameraName->setMaximumWidth(one ? 300 : 170);
    m_cameraName->cDisplayElidedText(true);
    m_schemeLabel->setFixedHeight(one ? 35 : 21);
    m_schemeLabel->setAlignment(Qt::AlignCenter);
    SetIcons(m_btnReset, ":/Client/MultiCamera/reset_result.png", ":/Client/MultiCamera/reset_result_sel.png",
             ":/Client/MultiCamera/reset_result_dis.png");
    for (TVNCustomPushButton* b : {m_btnSwitch, m_btnEdit}) {
        b->cSetStyleSelector(QStringLiteral("OT_Btn_Gray_Main"));
        // The fixed sizes leave no room for the selector's padding.
        b->cSetAttributeValue(QStringLiteral("Padding"), QStringLiteral("0px"));
        b->setFont(PixelFont(one ? 14 : 12, false));
    }
    if (one) {
        // Fixed button sizes; in division 4 the edit button is 12 px narrower than the switch
        // button.
        m_btnSwitch->setFixedSize(154, 36);
        m_btnEdit->setFixedSize(154, 36);
    } else {
        m_btnSwitch->setFixedSize(98, 28);
        m_btnEdit->setFixedSize(86, 28);
    }
    auto* outer = new QVBoxLayout(this);
    // The four-cell panel is as high as half the image area: on a 1280 x 720 desktop that holds
    // the gauge, the name, the counters and the buttons only with tight spacing.
    outer->setContentsMargins(one ? 24 : 12, one ? 8 : 4, one ? 24 : 12, one ? 24 : 8);
    outer->setSpacing(one ? 12 : 2);
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(4);
    titleLine->addWidget(m_cameraName, 1);
    titleLine->addWidget(m_btnReset);
    outer->addLayout(titleLine);
    outer->addWidget(Separator());
    outer->addWidget(m_rate, 0, Qt::AlignHCenter);
    outer->addWidget(m_schemeLabel);
    outer->addWidget(CounterRow(m_ngTitle, m_ngValue));
    outer->addWidget(CounterRow(m_totalTitle, m_totalValue));
    outer->addWidget(CounterRow(m_costTitle, m_costValue));
    outer->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(one ? 12 : 8);
    buttons->addWidget(m_btnSwitch);
    buttons->addWidget(m_btnEdit);
    outer->addLayout(buttons);
}

void COneRenderRunInfoWidget::BuildBand()
{
    const bool two = m_division == 2;
    // The scheme font is 20 px in division 2 and 14 px in division 6; name fonts are 14 px in
    // both.
    StyleTexts(14, two ? 20 : 14, two ? 16 : 12, two ? 18 : 14);
    UseIconButtons();
    m_cameraName->setFixedHeight(32);
    m_schemeLabel->setFixedHeight(two ? 26 : 19);
    m_schemeLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 0, 16, two ? 12 : 8);
    outer->setSpacing(two ? 8 : 4);
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(12);
    titleLine->addWidget(m_cameraName, 1);
    titleLine->addWidget(m_btnSwitch);
    titleLine->addWidget(m_btnEdit);
    titleLine->addWidget(m_btnReset);
    outer->addLayout(titleLine);
    outer->addWidget(Separator());
    // Division 2 puts a left column of scheme and counters next to the gauge. Division 6 instead
    // puts the gauge over the NG row on the left, a 1 px line, and total and time on the right.
    if (two) {
        auto* body = new QHBoxLayout;
        auto* column = new QVBoxLayout;
        column->setSpacing(6);
        column->addWidget(m_schemeLabel);
        column->addWidget(CounterRow(m_ngTitle, m_ngValue, 314));
        column->addWidget(CounterRow(m_totalTitle, m_totalValue, 314));
        column->addWidget(CounterRow(m_costTitle, m_costValue, 314));
        column->addStretch();
        // The names and counters take what the gauge leaves; never the gauge's place.
        body->addLayout(column, 1);
        // The rows stop at their width; the column keeps to the left edge.
        body->setAlignment(column, Qt::AlignLeft);
        body->addWidget(m_rate, 0, Qt::AlignTop);
        outer->addLayout(body, 1);
        return;
    }
    outer->addWidget(m_schemeLabel);
    auto* body = new QHBoxLayout;
    body->setSpacing(8);
    auto* left = new QVBoxLayout;
    left->setSpacing(0);
    left->addWidget(m_rate);
    left->addWidget(CounterRow(m_ngTitle, m_ngValue, 156));
    auto* vline = new TVNCustomWidget(this);
    vline->setFixedSize(1, 48);
    vline->cSetBackgroundColor(kVLine);
    auto* right = new QVBoxLayout;
    right->setSpacing(0);
    right->addWidget(CounterRow(m_totalTitle, m_totalValue, 156));
    right->addWidget(CounterRow(m_costTitle, m_costValue, 156));
    body->addLayout(left, 1);
    body->addWidget(vline);
    body->addLayout(right, 1);
    body->setAlignment(left, Qt::AlignLeft);
    body->setAlignment(right, Qt::AlignLeft);
    outer->addLayout(body);
    outer->addStretch();
}

void COneRenderRunInfoWidget::BuildLine()
{
    StyleTexts(14, 14, 12, 14);
    UseIconButtons();
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(16, 4, 12, 4);
    line->setSpacing(8);
    // The waiting text shares the value font. It takes the stretch of the line and stays hidden
    // until SetWaiting gives it text.
    m_waitLabel = new TVNCustomLabel(this);
    m_waitLabel->setFont(m_totalValue->font());
    m_waitLabel->cSetFontColor(kNameText);
    m_waitLabel->cDisplayElidedText(true);
    m_waitLabel->hide();
    line->addWidget(m_waitLabel, 1);
    line->addWidget(m_totalTitle);
    line->addWidget(m_totalValue);
    // Kept as a member so SetTight can narrow the gap between total and NG from 16 px to 8 px.
    m_lineGap = new QSpacerItem(16, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    line->addSpacerItem(m_lineGap);
    line->addWidget(m_ngTitle);
    line->addWidget(m_ngValue);
    line->addStretch();
    line->addWidget(m_btnSwitch);
    line->addWidget(m_btnEdit);
    line->addWidget(m_btnReset);
}

void COneRenderRunInfoWidget::Retranslate()
{
    // Panels show words on their buttons; the icon-only layouts carry the same words as tool tips.
    if (m_division == 1 || m_division == 4) {
        m_btnEdit->setText(Tr("Edit"));
        m_btnSwitch->setText(Tr("Switch Project"));
    } else {
        m_btnEdit->setToolTip(Tr("Edit"));
        m_btnSwitch->setToolTip(Tr("Switch Project"));
    }
    m_btnReset->setToolTip(Tr("Reset"));
    // Empty counters are seeded with "0" and an empty time with "--", so a retranslation never
    // clears values already shown.
    if (m_ngValue->text().isEmpty())
        m_ngValue->setText(QStringLiteral("0"));
    if (m_totalValue->text().isEmpty())
        m_totalValue->setText(QStringLiteral("0"));
    // Reapplies the stored scheme name, re-eliding it at the current width and font.
    SetSchemeName(m_schemeName);
    if (m_division == 9) {
        FitTitles();
        return;
    }
    if (m_costValue != nullptr && m_costValue->text().isEmpty())
        m_costValue->setText(QStringLiteral("--"));
    FitTitles();
    if (m_rate != nullptr)
        m_rate->update();
}

void COneRenderRunInfoWidget::SetWaiting(const QString& text, const QString& shortText)
{
    m_waitingText = text;
    if (m_waitLabel == nullptr) {
        if (!text.isEmpty())
            SetCameraName(text, shortText);
        return;
    }
    m_waitLabel->setText(text);
    m_waitLabel->setToolTip(text);
    m_waitLabel->setVisible(!text.isEmpty());
    for (QWidget* counter : {static_cast<QWidget*>(m_totalTitle), static_cast<QWidget*>(m_totalValue),
                             static_cast<QWidget*>(m_ngTitle), static_cast<QWidget*>(m_ngValue)})
        counter->setVisible(text.isEmpty());
    if (text.isEmpty())
        FitTitles();
}

void COneRenderRunInfoWidget::FitTitles()
{
    // The counters are out of the line while it says that the cell waits.
    if (m_waitLabel != nullptr && !m_waitingText.isEmpty())
        return;
    // Each entry pairs a title label with its value, its full name and its short name. The names
    // are marked for translation here and translated through Tr when used.
    struct Title
    {
        TVNCustomLabel* label;
        TVNCustomLabel* value;
        const char* full;
        const char* brief;
    };
    const Title titles[] = {{m_ngTitle, m_ngValue, QT_TRANSLATE_NOOP("YdMultiOneRender", "Total NGs"),
                             QT_TRANSLATE_NOOP("YdMultiOneRender", "NG")},
                            {m_totalTitle, m_totalValue, QT_TRANSLATE_NOOP("YdMultiOneRender", "Total Detections"),
                             QT_TRANSLATE_NOOP("YdMultiOneRender", "Total")},
                            {m_costTitle, m_costValue, QT_TRANSLATE_NOOP("YdMultiOneRender", "Time Cost (ms)"),
                             QT_TRANSLATE_NOOP("YdMultiOneRender", "Time")}};
    // A label is cut when its text is wider than the label's contents rect.
    const auto cut = [](const TVNCustomLabel* label) {
        return label->contentsRect().width() < QFontMetrics(label->font()).horizontalAdvance(label->text());
    };
    // The header's layout and the rows' own, redone at once: a title's room is known only then.
    const auto layOut = [this] {
        layout()->activate();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    };
    // Each pass starts again from the full names, so a cell that has grown gets its whole titles
    // back.
    for (const Title& title : titles) {
        if (title.label == nullptr)
            continue;
        title.label->setText(Tr(title.full));
        title.label->setToolTip(Tr(title.full));
        title.label->setVisible(true);
        if (title.value != nullptr)
            title.value->setToolTip(QString());
    }
    // Laid out only once shown; the first resize fits them.
    if (layout() == nullptr || !isVisible())
        return;
    // Spacing is settled first, because it changes how much room the titles get.
    FitSpacing();
    layOut();
    // A title that gives way changes the others' room too: again until none is cut. Texts only
    // get shorter, so this ends.
    for (bool changed = true; changed;) {
        changed = false;
        for (const Title& title : titles) {
            if (title.label == nullptr || !title.label->isVisibleTo(this) || !cut(title.label))
                continue;
            // The short name, or none: the label gives its room back and the whole name stays
            // the tool tip.
            const bool brief = title.label->text() == Tr(title.full) && Tr(title.brief) != Tr(title.full);
            title.label->setText(brief ? Tr(title.brief) : QString());
            title.label->setVisible(brief);
            // a number alone says what it counts when pointed at
            if (!brief && title.value != nullptr)
                title.value->setToolTip(Tr(title.full));
            changed = true;
        }
        if (changed)
            layOut();
    }
    // The name gets whatever room the buttons and titles leave once they have settled.
    FitCameraName();
}

void COneRenderRunInfoWidget::SetTight(bool tight)
{
    m_tight = tight;
    auto* box = qobject_cast<QBoxLayout*>(layout());
    if (box == nullptr)
        return;
    switch (m_division) {
    case 1:
        // Only margins and spacing shrink; fonts and fixed sizes stay. Division 1 drops to 4/12 px
        // margins with 6 px spacing, and division 4 to 2/4 px with no spacing.
        box->setContentsMargins(24, tight ? 4 : 8, 24, tight ? 12 : 24);
        box->setSpacing(tight ? 6 : 12);
        break;
    case 4:
        box->setContentsMargins(12, tight ? 2 : 4, 12, tight ? 4 : 8);
        box->setSpacing(tight ? 0 : 2);
        break;
    case 9:
        box->setContentsMargins(tight ? 8 : 16, 4, tight ? 8 : 12, 4);
        box->setSpacing(tight ? 4 : 8);
        if (m_lineGap != nullptr)
            m_lineGap->changeSize(tight ? 8 : 16, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        break;
    default:
        break;
    }
    // Invalidating makes the new margins take effect at the next layout pass.
    box->invalidate();
}

void COneRenderRunInfoWidget::FitSpacing()
{
    // A panel beside the picture needs its height, the line under it its width: on a small
    // desktop the parts stand closer together rather than over one another.
    if (m_division != 1 && m_division != 4 && m_division != 9)
        return;
    // Loose spacing is restored first, so the minimum size is always measured at normal spacing;
    // otherwise a tight header could never become loose again.
    const bool wasTight = m_tight;
    if (wasTight)
        SetTight(false);
    const QSize need = layout()->minimumSize();
    // Division 9 compares width, the panels compare height. For example, a division 1 panel 460 px
    // high whose loose minimum is 500 px switches to tight spacing.
    const bool tight = m_division == 9 ? width() < need.width() : height() < need.height();
    if (tight)
        SetTight(true);
    else if (wasTight)
        layout()->invalidate();
}

void COneRenderRunInfoWidget::ResetRunInfo()
{
    if (m_ngValue != nullptr)
        m_ngValue->setText(QStringLiteral("0"));
    if (m_totalValue != nullptr)
        m_totalValue->setText(QStringLiteral("0"));
    // No detection, no rate: the last run's rate must not stand beside zero counters.
    if (m_rate != nullptr)
        m_rate->SetRate(0, 0);
    if (m_costValue != nullptr)
        m_costValue->setText(QStringLiteral("--"));
    // Narrower numbers give the titles their room back: whole again where they fit.
    FitTitles();
}

void COneRenderRunInfoWidget::SetCameraName(const QString& name, const QString& shortName)
{
    if (m_cameraName == nullptr)
        return;
    // Both names are stored so FitCameraName can choose between them whenever the room changes.
    m_cameraFull = name;
    m_cameraShort = shortName;
    m_cameraName->setText(name);
    m_cameraName->setToolTip(name);
    // Its room is what the header's buttons leave (it asks for none of its own), so it is never
    // under them; the text is then the whole name, the short one or none.
    m_cameraName->cDisplayElidedText(true);
    FitCameraName();
}

void COneRenderRunInfoWidget::FitCameraName()
{
    if (m_cameraName == nullptr || layout() == nullptr || !isVisible())
        return;
    // Shows the first of the full and short names that fits, or nothing. For example, with room
    // 120 px, a full name of 180 px and a short name of 90 px, the short name is shown.
    const int room = m_cameraName->contentsRect().width();
    const QFontMetrics metrics(m_cameraName->font());
    QString shown;
    for (const QString& candidate : {m_cameraFull, m_cameraShort})
        if (!candidate.isEmpty() && metrics.horizontalAdvance(candidate) <= room) {
            shown = candidate;
            break;
        }
    if (m_cameraName->text() != shown)
        m_cameraName->setText(shown);
}

void COneRenderRunInfoWidget::SetSchemeName(const QString& name)
{
    // The name is stored before the null check, so resizing and retranslating can reapply it.
    m_schemeName = name;
    // Division 2 leaves 260 px for the gauge beside the scheme. Division 9 has no scheme label and
    // returns at the null check below. For example, division 1 at 368 px wide gives 328, and the
    // 24 px margins then cut that to 320.
    int available = 100;
    switch (m_division) {
    case 1:
    case 6:
        available = width() - 40;
        break;
    case 2:
        available = width() - 260;
        break;
    case 4:
        available = width() - 30;
        break;
    default:
        break;
    }
    if (m_schemeLabel == nullptr)
        return;
    // Never wider than the room between the header's margins.
    if (layout() != nullptr) {
        const QMargins margins = layout()->contentsMargins();
        available = qMin(available, width() - margins.left() - margins.right());
    }
    const QString full = UntitledScheme::Shown(name);
    const QString shown = QFontMetrics(m_schemeLabel->font()).elidedText(full, Qt::ElideRight, available);
    // A tool tip appears only when the text was elided.
    m_schemeLabel->setToolTip(shown != full ? full : QString());
    m_schemeLabel->setText(shown);
}

void COneRenderRunInfoWidget::SetNGCount(qint64 count)
{
    SetValue(m_ngValue, QString::number(count));
}

void COneRenderRunInfoWidget::SetTotalCount(qint64 count)
{
    SetValue(m_totalValue, QString::number(count));
}

void COneRenderRunInfoWidget::SetTimeCost(qint64 ms)
{
    // A negative time shows as "--", the same as no measurement.
    SetValue(m_costValue, ms < 0 ? QStringLiteral("--") : QString::number(ms));
}

qint64 COneRenderRunInfoWidget::Number(const TVNCustomLabel* label)
{
    // "--" and other non-numeric text read as 0, as does a missing label.
    return label != nullptr ? label->text().toLongLong() : 0;
}

qint64 COneRenderRunInfoWidget::GetNGCount() const
{
    return Number(m_ngValue);
}

qint64 COneRenderRunInfoWidget::GetTotalCount() const
{
    return Number(m_totalValue);
}

void COneRenderRunInfoWidget::CopyRunInfo(const COneRenderRunInfoWidget* other)
{
    if (other == nullptr)
        return;
    auto copy = [](TVNCustomLabel* to, const TVNCustomLabel* from) {
        if (to != nullptr && from != nullptr)
            to->setText(from->text());
    };
    copy(m_costValue, other->m_costValue);
    copy(m_ngValue, other->m_ngValue);
    copy(m_totalValue, other->m_totalValue);
    // numbers of other widths than the new header's first ones take their room from the titles
    FitTitles();
    if (m_rate == nullptr || other->m_rate == nullptr)
        return;
    // The rate is recomputed from the copied counters rather than copied. A total below 1 gives
    // "0", and a negative NG count is clamped to 0.
    qint64 total = Number(m_totalValue);
    qint64 ng = Number(m_ngValue);
    if (total < 1)
        total = ng = 0;
    m_rate->SetRate(quint64(total), quint64(qMax<qint64>(ng, 0)));
}

void COneRenderRunInfoWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    TVNCustomWidget::changeEvent(event);
}

void COneRenderRunInfoWidget::resizeEvent(QResizeEvent* event)
{
    // The scheme is re-elided before the base handles the resize; titles are refit after it, once
    // the new size is known.
    SetSchemeName(m_schemeName);
    TVNCustomWidget::resizeEvent(event);
    FitTitles();
}

void COneRenderRunInfoWidget::showEvent(QShowEvent* event)
{
    TVNCustomWidget::showEvent(event);
    // FitTitles does nothing until the widget is visible, so the first fit happens here.
    FitTitles();
}

void COneRenderRunInfoWidget::SetValue(TVNCustomLabel* label, const QString& text)
{
    if (label == nullptr)
        return;
    const QFontMetrics metrics(label->font());
    // Only a change in width causes a refit. "12" to "13" usually keeps its width and skips it,
    // while "99" to "100" triggers one.
    const bool otherWidth = metrics.horizontalAdvance(text) != metrics.horizontalAdvance(label->text());
    label->setText(text);
    // A number of another width (more digits, or digits after the dashes of none) takes its room
    // from the titles.
    if (otherWidth)
        FitTitles();
}

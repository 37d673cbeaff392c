/*
 * Builds the header of a branch card: a name label above a wrapped condition label, then the edit
 * and add buttons and a result label, all in one row. The constructor builds the module-parameter
 * menu for this tool, and that menu turns the condition's parameter key into a readable name.
 * GetConditionText reads the branch's condition from the shared condition map, and FitCondition
 * shrinks or elides it to fit the label. SetPageMode switches between the editing page (buttons
 * shown) and the run page (result label over a background picture), sizes the spacer that keeps
 * the texts off that picture, and refits both texts. An event filter on the two labels refits them
 * on every resize, so the layout alone decides how wide they are.
 */
#include "ToolBranchRootWidget.h"

#include <QAction>
#include <QBoxLayout>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QSpacerItem>
#include <QStyleOption>

#include "ActionData.h"
#include "BranchCondition.h"
#include "IYdDeviceControl.h"
#include "TVNCustom.h"
#include "TVNCustomLabel.h"
#include "TVNCustomMenu.h"
#include "TVNCustomPushButton.h"
#include "ToolNameElide.h"
#include "YdControlManager.h"
#include "YdParamMenuBuilder.h"
#include "YdUtilInteface.h"
#include "YdWindowTickets.h"

namespace {

// The run page's result panel picture: used as the header's background and, through
// ResultPanelWidth, to size the gap and the panel rectangle.
const char kResultPanel[] = ":/Client/VextraClient/bg_branch_title.png";
// The condition is tried at 12 px, then 11 px, and falls back to 10 px, which is used even if it
// does not fit and then elided.
constexpr int kConditionPx = 12, kConditionFloorPx = 10;

// Whether the text wrapped in `font` stays inside `room`.
bool WrapsInside(const QFont& font, const QString& text, const QSize& room)
{
    // The height limit of 10000 is large enough that only the width wraps the text. The returned
    // width can still exceed the room when one word is longer than a line, so both sides are
    // checked.
    const QRect lines = QFontMetrics(font).boundingRect(QRect(0, 0, room.width(), 10000),
                                                        Qt::TextWordWrap | Qt::AlignLeft, text);
    return lines.width() <= room.width() && lines.height() <= room.height();
}

int ResultPanelWidth()
{
    // Loaded once, on the first call. A picture that fails to load has width 0.
    static const int width = QPixmap(QString::fromLatin1(kResultPanel)).width();
    return width;
}

void SetButtonImages(TVNCustomPushButton* button, const QString& normal, const QString& click, const QString& disable)
{
    // Both buttons take the same 32 px, so the row keeps its shape on either page.
    button->setFixedSize(32, 32);
    button->cSetControlClickEvent(true);
    // The picture alone on the branch's card, without a push button's box.
    button->cSetPictureOnly({normal, click, click, disable});
}

} // namespace

// BuildParamMenu runs before RetranslateUi, because RetranslateUi's condition text takes the
// parameter's display name from that menu.
ToolBranchRootWidget::ToolBranchRootWidget(const YdToolBox::BaseToolInfo& tool, QWidget* parent)
    : TVNCustomWidget(parent), m_stToolInfo(tool)
{
    cSetBorderRadius(2, TVNCustom::CornerAll, TVNCustom::StateNormal);
    InitControls();
    InitLayout();
    connect(m_pAddBtn, &QPushButton::clicked, this, &ToolBranchRootWidget::SigAddBranchSubItemClicked);
    connect(m_pEditBtn, &QPushButton::clicked, this, &ToolBranchRootWidget::SigEditBranchSubItemClicked);
    m_bValid = BuildParamMenu();
    RetranslateUi();
    setMouseTracking(true);
}

// The menu builder is the only object here created without this widget as parent, so it is freed
// by hand. The labels, buttons and menu are children of the widget.
ToolBranchRootWidget::~ToolBranchRootWidget() { delete m_pMenuBuilder; }

void ToolBranchRootWidget::InitControls()
{
    m_pNameLabel = new TVNCustomLabel(this);
    m_pNameLabel->setObjectName(QStringLiteral("lblBranchName"));
    m_pNameLabel->setFixedHeight(20);
    m_pNameLabel->cDisplayElidedText(true);
    m_pNameLabel->cSetFontSize(20);
    m_pNameLabel->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_ToolBranch_Name_Text"));
    // The filter lets a resize or font change of the name label refit the name through
    // eventFilter.
    m_pNameLabel->installEventFilter(this);
    m_pConditionLabel = new TVNCustomLabel(this);
    m_pConditionLabel->setObjectName(QStringLiteral("lblBranchCondition"));
    // the condition reads whole: on two lines where one is too short
    m_pConditionLabel->setFixedHeight(30);
    m_pConditionLabel->setWordWrap(true);
    m_pConditionLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pConditionLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pConditionLabel->cSetFontSize(12);
    m_pConditionLabel->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_ToolBranch_ConditionResultDes_Text"));
    // Resizes of the condition label refit the condition through eventFilter.
    m_pConditionLabel->installEventFilter(this);
    m_pEditBtn = new TVNCustomPushButton(this);
    m_pEditBtn->setObjectName(QStringLiteral("btnBranchEdit"));
    SetButtonImages(m_pEditBtn, QStringLiteral(":/Client/VextraClient/ic_toolsettings_normal.png"),
                    QStringLiteral(":/Client/VextraClient/ic_toolsettings_click.png"),
                    QStringLiteral(":/Client/VextraClient/ic_toolsettings_disable.png"));
    m_pAddBtn = new TVNCustomPushButton(this);
    m_pAddBtn->setObjectName(QStringLiteral("btnBranchAdd"));
    SetButtonImages(m_pAddBtn, QStringLiteral(":/Client/VextraClient/ic_toolbranch_add_normal.png"),
                    QStringLiteral(":/Client/VextraClient/ic_toolbranch_add_click.png"),
                    QStringLiteral(":/Client/VextraClient/ic_toolbranch_add_disable.png"));
    m_pResultLabel = new TVNCustomLabel(this);
    m_pResultLabel->setObjectName(QStringLiteral("lblBranchResult"));
    // This fixed width of 55 px is subtracted in SetPageMode's gap.
    m_pResultLabel->setFixedSize(55, 40);
    QFont f = m_pResultLabel->font();
    f.setPixelSize(24);
    f.setWeight(75);
    m_pResultLabel->setFont(f);
    m_pParamMenu = new TVNCustomMenu(this);
    m_pMenuBuilder = new YdParamMenuBuilder(QStringLiteral("OT_Menu_GrayWhite"));
}

void ToolBranchRootWidget::InitLayout()
{
    // The name sits above the condition. The column gets stretch 1, so it takes whatever width the
    // spacer and buttons leave.
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(4);
    texts->addWidget(m_pNameLabel);
    texts->addWidget(m_pConditionLabel);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(18, 7, 0, 2);
    row->setSpacing(0);
    row->addLayout(texts, 1);
    // Starts 0 px wide. SetPageMode widens it on the run page.
    m_pPanelGap = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    row->addSpacerItem(m_pPanelGap);
    // This 6 px and the 10 px below are the 16 px of spacing that SetPageMode counts even when the
    // buttons are hidden.
    row->addSpacing(6);
    row->addWidget(m_pEditBtn);
    row->addSpacing(10);
    row->addWidget(m_pAddBtn);
    row->addWidget(m_pResultLabel);
}

bool ToolBranchRootWidget::BuildParamMenu()
{
    // The menu is built against this window's camera. The last argument picks English or Chinese
    // entries from the current language.
    return BranchCondition::BuildParamMenu(YdWindowTickets::DeviceOf(this), m_pMenuBuilder, m_pParamMenu,
                                           m_stToolInfo.nToolID, TVNCustom::language() == TVNCustom::LanguageEnglish);
}

void ToolBranchRootWidget::RetranslateUi()
{
    m_pAddBtn->setToolTip(tr("Add"));
    m_pEditBtn->setToolTip(tr("Edit"));
    RefreshName();
    UpdateConditionText();
}

void ToolBranchRootWidget::changeEvent(QEvent* event)
{
    // A language switch retranslates the tool tips and rebuilds the name and condition texts.
    if (event->type() == QEvent::LanguageChange)
        RetranslateUi();
    TVNCustomWidget::changeEvent(event);
}

void ToolBranchRootWidget::SetPageMode(bool editPage)
{
    m_bEditPage = editPage;
    m_pAddBtn->setVisible(editPage);
    m_pEditBtn->setVisible(editPage);
    m_pResultLabel->setVisible(!editPage);
    // On the run page the panel picture is painted once, anchored at the header's top right.
    if (!editPage)
        setStyleSheet(QStringLiteral("ToolBranchRootWidget{background-image:url(%1); "
                                     "background-position:top right; background-repeat:no-repeat;}")
                          .arg(QString::fromLatin1(kResultPanel)));
    // On the run page the texts end where the result panel begins (its picture is wider than
    // the result, which sits at its right end after the hidden buttons' 16 px of spacing).
    const int gap = editPage ? 0 : qMax(0, ResultPanelWidth() + 4 - m_pResultLabel->width() - 16);
    m_pPanelGap->changeSize(gap, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    // changeSize alone does not redo the layout. Invalidating it makes the next layout pass use
    // the new gap.
    if (layout() != nullptr)
        layout()->invalidate();
    const int width = editPage ? 220 : 290;
    // The name at most this wide: a narrow tree shrinks it (elided) rather than clipping the
    // buttons; the condition takes the room up to them, wrapped.
    m_pNameLabel->setMaximumWidth(width);
    // A minimum of 0 lets both labels shrink below their text's size hint. The fit functions then
    // elide instead of pushing the buttons out.
    m_pNameLabel->setMinimumWidth(0);
    m_pConditionLabel->setMinimumWidth(0);
    // Refits at once with the current sizes. The resize that follows the new layout refits again
    // through eventFilter.
    RefreshName();
    UpdateConditionText();
}

void ToolBranchRootWidget::RefreshName()
{
    // A custom name wins. Otherwise the built-in name is used in the UI's language.
    QString name = m_stToolInfo.strCustomName;
    if (name.isEmpty())
        name = TVNCustom::language() == TVNCustom::LanguageEnglish ? m_stToolInfo.strNameEN : m_stToolInfo.strNameCN;
    // For example, a name "Branch" with ID 5 gives "Branch 5". The tool tip always carries this
    // whole text.
    m_strName = QStringLiteral("%1 %2").arg(name).arg(m_stToolInfo.nToolID);
    m_pNameLabel->setToolTip(m_strName);
    FitName();
}

void ToolBranchRootWidget::FitName()
{
    // The label's width follows the layout: the name is elided before its number, which alone
    // tells two branches apart.
    TVNCustomLabel* label = m_pNameLabel;
    label->ensurePolished();   // the font it paints with comes from its style sheet
    // The room for the name is the label's contents width minus its margin on both sides.
    const int width = label->contentsRect().width() - 2 * label->margin();
    label->setText(ToolNameElide::Text(label->fontMetrics(), m_strName, width));
}

void ToolBranchRootWidget::UpdateConditionText()
{
    m_strCondition = GetConditionText();
    FitCondition();
}

void ToolBranchRootWidget::FitCondition()
{
    TVNCustomLabel* label = m_pConditionLabel;
    label->ensurePolished();   // the font it paints with comes from its style sheet
    QFont font = label->font();
    const QSize room = label->contentsRect().size();
    // Trace: if the text fits at 12 px the loop stops there. If it fits only at 11 px, 11 is kept.
    // If neither fits, the loop ends with size 10 without testing it, and the check below decides
    // whether to elide.
    int size = kConditionPx;
    for (; size > kConditionFloorPx; --size) {
        font.setPixelSize(size);
        if (WrapsInside(font, m_strCondition, room))
            break;
    }
    font.setPixelSize(size);
    // The font above is a copy used only for measuring. The label receives the chosen size further
    // down.
    QString shown = m_strCondition;
    if (!WrapsInside(font, shown, room)) {
        // the longest start of the text that still fits, with an ellipsis
        int fits = 0, tooLong = shown.size();
        while (tooLong - fits > 1) {
            const int mid = (fits + tooLong) / 2;
            if (WrapsInside(font, m_strCondition.left(mid) + QChar(0x2026), room))
                fits = mid;
            else
                tooLong = mid;
        }
        shown = m_strCondition.left(fits) + QChar(0x2026);
    }
    // The label's font is changed only when the size actually differs from the current one.
    if (label->font().pixelSize() != size)
        label->cSetFontSize(size);
    label->setText(shown);
    // The tool tip is always the full condition, even when the label shows it shortened.
    label->setToolTip(m_strCondition);
}

QRect ToolBranchRootWidget::ResultPanelRect() const
{
    // A strip at the right edge as wide as the panel picture and as tall as the header, matching
    // the stylesheet's top-right position.
    return m_bEditPage ? QRect() : QRect(width() - ResultPanelWidth(), 0, ResultPanelWidth(), height());
}

bool ToolBranchRootWidget::eventFilter(QObject* watched, QEvent* event)
{
    // the condition's label follows the header's width and the page's result panel
    if (watched == m_pConditionLabel && event->type() == QEvent::Resize)
        FitCondition();
    // The name also refits on FontChange, since its style-sheet font can arrive after the label's
    // first resize.
    if (watched == m_pNameLabel && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange))
        FitName();
    // Always passes the event on, so the labels still get their resize and font events.
    return TVNCustomWidget::eventFilter(watched, event);
}

void ToolBranchRootWidget::SetResultText(const QColor& colour, const QString& text)
{
    // The colour is passed as its "#rrggbb" name.
    m_pResultLabel->cSetFontColor(colour.name());
    m_pResultLabel->setText(text);
}

void ToolBranchRootWidget::SlotUpdateBranchCondition()
{
    // Once a build has succeeded, the header stays valid: a failed rebuild does not clear the
    // flag.
    m_bValid = BuildParamMenu() || m_bValid;
    UpdateConditionText();
}

QString ToolBranchRootWidget::GetParamDisplayName(const QString& key, bool english) const
{
    return BranchCondition::ParamName(m_pParamMenu, key, english);
}

QString ToolBranchRootWidget::FindParamDisplayName(const QMenu* menu, const QString& key, bool english, bool* found)
{
    return BranchCondition::ParamName(menu, key, english, found);
}

QString ToolBranchRootWidget::GetConditionText() const
{
    const QString fallback = tr("Add a condition for running the branch.");
    // With no camera for this window, or no map entry for this tool, the hint to add a condition
    // is shown.
    if (YdWindowTickets::DeviceOf(this) == nullptr)
        return fallback;
    const BranchConditionMap* map = YdUtilInteface::GetBranchConditionMap();
    if (map == nullptr || !map->contains(m_stToolInfo.nToolID))
        return fallback;
    const BRANCH_CONDITION_INFO& info = (*map)[m_stToolInfo.nToolID];
    const QString param = GetParamDisplayName(info.strSubStatus, TVNCustom::language() == TVNCustom::LanguageEnglish);
    QString expected;
    // A non-zero judge kind compares against a string, and an empty one is shown as the translated
    // "null string". Kind 0 shows the name of the selected entry.
    if (info.nJudgeKind != 0) {
        expected = info.strCompareString.isEmpty() ? tr("null string") : info.strCompareString;
    } else {
        expected = BranchCondition::CurrentEntryName(info);
    }
    // If the parameter has no display name or the expected value is empty, the hint is shown
    // instead of half a sentence.
    if (param.isEmpty() || expected.isEmpty())
        return fallback;
    return tr("Running the branch when the result of condition %1 is %2").arg(param, expected);
}

void ToolBranchRootWidget::paintEvent(QPaintEvent*)
{
    // Draws the style-sheet background, including the run page's panel picture, through the
    // style's PE_Widget primitive.
    QStyleOption option;
    option.initFrom(this);
    QPainter p(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &p, this);
}

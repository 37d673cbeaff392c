/*
 * Builds a branch tool's run-page card: a header with the name, the run condition in words and the
 * branch's own result, and below it a flow layout with a ToolExhibitWidget for each child tool.
 * Results for the branch's id update the header. Results for any other id are passed to the
 * sub-cards, each of which keeps only its own. Selection is tracked by sub-tool id, so the list
 * can select a branch card and a sub-card within it. UpdateToolInfo rebuilds the sub-cards only
 * when the set of children has changed.
 */
#include "ToolExhibitBranchWidget.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <new>

#include "BranchCondition.h"
#include "CardTextFit.h"
#include "IYdDeviceControl.h"
#include "QFlowLayout.h"
#include "TVNCustom.h"
#include "TVNCustomLabel.h"
#include "TVNCustomMenu.h"
#include "ToolExhibitWidget.h"
#include "YdControlManager.h"
#include "YdParamMenuBuilder.h"
#include "YdUtilInteface.h"

namespace {

// Read on each call, so the current kit language is used after a language change.
bool English() { return TVNCustom::language() == TVNCustom::LanguageEnglish; }

// The header's texts: as wide as the card leaves beside the result, the condition on two lines.
constexpr int kTextWidth = 330;
// Each header text has a normal pixel size and a floor; the fitting steps shrink a text from the
// first value towards the second.
constexpr int kNamePx = 18, kNameFloorPx = 12;
constexpr int kConditionPx = 12, kConditionFloorPx = 10;
// Room for two lines of the 12-pixel condition text.
constexpr int kConditionHeight = 30;

// Whether the text wrapped in `font` stays inside `room`.
bool WrapsInside(const QFont& font, const QString& text, const QSize& room)
{
    // The 10000-pixel height leaves the wrap unbounded, so the measured height is the whole
    // wrapped text, checked afterwards against the room.
    const QRect lines = QFontMetrics(font).boundingRect(QRect(0, 0, room.width(), 10000),
                                                        Qt::TextWordWrap | Qt::AlignLeft, text);
    return lines.width() <= room.width() && lines.height() <= room.height();
}

// Compares ids and tool types in order only, so a renamed child counts as the same, and a
// reordered list counts as different.
bool SameSubTools(const QList<YdToolBox::BaseToolInfo>& a, const QList<YdToolBox::BaseToolInfo>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a.at(i).nToolID != b.at(i).nToolID || a.at(i).strToolType != b.at(i).strToolType)
            return false;
    return true;
}

} // namespace

ToolExhibitBranchWidget::ToolExhibitBranchWidget(const YdToolBox::BaseToolInfo& tool, QWidget* parent)
    : ToolExhibitBaseWidget(tool, parent)
{
    setObjectName(QStringLiteral("ToolExhibitBranchWidget"));
    // A failed set-up is thrown as bad_alloc, so a creator that catches bad_alloc (as
    // CreateSubCards does for sub-cards) treats a failed set-up like a failed allocation.
    if (!Init())
        throw std::bad_alloc();
    UpdateName();
    UpdateCondition();
    cSetBorderRadius(3, TVNCustom::CornerAll);
}

// The menu builder is created without a parent widget, so it is deleted here; the labels and the
// menu are children of this widget.
ToolExhibitBranchWidget::~ToolExhibitBranchWidget() { delete m_menuBuilder; }

void ToolExhibitBranchWidget::UnInit()
{
    // A set-up that failed before the flow layout joined the main layout leaves it unowned.
    if (m_flow != nullptr && m_flow->parent() == nullptr) {
        delete m_flow;
        m_flow = nullptr;
    }
    delete m_menuBuilder;
    m_menuBuilder = nullptr;
}

bool ToolExhibitBranchWidget::InitWidgets()
{
    // The nothrow forms give null instead of throwing, and every pointer is checked in one test;
    // QVBoxLayout(this) also becomes this widget's layout.
    m_mainLayout = new (std::nothrow) QVBoxLayout(this);
    m_textLayout = new (std::nothrow) QVBoxLayout;
    m_headerRow = new (std::nothrow) QHBoxLayout;
    m_flow = new (std::nothrow) QFlowLayout(-1, 6, 6);
    m_nameLabel = new (std::nothrow) TVNCustomLabel(this);
    m_conditionLabel = new (std::nothrow) TVNCustomLabel(this);
    m_resultLabel = new (std::nothrow) TVNCustomLabel(this);
    m_paramMenu = new (std::nothrow) TVNCustomMenu(this);
    m_menuBuilder = new (std::nothrow) YdParamMenuBuilder(QStringLiteral("OT_Menu_GrayWhite"));
    if (m_mainLayout == nullptr || m_textLayout == nullptr || m_headerRow == nullptr || m_flow == nullptr
        || m_nameLabel == nullptr || m_conditionLabel == nullptr || m_resultLabel == nullptr || m_paramMenu == nullptr
        || m_menuBuilder == nullptr)
        return false;
    // The sub-cards need m_flow and must exist before GetSizeHint below counts them.
    if (!CreateSubCards())
        return false;

    m_nameLabel->setObjectName(QStringLiteral("BranchName"));
    m_nameLabel->cSetFontSize(18);
    m_nameLabel->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_ToolExhibitionBranchItem_ToolName_Text"));
    m_nameLabel->setFixedSize(kTextWidth, 20);
    m_nameLabel->cDisplayElidedText(true);
    m_conditionLabel->setObjectName(QStringLiteral("BranchCondition"));
    m_conditionLabel->cSetFontSize(kConditionPx);
    m_conditionLabel->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_ToolExhibitionBranchItem_ToolCond_Text"));
    // the condition reads whole: on two lines where one is too short
    m_conditionLabel->setFixedSize(kTextWidth, kConditionHeight);
    m_conditionLabel->setWordWrap(true);
    m_conditionLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_resultLabel->setObjectName(QStringLiteral("BranchResult"));
    m_resultLabel->cSetFontSize(24);
    QFont bold = m_resultLabel->font();
    bold.setPixelSize(24);
    bold.setWeight(QFont::Bold);
    m_resultLabel->cSetFont(bold);
    m_resultLabel->setFixedSize(70, 40);
    m_resultLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // Example: three sub-tools give (3+1)/2 = 2 rows, so the hint is 447 by 2*195+92 = 482, and
    // the card is fixed at 447 by 470.
    const QSize hint = GetSizeHint();
    setFixedSize(hint.width(), hint.height() - 12);
    return true;
}

bool ToolExhibitBranchWidget::InitLayout()
{
    m_textLayout->setSpacing(2);
    m_textLayout->setContentsMargins(2, 8, 2, 0);
    m_textLayout->addWidget(m_nameLabel);
    m_textLayout->addWidget(m_conditionLabel);
    m_headerRow->setContentsMargins(6, 0, 6, 0);
    m_headerRow->setSpacing(10);
    m_headerRow->addLayout(m_textLayout);
    m_headerRow->addStretch();
    m_headerRow->addWidget(m_resultLabel);
    m_flow->setContentsMargins(6, 0, 6, 0);
    m_mainLayout->setContentsMargins(8, 10, 8, 0);
    m_mainLayout->setSpacing(0);
    m_mainLayout->addLayout(m_headerRow);
    m_mainLayout->addLayout(m_flow);
    return true;
}

bool ToolExhibitBranchWidget::InitConnections()
{
    // SetRunResult and Reset both emit SigUpdate; this connection turns it into the result colour
    // and text.
    return connect(this, &ToolExhibitBaseWidget::SigUpdate, this, &ToolExhibitBranchWidget::OnUpdate);
}

// The menu built here is where FindParamText later looks up the parameter named in a condition; a
// failure makes Init fail and the constructor throw.
bool ToolExhibitBranchWidget::InitData()
{
    // A branch card exists only when the camera describes the parameters its condition may name.
    return BranchCondition::BuildParamMenu(Camera(), m_menuBuilder, m_paramMenu, m_tool.nToolID, English());
}

bool ToolExhibitBranchWidget::CreateSubCards()
{
    if (m_flow == nullptr)
        return false;
    for (const YdToolBox::BaseToolInfo& sub : m_tool.lstChildren) {
        ToolExhibitWidget* card = nullptr;
        try {
            // A sub-card's constructor throws bad_alloc when its own Init fails, so that case also
            // ends here; the cards already added stay in the flow layout as children of this
            // widget.
            card = new ToolExhibitWidget(sub, this, true);
        } catch (const std::bad_alloc&) {
            return false;
        }
        if (!connect(card, &ToolExhibitBaseWidget::SigEditTool, this, &ToolExhibitBaseWidget::SigEditTool)
            || !connect(card, &ToolExhibitWidget::SigClicked, this, &ToolExhibitBranchWidget::OnSubClicked)) {
            // The card is not yet in the flow layout, so it is deleted here to leave no unplaced
            // child.
            delete card;
            return false;
        }
        m_flow->addWidget(card);
    }
    return true;
}

QList<ToolExhibitWidget*> ToolExhibitBranchWidget::SubCards() const
{
    QList<ToolExhibitWidget*> cards;
    if (m_flow == nullptr)
        return cards;
    // qobject_cast gives null for items that hold no ToolExhibitWidget, so only sub-cards are
    // returned, in layout order.
    for (int i = 0; i < m_flow->count(); ++i)
        if (auto* card = qobject_cast<ToolExhibitWidget*>(m_flow->itemAt(i)->widget()))
            cards.append(card);
    return cards;
}

QSize ToolExhibitBranchWidget::GetSizeHint() const
{
    if (m_flow == nullptr)
        return QSize(-1, -1);
    // Two sub-cards per row, rounded up: 1 or 2 cards give 1 row, 5 give 3, and none gives 0 rows,
    // which leaves only the 92-pixel header.
    const int rows = (m_flow->count() + 1) / 2;
    // the header: the name above the condition's two lines
    return QSize(447, rows * 195 + 92);
}

void ToolExhibitBranchWidget::UpdateName()
{
    CardTextFit::Apply(m_nameLabel, DisplayName(), m_nameLabel->width(), kNamePx, kNameFloorPx);
}

void ToolExhibitBranchWidget::UpdateCondition()
{
    const QString text = BuildConditionText();
    m_conditionLabel->ensurePolished();   // the font it paints with comes from its style sheet
    QFont font = m_conditionLabel->font();
    int size = kConditionPx;
    // Tries 12 and then 11 pixels. The floor of 10 is never measured: when 11 also overflows, the
    // loop ends with size 10 anyway.
    for (; size > kConditionFloorPx; --size) {
        font.setPixelSize(size);
        if (WrapsInside(font, text, m_conditionLabel->size()))
            break;
    }
    // The font is set again only when the chosen size differs, sparing a style update when nothing
    // changed.
    if (m_conditionLabel->font().pixelSize() != size)
        m_conditionLabel->cSetFontSize(size);
    m_conditionLabel->setText(text);
    m_conditionLabel->setToolTip(text);
}

void ToolExhibitBranchWidget::UpdateTexts()
{
    if (m_resultLabel != nullptr)
        m_resultLabel->setText(m_resultText);
}

QString ToolExhibitBranchWidget::FindParamText(const QString& key, bool english) const
{
    return BranchCondition::ParamName(m_paramMenu, key, english);
}

QString ToolExhibitBranchWidget::BuildConditionText() const
{
    // The fallback covers every case without a usable condition: no camera, no condition map, no
    // entry for this tool, or a source or value without a name.
    const QString fallback = tr("Add a condition for running the branch.");
    const BranchConditionMap* map = YdUtilInteface::GetBranchConditionMap();
    if (Camera() == nullptr || map == nullptr || !map->contains(m_tool.nToolID))
        return fallback;
    const BRANCH_CONDITION_INFO& info = (*map)[m_tool.nToolID];
    const QString source = FindParamText(info.strSubStatus, English());
    QString value;
    // A non-zero judge kind compares against a string, and an empty one is shown as "null string";
    // kind zero names the condition's current enum entry instead.
    if (info.nJudgeKind != 0)
        value = info.strCompareString.isEmpty() ? tr("null string") : info.strCompareString;
    else
        value = BranchCondition::CurrentEntryName(info);
    if (source.isEmpty() || value.isEmpty())
        return fallback;
    return tr("Running the branch when the result of condition %1 is %2").arg(source, value);
}

void ToolExhibitBranchWidget::SetRunResult(const MODULE_RESULT& result, int toolId)
{
    // The branch's own id updates the header. Any other id goes to the sub-cards, which ignore ids
    // that are not theirs.
    if (toolId == m_tool.nToolID) {
        m_lastResult = result;
        // A single status of 0 shows "--"; otherwise a non-zero module result shows OK and zero
        // shows NG.
        m_resultText = result.nSingleStatus == 0
                           ? QStringLiteral("--")
                           : (result.nModuleResult != 0 ? QStringLiteral("OK") : QStringLiteral("NG"));
        m_result = result.nModuleResult;
    } else {
        SetSubRunResult(result, toolId);
    }
    emit SigUpdate();
}

void ToolExhibitBranchWidget::SetSubRunResult(const MODULE_RESULT& result, int toolId)
{
    for (ToolExhibitWidget* card : SubCards())
        card->SetRunResult(result, toolId);
}

void ToolExhibitBranchWidget::Reset()
{
    if (m_flow == nullptr)
        return;
    m_lastResult = MODULE_RESULT();
    m_resultText.clear();
    m_result = 0;
    // Reset also forgets the selected sub-tool, so HasSelectedSub is false afterwards.
    m_selectedSubId = -1;
    for (ToolExhibitWidget* card : SubCards())
        card->Reset();
    emit SigUpdate();
}

void ToolExhibitBranchWidget::OnUpdate()
{
    // Only 1 and 0 pick a colour. Any other value, such as the starting -1, leaves the label's
    // colour as it was.
    if (m_result == 1)
        m_resultLabel->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_ToolExhibitBranch_OkResult_Text"));
    else if (m_result == 0)
        m_resultLabel->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_ToolExhibitBranch_NGResult_Text"));
    UpdateTexts();
}

void ToolExhibitBranchWidget::OnSubClicked(int nSubToolID)
{
    // Reached from a sub-card's SigClicked, which is emitted on mouse press, before the list gets
    // to reselect this card.
    m_selectedSubId = nSubToolID;
    m_subClicked = true;
}

// Reuses the remembered sub-tool, so reselecting the branch card also reselects the sub-card
// chosen last.
void ToolExhibitBranchWidget::SetSelected(bool selected) { SetSelectedSub(selected, m_selectedSubId); }

bool ToolExhibitBranchWidget::SetSelectedSub(bool selected, int subToolId)
{
    if (m_flow == nullptr)
        return false;
    m_selectedSubId = subToolId;
    m_selected = selected; // the branch card looks the same either way
    bool found = false;
    for (ToolExhibitWidget* card : SubCards()) {
        // At most the card whose id matches is selected, and every other sub-card is deselected;
        // deselecting clears them all.
        const bool mine = selected && card->GetToolID() == subToolId;
        card->SetSelected(mine);
        found = found || mine;
    }
    // A selection uses up the click flag. A deselection keeps the sub id only while a click has
    // arrived since the last selection.
    if (selected)
        m_subClicked = false;
    else if (!m_subClicked)
        m_selectedSubId = -1; // a fresh sub-card click survives the deselection before its selection
    return found;
}

// Selects the matching card without deselecting the others or changing m_selectedSubId; no match
// changes nothing.
void ToolExhibitBranchWidget::HighlightSub(int subToolId)
{
    for (ToolExhibitWidget* card : SubCards()) {
        if (card->GetToolID() == subToolId) {
            card->SetSelected(true);
            card->update();
            return;
        }
    }
}

void ToolExhibitBranchWidget::UpdateToolInfo(const YdToolBox::BaseToolInfo& tool)
{
    // When the children's ids and types match, nothing is replaced, m_tool included.
    if (m_flow == nullptr || SameSubTools(tool.lstChildren, m_tool.lstChildren))
        return;
    m_tool = tool;
    // Taken from the back so the remaining indexes stay valid; both the card and its layout item
    // are deleted.
    for (int i = m_flow->count() - 1; i >= 0; --i) {
        QLayoutItem* item = m_flow->takeAt(i);
        delete item->widget();
        delete item;
    }
    CreateSubCards();
    // The height follows the new row count, and SigSizeHinChanged lets the owner lay the list out
    // again.
    setFixedSize(433, GetSizeHint().height() - 12);
    emit SigSizeHinChanged();
}

void ToolExhibitBranchWidget::changeEvent(QEvent* event)
{
    ToolExhibitBaseWidget::changeEvent(event);
    // The labels are null until InitWidgets has run, so a language change before then only reaches
    // the base class.
    if (event->type() == QEvent::LanguageChange && m_nameLabel != nullptr) {
        UpdateName();
        UpdateCondition();
    }
}

void ToolExhibitBranchWidget::paintEvent(QPaintEvent* event)
{
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setPen(Qt::transparent);
        QBrush brush = TVNCustom::getDataBaseColor(QStringLiteral("Color_ToolExhibitionBranchItem_Bg"), rect());
        // A colour is taken from the code when the colour database has no brush for this name.
        if (brush.style() == Qt::NoBrush)
            brush = QBrush(QColor(0x20, 0x24, 0x2B));
        p.setBrush(brush);
        p.drawRoundedRect(rect(), 3, 3);
    }
    QWidget::paintEvent(event);
}

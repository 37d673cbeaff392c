/*
 * Shows one tool's latest result on a run-page card and lets an editable user drag its OK limits
 * or open its editor. SetRunResult picks the judge type from the statistics and fills the value,
 * counts, limits and histogram bins, then emits SigUpdate. OnUpdate shows the matching panel,
 * colours the value and fits the texts. A finished drag reaches OnSigValidRangeChanged, which
 * writes the limits to the card's camera, keeps the card's copies in step with what was written,
 * and reports refusals in one box. Edit rights are cached by ApplyRights and asked again before a
 * click or drag acts.
 */
#include "ToolExhibitWidget.h"

#include <QPointer>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>
#include <new>

#include "FailureText.h"
#include "IYdDeviceControl.h"
#include "CardTextFit.h"
#include "IYdToolBoxInterface.h"
#include "QHistogramGraphic.h"
#include "TVNCustom.h"
#include "TVNCustomLabel.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTrapezoidLabel.h"
#include "ToolLimitFeatures.h"
#include "YdAnswerGuard.h"
#include "YdControlManager.h"
#include "YdControlPluginInterface.h"
#include "YdCoreLog.h"
#include "YdListenManager.h"
#include "YdMessageDefine.h"
#include "YdToolEditorWatch.h"
#include "YdUtilDefine.h"
#include "YdUtilInteface.h"
#include "YdWindowTickets.h"
#include "YdWriteTicket.h"
#include "ZRNInterface.h"

namespace {

// %1 is replaced by the button state: normal, click or disable.
const char kSettingsIcons[] = ":/Client/VextraClient/ic_toolsettings_small_%1.png";
constexpr float kFloatTolerance = 1e-4f;
// Pixel sizes of the card's texts, and the smallest each is drawn at to read whole.
constexpr int kNamePx = 18, kNameFloorPx = 12;
constexpr int kRangePx = 13, kRangeFloorPx = 10;
constexpr int kResultPx = 20, kResultFloorPx = 12;
constexpr int kRowSpacing = 6;

// True when the two values are within the tolerance, for example 1.00005 and 1.0. A NaN on either
// side also gives true, because both comparisons are false.
bool NearlyEqual(float a, float b) { return !(a > b + kFloatTolerance) && !(a < b - kFloatTolerance); }

// Rounds halves upwards: 2.5 becomes 3 and -2.5 becomes -2.
int Rounded(float value) { return int(std::floor(value + 0.5f)); }

// Measure tools that show their OK range beside the value; the others give the value the row.
bool ShowsMeasureRange(const QString& type)
{
    return type == QLatin1String("linetool") || type == QLatin1String("anglemeasure")
           || type == QLatin1String("intensitymeasure");
}

// Each 64-bit value is narrowed to int for the histogram.
QVector<int> ToInts(const QVector<qint64>& values)
{
    QVector<int> out;
    out.reserve(values.size());
    for (qint64 v : values)
        out.append(int(v));
    return out;
}

// The prefix fills %1, so prefix P with "%1MeasureLimit" gives "PMeasureLimit".
QString Feature(const char* format, const QString& prefix) { return QString::fromLatin1(format).arg(prefix); }

} // namespace

ToolExhibitWidget::ToolExhibitWidget(const YdToolBox::BaseToolInfo& tool, QWidget* parent, bool bSubCard)
    : ToolExhibitBaseWidget(tool, parent), m_subCard(bSubCard)
{
    setObjectName(QStringLiteral("ToolExhibitWidget"));
    // A failed set-up is thrown as bad_alloc, which the branch card's CreateSubCards catches for
    // its sub-cards.
    if (!Init())
        throw std::bad_alloc();
    // Installed only after Init, when m_btnEdit is known to exist; presses on the button then
    // reach eventFilter first.
    m_btnEdit->installEventFilter(this);
    cSetBorderRadius(3, TVNCustom::CornerAll);
}

bool ToolExhibitWidget::InitWidgets()
{
    m_mainLayout = new (std::nothrow) QVBoxLayout(this);
    m_headerRow = new (std::nothrow) QHBoxLayout;
    m_bottomRow = new (std::nothrow) QHBoxLayout;
    m_plotRow = new (std::nothrow) QHBoxLayout;
    m_btnEdit = new (std::nothrow) TVNCustomPushButton(this, 0);
    m_nameLabel = new (std::nothrow) TVNCustomLabel(this);
    m_rangeLabel = new (std::nothrow) TVNCustomLabel(this);
    m_resultLabel = new (std::nothrow) TVNCustomLabel(this);
    m_plotPanel = new (std::nothrow) TVNCustomWidget(this);
    m_trapezoid = new (std::nothrow) TVNCustomTrapezoidLabel(m_plotPanel);
    m_histogram = new (std::nothrow) QHistogramGraphic(this);
    if (m_mainLayout == nullptr || m_headerRow == nullptr || m_bottomRow == nullptr || m_plotRow == nullptr
        || m_btnEdit == nullptr || m_nameLabel == nullptr || m_rangeLabel == nullptr || m_resultLabel == nullptr
        || m_plotPanel == nullptr || m_trapezoid == nullptr || m_histogram == nullptr)
        return false;

    // The background picture is named by tool type; a type without a picture gives a null pixmap,
    // which paintEvent skips.
    m_background = QPixmap(QStringLiteral(":Client/ToolBox/popup_ic_%1_bg.png").arg(m_tool.strToolType));

    // One font is adjusted step by step: the name gets 18 pixels at normal weight, the range 13
    // pixels in the kit's family, and the value 20 pixels bold.
    QFont font{QStringLiteral("Microsoft YaHei")};
    font.setPixelSize(18);
    font.setWeight(QFont::Normal);
    m_nameLabel->setObjectName(QStringLiteral("ToolName"));
    m_nameLabel->setForegroundRole(QPalette::WindowText);
    // the header's width but for the settings button
    m_nameLabel->setFixedSize(m_subCard ? 148 : 162, 24);
    m_nameLabel->cSetFont(font);
    m_nameLabel->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_ToolExhibitionItem_ToolName_Text"));
    m_nameLabel->cDisplayElidedText(true);

    font.setFamily(TVNCustom::globalFontFamily());
    font.setPixelSize(13);
    m_rangeLabel->setObjectName(QStringLiteral("ToolRange"));
    m_rangeLabel->setForegroundRole(QPalette::WindowText);
    m_rangeLabel->cSetFont(font);
    m_rangeLabel->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_ToolExhibitionItem_ToolDes_Text"));
    m_rangeLabel->cDisplayElidedText(true);

    font.setPixelSize(20);
    font.setWeight(QFont::Bold);
    m_resultLabel->setObjectName(QStringLiteral("ToolResult"));
    m_resultLabel->setForegroundRole(QPalette::WindowText);
    m_resultLabel->cSetFont(font);
    m_resultLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_resultLabel->cDisplayElidedText(true);

    m_btnEdit->setObjectName(QStringLiteral("ToolSettings"));
    m_btnEdit->setFixedSize(24, 24);
    // The picture alone on the card, without a push button's box.
    m_btnEdit->cSetPictureOnly({QString::fromLatin1(kSettingsIcons).arg(QStringLiteral("normal")),
                                QString::fromLatin1(kSettingsIcons).arg(QStringLiteral("click")),
                                QString::fromLatin1(kSettingsIcons).arg(QStringLiteral("click")),
                                QString::fromLatin1(kSettingsIcons).arg(QStringLiteral("disable"))});

    m_plotPanel->cSetBackgroundColor(QStringLiteral("TVN_DB_COLOR_Color_ToolExhibitionItem_Plot_Bg"));
    m_plotPanel->cSetBorderRadius(3, TVNCustom::CornerAll);
    m_plotPanel->setAttribute(Qt::WA_StyledBackground);
    m_histogram->SetQuickStyle(1);

    // A sub-card inside a branch card is narrower and shorter than a top-level card.
    const QSize plot = m_subCard ? QSize(189, 99) : QSize(201, 99);
    m_plotPanel->setFixedSize(plot);
    m_histogram->setFixedSize(plot);
    setFixedSize(m_subCard ? QSize(206, 187) : QSize(220, 202));
    // Needs m_btnEdit and m_histogram, so it runs only after the null checks above.
    ApplyRights();
    return true;
}

bool ToolExhibitWidget::InitLayout()
{
    m_headerRow->setContentsMargins(6, 0, 6, 0);
    m_headerRow->addWidget(m_nameLabel, 0, Qt::AlignLeft | Qt::AlignTop);
    m_headerRow->addStretch();
    m_headerRow->addWidget(m_btnEdit, 0, Qt::AlignRight | Qt::AlignTop);

    m_bottomRow->setContentsMargins(0, 0, 0, 0);
    m_bottomRow->addWidget(m_rangeLabel);
    m_bottomRow->addSpacing(kRowSpacing);
    m_bottomRow->addWidget(m_resultLabel);

    m_plotRow->setContentsMargins(0, 0, 0, 0);
    m_plotRow->addWidget(m_trapezoid);
    m_plotPanel->setLayout(m_plotRow);

    m_mainLayout->setContentsMargins(8, 12, 8, 8);
    m_mainLayout->setSpacing(0);
    m_mainLayout->addLayout(m_headerRow);
    m_mainLayout->addSpacing(10);
    m_mainLayout->addWidget(m_plotPanel);
    m_mainLayout->addWidget(m_histogram);
    m_mainLayout->addSpacing(10);
    m_mainLayout->addLayout(m_bottomRow);
    // Both stay hidden until OnUpdate picks a panel from the judge type.
    m_plotPanel->hide();
    m_histogram->hide();
    return true;
}

bool ToolExhibitWidget::InitConnections()
{
    // Stops at the first connection that fails and returns false, which makes Init fail.
    return connect(m_btnEdit, &QPushButton::clicked, this, &ToolExhibitWidget::OnBtnEditClicked)
           && connect(this, &ToolExhibitBaseWidget::SigUpdate, this, &ToolExhibitWidget::OnUpdate)
           && connect(this, &ToolExhibitBaseWidget::SigSetTestResult, this, &ToolExhibitWidget::OnSigSetTestResult)
           && connect(m_histogram, &QHistogramGraphic::SigValidRangeChanging, this,
                      &ToolExhibitWidget::OnSigValidRangeChanging)
           && connect(m_histogram, &QHistogramGraphic::SigValidRangeChanged, this,
                      &ToolExhibitWidget::OnSigValidRangeChanged);
}

QString ToolExhibitWidget::GetOKRangeText() const
{
    // Two decimals each: limits 1.5 and 3 give "OK Range:1.50-3.00".
    return tr("OK Range:%1-%2")
        .arg(QString::number(double(m_floatLow), 'f', 2), QString::number(double(m_floatHigh), 'f', 2));
}

// Spans the histogram over the values and the limits, with a tenth of the spread (at least 2) on
// each side. Example: values 10 to 50, limits 20 to 40: room 4, span 6 to 54. Values 0 to 5: room
// 2, span 0 to 7, since a start at zero or above is never moved below zero.
void ToolExhibitWidget::PlotSpan(int valuesMin, int valuesMax, int low, int high, int* from, int* to)
{
    const int a = qMin(qMin(valuesMin, valuesMax), qMin(low, high));
    const int b = qMax(qMax(valuesMin, valuesMax), qMax(low, high));
    const int room = qMax(2, (b - a) / 10);
    // counts and percentages never go below zero: no room for a limit there
    *from = a >= 0 ? qMax(0, a - room) : a - room;
    *to = b + room;
}

void ToolExhibitWidget::SetJudgeType(int type)
{
    m_judgeType = type;
    // Applies the cached rights again without asking for them.
    ShowRights();
}

void ToolExhibitWidget::ApplyRights()
{
    // Asked when the card is made and whenever it shows, never per frame (each ask waits for the
    // camera's own thread); a click or a drag asks again before it acts.
    m_editable = IsEditable();
    ShowRights();
}

void ToolExhibitWidget::ShowRights()
{
    // Uses the cached m_editable; it does not ask the role again.
    m_btnEdit->setEnabled(m_editable);
    // A measured value's range is dragged like a count's: its limits are written as floats.
    m_histogram->SetForbidAdjust(!m_editable);
}

void ToolExhibitWidget::UpdateTexts()
{
    if (m_nameLabel == nullptr || m_rangeLabel == nullptr || m_resultLabel == nullptr || m_btnEdit == nullptr)
        return;
    CardTextFit::Apply(m_nameLabel, DisplayName(), m_nameLabel->width(), kNamePx, kNameFloorPx);

    // the card's width inside its margins, but for the space between the range and the value
    const int row = width() - 16 - kRowSpacing;
    m_resultLabel->ensurePolished(); // the font the labels paint with comes from their style sheets
    m_rangeLabel->ensurePolished();
    auto sized = [](const TVNCustomLabel* label, int px) {
        QFont font = label->font();
        font.setPixelSize(px);
        return font;
    };
    // The advance leaves out the last glyph's overhang, which the elision counts.
    auto resultWidth = [&](int px) { return QFontMetrics(sized(m_resultLabel, px)).horizontalAdvance(m_resultText) + 4; };
    int rangePx = kRangePx, resultPx = kResultPx;
    // A measure tool without a shown range gives the whole row to the value and no width to the
    // range label.
    if (m_judgeType == JUDGE_TYPE_MEASURE && !ShowsMeasureRange(m_tool.strToolType)) {
        resultPx = CardTextFit::PixelSize(sized(m_resultLabel, kResultPx), m_resultText, row, kResultPx, kResultFloorPx);
        m_resultLabel->setFixedWidth(row);
        m_rangeLabel->setFixedWidth(0);
    } else {
        // The range and the value share the row: where both do not fit at their sizes, the range
        // is drawn smaller first, then the value.
        while (!CardTextFit::Fits(sized(m_rangeLabel, rangePx), m_rangeText, row - resultWidth(resultPx))
               && (rangePx > kRangeFloorPx || resultPx > kResultFloorPx)) {
            if (rangePx > kRangeFloorPx)
                --rangePx;
            else
                --resultPx;
        }
        // Capped at the row, so a very long value takes the whole row and leaves the range label
        // no width.
        const int w = qMin(resultWidth(resultPx), row);
        m_resultLabel->setFixedWidth(w);
        m_rangeLabel->setFixedWidth(row - w);
    }
    // Passing one size as both the normal and the floor fixes each text at the size chosen above.
    CardTextFit::Apply(m_resultLabel, m_resultText, m_resultLabel->width(), resultPx, resultPx);
    CardTextFit::Apply(m_rangeLabel, m_rangeText, m_rangeLabel->width(), rangePx, rangePx);
}

void ToolExhibitWidget::TakeHistogram(const QVector<int>& values, const QVector<int>& counts)
{
    // Bad statistics are logged, and the bins, display bounds and range text keep their previous
    // contents.
    if (values.isEmpty() || values.size() != counts.size()) {
        YD_CORE_LOG(5, "ToolExhibitWidget::SetRunResult", "Module Statstics Data Error");
        return;
    }
    m_displayMin = values.first();
    m_displayMax = values.last();
    // Built from the limits as they stand now, so callers set m_intLow/m_intHigh or the float
    // limits before calling.
    m_rangeText = m_judgeType == JUDGE_TYPE_MEASURE ? GetOKRangeText()
                                                    : tr("OK Range:%1-%2").arg(m_intLow).arg(m_intHigh);
    // The bins are not cleared here; only a type change or Reset clears them.
    for (int i = 0; i < values.size(); ++i)
        m_bins.insert(values.at(i), counts.at(i));
}

void ToolExhibitWidget::SetRunResult(const MODULE_RESULT& result, int toolId)
{
    if (toolId != m_tool.nToolID)
        return;
    // Reset runs first and emits its own SigUpdate with m_notRun false, which hides the value; the
    // second SigUpdate then shows "--" because m_notRun is now true.
    if (result.nSingleStatus == 2) {
        // not run in this frame (its branch's condition did not hold): said as the tool cards say it
        Reset();
        m_notRun = true;
        m_result = -1;
        m_resultText = QStringLiteral("--");
        emit SigUpdate();
        return;
    }
    m_notRun = false;
    m_lastResult = result;
    const MODULE_STATISTICS& st = result.stStatistics;
    bool typeChanged = false;
    // A new judge type drops the old bins and any drag in progress, and lets the limits below be
    // taken from this result whatever the card held.
    if (st.nStatisticsType != m_judgeType) {
        SetJudgeType(st.nStatisticsType);
        m_bins.clear();
        m_histogram->SetValues(m_bins);
        m_rangeEditing = false;
        typeChanged = true;
    }
    // A single status of 0 means this frame produced no value; the value is shown as "--" for
    // every type.
    const bool noValue = result.nSingleStatus == 0;
    QString resultText = m_resultText;
    switch (m_judgeType) {
    case JUDGE_TYPE_EXIST:
        resultText = noValue ? QStringLiteral("--")
                             : (result.nModuleResult != 0 ? QStringLiteral("OK") : QStringLiteral("NG"));
        m_okCount = st.stExist.nOKNum;
        m_ngCount = st.stExist.nNGNum;
        emit SigSetTestResult();
        // The Chinese judge text is used when the language is CH, the English one otherwise; an
        // empty text falls back to the existence rule.
        m_rangeText = ZRNInterface::language(false) == QLatin1String("CH") ? st.stExist.strJudgeCN
                                                                            : st.stExist.strJudgeEN;
        if (m_rangeText.isEmpty())
            m_rangeText = st.stExist.nNotExistOK != 0 ? tr("Not Exist = OK") : tr("Exist = OK");
        break;
    case JUDGE_TYPE_NUMBER:
        if (noValue)
            resultText = QStringLiteral("--");
        else
            resultText = st.stNumber.nNumber <= 9999 ? QString::number(st.stNumber.nNumber) : QStringLiteral("9999");
        // A result whose limits differ from the card's is not taken. Example: card limits 10-20,
        // result limits 10-25 of the same type: the limits, range text and bins stay as they were.
        if (typeChanged || (st.stNumber.nLimitLow == m_intLow && st.stNumber.nLimitHigh == m_intHigh)) {
            m_intLow = int(st.stNumber.nLimitLow);
            m_intHigh = int(st.stNumber.nLimitHigh);
            TakeHistogram(ToInts(st.stNumber.vecValues), ToInts(st.stNumber.vecCounts));
        }
        break;
    case JUDGE_TYPE_SIMILARITY:
        m_valueType = st.stSimilarity.strValueType;
        if (noValue)
            resultText = QStringLiteral("--");
        else if (m_valueType == QLatin1String("FLOAT"))
            resultText = QStringLiteral("%1%").arg(QString::number(double(st.stSimilarity.fValue), 'f', 2));
        else
            resultText = quint32(st.stSimilarity.nValue) <= 999 ? QStringLiteral("%1%").arg(quint32(st.stSimilarity.nValue))
                                                                 : QStringLiteral("999...%");
        // Same rule as for counts: the limits and histogram are taken only on a type change or
        // when the limits match the card's.
        if (typeChanged || (st.stSimilarity.nLimitLow == m_intLow && st.stSimilarity.nLimitHigh == m_intHigh)) {
            m_intLow = st.stSimilarity.nLimitLow;
            m_intHigh = st.stSimilarity.nLimitHigh;
            TakeHistogram(st.stSimilarity.vecValues, st.stSimilarity.vecCounts);
        }
        break;
    case JUDGE_TYPE_MEASURE:
        resultText = noValue ? QStringLiteral("--") : QString::number(double(st.stMeasure.fValue), 'f', 2);
        // Float limits match within the tolerance, not exactly.
        if (typeChanged
            || (NearlyEqual(st.stMeasure.fLimitLow, m_floatLow) && NearlyEqual(st.stMeasure.fLimitHigh, m_floatHigh))) {
            m_floatLow = st.stMeasure.fLimitLow;
            m_floatHigh = st.stMeasure.fLimitHigh;
            TakeHistogram(st.stMeasure.vecValues, st.stMeasure.vecCounts);
        }
        // The range label shows only for the measure types listed in ShowsMeasureRange.
        m_rangeLabel->setVisible(ShowsMeasureRange(m_tool.strToolType));
        break;
    default:
        break;
    }
    m_resultText = resultText;
    // Stored even when there is no value, so OnUpdate still colours the "--" as OK or NG.
    m_result = result.nModuleResult;
    emit SigUpdate();
}

void ToolExhibitWidget::Reset()
{
    m_notRun = false;
    m_lastResult = MODULE_RESULT();
    m_resultText.clear();
    m_rangeText.clear();
    m_okCount = 0;
    m_ngCount = 0;
    m_result = 0;
    m_displayMin = 0;
    m_displayMax = 0;
    SetJudgeType(JUDGE_TYPE_NONE);
    m_valueType = QStringLiteral("int");
    // When the existence panel is showing, the zeroed counts are pushed to it; otherwise the bins
    // are cleared and the empty histogram is shown.
    if (!m_plotPanel->isHidden()) {
        OnSigSetTestResult();
    } else {
        m_bins.clear();
        m_histogram->SetValues(m_bins);
    }
    m_histogram->hide();
    m_plotPanel->hide();
    // With the judge type now none, the SigUpdate below keeps these hidden, and the value shows
    // only when m_notRun is set.
    m_rangeLabel->hide();
    m_resultLabel->hide();
    emit SigUpdate();
}

void ToolExhibitWidget::OnUpdate()
{
    // Shown first, then hidden again below where the judge type has no use for them.
    m_rangeLabel->show();
    m_resultLabel->show();
    switch (m_judgeType) {
    case JUDGE_TYPE_EXIST:
        m_histogram->hide();
        m_plotPanel->show();
        break;
    case JUDGE_TYPE_NUMBER:
    case JUDGE_TYPE_SIMILARITY:
    case JUDGE_TYPE_MEASURE:
        m_histogram->show();
        m_plotPanel->hide();
        break;
    default:
        m_histogram->hide();
        m_plotPanel->hide();
        m_rangeLabel->hide();
        m_resultLabel->setVisible(m_notRun);
        break;
    }
    // 1 is OK, 0 is NG, and any other value (such as -1 for not run) gets the neutral text colour.
    if (m_result == 1)
        m_resultLabel->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_ToolExhibit_OkResult_Text"));
    else if (m_result == 0)
        m_resultLabel->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_ToolExhibit_NGResult_Text"));
    else
        m_resultLabel->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_ToolExhibitionItem_ToolDes_Text"));
    ShowRights();
    int from = 0, to = 0;
    // Float limits are rounded, because the histogram works in whole numbers.
    if (m_judgeType == JUDGE_TYPE_MEASURE)
        PlotSpan(m_displayMin, m_displayMax, Rounded(m_floatLow), Rounded(m_floatHigh), &from, &to);
    else
        PlotSpan(m_displayMin, m_displayMax, m_intLow, m_intHigh, &from, &to);
    m_histogram->SetDisplayRange(from, to);
    // While a drag is in progress, incoming results leave the dragged marks where the user put
    // them.
    if (!m_rangeEditing)
        RestoreValidRange();
    m_histogram->SetValues(m_bins);
    UpdateTexts();
}

void ToolExhibitWidget::RestoreValidRange()
{
    if (m_judgeType == JUDGE_TYPE_MEASURE)
        m_histogram->SetValidRange(Rounded(m_floatLow), Rounded(m_floatHigh));
    else
        m_histogram->SetValidRange(m_intLow, m_intHigh);
}

void ToolExhibitWidget::OnSigSetTestResult() { m_trapezoid->SetNum(m_okCount, m_ngCount); }

// Set when a drag starts; cleared once OnSigValidRangeChanged has handled its end.
void ToolExhibitWidget::OnSigValidRangeChanging() { m_rangeEditing = true; }

// Keeps the camera's text for the first refusal only, so one message reports the first reason when
// several writes fail.
void ToolExhibitWidget::NoteRefusal(IYdDeviceControl* camera)
{
    if (!m_refused)
        m_refusal = camera->GetLastErrorText().trimmed();
    m_refused = true;
}

// Shows at most one box per change and clears the refusal state, so the next change starts fresh.
void ToolExhibitWidget::ShowRefusal()
{
    if (!m_refused)
        return;
    m_refused = false;
    // the tool by its name and the camera's reason, never a feature's inner name
    const QString text = FailureText::Joined(tr("The OK range of %1 could not be changed.").arg(DisplayName()), m_refusal);
    m_refusal.clear();
    TVNCustomMessageBox::error(this, text, QString(), 1, QString());
}

bool ToolExhibitWidget::WriteIntLimit(IYdDeviceControl* camera, const QString& feature, int value, int* stored)
{
    // An unchanged limit is not written; *stored changes only after the camera accepts the new
    // value.
    if (value == *stored)
        return true;
    if (!camera->SetIntValue(feature.toLatin1().constData(), value)) {
        YD_CORE_LOG(5, "ToolExhibitWidget::WriteIntLimit", "Set %s failed.", feature.toLatin1().constData());
        NoteRefusal(camera);
        return false;
    }
    *stored = value;
    return true;
}

bool ToolExhibitWidget::WriteFloatLimit(IYdDeviceControl* camera, const QString& feature, float value, float* stored)
{
    // Equal within the tolerance counts as unchanged.
    if (NearlyEqual(value, *stored))
        return true;
    if (!camera->SetFloatValue(feature.toLatin1().constData(), value)) {
        YD_CORE_LOG(5, "ToolExhibitWidget::WriteFloatLimit", "Set %s failed.", feature.toLatin1().constData());
        NoteRefusal(camera);
        return false;
    }
    *stored = value;
    return true;
}

// Records the reason without asking the camera. Example: 30 and 20 are refused with both numbers
// in the message, and true tells the caller to stop.
bool ToolExhibitWidget::RefuseReversedRange(double low, double high)
{
    if (low <= high)
        return false;
    m_refused = true;
    m_refusal = tr("The lower limit (%1) may not lie above the upper limit (%2).")
                    .arg(QString::number(low), QString::number(high));
    return true;
}

bool ToolExhibitWidget::WriteIntRange(IYdDeviceControl* camera, const QString& stem, int low, int high)
{
    if (RefuseReversedRange(low, high))
        return false;
    // The camera never holds a lower end above the upper one, not even between the two writes:
    // a range moved above the old upper end gets its new upper end first (and its lower end only
    // once that is taken). Otherwise each end is tried on its own: one refused keeps the other.
    const QString lowName = stem + QLatin1String("Low"), highName = stem + QLatin1String("High");
    // Example: limits 10-20 moved to 25-30: the high limit 30 is written first and the low limit
    // 25 only if that succeeds. For 10-20 moved to 15-25 or 5-15, the low limit goes first and the
    // high limit is tried even if the low one is refused.
    if (low > m_intHigh)
        return WriteIntLimit(camera, highName, high, &m_intHigh) && WriteIntLimit(camera, lowName, low, &m_intLow);
    const bool lowTaken = WriteIntLimit(camera, lowName, low, &m_intLow);
    return WriteIntLimit(camera, highName, high, &m_intHigh) && lowTaken;
}

bool ToolExhibitWidget::WriteFloatRange(IYdDeviceControl* camera, const QString& stem, float low, float high)
{
    if (RefuseReversedRange(double(low), double(high)))
        return false;
    const QString lowName = stem + QLatin1String("Low"), highName = stem + QLatin1String("High");
    // The same order as for whole-number limits, compared against the stored float upper limit.
    if (low > m_floatHigh)
        return WriteFloatLimit(camera, highName, high, &m_floatHigh)
               && WriteFloatLimit(camera, lowName, low, &m_floatLow);
    const bool lowTaken = WriteFloatLimit(camera, lowName, low, &m_floatLow);
    return WriteFloatLimit(camera, highName, high, &m_floatHigh) && lowTaken;
}

void ToolExhibitWidget::OnSigValidRangeChanged(int nMin, int nMax)
{
    // Whatever happens below, the marked range ends as the limits the camera holds: a refused or
    // dropped change puts the old range back instead of showing limits that were never written.
    IYdDeviceControl* camera = Camera();
    bool accepted = false;
    // Every branch that leaves accepted false falls through to RestoreValidRange below.
    if (camera == nullptr || !IsEditable()) {
        // nothing to write to, or a role that may not change the tools (the drag is off for it)
    } else if (YdWriteTicket::HoldsBackSchemeChange(camera->GetDeviceKey())) {
        // the card's scheme is no longer loaded: told why, its tool no longer asked for
    } else if (!camera->SetCurrentModule(m_tool.nToolID)) {
        NoteRefusal(camera);
    } else {
        QString prefix = ToolLimitFeatures::Prefix(m_tool.strToolType);
        accepted = true;
        switch (m_judgeType) {
        case JUDGE_TYPE_NUMBER: {
            // Colour counting keeps its limits under a name that depends on the compare type. Type
            // 1 uses the colour-type limits; type 0, or a compare type that cannot be read, uses
            // the blob limits.
            if (prefix == QLatin1String("Colorcount")) {
                EnumValueInfo compare;
                // Zeroed so the structure holds defined values whatever the read does.
                std::memset(&compare, 0, sizeof(compare));
                const bool read = camera->GetEnumValue("ColorcountCompareType", &compare, true);
                if (read && compare.nCurValue != 0 && compare.nCurValue != 1) {
                    accepted = false; // a compare type without limits of its own: drop the change
                    break;
                }
                prefix = read && compare.nCurValue == 1 ? QStringLiteral("ColorcountColorType")
                                                        : QStringLiteral("ColorcountBlob");
            }
            // WriteIntRange runs first, so its writes happen before the earlier accepted is
            // combined with its result.
            accepted = WriteIntRange(camera, Feature("%1NumberLimit", prefix), nMin, nMax) && accepted;
            // Built from the stored limits, which changed only where a write succeeded.
            m_rangeText = tr("OK Range:%1-%2").arg(m_intLow).arg(m_intHigh);
            break;
        }
        case JUDGE_TYPE_SIMILARITY:
            if (ToolLimitFeatures::IsSingleLimit(prefix)) {
                const QString feature = Feature("%1SimilarityLimit", prefix);
                // A tool with a single limit keeps a fixed upper end, so moving it is refused with
                // a note, and only a changed lower end is written.
                if (nMax != m_intHigh) {
                    // the card may go while the box is up (its camera lost, the tool list rebuilt)
                    const QPointer<ToolExhibitWidget> self(this);
                    TVNCustomMessageBox::information(this, tr("Don't change limit high."), QString(), 1, QString());
                    if (self.isNull())
                        return;
                    // The card's upper limit becomes 100, so the restore below puts the marks back
                    // at the old low limit and 100.
                    m_intHigh = 100;
                    accepted = false;
                } else if (nMin != m_intLow) {
                    const QByteArray name = feature.toLatin1();
                    // "FLOAT" tools keep their limit in percent, the others as a fraction.
                    const bool ok = m_valueType == QLatin1String("FLOAT")
                                        ? camera->SetIntValue(name.constData(), nMin)
                                        : camera->SetFloatValue(name.constData(), float(nMin) / 100.0f);
                    if (ok) {
                        m_intLow = nMin;
                    } else {
                        YD_CORE_LOG(5, "ToolExhibitWidget::OnSigValidRangeChanged", "Set %s failed.", name.constData());
                        NoteRefusal(camera);
                    }
                    accepted = ok;
                }
            } else {
                accepted = WriteIntRange(camera, Feature("%1SimilarityLimit", prefix), nMin, nMax);
            }
            m_rangeText = tr("OK Range:%1-%2").arg(m_intLow).arg(m_intHigh);
            break;
        case JUDGE_TYPE_MEASURE:
            accepted = WriteFloatRange(camera, Feature("%1MeasureLimit", prefix), float(nMin), float(nMax));
            m_rangeText = GetOKRangeText();
            break;
        default:
            break;
        }
    }
    // The marks go back to the limits the card holds, which are the ones the camera accepted.
    if (!accepted)
        RestoreValidRange();
    UpdateTexts();
    m_rangeEditing = false;
    // one message for the change, however many of its writes were refused
    ShowRefusal();
}

void ToolExhibitWidget::OnBtnEditClicked()
{
    // Rights are asked again here, whatever the cached value says.
    if (!IsEditable())
        return;
    // The card may go while the box below asks (its camera lost, the tool list rebuilt).
    const QPointer<ToolExhibitWidget> self(this);
    // Or the camera loads another scheme meanwhile, whose tool of this number is another one.
    YdAnswerGuard asked(this, CameraIndex());
    // In continuous run mode, the user must confirm stopping. Any answer but 1, losing the camera,
    // or destroying the card while the box was up ends the click.
    if (YdUtilInteface::GetRunMode() == RUN_MODE_CONTINUOUS
        && (TVNCustomMessageBox::ask(
                this, tr("Before editing the project or the tools, the running of the project will stop. Continue?"),
                QString(), 3, QString(), false)
                != 1
            || asked.Device() == nullptr || self.isNull()))
        return;
    // The tool box edits the tools of the camera shown: another camera's would be opened.
    if (!YdWindowTickets::ToolBoxServes(this))
        return;
    YdControlManager* manager = YdControlManager::Instance();
    YdControlPluginInterface* plugin = manager != nullptr ? manager->GetPlugin() : nullptr;
    if (plugin == nullptr)
        return;
    const int saving = plugin->GetSavingDeviceIndex();
    // Image saving on this card's camera is stopped before the editor opens, and listeners are
    // told that the saving state changed.
    if (saving == CameraIndex()) {
        plugin->StopSaveImage(saving, true);
        YdListenManager::Instance()->Broadcast(YD_MSG_IMAGE_SAVING_CHANGED);
    }
    // The render mode is saved before switching to the camera view.
    YdUtilInteface::SaveRenderMode();
    YdUtilInteface::SetRenderMode(RENDER_MODE_CAMERA, true);
    IYdToolBoxInterface* box = YdUtilInteface::GetToolBoxInterface();
    if (box == nullptr)
        return;
    QWidget* page = parentWidget();
    // Walks up to the scheme edit or run page to parent the editor; if neither is an ancestor,
    // page stays null.
    while (page != nullptr && !page->inherits("SchemeEditWidget") && !page->inherits("SchemeRunWidget"))
        page = page->parentWidget();
    // The current module is set before the edit information is read and the editor is opened;
    // notify in the base class relies on it for name updates.
    YdUtilInteface::SetCurrentModuleID(m_tool.nToolID);
    if (IYdDeviceControl* camera = Camera()) {
        QString unused;
        // Only the call matters here; the text it returns is not used.
        camera->GetModuleEditInfo(&unused, m_tool.strToolType);
    }
    YdUtilInteface::SetViewState(VIEW_STATE_TOOL_EDITOR);
    // the run view comes back however the editor goes (this card may be gone by then)
    YdToolEditorWatch::Instance()->Watch(box->OpenToolEditor(quint16(m_tool.nToolID), true, false, page));
    bool again = true;
    // The flag is passed by address with the request for the run base image.
    YdListenManager::Instance()->Broadcast(YD_MSG_REQ_RUN_BASE_IMAGE, &again);
    YdListenManager::Instance()->Broadcast(YD_MSG_TOOL_EDITOR_OPENED);
    emit SigEditTool(m_tool.nToolID);
}

void ToolExhibitWidget::mousePressEvent(QMouseEvent* event)
{
    // Emitted before the default handling; the branch card uses it to remember which sub-card was
    // pressed.
    emit SigClicked(m_tool.nToolID);
    QWidget::mousePressEvent(event);
}

bool ToolExhibitWidget::eventFilter(QObject* watched, QEvent* event)
{
    // The press is handled here for an editable user and never reaches the button. The button
    // therefore emits no clicked signal, and OnBtnEditClicked does not run a second time through
    // that connection.
    if (watched == m_btnEdit && event->type() == QEvent::MouseButtonPress && IsEditable()) {
        mousePressEvent(static_cast<QMouseEvent*>(event));
        // Taken here, not passed on to the card: the card may be gone once the click is over
        // (its camera lost while the question below was up).
        event->accept();
        OnBtnEditClicked();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void ToolExhibitWidget::showEvent(QShowEvent* event)
{
    // Rights are asked again each time the card is shown, before the base class handles the event.
    ApplyRights();
    ToolExhibitBaseWidget::showEvent(event);
}

void ToolExhibitWidget::paintEvent(QPaintEvent* event)
{
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setPen(Qt::transparent);
        QBrush brush = TVNCustom::getDataBaseColor(
            m_selected ? QStringLiteral("Color_ToolExhibit_Bg_Seleted") : QStringLiteral("Color_ToolExhibit_Bg_Default"),
            rect());
        // The code's own selected or default colour is used when the colour database has no brush
        // for the name.
        if (brush.style() == Qt::NoBrush)
            brush = QBrush(m_selected ? QColor(0x2F, 0x3A, 0x4F) : QColor(0x26, 0x2A, 0x31));
        p.setBrush(brush);
        p.drawRoundedRect(rect(), 3, 3);
        // The tool-type picture is drawn in a fixed area in the card's top part, above the plot.
        if (!m_background.isNull())
            p.drawPixmap(QRect(85, 0, 114, 68), m_background);
    }
    QWidget::paintEvent(event);
}

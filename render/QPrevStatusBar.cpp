/*
 * Shows a black status strip of six labels: four cost texts, a position text and a colour text.
 * They sit in one row, or in two rows with the costs above when the screen is narrower than the
 * threshold. Costs are kept as numbers with INT_MIN marking the placeholder, and each cost setter
 * rewrites all four cost texts through Retranslate, so a language change redoes them from the same
 * values. After each text or size change FitToWidth lets BarFitter hide labels, and when any are
 * hidden, all six texts go into the tool tip.
 */
#include "QPrevStatusBar.h"

#include "BarFitter.h"
#include "TVNCustomLabel.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>

#include <climits>

namespace {

TVNCustomLabel* MakeLabel(QWidget* parent)
{
    auto* label = new TVNCustomLabel(parent);
    label->cSetFontSize(13);
    label->cSetFontColor(QStringLiteral("#D7D9DB"));
    label->cSetBorderColor(QStringLiteral("#87888A"), 1);
    label->setFixedHeight(25);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QString CostText(const char* placeholder, const char* withValue, int ms, bool negativeIsPlaceholder)
{
    // For the three costs that pass true, any negative also shows the placeholder; with false only
    // INT_MIN does. So -5 with true gives the placeholder, and with false gives "Base Image Cost:
    // -5ms".
    if (ms == INT_MIN || (negativeIsPlaceholder && ms < 0))
        return QPrevStatusBar::tr(placeholder);
    return QPrevStatusBar::tr(withValue).arg(ms);
}

} // namespace

QPrevStatusBar::QPrevStatusBar(QWidget* parent, int screenWidth)
    : QWidget(parent)
    , m_totalMs(INT_MIN)
    , m_algorithmMs(INT_MIN)
    , m_toolMs(INT_MIN)
    , m_baseImageMs(INT_MIN)
{
    QPalette pal = palette();
    pal.setColor(QPalette::All, backgroundRole(), QColor(QStringLiteral("#000000")));
    setPalette(pal);
    setAutoFillBackground(true);
    setFixedHeight(30);

    m_total = MakeLabel(this);
    m_algorithm = MakeLabel(this);
    m_tool = MakeLabel(this);
    m_baseImage = MakeLabel(this);
    m_position = MakeLabel(this);
    m_color = MakeLabel(this);
    m_position->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_color->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // A negative width asks for the primary screen's; with no screen the width is 0, which picks
    // two rows.
    if (screenWidth < 0) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        screenWidth = screen != nullptr ? screen->geometry().width() : 0;
    }
    // Decided once here, so later resizes change which labels are hidden but not the number of
    // rows.
    m_twoRows = screenWidth < kOneRowMinWidth;

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(12);
    if (!m_twoRows) {
        for (QWidget* w : {m_total, m_algorithm, m_tool, m_baseImage})
            row->addWidget(w);
        row->addStretch();
        row->addWidget(m_position);
        row->addWidget(m_color);
    } else {
        // Two rows need 50 pixels instead of the 30 set above.
        setFixedHeight(50);
        auto* column = new QVBoxLayout;
        column->setSpacing(0);
        auto* costs = new QHBoxLayout;
        costs->setSpacing(12);
        for (QWidget* w : {m_total, m_algorithm, m_tool, m_baseImage})
            costs->addWidget(w);
        costs->addStretch();
        auto* where = new QHBoxLayout;
        where->setSpacing(12);
        where->addWidget(m_position);
        where->addWidget(m_color);
        where->addStretch();
        column->addLayout(costs);
        column->addLayout(where);
        row->addLayout(column);
        row->addStretch();
    }

    // The position placeholder is translated; the colour placeholder is not.
    m_position->setText(tr("X: -- Y: --"));
    m_color->setText(QStringLiteral("R: --  G: --  B: --"));
    Retranslate();
}

void QPrevStatusBar::Retranslate()
{
    m_total->setText(CostText(QT_TR_NOOP("Total Cost: --ms"), QT_TR_NOOP("Total Cost: %1ms"), m_totalMs, true));
    m_algorithm->setText(
        CostText(QT_TR_NOOP("Algorithm Cost: --ms"), QT_TR_NOOP("Algorithm Cost: %1ms"), m_algorithmMs, true));
    m_tool->setText(CostText(QT_TR_NOOP("Tool Cost: --ms"), QT_TR_NOOP("Tool Cost: %1ms"), m_toolMs, true));
    m_baseImage->setText(
        CostText(QT_TR_NOOP("Base Image Cost: --ms"), QT_TR_NOOP("Base Image Cost: %1ms"), m_baseImageMs, false));
    FitToWidth();
}

void QPrevStatusBar::FitToWidth()
{
    // The total cost is not offered to the fitter, so it is not hidden here. The others go in
    // order base image, tool, algorithm, colour, position.
    const int hidden = BarFitter::Fit(this, {{m_baseImage}, {m_tool}, {m_algorithm}, {m_color}, {m_position}});
    QStringList texts;
    // With nothing hidden the list stays empty and the tool tip is cleared.
    if (hidden > 0) {
        for (TVNCustomLabel* label : {m_total, m_algorithm, m_tool, m_baseImage, m_position, m_color})
            texts << label->text();
    }
    setToolTip(texts.join(QLatin1Char('\n')));
}

void QPrevStatusBar::SetTotalCost(int ms)
{
    // Any negative becomes INT_MIN, so the placeholder shows.
    m_totalMs = ms < 0 ? INT_MIN : ms;
    Retranslate();
}

void QPrevStatusBar::SetAlgorithmCost(int ms)
{
    m_algorithmMs = ms < 0 ? INT_MIN : ms;
    Retranslate();
}

void QPrevStatusBar::SetToolCost(int ms)
{
    m_toolMs = ms < 0 ? INT_MIN : ms;
    Retranslate();
}

// Only INT_MIN itself is moved, to INT_MIN + 1, because INT_MIN would read as the placeholder.
void QPrevStatusBar::SetBaseImageCost(int ms)
{
    // Negative values are shown as they are, not as the placeholder.
    m_baseImageMs = ms == INT_MIN ? INT_MIN + 1 : ms;
    Retranslate();
}

void QPrevStatusBar::ClearCosts()
{
    // All four back to INT_MIN, then one rewrite for all texts.
    m_totalMs = m_algorithmMs = m_toolMs = m_baseImageMs = INT_MIN;
    Retranslate();
}

void QPrevStatusBar::SetPositionText(const QString& text)
{
    m_position->setText(text);
    // A longer text can push labels past the width, so each text change refits.
    FitToWidth();
}

void QPrevStatusBar::SetPixelColor(int r, int g, int b)
{
    m_color->setText(QStringLiteral("R: %1 G: %2 B: %3").arg(r).arg(g).arg(b));
    FitToWidth();
}

void QPrevStatusBar::ClearPixelColor()
{
    m_color->setText(QStringLiteral("R: --  G: --  B: --"));
    FitToWidth();
}

QString QPrevStatusBar::TotalCostText() const { return m_total->text(); }
QString QPrevStatusBar::AlgorithmCostText() const { return m_algorithm->text(); }
QString QPrevStatusBar::ToolCostText() const { return m_tool->text(); }
QString QPrevStatusBar::BaseImageCostText() const { return m_baseImage->text(); }
QString QPrevStatusBar::PositionText() const { return m_position->text(); }
QString QPrevStatusBar::PixelColorText() const { return m_color->text(); }

void QPrevStatusBar::resizeEvent(QResizeEvent* event)
{
    // The base handler runs first so the fit sees the new width.
    QWidget::resizeEvent(event);
    FitToWidth();
}

void QPrevStatusBar::changeEvent(QEvent* event)
{
    // Texts are rebuilt from the kept values before the base class handles the event.
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QWidget::changeEvent(event);
}

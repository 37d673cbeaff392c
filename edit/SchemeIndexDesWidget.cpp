/*
 * Shows the caption above the wizard's pages: a 48-pixel strip with a "Step n" label and a
 * wrapping hint. SetStep rebuilds both texts from the step number and keeps it, so a language
 * change can rebuild them in the new language.
 */
#include "SchemeIndexDesWidget.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QEvent>

#include "TVNCustomLabel.h"
#include "YdUtilInteface.h"

SchemeIndexDesWidget::SchemeIndexDesWidget(QWidget* parent)
    : TVNCustomWidget(parent)
{
    auto* inner = new TVNCustomWidget(this);
    inner->cSetBackgroundColor(QStringLiteral("#262930"));
    inner->setFixedHeight(48);
    m_pNumberLabel = new TVNCustomLabel(inner);
    m_pNumberLabel->setObjectName(QStringLiteral("lblStepNumber"));
    m_pHintLabel = new TVNCustomLabel(inner);
    m_pHintLabel->setObjectName(QStringLiteral("lblStepHint"));
    m_pHintLabel->setWordWrap(true);
    m_pHintLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addSpacing(12);
    row->addWidget(m_pNumberLabel);
    row->addSpacing(12);
    // the rest of the row, wrapping: a fixed width ran past the page's edge
    row->addWidget(m_pHintLabel, 1);
    // Fills both labels once before the widget is shown.
    SetStep(0);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 0);
    column->setSpacing(0);
    column->addWidget(inner);
}

void SchemeIndexDesWidget::SetStep(int step)
{
    m_nStep = step;
    // Translated under the SchemeEditWidget context, so these strings sit with that class's
    // translations.
    const QString format = QCoreApplication::translate("SchemeEditWidget", "Step %1");
    const int p = format.indexOf(QLatin1String("%1"));
    // The text is split at "%1" so the number can be coloured alone: "Step %1" gives p=5, and step
    // 2 shows "Step " in white, "3" in blue and an empty tail. A translation without "%1", or one
    // starting with it, leaves the label unchanged.
    if (p > 0) {
        const QString number = QString::number(step + 1);
        const QString before = format.left(p);
        const QString after = format.mid(p + 2);
        m_pNumberLabel->setText(YdUtilInteface::MakeRichTextSpan(before, QStringLiteral("#FFFFFF"), 18)
                                + YdUtilInteface::MakeRichTextSpan(number, QStringLiteral("#447FE2"), 18)
                                + YdUtilInteface::MakeRichTextSpan(after, QStringLiteral("#FFFFFF"), 18));
    }
    static const char* const hints[] = {
        QT_TRANSLATE_NOOP("SchemeEditWidget", "Set trigger method and adjust imaging parameters."),
        QT_TRANSLATE_NOOP("SchemeEditWidget", "Set base image and correct position."),
        QT_TRANSLATE_NOOP("SchemeEditWidget", "Add tools."),
        QT_TRANSLATE_NOOP("SchemeEditWidget", "Set project output parameters."),
    };
    // Any step outside 0 to 3 gets an empty hint.
    const QString hint = step >= 0 && step < 4 ? QCoreApplication::translate("SchemeEditWidget", hints[step]) : QString();
    m_pHintLabel->setText(YdUtilInteface::MakeRichTextSpan(hint, QStringLiteral("#FFFFFF"), 14));
}

void SchemeIndexDesWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        SetStep(m_nStep);
    TVNCustomWidget::changeEvent(event);
}

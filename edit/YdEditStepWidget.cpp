/*
 * Builds a fixed-width column of step buttons, one per SchemeEditRules step, and marks the current
 * step's button as selected. A click goes through onItemBtnClicked to SetCurrentStep, which
 * unmarks the old button, marks the new one and emits SigListOptionsChanged with the step index.
 * UpdateStepEnabling enables each button from the login's edit permissions, and IsStepAllowed and
 * FindAllowedStep judge steps by the login role. Button texts are set again on each language
 * change.
 */
#include "YdEditStepWidget.h"

#include <QBoxLayout>
#include <QEvent>

#include "CStepPushButton.h"
#include "SchemeEditRules.h"
#include "TVNCustom.h"
#include "YdUtilInteface.h"

YdEditStepWidget::YdEditStepWidget(QWidget* parent)
    : TVNCustomWidget(parent)
{
    cSetBackgroundColor(QStringLiteral("#1F2026"));
    QFont f;
    f.setFamily(TVNCustom::globalFontFamily());
    f.setPixelSize(13);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The gaps give way before the buttons do on a low window.
    const auto gap = [layout](int height) {
        layout->addSpacerItem(new QSpacerItem(0, height, QSizePolicy::Minimum, QSizePolicy::Preferred));
    };
    gap(57);
    for (int i = 0; i < SchemeEditRules::StepCount; ++i) {
        auto* button = new CStepPushButton(i, this);
        button->setObjectName(QStringLiteral("btnStep%1").arg(i));
        m_mapButtons.insert(i, button);
        button->cSetFont(f);
        button->cSetFontColor(QStringLiteral("#999999"));
        button->cSetAttributeValue(QStringLiteral("Padding"), QStringLiteral("1"));
        button->setIconSize(QSize(34, 34));
        button->cSetIconAlign(Qt::AlignTop);
        connect(button, &QPushButton::clicked, this, &YdEditStepWidget::onItemBtnClicked);
        // The first button sits 57 px below the top and later ones 40 px apart; the closing
        // stretch takes any height left over.
        if (i > 0)
            gap(40);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    RetranslateUi();
    setFixedWidth(80);
    SetCurrentStep(0);
}

void YdEditStepWidget::SetCurrentStep(int step)
{
    // Choosing the current step again does nothing, so clicking the selected button emits no
    // SigListOptionsChanged.
    if (step == m_nCurrentStep)
        return;
    // A step with no button is skipped rather than dereferenced.
    if (CStepPushButton* old = m_mapButtons.value(m_nCurrentStep, nullptr))
        old->SetSelected(false);
    if (CStepPushButton* button = m_mapButtons.value(step, nullptr))
        button->SetSelected(true);
    m_nCurrentStep = step;
    emit SigListOptionsChanged(step);
}

void YdEditStepWidget::onItemBtnClicked()
{
    if (auto* button = qobject_cast<CStepPushButton*>(sender()))
        SetCurrentStep(button->Step());
}

// Expanded the column is 200 px wide and collapsed 34; the constructor's 80 holds until the first
// call.
void YdEditStepWidget::OnSigExpandCollpse(bool bExpand) { setFixedWidth(bExpand ? 200 : 34); }

void YdEditStepWidget::UpdateStepEnabling()
{
    // The permission call fills one flag per step, in the button order Camera, Base Image, Tools,
    // Output.
    bool p[SchemeEditRules::StepCount] = {};
    YdUtilInteface::GetEditPermissions(&p[0], &p[1], &p[2], &p[3], -1);
    for (int i = 0; i < SchemeEditRules::StepCount; ++i)
        if (CStepPushButton* button = m_mapButtons.value(i, nullptr))
            button->setEnabled(p[i]);
}

bool YdEditStepWidget::IsStepAllowed(int rightNumber) const
{
    const int role = YdUtilInteface::GetLoginRole(-1);
    // The function right is consulted only for role 2; every other role passes false and is judged
    // by its role alone.
    return SchemeEditRules::IsStepAllowed(role, role == 2 && YdUtilInteface::IsFunctionAllowed(rightNumber, -1));
}

int YdEditStepWidget::FindAllowedStep(int from, bool forward) const
{
    return SchemeEditRules::FindAllowedStep(from, forward, [this](int right) { return IsStepAllowed(right); });
}

void YdEditStepWidget::RetranslateUi()
{
    // QT_TR_NOOP only marks these texts; tr() below translates them in the current language, so a
    // LanguageChange picks up the new one.
    const char* const texts[] = {QT_TR_NOOP("Camera"), QT_TR_NOOP("Base Image"), QT_TR_NOOP("Tools"),
                                 QT_TR_NOOP("Output")};
    for (int i = 0; i < SchemeEditRules::StepCount; ++i) {
        CStepPushButton* button = m_mapButtons.value(i, nullptr);
        if (button == nullptr)
            break;
        button->setText(tr(texts[i]));
    }
}

void YdEditStepWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        RetranslateUi();
    TVNCustomWidget::changeEvent(event);
}

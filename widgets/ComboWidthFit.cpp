#include "ComboWidthFit.h"

#include <QtWidgets/QComboBox>

void ComboWidthFit::Apply(QComboBox* combo, int designWidth)
{
    if (combo == nullptr)
        return;
    combo->setFixedWidth(qMax(designWidth, Needed(combo)));
}

int ComboWidthFit::Needed(QComboBox* combo)
{
    if (combo == nullptr)
        return 0;
    // The style sheet's font and padding count: a combo not yet shown has not taken them.
    combo->ensurePolished();
    const QComboBox::SizeAdjustPolicy before = combo->sizeAdjustPolicy();
    // Measured over every item now, not as the combo was when first shown.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    const int width = combo->sizeHint().width();
    combo->setSizeAdjustPolicy(before);
    return width;
}

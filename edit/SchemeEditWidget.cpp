#include "SchemeEditWidget.h"

SchemeEditWidget::SchemeEditWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SchemeEditWidget"));
}

void SchemeEditWidget::StartEdit(bool existingScheme)
{
    m_lastStartFlag = existingScheme;
}

bool SchemeEditWidget::IsCameraStep() const
{
    return true;
}

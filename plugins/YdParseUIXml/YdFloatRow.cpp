#include "YdFloatRow.h"

#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QHBoxLayout>

#include "ParamNode.h"
#include "YdParamPage.h"

// A float parameter row: a three-decimal spin box whose value is written through the page once the
// user commits it.
YdFloatRow::YdFloatRow(YdParamPage* page, YdParseUIXml::ParamNode* node) : YdParamRow(page, node), m_edit(new QDoubleSpinBox(this))
{
    m_edit->setObjectName(QStringLiteral("edit"));
    m_edit->setDecimals(3);
    // A missing Min or Max attribute falls back to 0 or 1.
    m_edit->setRange(node->attrs.value(QStringLiteral("Min"), QStringLiteral("0")).toDouble(),
                     node->attrs.value(QStringLiteral("Max"), QStringLiteral("1")).toDouble());
    // The step follows the span: Min 0 and Max 100 give a span of 100 and steps of 1.0, while the
    // default range of 0 to 1 steps by 0.01.
    m_edit->setSingleStep((m_edit->maximum() - m_edit->minimum()) > 10 ? 1.0 : 0.01);
    m_edit->setKeyboardTracking(false);
    m_edit->setEnabled(!ReadOnly());
    Layout()->addWidget(m_edit, 3);
    connect(m_edit, qOverload<double>(&QDoubleSpinBox::valueChanged), this, [this](double v) { m_page->WritePlain(m_node, v); });
}

void YdFloatRow::Show(const QVariant& v)
{
    m_edit->setValue(v.toDouble());
}

QVariant YdFloatRow::Shown() const { return m_edit->value(); }
QWidget* YdFloatRow::Editor() const { return m_edit; }

/*
 * A boolean parameter row: a check box, disabled for read-only parameters, whose toggled signal
 * writes the new state through the page's WritePlain, while Show sets the box from the value's
 * bool conversion.
 */
#include "YdBoolRow.h"

#include <QtWidgets/QHBoxLayout>

#include "ParamNode.h"
#include "TVNCustomCheckBox.h"
#include "YdParamPage.h"

YdBoolRow::YdBoolRow(YdParamPage* page, YdParseUIXml::ParamNode* node) : YdParamRow(page, node), m_edit(new TVNCustomCheckBox(this))
{
    m_edit->setObjectName(QStringLiteral("edit"));
    m_edit->setEnabled(!ReadOnly());
    Layout()->addWidget(m_edit, 3);
    connect(m_edit, &QCheckBox::toggled, this, [this](bool on) { m_page->WritePlain(m_node, on); });
}

void YdBoolRow::Show(const QVariant& v)
{
    m_edit->setChecked(v.toBool());
}

QVariant YdBoolRow::Shown() const { return m_edit->isChecked(); }
QWidget* YdBoolRow::Editor() const { return m_edit; }

#include "YdIntRow.h"

#include <QtWidgets/QHBoxLayout>
#include <limits>

#include "ParamNode.h"
#include "TVNCustomSpinBox.h"
#include "YdParamPage.h"

// An integer parameter row: a spin box over the node's Min, Max and Inc attributes. It reports
// committed values through the page as qint64, the same type Shown returns.
YdIntRow::YdIntRow(YdParamPage* page, YdParseUIXml::ParamNode* node) : YdParamRow(page, node), m_edit(new TVNCustomSpinBox(this))
{
    m_edit->setObjectName(QStringLiteral("edit"));
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    // Bounds are parsed as double and clamped to the int range before the cast, so a text such as
    // "1e+06" or a 64-bit limit still yields a valid bound; the defaults are 0 and 100.
    m_edit->setRange(int(qBound(lo, node->attrs.value(QStringLiteral("Min"), QStringLiteral("0")).toDouble(), hi)),
                     int(qBound(lo, node->attrs.value(QStringLiteral("Max"), QStringLiteral("100")).toDouble(), hi)));
    // A missing, zero or negative Inc gives a step of 1.
    m_edit->setSingleStep(qMax(1, node->attrs.value(QStringLiteral("Inc"), QStringLiteral("1")).toInt()));
    m_edit->setKeyboardTracking(false);
    m_edit->setEnabled(!ReadOnly());
    Layout()->addWidget(m_edit, 3);
    connect(m_edit, qOverload<int>(&QSpinBox::valueChanged), this, [this](int v) { m_page->WritePlain(m_node, qint64(v)); });
}

void YdIntRow::Show(const QVariant& v)
{
    m_edit->setValue(int(v.toLongLong()));
}

QVariant YdIntRow::Shown() const { return qint64(m_edit->value()); }
QWidget* YdIntRow::Editor() const { return m_edit; }

/*
 * A command parameter row: a button labelled Execute that asks the page to execute the node on
 * each click.
 */
#include "YdCommandRow.h"

#include <QtWidgets/QHBoxLayout>

#include "TVNCustomPushButton.h"
#include "YdParamPage.h"

YdCommandRow::YdCommandRow(YdParamPage* page, YdParseUIXml::ParamNode* node)
    : YdParamRow(page, node), m_edit(new TVNCustomPushButton(this))
{
    m_edit->setObjectName(QStringLiteral("edit"));
    SetButtonText(m_edit, "YdCommandRow", QT_TRANSLATE_NOOP("YdCommandRow", "Execute"));
    Layout()->addWidget(m_edit, 3);
    connect(m_edit, &QPushButton::clicked, this, [this] { m_page->ExecuteCommand(m_node); });
}

// A command has no value to show, so the row reports an invalid QVariant, and Refresh succeeds
// without reading the camera.
QVariant YdCommandRow::Shown() const { return QVariant(); }
QWidget* YdCommandRow::Editor() const { return m_edit; }

bool YdCommandRow::Refresh() { return true; }

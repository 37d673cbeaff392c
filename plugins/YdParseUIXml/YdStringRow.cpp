/*
 * Text row: a line edit whose finished edits go to the page's WritePlain, and whose content Show
 * replaces with the camera's text.
 */
#include "YdStringRow.h"

#include <QtWidgets/QHBoxLayout>

#include "ParamNode.h"
#include "TVNCustomLineEdit.h"
#include "YdParamPage.h"

YdStringRow::YdStringRow(YdParamPage* page, YdParseUIXml::ParamNode* node) : YdParamRow(page, node), m_edit(new TVNCustomLineEdit(this))
{
    m_edit->setObjectName(QStringLiteral("edit"));
    // A missing or non-positive MaxLength leaves the edit without a limit.
    const int maxLength = node->attrs.value(QStringLiteral("MaxLength")).toInt();
    if (maxLength > 0)
        m_edit->setMaxLength(maxLength);
    m_edit->setReadOnly(ReadOnly());
    Layout()->addWidget(m_edit, 3);
    connect(m_edit, &QLineEdit::editingFinished, this, [this] {
        // editingFinished also fires when focus leaves an untouched field; the modified flag
        // limits writes to real edits.
        if (m_edit->isModified()) {
            m_edit->setModified(false);
            m_page->WritePlain(m_node, m_edit->text());
        }
    });
}

void YdStringRow::Show(const QVariant& v)
{
    m_edit->setText(v.toString());
    m_edit->setModified(false);
}

QVariant YdStringRow::Shown() const { return m_edit->text(); }
QWidget* YdStringRow::Editor() const { return m_edit; }

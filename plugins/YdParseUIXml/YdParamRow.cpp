/*
 * Holds what every row shares: the label column, the layout that subclasses add their editor to,
 * the read-then-show refresh, and the text switch on a language change. Buttons remember their
 * source text in properties, so they can be translated again later.
 */
#include "YdParamRow.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHBoxLayout>

#include "ParamNode.h"
#include "TVNCustomLabel.h"
#include "YdParamCamera.h"
#include "YdParamPage.h"

YdParamRow::YdParamRow(YdParamPage* page, YdParseUIXml::ParamNode* node)
    : QWidget(nullptr), m_page(page), m_node(node), m_layout(new QHBoxLayout(this)), m_label(new TVNCustomLabel(this))
{
    // Named after the node's Name attribute, or its feature name when it has none.
    setObjectName(QStringLiteral("row_") + node->attrs.value(QStringLiteral("Name"), node->featureName));
    m_layout->setContentsMargins(4, 2, 4, 2);
    m_label->setText(Label());
    m_label->setMinimumWidth(100);
    m_label->setWordWrap(true);
    m_label->setToolTip(node->featureName);
    m_layout->addWidget(m_label, 2);
}

QString YdParamRow::Label() const
{
    // Labels fall back from label_cn to label_en to the feature name.
    const QString en = m_node->attrs.value(QStringLiteral("label_en"), m_node->featureName);
    return m_page->Chinese() ? m_node->attrs.value(QStringLiteral("label_cn"), en) : en;
}

// Only the exact text "1" makes a row read-only.
bool YdParamRow::ReadOnly() const { return m_node->attrs.value(QStringLiteral("ReadOnly")) == QLatin1String("1"); }

bool YdParamRow::Refresh()
{
    QVariant v;
    // A failed read leaves the editor as it was and returns false.
    if (!YdParamCamera::ReadPlain(m_page->Device(), *m_node, &v))
        return false;
    QWidget* editor = Editor();
    // Blocked so that showing the camera's value does not fire the editor's change signals and
    // write it straight back.
    const QSignalBlocker block(editor);
    Show(v);
    return true;
}

void YdParamRow::Show(const QVariant&) {}

void YdParamRow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    m_label->setText(Label());
    Retranslate();
}

void YdParamRow::SetButtonText(QAbstractButton* button, const char* context, const char* source)
{
    // The untranslated source and its context stay on the button for RetranslateButtons.
    button->setProperty("trContext", QByteArray(context));
    button->setProperty("trSource", QByteArray(source));
    button->setText(QCoreApplication::translate(context, source));
}

void YdParamRow::RetranslateButtons(QWidget* owner)
{
    for (QAbstractButton* b : owner->findChildren<QAbstractButton*>()) {
        const QByteArray source = b->property("trSource").toByteArray();
        // Buttons with no stored source were not set through SetButtonText and keep their text.
        if (!source.isEmpty())
            b->setText(QCoreApplication::translate(b->property("trContext").toByteArray().constData(), source.constData()));
    }
}

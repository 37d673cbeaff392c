/*
 * A link row: a read-only line edit that shows the stored reference in display names, plus a
 * button that raises event kLinkRequested so the host can let the user choose. The raw text is
 * kept as a property, so Shown and Retranslate work from it rather than from the translated text.
 */
#include "YdLinkRow.h"

#include <QtCore/QRegularExpression>
#include <QtWidgets/QHBoxLayout>

#include "ParamNode.h"
#include "TVNCustomLineEdit.h"
#include "TVNCustomPushButton.h"
#include "YdParamPage.h"

namespace {
const int kLinkRequested = 17;
}

YdLinkRow::YdLinkRow(YdParamPage* page, YdParseUIXml::ParamNode* node) : YdParamRow(page, node), m_edit(new TVNCustomLineEdit(this))
{
    m_edit->setObjectName(QStringLiteral("edit"));
    m_edit->setReadOnly(true);
    Layout()->addWidget(m_edit, 3);
    auto* pick = new TVNCustomPushButton(this);
    pick->setObjectName(QStringLiteral("btnLink"));
    SetButtonText(pick, "YdLinkRow", QT_TRANSLATE_NOOP("YdLinkRow", "Select..."));
    pick->setEnabled(!ReadOnly());
    Layout()->addWidget(pick);
    connect(pick, &QPushButton::clicked, this, [this] { m_page->Raise(kLinkRequested, m_node); });
}

void YdLinkRow::Show(const QVariant& v)
{
    // "12 blob.Result.Count" is shown with the display names of the module and of each step of
    // the path, as the menu it was chosen from shows them
    static const QRegularExpression key(QStringLiteral("^(\\d+) ([^.]+)\\.(.+)$"));
    const QString text = v.toString();
    // The pattern needs a number, a space, a first name with no dot, and at least one dot after
    // it. "3 a.b.c" splits into "3", "a" and "b.c", while "3 abc" does not match and is shown as
    // it is.
    const QRegularExpressionMatch m = key.match(text);
    if (m.hasMatch()) {
        QStringList path = m.captured(3).split(QLatin1Char('.'));
        for (QString& step : path)
            step = m_page->DisplayName(step);
        m_edit->setText(QStringLiteral("%1 %2.%3").arg(m.captured(1), m_page->DisplayName(m.captured(2)),
                                                       path.join(QLatin1Char('.'))));
    } else {
        // The literal text "null" means nothing is linked and is shown as a translated "(none)".
        m_edit->setText(text == QLatin1String("null") ? tr("(none)") : text);
    }
    // The raw text is stored so that a later Retranslate re-derives the names from the reference.
    m_edit->setProperty("rawValue", text);
}

void YdLinkRow::Retranslate()
{
    Show(m_edit->property("rawValue"));
}

QVariant YdLinkRow::Shown() const { return m_edit->property("rawValue"); }
QWidget* YdLinkRow::Editor() const { return m_edit; }

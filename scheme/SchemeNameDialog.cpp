/*
 * Builds the name row lazily in Init, keeping a name set earlier in m_text until the edit exists.
 * On OK, CheckName returns the first failing check's message from the subclass, and only an empty
 * result lets Accepted run and the base OK go on. Subclasses choose the texts and whether the
 * conflict check precedes the "Untitled" one.
 */
#include "SchemeNameDialog.h"

#include <QEvent>
#include <QHBoxLayout>

#include <new>

#include "SchemeNameValidator.h"
#include "TVNCustomLabel.h"
#include "TVNCustomLineEdit.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomTitleBar.h"
#include "UntitledScheme.h"

SchemeNameDialog::SchemeNameDialog(QWidget* parent)
    : TVNCustomMainWindow(parent)
{
}

bool SchemeNameDialog::Init()
{
    // A second Init builds nothing again and still reports success.
    if (m_edit != nullptr)
        return true;
    auto* body = new (std::nothrow) QWidget(this);
    // Only the container is checked; a failed allocation here leaves the dialog unbuilt.
    if (body == nullptr)
        return false;
    body->setFixedSize(418, 169);
    m_label = new TVNCustomLabel(body);
    m_label->setFixedWidth(120);
    m_label->cSetFontSize(14);
    m_label->cSetFontColor(QStringLiteral("#333333"));
    m_edit = new TVNCustomLineEdit(body);
    m_edit->setObjectName(QStringLiteral("SchemeName"));
    m_edit->setFixedHeight(26);
    m_edit->setValidator(new SchemeNameValidator(m_edit));
    // Puts in a name given by SetNameText before Init.
    m_edit->setText(m_text);
    auto* row = new QHBoxLayout(body);
    row->addSpacing(20);
    row->addWidget(m_label);
    row->addWidget(m_edit, 1);
    row->addStretch();
    cSetCentralWidget(body);
    if (TVNCustomTitleBar* bar = cTitleBar())
        bar->cSetTitleControls(4);
    cSetButtons(3);
    cSetStrechEdges(0);
    cSetEnableButtonBar(true);
    RetranslateUi();
    return true;
}

QString SchemeNameDialog::GetSchemeName() const
{
    return m_edit != nullptr ? m_edit->text() : QString();
}

void SchemeNameDialog::SetNameText(const QString& text)
{
    m_text = text;
    if (m_edit != nullptr)
        m_edit->setText(text);
}

QString SchemeNameDialog::CheckName(const QString& name) const
{
    const Messages m = CheckMessages();
    if (name.isEmpty())
        return m.empty;
    // Counts UTF-8 bytes, not characters: 20 Chinese characters take 60 bytes, over 58, so they
    // are refused.
    if (name.toUtf8().size() > kMaxNameBytes)
        return m.tooLong.arg(kMaxNameBytes);
    // Refused in either form: a scheme saved under the shown name would read as unsaved.
    const bool untitled = UntitledScheme::IsUntitled(name);
    const bool conflict = m_refusedNames.contains(name);
    // A name both listed and untitled gets the conflict message only when conflictFirst is set;
    // otherwise the untitled message wins.
    if (m.conflictFirst && conflict)
        return m.conflict;
    if (untitled)
        return m.untitled;
    if (conflict)
        return m.conflict;
    return QString();
}

void SchemeNameDialog::cOnOKClicked()
{
    const QString name = GetSchemeName();
    const QString refusal = CheckName(name);
    if (!refusal.isEmpty()) {
        TVNCustomMessageBox::error(this, refusal, tr("Prompt"));
        return;
    }
    // The subclass sees the accepted name before the base OK handling closes the dialog.
    Accepted(name);
    TVNCustomMainWindow::cOnOKClicked();
}

void SchemeNameDialog::RetranslateUi()
{
    cSetTitleText(Title());
    if (m_label != nullptr)
        m_label->setText(tr("Project Name"));
}

void SchemeNameDialog::changeEvent(QEvent* event)
{
    TVNCustomMainWindow::changeEvent(event);
    // Before Init there is nothing to translate (and the subclass may not be complete yet).
    if (event->type() == QEvent::LanguageChange && m_label != nullptr)
        RetranslateUi();
}

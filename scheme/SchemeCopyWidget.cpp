/*
 * Specializes the shared name dialog for copying a project. It remembers the source name and
 * proposes that name with "_Copy" appended; when the base dialog accepts a name, SigCopyScheme
 * carries the source and target names.
 */
#include "SchemeCopyWidget.h"

SchemeCopyWidget::SchemeCopyWidget(QWidget* parent)
    : SchemeNameDialog(parent)
{
    setObjectName(QStringLiteral("SchemeCopyWidget"));
    // If Init fails, the shadow, the modality and delete-on-close are all left unset.
    if (!Init())
        return;
    cEnableDefualtShadow();
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
}

void SchemeCopyWidget::SetSourceSchemeName(const QString& name)
{
    m_source = name;
    SetNameText(name + QStringLiteral("_Copy"));
}

void SchemeCopyWidget::Accepted(const QString& name)
{
    emit SigCopyScheme(m_source, name);
}

QString SchemeCopyWidget::Title() const
{
    return tr("Copy Project");
}

SchemeNameDialog::Messages SchemeCopyWidget::CheckMessages() const
{
    Messages m;
    m.empty = tr("Project name can not be empty.");
    m.tooLong = tr("Project name exceeded %1 characters.");
    m.untitled = tr("Project name can't be named as Untitled");
    m.conflict = tr("Project name already exist.");
    m.conflictFirst = true;
    return m;
}

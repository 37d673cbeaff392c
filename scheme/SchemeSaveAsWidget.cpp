/*
 * Gives the save-as name dialog its title and the texts its name checks show (empty, too long,
 * named Untitled, already existing), with conflictFirst set to false.
 */
#include "SchemeSaveAsWidget.h"

SchemeSaveAsWidget::SchemeSaveAsWidget(QWidget* parent)
    : SchemeNameDialog(parent)
{
    setObjectName(QStringLiteral("SchemeSaveAsWidget"));
    cEnableDefualtShadow();
    setWindowModality(Qt::WindowModal);
}

QString SchemeSaveAsWidget::Title() const
{
    return tr("Save As");
}

SchemeNameDialog::Messages SchemeSaveAsWidget::CheckMessages() const
{
    Messages m;
    m.empty = tr("Project name is required.");
    m.tooLong = tr("Project name exceeded %1 characters.");
    m.untitled = tr("Project name can't be named as Untitled");
    m.conflict = tr("Project name already exists.");
    m.conflictFirst = false;
    return m;
}

/*
 * Specializes the naming dialog for saving a project: it gives the window its title and the texts
 * for a name that is empty, too long, Untitled or in conflict.
 */
#include "SchemeNamingWidget.h"

SchemeNamingWidget::SchemeNamingWidget(QWidget* parent)
    : SchemeNameDialog(parent)
{
    setObjectName(QStringLiteral("SchemeNamingWidget"));
    cEnableDefualtShadow();
    // Window-modal: while open, it blocks input to its parent window only.
    setWindowModality(Qt::WindowModal);
}

QString SchemeNamingWidget::Title() const
{
    return tr("Saving Project");
}

SchemeNameDialog::Messages SchemeNamingWidget::CheckMessages() const
{
    Messages m;
    m.empty = tr("Project name can't be empty");
    m.tooLong = tr("Project name size is larger than %1");
    m.untitled = tr("Project name can't be named as Untitled");
    m.conflict = tr("Project name conflicted.");
    m.conflictFirst = false;
    return m;
}

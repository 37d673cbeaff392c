#pragma once

#include "SchemeNameDialog.h"

// Asks for the name under which the current scheme is saved. The caller keeps it on the stack,
// calls Init and reads GetSchemeName after it was accepted.
class SchemeNamingWidget : public SchemeNameDialog
{
    Q_OBJECT

public:
    explicit SchemeNamingWidget(QWidget* parent = nullptr);

protected:
    QString Title() const override;
    Messages CheckMessages() const override;
};

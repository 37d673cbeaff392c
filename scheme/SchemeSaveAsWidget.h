#pragma once

#include "SchemeNameDialog.h"

// Asks for the new name of a save-as. The caller keeps it on the stack,
// calls Init and reads GetSchemeName after it was accepted.
class SchemeSaveAsWidget : public SchemeNameDialog
{
    Q_OBJECT

public:
    explicit SchemeSaveAsWidget(QWidget* parent = nullptr);

protected:
    QString Title() const override;
    Messages CheckMessages() const override;
};

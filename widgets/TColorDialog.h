#pragma once

#include "platform/Dialogs.h"

#include <QObject>

class QWidget;

// The colour dialog: opens on Color, and on OK leaves the chosen colour there.
class TColorDialog : public QObject, public ColorDialog
{
    Q_OBJECT
public:
    explicit TColorDialog(QWidget *owner);
    bool Execute() override;

    // Added to the dialog's own title: a sign of how the colours are shown, or nothing.
    QString TitleSuffix;

private:
    QWidget *m_owner;
};

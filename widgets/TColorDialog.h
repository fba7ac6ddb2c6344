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

private:
    QWidget *m_owner;
};

#pragma once

#include "platform/TColor.h"

#include <array>
#include <functional>

class Editor;
class QWidget;
class ScaledPicture;
class TImage;

// Colours a dialog offers, seen on the cars before they are taken. The dialog is placed
// clear of the main window's picture, where the editor's preview shows the candidate on
// the picture, swatches and codes; where the screen has no such place, the dialog shows
// the picture on a picture of its own as well. Only ever shown: the editor's colours and
// history stay as they are, and what they hold is shown again when the preview ends,
// unless a change of colour takes its place.
class CandidatePreview
{
public:
    // Places dialog (not yet shown) for window, whose windowPicture shows the cars.
    // showOwnPicture shows the dialog's ownPicture and fits the dialog to it.
    CandidatePreview(Editor &editor, QWidget *window, TImage *windowPicture, QWidget *dialog, ScaledPicture *ownPicture,
                     const std::function<void()> &showOwnPicture);
    ~CandidatePreview();
    CandidatePreview(const CandidatePreview &) = delete;
    CandidatePreview &operator=(const CandidatePreview &) = delete;

    void Show(const std::array<TColor, 3> &candidate);
    // The candidate is being taken as a change, which shows it: nothing to put back.
    void Taken() { m_shown = false; }

private:
    Editor &m_editor;
    TImage *m_windowPicture;
    // Null while the dialog stands clear of the window's picture.
    ScaledPicture *m_ownPicture = nullptr;
    bool m_shown = false;
};

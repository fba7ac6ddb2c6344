/*
 * Places a colour dialog clear of the main window's picture or, where it can't, copies that
 * picture into the dialog. Show previews each candidate through the editor, and the destructor has
 * the editor refresh its view unless Taken was called after the last Show.
 */
#include "ui/CandidatePreview.h"

#include "editor/Editor.h"
#include "widgets/DialogPlacement.h"
#include "widgets/ScaledPicture.h"
#include "widgets/TApplication.h"
#include "widgets/TImage.h"

CandidatePreview::CandidatePreview(Editor &editor, QWidget *window, TImage *windowPicture, QWidget *dialog,
                                   ScaledPicture *ownPicture, const std::function<void()> &showOwnPicture)
    : m_editor(editor), m_windowPicture(windowPicture)
{
    if (PlaceClearOf(dialog, window, windowPicture))
        return;
    // Over the window (where Qt centres a dialog), the cars go into the dialog too.
    m_ownPicture = ownPicture;
    m_ownPicture->SetPicture(m_windowPicture->Picture());
    showOwnPicture();
}

CandidatePreview::~CandidatePreview()
{
    // Run under TApplication::Guard so that an exception from the refresh does not leave the
    // destructor.
    if (m_shown)
        TApplication::Guard([this] { m_editor.RefreshView(); });
}

void CandidatePreview::Show(const std::array<TColor, 3> &candidate)
{
    m_shown = true;
    m_editor.PreviewColors(candidate);
    // Copied after PreviewColors, so the dialog's copy shows the candidate the window now shows.
    if (m_ownPicture)
        m_ownPicture->SetPicture(m_windowPicture->Picture());
}

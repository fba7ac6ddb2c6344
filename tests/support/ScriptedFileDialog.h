#pragma once

#include "platform/Dialogs.h"

#include <QStringList>

#include <deque>
#include <optional>

// Answers the file dialog from a script: a path means OK with it, nothing means
// Cancel, and so does an exhausted script. Remembers the name it opened on each time.
class ScriptedFileDialog : public FileDialog
{
public:
    bool Execute() override
    {
        shownWith.append(FileName);
        if (answers.empty())
            return false;
        const std::optional<QString> answer = answers.front();
        answers.pop_front();
        if (!answer)
            return false;
        FileName = *answer;
        return true;
    }
    std::deque<std::optional<QString>> answers;
    QStringList shownWith;
};

#pragma once

#include <string>

// Windows keeps Qt's own settings in the registry (HKEY_CURRENT_USER\Software\QtProject),
// which no settings path reaches. While an object of this class lives, this process
// sees in place of HKEY_CURRENT_USER a private key that lives in memory only and is
// never written to disk: Qt's dialogs remember within the run as usual, nothing of
// theirs reaches the user's registry, and nothing from an earlier run or another Qt
// program is read. The key goes with the object (or, after a crash, at logoff).
// Unix has no registry: there it does nothing.
class PrivateQtRegistry
{
public:
    PrivateQtRegistry();
    ~PrivateQtRegistry();
    PrivateQtRegistry(const PrivateQtRegistry &) = delete;
    PrivateQtRegistry &operator=(const PrivateQtRegistry &) = delete;

private:
    std::wstring m_name; // under HKEY_CURRENT_USER; empty when there is none
};

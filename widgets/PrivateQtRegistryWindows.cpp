#include "widgets/PrivateQtRegistry.h"

#include <windows.h>

namespace {

// The keys Qt's file and colour dialogs write their values into. Made beforehand, and
// in memory only: a key that lives in memory can have no key below it that is written
// to disk, and Qt makes its own keys to be written to disk, so it could make none.
constexpr const wchar_t *kQtKeys[] = {
    L"Software\\QtProject\\OrganizationDefaults\\FileDialog",
    L"Software\\QtProject\\OrganizationDefaults\\Qt\\customColors",
};

HKEY CreateInMemory(HKEY parent, const std::wstring &path)
{
    HKEY key = nullptr;
    if (::RegCreateKeyExW(parent, path.c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr)
        != ERROR_SUCCESS)
        return nullptr;
    return key;
}

} // namespace

PrivateQtRegistry::PrivateQtRegistry()
{
    // This run's own, beside any other run's: named by the process.
    const std::wstring name = L"Software\\kvz-color-editor-" + std::to_wstring(::GetCurrentProcessId());
    const HKEY root = CreateInMemory(HKEY_CURRENT_USER, name);
    if (root == nullptr)
        return;
    m_name = name;
    // Where one cannot be made, Qt fails to write there: nothing is kept either way.
    for (const wchar_t *path : kQtKeys)
        if (const HKEY key = CreateInMemory(root, path))
            ::RegCloseKey(key);
    ::RegOverridePredefKey(HKEY_CURRENT_USER, root);
    ::RegCloseKey(root);
}

PrivateQtRegistry::~PrivateQtRegistry()
{
    if (m_name.empty())
        return;
    ::RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, m_name.c_str());
    ::RegDeleteKeyW(HKEY_CURRENT_USER, m_name.c_str());
}

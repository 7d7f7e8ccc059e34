#pragma once

#include <sys/types.h>

namespace os {

// While one lives, every file this process creates is its user's alone (0600,
// folders 0700): backups, the settings file and the database copy hold
// prices, password hashes and passwords, and a Debian home folder is 0755.
// It sets the umask, so the mode is right from the file's first byte, also
// for files the embedded engine writes on our behalf. Nests.
class PrivateFileScope
{
public:
    PrivateFileScope();
    ~PrivateFileScope();
    PrivateFileScope(const PrivateFileScope &) = delete;
    PrivateFileScope &operator=(const PrivateFileScope &) = delete;

private:
    mode_t m_previous;
};

} // namespace os

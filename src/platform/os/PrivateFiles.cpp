/*
 * Masks group and other permission bits, then restores the previous umask.
 */
#include "os/PrivateFiles.h"

#include <sys/stat.h>

namespace os {

PrivateFileScope::PrivateFileScope()
    : m_previous(::umask(0077))
{}

PrivateFileScope::~PrivateFileScope()
{
    ::umask(m_previous);
}

} // namespace os

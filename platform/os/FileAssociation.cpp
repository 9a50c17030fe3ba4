/*
 * Chooses the registration in use: the object given to setCurrent(), which must outlive its use
 * here, or else a built-in one created by the first current() call.
 */
#include "FileAssociation.h"

#include "DesktopFileAssociation.h"
#include "RegistryFileAssociation.h"

namespace {

FileAssociation* g_installed = nullptr;

} // namespace

FileAssociation::~FileAssociation() = default;

FileAssociation* FileAssociation::current()
{
#ifdef Q_OS_WIN
    static RegistryFileAssociation system;
#else
    static DesktopFileAssociation system;
#endif
    return g_installed ? g_installed : &system;
}

void FileAssociation::setCurrent(FileAssociation* association)
{
    g_installed = association;
}

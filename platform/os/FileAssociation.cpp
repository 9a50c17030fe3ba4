#include "FileAssociation.h"

#include "DesktopFileAssociation.h"

namespace {

FileAssociation* g_installed = nullptr;

} // namespace

FileAssociation::~FileAssociation() = default;

FileAssociation* FileAssociation::current()
{
    static DesktopFileAssociation desktop;
    return g_installed ? g_installed : &desktop;
}

void FileAssociation::setCurrent(FileAssociation* association)
{
    g_installed = association;
}

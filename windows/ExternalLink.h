#pragma once

#include <QString>
#include <QUrl>

// Links that windows hand to the desktop (the maker's site in the About window and on the
// splash screen). Only web addresses leave the program: a text without a scheme is taken as
// an https address, http and https pass, and every other scheme (file, javascript, mailto, a
// custom handler) is refused, so that a link text can never start a program or open a local
// file.
namespace ExternalLink {

// The web address a link text stands for; an invalid URL when the text is refused.
QUrl webAddress(const QString& text);

// Opens the link text's web address with the desktop's default handler. A refused text is only
// logged as a warning naming `caller`; false then, and when the desktop could not open it.
bool open(const QString& text, const char* caller);

} // namespace ExternalLink

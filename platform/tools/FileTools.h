#pragma once

#include <QString>
#include <QStringList>

namespace Tools {

// The whole text of a file (also ":/" and "qrc:/" resource paths), UTF-8 unless a
// byte-order mark says otherwise; the mark is not part of the text. Empty when unreadable.
QString getFileText(const QString& path);

// `text` with every [[name.js]] replaced by the text of that script file in `folder`.
// References to files the folder does not hold stay, so that another folder can fill them;
// inserted texts are not scanned again. Only plain file names are looked up.
QString insertJsFilesInText(const QString& text, const QString& folder);

// Writes `text` to `filePath` in the codec `codecName` (such as "UTF-8"), creating or
// replacing the file. The old file stays whole when writing fails. False on failure.
bool saveTextToFile(const QString& text, const QString& filePath, const QString& codecName);

// Full paths of the files in `folder` matching one of `filters` (such as "*.xml"),
// sorted by file name.
QStringList getFilesInDirWithFullpath(const QString& folder, const QStringList& filters);

} // namespace Tools

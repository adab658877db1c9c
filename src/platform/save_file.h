// Saving a file the user names: the save dialog, and writing whole files so
// that a failed save leaves no partial file and an existing file as it was.
#pragma once

#include <QImage>
#include <QStandardPaths>
#include <QString>
#include <string>

class QWidget;

namespace mironea {

// The folder a save dialog first opens in: the user's folder of that kind
// (pictures, documents) when it exists, else the home folder.
QString StartFolder(QStandardPaths::StandardLocation location);

// Asks for the file to save to with the save dialog, proposing name in
// folder and adding suffix to a name typed without it. Returns the chosen
// path and makes its folder the new folder, or returns an empty path when
// the user cancels.
QString AskSavePath(QWidget* parent, const QString& title, QString& folder,
                    const QString& name, const QString& filter,
                    const QString& suffix);

// Writes the bytes to a temporary file in the target's folder and renames
// it over the target; a failed write leaves an existing file as it was.
// Throws Exception naming the file.
void SaveFileBytes(const std::string& bytes, const QString& path);

// Writes the image as PNG the same way. Throws Exception naming the file.
void SavePng(const QImage& image, const QString& path);

}  // namespace mironea

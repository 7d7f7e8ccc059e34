#pragma once

#include <QString>

#include <exception>

// Why the database could not be opened, in Turkish: a missing file, a file or
// folder that cannot be written, a file another program holds open, a full
// disk, the engine's own files, or anything else. Path is the database file.
QString ConnectionProblemText(const QString &Path, const std::exception &Error);

// The same decision from the facts it rests on (the engine's text and what
// the file system says), for tests.
struct TConnectionFacts
{
    QString EngineText;
    bool ClientLibraryFailed = false; // the engine itself could not be loaded
    bool FileExists = true;
    bool FileReadable = true;
    bool FileWritable = true;
    bool FolderWritable = true;
    bool DiskFull = false;
};
QString ConnectionProblemText(const TConnectionFacts &Facts);

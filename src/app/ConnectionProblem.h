#pragma once

#include <QString>

#include <exception>

// Why the database could not be opened, in Turkish: a missing file, a file or
// folder that cannot be written, a file another program holds open, a full
// disk, the engine's own files, or anything else. Path is the database file.
// With a server in Database/Location: a location that is no server location,
// a server that cannot be reached or refuses, a host name that is not found,
// a user name or password the server refuses, no such database or alias.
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
    // A server location, as Database/Location says.
    bool Server = false;
    bool LocationValid = true;
    QString Location; // the setting as written
    QString Host;
    QString Database; // the path or alias on the server
    long GdsCode = 0; // the engine's first error code, 0 when none
};
QString ConnectionProblemText(const TConnectionFacts &Facts);

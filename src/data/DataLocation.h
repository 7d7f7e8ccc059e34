#pragma once

#include <QString>
#include <QStringList>

// Where the files the program writes live: the database and the quotation
// template. A program folder of its own (the build, a portable copy) keeps
// them beside the executable; an installed one, which carries the marker that
// `cmake --install` lays, gives every user his own copy of the delivered
// originals in his data folder, made on his first start and kept from then on.
// The marker, not the folder's write bit, decides: root may write to the
// package's folder, and the next package upgrade would replace his prices.

// The files the program writes, relative to the data folder.
QString DatabaseRelativePath();
QString TemplateRelativePath();
// The formal A4 quotation template delivered beside the default one.
QString FormalTemplateRelativePath();

struct TDataLocation
{
    QString Folder;       // holds datalar/ and RAPORLAR/; trailing separator
    bool PerUser = false; // the user's own copy, not the program folder
    QStringList Copied;   // files copied from the originals by this call
    QStringList Missing;  // originals that were needed but are not delivered
    QString Error; // a failed copy or a missing database, in Turkish; empty when all went well
};

// The file an installation lays beside the executable.
QString InstallMarkerName();

// The rule. ProgramFolder holds the delivered originals; UserDataFolder is
// where an installation keeps the user's copies. Copies a missing file from
// its original, readable by the user alone; a file already in the user's
// folder is kept as it is.
TDataLocation ResolveDataLocation(const QString &ProgramFolder, bool Installed,
                                  const QString &UserDataFolder);

// Whether the folder is an installed program folder (holds the marker).
bool IsInstalledFolder(const QString &Folder);

// The program's data folder for the current AppFolder, resolved once per
// program folder (again after a failure). Throws db::Error with the Turkish
// text of TDataLocation::Error when the user's copy could not be made; the
// login shows it as its connection error.
QString DataFolder();
// The database file the program opens, with its full path.
QString DatabaseFile();

#pragma once

#include <QString>
#include <QStringList>

// Where the files the program writes live: the database and the quotation
// template. A program folder the user may write to (the build, a portable
// copy) keeps them beside the executable; an installed, read-only one gives
// every user his own copy of the delivered originals in his data folder, made
// on his first start and kept from then on.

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

// The rule. ProgramFolder holds the delivered originals; UserDataFolder is
// where a read-only installation keeps the user's copies. Copies a missing
// file from its original; a file already in the user's folder is kept as it is.
TDataLocation ResolveDataLocation(const QString &ProgramFolder, bool ProgramFolderWritable,
                                  const QString &UserDataFolder);

// Whether this user may create files in the folder.
bool IsWritableFolder(const QString &Folder);

// The program's data folder for the current AppFolder, resolved once per
// program folder (again after a failure). Throws db::Error with the Turkish
// text of TDataLocation::Error when the user's copy could not be made; the
// login shows it as its connection error.
QString DataFolder();
// The database file the program opens, with its full path.
QString DatabaseFile();

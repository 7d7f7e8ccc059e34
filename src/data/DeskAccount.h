#pragma once

#include <QString>
#include <QStringList>

// The server account the desks log in with, holding exactly what the program
// needs: read every table it reads, write the prices, their history, the
// quotations and the other lists it keeps, draw quotation numbers; no write
// on the user table (changing users asks for the administrator's password
// then), no schema change, no other table.
struct DeskAccountOptions
{
    QString database;      // a server location: host[/port]:path or host:alias
    QString clientLibrary; // .../FbDb503/libfbclient.so.2
    QString adminUser = QStringLiteral("SYSDBA");
    QString adminPassword;
    QString deskUser;
    QString deskPassword;
};

// The statements that give the account its rights on a database holding
// Tables (upper case; a table of a later release that is missing gets no
// grant). Account must pass the identifier rule (db::Error otherwise).
QStringList DeskAccountGrants(const QString &Account, const QStringList &Tables);

// Creates the account or sets its password, takes back whatever it held on
// the database and grants DeskAccountGrants. Throws db::Error.
void SetUpDeskAccount(const DeskAccountOptions &Options);

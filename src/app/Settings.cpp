/*
 * Gives typed access to the program's settings, all held as text in one QSettings store. Each
 * getter names its key and the default used when that key is absent; each setter writes through to
 * storage at once. Nothing is cached here beyond what QSettings keeps itself.
 */
#include "app/Settings.h"

#include <QSettings>

namespace {

// Created on first use and shared by all the functions below.
QSettings &store()
{
    static QSettings s(QStringLiteral("Kestrav"), QStringLiteral("Velmora"));
    return s;
}

// The fallback applies only to an absent key: a value stored as empty text comes back empty.
QString read(const char *key, const QString &fallback)
{
    return store().value(QLatin1String(key), fallback).toString();
}

// sync() writes the change out now, so it does not depend on a later event loop pass or an orderly
// exit.
void write(const char *key, const QString &value)
{
    store().setValue(QLatin1String(key), value);
    store().sync();
}

} // namespace

namespace Settings {

QString DatabasePassword()
{
    // The embedded engine does not check it; kept as a setting so a server
    // set-up can use a real one.
    return read("Database/Password", QStringLiteral("masterkey"));
}

void SetDatabasePassword(const QString &value)
{
    write("Database/Password", value);
}

QString DatabaseLocation()
{
    // The environment variable wins as soon as it is set, even to empty text, and the stored
    // location is then not read.
    if (qEnvironmentVariableIsSet("VELMORA_DATABASE_LOCATION"))
        return qEnvironmentVariable("VELMORA_DATABASE_LOCATION").trimmed();
    return read("Database/Location", QString()).trimmed();
}

void SetDatabaseLocation(const QString &value)
{
    write("Database/Location", value.trimmed());
}

QString DatabaseUser()
{
    return read("Database/User", QStringLiteral("SYSDBA"));
}

void SetDatabaseUser(const QString &value)
{
    write("Database/User", value);
}

QString DatabaseServerPassword()
{
    // Without a key of its own this follows Database/Password, and past that its built-in default.
    return read("Database/ServerPassword", DatabasePassword());
}

void SetDatabaseServerPassword(const QString &value)
{
    write("Database/ServerPassword", value);
}

QString VendorWebAddress()
{
    return read("Vendor/WebAddress", QStringLiteral("https://www.kestravyazilim.com.tr"));
}

void SetVendorWebAddress(const QString &value)
{
    write("Vendor/WebAddress", value);
}

QString SeedInitialPassword()
{
    return read("Users/SeedInitialPassword", QString());
}

void SetSeedInitialPassword(const QString &value)
{
    write("Users/SeedInitialPassword", value);
}

QString VendorNotice()
{
    return read("Vendor/Notice", QStringLiteral("KESTRAV YAZILIM"));
}

QString VendorPhone1()
{
    return read("Vendor/Phone1", QStringLiteral("0 (212) 555 47 10"));
}

QString VendorPhone2()
{
    return read("Vendor/Phone2", QStringLiteral("0 (532) 555 47 11"));
}

QString VendorEmail()
{
    return read("Vendor/Email", QStringLiteral("destek@kestravyazilim.com.tr"));
}

} // namespace Settings

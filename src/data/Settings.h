#pragma once

#include "work/SupplierImport.h"

#include <QSettings>
#include <QString>

#include <optional>

// The program's settings, declared once with their defaults and stored with
// QSettings (organisation "Kestrav", application "Velmora"). Nothing here is
// ever logged or shown.
namespace Settings {

// The settings file's format: the toolkit's text layout, values read back as
// plain text only (a serialised value is never decoded) and a file larger
// than a settings file can be is not read at all.
QSettings::Format FileFormat();

// Password of the embedded database's SYSDBA account.
QString DatabasePassword();
void SetDatabasePassword(const QString &value);

// Where the database is: empty for the embedded file beside the program
// (the default); "host:/path/VELMORA.FDB", "host/port:/path/VELMORA.FDB" or
// "host:alias" for a Firebird server. The environment variable
// VELMORA_DATABASE_LOCATION, when set (even empty), wins: scripts and tests
// point one process elsewhere without touching the desk's settings.
QString DatabaseLocation();
void SetDatabaseLocation(const QString &value);

// The account on a database server: the user (default SYSDBA) and its
// password (default the database password above).
QString DatabaseUser();
void SetDatabaseUser(const QString &value);
QString DatabaseServerPassword();
void SetDatabaseServerPassword(const QString &value);

// The vendor's web address: status bars, about window, "Web Sayfası".
QString VendorWebAddress();
void SetVendorWebAddress(const QString &value);

// Password given to the "Admin" account seeded into an empty user table.
QString SeedInitialPassword();
void SetSeedInitialPassword(const QString &value);

// Vendor contact details shown in the about window.
QString VendorNotice();
QString VendorPhone1();
QString VendorPhone2();
QString VendorEmail();

// Automatic backup at program end: "off", "daily" (the default) or "weekly".
QString AutomaticBackup();
void SetAutomaticBackup(const QString &value);
// How many automatic backups are kept; older ones are deleted (default 7).
int BackupKeepCount();
void SetBackupKeepCount(int value);
// Day of the last automatic backup (ISO date), empty before the first.
QString LastAutomaticBackup();
void SetLastAutomaticBackup(const QString &value);

// Days a kept quotation stays valid unless the user sets its date (default 7).
int QuoteValidityDays();
void SetQuoteValidityDays(int value);

// The firm's details printed at the head of the formal quotation; empty
// until the user fills them in "Firma Bilgileri".
QString FirmName();
void SetFirmName(const QString &value);
QString FirmAddress(); // may span lines
void SetFirmAddress(const QString &value);
QString FirmTaxOffice();
void SetFirmTaxOffice(const QString &value);
QString FirmTaxNumber();
void SetFirmTaxNumber(const QString &value);
QString FirmPhones();
void SetFirmPhones(const QString &value);
QString FirmEmail();
void SetFirmEmail(const QString &value);
// An image file the user picked; a missing or unreadable one prints no logo.
QString FirmLogoFile();
void SetFirmLogoFile(const QString &value);

// The terms printed under a formal quotation, with a default a trader can
// send as it is.
QString QuoteTerms();
void SetQuoteTerms(const QString &value);
QString DefaultQuoteTerms();

// Where "PDF Kaydet" last wrote a quotation (empty: the documents folder),
// and the template it writes with: "formal" (the default) or "slip".
QString QuotePdfFolder();
void SetQuotePdfFolder(const QString &value);
QString QuotePdfTemplate();
void SetQuotePdfTemplate(const QString &value);

// The bulk price change's rounding, remembered per price list (its table
// name): the step in cents (1, whole kuruş, by default) and the direction
// for a raise and for a cut: "up", "nearest" or "down" (by default "up" for
// a raise, "down" for a cut).
int PriceChangeStep(const QString &list);
void SetPriceChangeStep(const QString &list, int cents);
QString PriceChangeRounding(const QString &list, bool raise);
void SetPriceChangeRounding(const QString &list, bool raise, const QString &value);

// How a supplier's file was last mapped onto a price list, per list (its
// table) and file layout (LayoutKey of the file's header row); none when
// never mapped or when what is kept is no mapping.
std::optional<TImportMapping> SupplierImportMapping(const QString &list, const QString &layout);
void SetSupplierImportMapping(const QString &list, const QString &layout,
                              const TImportMapping &mapping);

} // namespace Settings

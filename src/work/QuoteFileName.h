#pragma once

#include <QString>

// The file name a quotation is saved under as PDF: "Teklif 2026-0007 - ACME
// İNŞAAT.pdf", with "-R2" after the number from the second revision on, and
// "Yeni teklif" in place of the number for a quotation not saved yet. The
// name is safe on every file system the desk may write to: no path
// separators, none of the characters Windows refuses (\ / : * ? " < > |),
// no control characters, no leading or trailing dot or blank, at most
// MaxQuoteFileNameBytes bytes of UTF-8 (file systems count bytes, 255 at most,
// and a folder path has to fit beside it), cut between two characters.
inline constexpr int MaxQuoteFileNameBytes = 200;

QString QuotePdfFileName(const QString &Number, int Revision, const QString &Customer);

// Text made safe as a part of a file name by the rule above (no extension,
// not shortened); empty when no letter or digit is left.
QString SafeFileNamePart(const QString &Text);

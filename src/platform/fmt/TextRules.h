#pragma once

#include <QString>
#include <QStringView>

namespace fmt {

// Removes every character with a code of 32 or less (blanks and control
// characters) from both ends. Inner characters are kept.
QString trimControl(const QString &text);

// The comparison form used by searching and filtering: compatibility
// decomposition (NFKD), non-spacing marks dropped, then case folding without
// regard to any locale. "ŞİŞE", "SISE" and "sise" fold alike; the dotless "ı"
// has no decomposition and stays apart from "i".
QString foldForSearch(const QString &text);

// True when the folded needle occurs in the folded haystack; both must be
// results of foldForSearch(). An empty needle occurs everywhere.
bool containsFolded(QStringView foldedHaystack, QStringView foldedNeedle);

// Folds both texts and tells whether needle occurs in haystack.
bool containsIgnoringMarks(const QString &haystack, const QString &needle);

} // namespace fmt

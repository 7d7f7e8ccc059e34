#pragma once

#include <QString>

// Throws EHata unless Name is a non-empty run of A-Z, a-z, 0-9 and "_"
// (checked as passed, so a blank anywhere is an invalid character). Every
// table or column name that reaches a statement text passes here first.
void ValidateIdentifier(const QString &Name);

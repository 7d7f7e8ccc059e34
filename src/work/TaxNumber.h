#pragma once

#include <QStringView>

// Turkish tax numbers: the VKN of a firm (10 digits, the last a check digit)
// and the T.C. kimlik numarası of a person (11 digits, the last two check
// digits, never starting with 0). Only ASCII digits count; blanks are the
// caller's to trim.
enum class TTaxNumberKind : quint8 { None, Vkn, Tckn };

enum class TTaxNumberFault : quint8 {
    None,        // a valid number
    Length,      // neither 10 nor 11 characters
    NonDigit,    // a character that is not 0-9
    SameDigit,   // every digit alike: never given out, though some pass the sums
    LeadingZero, // an 11-digit number starting with 0
    CheckDigit,  // a check digit that does not follow from the others
};

struct TTaxNumberCheck
{
    TTaxNumberKind kind = TTaxNumberKind::None; // by length, also when the number is faulty
    TTaxNumberFault fault = TTaxNumberFault::Length;
    bool valid() const { return fault == TTaxNumberFault::None; }
};

TTaxNumberCheck CheckTaxNumber(QStringView Number);
bool IsValidVkn(QStringView Number);
bool IsValidTckn(QStringView Number);

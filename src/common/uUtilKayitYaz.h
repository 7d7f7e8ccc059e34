#pragma once

#include <functional>

namespace db {
class Transaction;
}

// How the record windows write a record (save or delete).

// Starts the transaction when it is not active, runs Write and commits. On a
// failure (starting included: a lost connection) the transaction is rolled
// back, FailureNotice is shown and the error is raised again as
// "Kayıt hatası: " + its message.
void KayitYaz(db::Transaction *Transaction, const std::function<void()> &Write,
              void (*FailureNotice)());

// After a committed write: refreshes the list, shows SuccessNotice, runs Then
// (waiting, closing the window) and only then lets a refresh error out, so a
// stored record is never reported as not saved.
void KayitSonrasi(const std::function<void()> &Refresh, void (*SuccessNotice)(),
                  const std::function<void()> &Then = {});

// Waits Ms milliseconds while still processing events, so a notice is drawn
// and the program stays usable.
void OlaylariIsleyerekBekle(int Ms);

#include "common/uUtilKayitYaz.h"

#include "common/uHata.h"
#include "db/Scopes.h"
#include "db/Transaction.h"

#include <QEventLoop>
#include <QTimer>

#include <exception>
#include <optional>

void KayitYaz(db::Transaction *Transaction, const std::function<void()> &Write,
              void (*FailureNotice)())
{
    // Whoever started it, the write ends the transaction; a failure to start
    // (a lost connection) is reported like any other.
    constexpr auto takeOver = db::TransactionScope::Running::TakeOver;
    std::optional<db::TransactionScope> scope;
    try {
        scope.emplace(*Transaction, takeOver);
        Write();
        scope->commit();
    } catch (const std::exception &e) {
        scope.reset(); // rolls back before the notice shows
        FailureNotice();
        RaiseWithPrefix(QStringLiteral("Kayıt hatası: "), e);
    }
}

void KayitSonrasi(const std::function<void()> &Refresh, void (*SuccessNotice)(),
                  const std::function<void()> &Then)
{
    std::exception_ptr refreshError;
    try {
        Refresh();
    } catch (...) {
        refreshError = std::current_exception();
    }
    SuccessNotice();
    if (Then)
        Then();
    if (refreshError)
        std::rethrow_exception(refreshError);
}

void OlaylariIsleyerekBekle(int Ms)
{
    QEventLoop loop;
    QTimer::singleShot(Ms, &loop, &QEventLoop::quit);
    loop.exec();
}

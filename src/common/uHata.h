#pragma once

#include <QString>

#include <exception>
#include <type_traits>
#include <utility>

// An application error: a message, the class name it is reported under and
// an optional detail (the engine's own text behind a Turkish message).
// Header-only, so the pure logic can raise it without the widgets.
// Handlers raise it with their fixed prefix in front of the caught message.
class EHata : public std::exception
{
public:
    explicit EHata(QString message, QString className = QStringLiteral("Exception"),
                   QString detail = QString())
        : m_message(std::move(message))
        , m_className(std::move(className))
        , m_detail(std::move(detail))
        , m_utf8(m_message.toUtf8())
    {}

    const QString &message() const { return m_message; }
    const QString &className() const { return m_className; }
    const QString &detail() const { return m_detail; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QString m_className;
    QString m_detail;
    QByteArray m_utf8;
};

// The message of any caught error, as the user should read it.
QString ErrorText(const std::exception &e);
// What the error box shows behind its details button; empty when nothing.
QString ErrorDetail(const std::exception &e);

// The database's common refusals (text too long, a required value missing,
// a record changed or locked by someone else, a lost connection) in Turkish;
// empty for any other error.
QString DatabaseRefusalText(const std::exception &e);

// A window about to read the program's database: throws the Turkish
// lost-connection refusal when the data module is not connected, so the
// window says why instead of opening empty.
void RequireDatabaseConnection();

// Raises a new error whose text is prefix followed directly by the caught
// message; a common refusal of the database is put in Turkish, with the
// engine's text kept as the detail.
[[noreturn]] void RaiseWithPrefix(const QString &prefix, const std::exception &e);

// The standard error box: caption "Tarvenis", critical icon, OK.
void ShowErrorBox(const QString &message, const QString &detail = QString());
// The same for a caught error: its message, or the Turkish text of a common
// refusal, with the detail behind it.
void ShowErrorBox(const std::exception &e);

// Adapts a handler that may throw to a slot: a caught std::exception is shown
// in the standard error box instead of unwinding through the event loop. The
// signal's arguments are passed on when the handler takes them.
//   connect(btn, &QAbstractButton::clicked, this, Guarded([this] { barKaydetClick(); }));
template<typename Fn> auto Guarded(Fn fn)
{
    return [fn = std::move(fn)](auto &&...args) mutable {
        try {
            if constexpr (std::is_invocable_v<Fn &, decltype(args)...>)
                fn(std::forward<decltype(args)>(args)...);
            else
                fn();
        } catch (const std::exception &e) {
            ShowErrorBox(e);
        }
    };
}

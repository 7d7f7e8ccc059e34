#pragma once

#include <QString>

#include <exception>
#include <type_traits>
#include <utility>

// An application error: a message and the class name it is reported under.
// Header-only, so the pure logic can raise it without the widgets.
// Handlers raise it with their fixed prefix in front of the caught message.
class EHata : public std::exception
{
public:
    explicit EHata(QString message, QString className = QStringLiteral("Exception"))
        : m_message(std::move(message))
        , m_className(std::move(className))
        , m_utf8(m_message.toUtf8())
    {}

    const QString &message() const { return m_message; }
    const QString &className() const { return m_className; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QString m_className;
    QByteArray m_utf8;
};

// The message of any caught error, as the user should read it.
QString ErrorText(const std::exception &e);

// Raises a new error whose text is prefix followed directly by the caught message.
[[noreturn]] void RaiseWithPrefix(const QString &prefix, const std::exception &e);

// The standard error box: caption "Tarvenis", critical icon, OK.
void ShowErrorBox(const QString &message);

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
            ShowErrorBox(ErrorText(e));
        }
    };
}

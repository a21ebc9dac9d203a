#pragma once

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

#include <QApplication>

/// The application object and the program's one exception boundary.
///
/// No exception crosses Qt's event loop: every event is delivered inside a try block.
/// The silent abort is swallowed without a word; every other exception goes to the error
/// handler (the database-error translation installs itself there).
class Application : public QApplication
{
    Q_OBJECT
public:
    using ErrorHandler = std::function<void(const std::exception &)>;

    Application(int &argc, char **argv);
    ~Application() override;

    bool notify(QObject *receiver, QEvent *event) override;

    static void setErrorHandler(ErrorHandler handler);
    /// Hands an exception to the error handler (for code that catches at its own boundary).
    static void handleException(const std::exception &e);
    static void handleCurrentException(); ///< inside a catch block: classifies and handles it
    /// Exceptions that reached notify() through Qt's own delivery of an event (a handler that
    /// is not a boundary of its own): the tests expect none.
    static int exceptionsThroughEventDelivery();

    /// Runs `f` as a boundary of its own: the silent abort ends it without a word, every other
    /// exception goes to the error handler. Nothing leaves this function.
    template <typename F>
    static void guard(F &&f) noexcept
    {
        try {
            std::forward<F>(f)();
        } catch (...) {
            try {
                handleCurrentException();
            } catch (...) {
            }
        }
    }

    /// Runs an event handler (an event filter, an `event()` or a key, focus or show handler)
    /// as a boundary of its own, as `guard` does, so that nothing unwinds through Qt's event
    /// delivery (which would leave its guards of the receiver behind). Returns what `f`
    /// returns (false when it returns nothing); when `f` ended with the silent abort or an
    /// error, that is handled here and the answer is true: the event is consumed, as a
    /// refused key is.
    template <typename F>
    static bool guardedEvent(F &&f) noexcept
    {
        try {
            if constexpr (std::is_void_v<std::invoke_result_t<F &>>) {
                f();
                return false;
            } else {
                return static_cast<bool>(f());
            }
        } catch (...) {
            try {
                handleCurrentException();
            } catch (...) {
            }
            return true;
        }
    }
};

namespace guarded_detail {
template <typename Receiver, typename Handler, typename... Args>
void invoke(Receiver *receiver, Handler &handler, Args &&...args)
{
    if constexpr (std::is_member_function_pointer_v<Handler>) {
        if constexpr (std::is_invocable_v<Handler &, Receiver *, Args...>)
            (receiver->*handler)(std::forward<Args>(args)...);
        else
            (receiver->*handler)();
    } else {
        if constexpr (std::is_invocable_v<Handler &, Args...>)
            handler(std::forward<Args>(args)...);
        else
            handler();
    }
}
}

/// A connection that ends with its holder. A form keeps its handler of an application-wide
/// signal (QApplication::focusChanged) in a member of this type: members end before the base
/// widget destroys the form's boxes, so the handler is never called on a half-destroyed form
/// (the connection's own end, with the receiver, comes too late for that).
class ConexaoEscopo
{
public:
    ConexaoEscopo() = default;
    ConexaoEscopo(const ConexaoEscopo &) = delete;
    ConexaoEscopo &operator=(const ConexaoEscopo &) = delete;
    ~ConexaoEscopo() { desliga(); }
    /// Holds `conexao`, ending the one held before.
    ConexaoEscopo &operator=(QMetaObject::Connection conexao)
    {
        desliga();
        m_conexao = std::move(conexao);
        return *this;
    }
    /// Ends the connection now (a form that closes before it is destroyed).
    void desliga() { QObject::disconnect(m_conexao); }

private:
    QMetaObject::Connection m_conexao;
};

/// Connects a signal to a handler (a member function of `receiver` or a callable) so that no
/// exception crosses the signal's emission: the handler runs inside Application::guard. The
/// handler takes all of the signal's arguments or none. The connection ends with `receiver`.
template <typename Sender, typename Signal, typename Receiver, typename Handler>
QMetaObject::Connection connectGuarded(Sender *sender, Signal signal, Receiver *receiver, Handler handler,
                                       Qt::ConnectionType type = Qt::AutoConnection)
{
    return QObject::connect(
        sender, signal, receiver,
        [receiver, handler](auto &&...args) mutable {
            Application::guard([&] { guarded_detail::invoke(receiver, handler, std::forward<decltype(args)>(args)...); });
        },
        type);
}

/// Connects a form's handler of the application's focus changes (old box, new box), guarded as
/// connectGuarded does. A box whose value its binding refused takes the focus back while it is
/// being left, and some desktops then report a change from the box to itself after the refusal
/// was shown: that is no leaving of the box, so the handler does not hear of it (its own exit
/// checks would refuse the same box a second time).
template <typename Receiver, typename Handler>
QMetaObject::Connection connectFocusChange(Receiver *receiver, Handler handler)
{
    return connectGuarded(qApp, &QApplication::focusChanged, receiver,
                          [receiver, handler](QWidget *antes, QWidget *agora) mutable {
                              if (antes && antes == agora)
                                  return;
                              guarded_detail::invoke(receiver, handler, antes, agora);
                          });
}

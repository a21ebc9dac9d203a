#include "platform/widgets/Application.h"

#include <stdexcept>

#include <QMetaObject>

#include "platform/db/Query.h"
#include "platform/widgets/SilentAbort.h"

namespace {
Application::ErrorHandler g_handler;
int g_applicationEscapes = 0;
constexpr int kMaxHandlerDepth = 3;
}

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    // A failure inside a dataset's notification (a detail that could not be read again) is
    // shown like any other error, once the notification and the views it told are done.
    Query::setNotificationErrorHandler([this](std::exception_ptr error) {
        QMetaObject::invokeMethod(
            this, [error] { guard([&] { std::rethrow_exception(error); }); }, Qt::QueuedConnection);
    });
}

Application::~Application() { Query::setNotificationErrorHandler({}); }

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ++g_applicationEscapes;
        handleCurrentException();
    }
    return false;
}

int Application::exceptionsThroughEventDelivery() { return g_applicationEscapes; }

void Application::setErrorHandler(ErrorHandler handler) { g_handler = std::move(handler); }

void Application::handleException(const std::exception &e)
{
    if (dynamic_cast<const SilentAbort *>(&e))
        return;
    if (!g_handler) {
        qWarning("Unhandled exception: %s", e.what());
        return;
    }
    // The handler may end with the silent abort (it focused a field) or fail in turn (the
    // message lookup lost its connection): the new exception is handled like any other,
    // a few levels deep at most, and never leaves this function.
    static int depth = 0;
    if (depth >= kMaxHandlerDepth) {
        qWarning("Exception while handling an exception: %s", e.what());
        return;
    }
    ++depth;
    try {
        g_handler(e);
    } catch (...) {
        handleCurrentException();
    }
    --depth;
}

void Application::handleCurrentException()
{
    try {
        throw;
    } catch (const SilentAbort &) {
    } catch (const std::exception &e) {
        handleException(e);
    } catch (...) {
        handleException(std::runtime_error("Erro desconhecido"));
    }
}

#include "platform/widgets/Application.h"

#include <stdexcept>

#include "platform/widgets/SilentAbort.h"

namespace {
Application::ErrorHandler g_handler;
}

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        handleCurrentException();
    }
    return false;
}

void Application::setErrorHandler(ErrorHandler handler) { g_handler = std::move(handler); }

void Application::handleException(const std::exception &e)
{
    if (dynamic_cast<const SilentAbort *>(&e))
        return;
    if (g_handler)
        g_handler(e);
    else
        qWarning("Unhandled exception: %s", e.what());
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

#pragma once

#include <exception>
#include <functional>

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

    bool notify(QObject *receiver, QEvent *event) override;

    static void setErrorHandler(ErrorHandler handler);
    /// Hands an exception to the error handler (for code that catches at its own boundary).
    static void handleException(const std::exception &e);
    static void handleCurrentException(); ///< inside a catch block: classifies and handles it
};

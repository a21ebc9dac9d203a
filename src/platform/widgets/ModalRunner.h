#pragma once

#include <functional>

#include <QStringList>

class QDialog;

/// Runs every modal dialog of the program.
///
/// In the program a dialog runs its own event loop. A test installs answers instead: each
/// answer receives the next dialog, already shown, and acts on it as a person would
/// (types, clicks, calls done()); the dialog's result is what the answer left. In strict
/// mode (the tests' default) a dialog with no answer waiting ends the test process with a
/// fatal message naming the dialog, instead of blocking.
namespace ModalRunner {
using Answer = std::function<void(QDialog *)>;

int exec(QDialog *dialog);

void enqueue(Answer answer);     ///< answers the next dialog that opens
int pending();                   ///< answers not used yet
void clear();
void setStrict(bool strict);     ///< no answer waiting: fail at once instead of blocking
bool strict();

/// Window titles of the dialogs run since the last clear, for tests.
QStringList &history();
}

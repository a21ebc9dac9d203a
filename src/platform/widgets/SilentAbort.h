#pragma once

#include <exception>

/// Ends the current event handler without a message. Every layer lets it pass and the
/// application's error boundary swallows it.
struct SilentAbort : std::exception
{
    const char *what() const noexcept override { return "silent abort"; }
};

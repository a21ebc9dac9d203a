#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include <QObject>
#include <QPointer>

class Query;

/// A dataset event (beforeEdit, afterScroll, ...) that more than one party handles.
///
/// The handler assigned with "=" is the form's own: assigning again replaces it, assigning
/// nullptr removes it. Others (a navigator's checks) are added with an owner and go when the
/// owner is removed or destroyed. Calling the event runs the added handlers in the order
/// they were added, then the assigned one; a handler that throws stops the rest, and a
/// "before" event that throws stops the operation.
class DataSetEvent
{
public:
    using Handler = std::function<void(Query &)>;

    DataSetEvent() = default;
    DataSetEvent &operator=(Handler handler)
    {
        m_own = std::move(handler);
        return *this;
    }
    DataSetEvent &operator=(std::nullptr_t)
    {
        m_own = nullptr;
        return *this;
    }

    /// Adds a handler that lives as long as its owner (or until remove(owner)).
    void add(const QObject *owner, Handler handler);
    /// Removes every handler the owner added.
    void remove(const QObject *owner);
    bool has(const QObject *owner) const;
    /// The handlers that would run (the assigned one counts).
    int count() const;

    explicit operator bool() const { return count() > 0; }
    void operator()(Query &query);

private:
    struct Added
    {
        int id;
        QPointer<const QObject> owner;
        Handler handler;
    };

    Handler m_own;
    std::vector<Added> m_added;
    int m_nextId = 0;
};

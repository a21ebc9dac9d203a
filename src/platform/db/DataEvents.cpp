#include "platform/db/DataEvents.h"

#include <algorithm>

void DataSetEvent::add(const QObject *owner, Handler handler)
{
    if (!owner || !handler)
        return;
    m_added.push_back(Added{m_nextId++, owner, std::move(handler)});
}

void DataSetEvent::remove(const QObject *owner)
{
    // Owners already gone go too.
    std::erase_if(m_added, [owner](const Added &a) { return a.owner.isNull() || a.owner.data() == owner; });
}

bool DataSetEvent::has(const QObject *owner) const
{
    return owner && std::any_of(m_added.begin(), m_added.end(), [owner](const Added &a) { return a.owner.data() == owner; });
}

int DataSetEvent::count() const
{
    const auto live = std::count_if(m_added.begin(), m_added.end(), [](const Added &a) { return !a.owner.isNull(); });
    return int(live) + (m_own ? 1 : 0);
}

void DataSetEvent::operator()(Query &query)
{
    std::erase_if(m_added, [](const Added &a) { return a.owner.isNull(); });
    // A handler may add or remove handlers: this call runs those present when it started and
    // still present when their turn comes.
    std::vector<int> ids;
    ids.reserve(m_added.size());
    for (const Added &a : m_added)
        ids.push_back(a.id);
    for (int id : ids) {
        const auto it = std::find_if(m_added.begin(), m_added.end(), [id](const Added &a) { return a.id == id; });
        if (it == m_added.end() || it->owner.isNull())
            continue;
        const Handler h = it->handler; // the list may change while it runs
        h(query);
    }
    if (m_own) {
        const Handler h = m_own;
        h(query);
    }
}
